// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* What defines the split of any argument, checked on its bit patterns: for
   the sweeps over many arguments, hosted or bare metal, C or C++. Nothing
   here recomputes modf: a finite argument's parts must carry its sign, the
   integral part must have no fraction bit below its binary point, the
   fractional part must lie below one, and the two must add up to the
   argument exactly; an infinity is stored and a zero of its sign returned;
   a NaN is stored bit for bit and the fractional part is what this
   processor's own +0 / argument gives. */
#ifndef COMPAT_MODF_TESTS_MODF_PROPERTIES_H
#define COMPAT_MODF_TESTS_MODF_PROPERTIES_H

#include "binary64_patterns.h"

#include <stddef.h>
#include <stdint.h>

/* This processor's +0 / argument: the NaN that modf must return for a NaN.
   It raises invalid for a signaling NaN; call it after reading the flags. */
static inline uint64_t quotient_of_positive_zero_by(uint64_t argument)
{
    volatile double zero = 0.0;
    volatile double divisor = double_of(argument);
    volatile double quotient = zero / divisor;
    return pattern_of(quotient);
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

/* x == i + f exactly, by Knuth's error-free sum. Valid in round-to-nearest. */
static inline int sums_exactly(uint64_t x, uint64_t i, uint64_t f)
{
    volatile double integral = double_of(i), fractional = double_of(f);
    volatile double sum = integral + fractional;
    volatile double fractional_in_sum = sum - integral;
    volatile double integral_in_sum = sum - fractional_in_sum;
    volatile double error = (integral - integral_in_sum) + (fractional - fractional_in_sum);
    return pattern_of(sum) == x && error == 0;
}

/* The first property that the split of argument into integral and
   fractional breaks, or NULL. Call in round-to-nearest. */
static inline const char *modf_broken_property(uint64_t argument, uint64_t integral, uint64_t fractional)
{
    if (is_nan_pattern(argument)) {
        if (integral != argument) return "NaN not stored bit for bit";
        if (fractional != quotient_of_positive_zero_by(argument)) return "NaN returned is not +0 / argument";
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
