// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Writes the word after *iptr too: the machine-code check must reject it. */
#include <stdint.h>

double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    *iptr = value;
    ((volatile uint32_t *)iptr)[2] = 0;
    return value;
}
