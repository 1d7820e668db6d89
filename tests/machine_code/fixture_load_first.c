// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Reads what *iptr held and skips the store where it is the same: the
   machine-code check must reject it, for nothing of *iptr is read before
   modf has stored it, and every path stores it. */
#include <stdint.h>
#include <string.h>

double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    if (*(volatile uint64_t *)iptr != bits) *(volatile uint64_t *)iptr = bits;
    return value;
}
