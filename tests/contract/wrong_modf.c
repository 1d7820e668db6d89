// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* A wrong modf, linked into the contract check in this library's place to
   show that each leg reports a failure as one: with WRONG_MODF_DIVIDES_FIRST
   it divides before it stores, so that *iptr does not hold a signaling NaN
   when its trap is taken; otherwise it returns every argument whole. */
#include <stdint.h>
#include <string.h>

double modf(double value, double *iptr);

double modf(double value, double *iptr)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
#if defined(WRONG_MODF_DIVIDES_FIRST)
    if ((bits >> 52 & 0x7ff) == 0x7ff) {
        volatile double zero = 0.0;
        volatile double quotient = zero / value;
        memcpy(iptr, &bits, sizeof bits);
        return quotient;
    }
#endif
    memset(iptr, 0, sizeof *iptr);
    return value;
}
