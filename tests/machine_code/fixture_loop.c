// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Has a loop: the machine-code check must reject it. */
#include <stdint.h>

double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    volatile unsigned count = 0;
    unsigned i;
    for (i = 0; i < (uintptr_t)iptr % 7; ++i) count = count + 1;
    *iptr = value;
    return value;
}
