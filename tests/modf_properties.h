// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* What defines the split of any argument, checked on its bit patterns: for
   the sweeps over many arguments, hosted or bare metal, C or C++. Nothing
   here recomputes modf: a finite argument's parts must carry its sign, the
   integral part must have no fraction bit below its binary point, the
   fractional part must lie below one, and the two must add up to the
   argument exactly; an infinity is stored and a zero of its sign returned;
   a NaN is stored bit for bit and the fractional part is what this
   processor's own +0 / argument gives, or where it has no binary64
   arithmetic, the NaN's quiet form with its payload. Flags: invalid for a
   signaling NaN where the processor has binary64 arithmetic, else none. */
#ifndef COMPAT_MODF_TESTS_MODF_PROPERTIES_H
#define COMPAT_MODF_TESTS_MODF_PROPERTIES_H

#include "binary64_patterns.h"

#include <stddef.h>
#include <stdint.h>

/* The NaN that modf must return for a NaN argument: this processor's own
   +0 / argument, which raises invalid for a signaling NaN (call it after
   reading the flags); without binary64 arithmetic, the argument with its
   quiet bit set. */
static inline uint64_t nan_returned_for(uint64_t argument)
{
#if BINARY64_IN_HARDWARE
    volatile double zero = 0.0;
    volatile double divisor = double_of(argument);
    volatile double quotient = zero / divisor;
    return pattern_of(quotient);
#else
    return argument | UINT64_C(0x0008000000000000);
#endif
}

/* Whether an integral part is integral: no fraction bit lies below the
   binary point of its exponent (a magnitude below one is zero). */
static inline int is_integral_pattern(uint64_t p)
{
    const unsigned exponent = (unsigned)(p >> 52) & 0x7ff;
    if (exponent < 1023) return (p & ~BINARY64_SIGN) == 0;
    if (exponent >= 1075) return 1;
    return (p & BINARY64_FRACTION & ((UINT64_C(1) << (1075 - exponent)) - 1)) == 0;
}

/* A finite nonzero magnitude as m * 2^e with m odd. */
struct odd_multiple {
    uint64_t m;
    int e;
};
static inline struct odd_multiple odd_multiple_of(uint64_t p)
{
    const int exponent = (int)(p >> 52 & 0x7ff);
    struct odd_multiple r;
    r.m = (p & BINARY64_FRACTION) | (exponent ? UINT64_C(1) << 52 : 0);
    r.e = (exponent ? exponent : 1) - 1075;
    while (!(r.m & 1)) r.m >>= 1, ++r.e;
    return r;
}

/* |x| == |i| + |f| exactly, in integers: no floating-point arithmetic of the
   test's own, so the check holds in any rounding mode, precision or
   flush-to-zero setting, and where binary64 arithmetic is software. For i
   integral and |f| below one, their lowest bits differ in place, and the
   lowest bit of an exact sum is the lower of them: it must be x's, and every
   term then fits in 64 bits below 2^53 times x's lowest bit. */
static inline int sums_exactly(uint64_t x, uint64_t i, uint64_t f)
{
    const uint64_t magnitude = ~BINARY64_SIGN;
    struct odd_multiple ox, terms[2];
    uint64_t sum = 0;
    int n, count = 0;
    if (!(x & magnitude)) return !(i & magnitude) && !(f & magnitude);
    ox = odd_multiple_of(x & magnitude);
    if (i & magnitude) terms[count++] = odd_multiple_of(i & magnitude);
    if (f & magnitude) terms[count++] = odd_multiple_of(f & magnitude);
    for (n = 0; n < count; ++n) {
        const int shift = terms[n].e - ox.e;
        if (shift < 0 || shift > 63 || (terms[n].m << shift) >> shift != terms[n].m) return 0;
        sum += terms[n].m << shift;
        if (sum < (terms[n].m << shift)) return 0;
    }
    return sum == ox.m;
}

/* The first property that the split of argument into integral and
   fractional breaks, or NULL. */
static inline const char *modf_broken_property(uint64_t argument, uint64_t integral, uint64_t fractional)
{
    if (is_nan_pattern(argument)) {
        if (integral != argument) return "NaN not stored bit for bit";
        if (fractional != nan_returned_for(argument)) return "NaN returned is not +0 / argument (its quiet form)";
        return NULL;
    }
    if ((integral & BINARY64_SIGN) != (argument & BINARY64_SIGN)) return "integral part has the wrong sign";
    if ((fractional & BINARY64_SIGN) != (argument & BINARY64_SIGN)) return "fractional part has the wrong sign";
    if ((argument & ~BINARY64_SIGN) == BINARY64_EXPONENT) {
        if (integral != argument) return "infinity not stored unchanged";
        if ((fractional & ~BINARY64_SIGN) != 0) return "infinity did not return a zero";
        return NULL;
    }
    if (!is_integral_pattern(integral)) return "integral part is not integral";
    if ((fractional & ~BINARY64_SIGN) >= UINT64_C(0x3ff0000000000000)) return "fractional part is not below one";
    if (!sums_exactly(argument, integral, fractional)) return "parts do not add up to the argument exactly";
    return NULL;
}

#endif
