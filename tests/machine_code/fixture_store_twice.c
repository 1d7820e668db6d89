// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Stores a zero through iptr before the value: the machine-code check must
   reject it, for each byte of *iptr is stored once on every path. */
#include <stdint.h>

double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    *(volatile uint64_t *)iptr = 0;
    *(volatile double *)iptr = value;
    return value;
}
