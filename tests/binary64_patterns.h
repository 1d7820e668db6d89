// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Binary64 values as their 64-bit patterns, and the NaN encoding of this
   processor, for every test program, hosted or bare metal, C or C++. */
#ifndef COMPAT_MODF_TESTS_BINARY64_PATTERNS_H
#define COMPAT_MODF_TESTS_BINARY64_PATTERNS_H

#include <stdint.h>

/* Whether the processor has binary64 arithmetic: the build finds it out
   from the library's own answer (src/processor_abi.h). */
#ifdef COMPAT_MODF_WITHOUT_BINARY64_ARITHMETIC
#define BINARY64_IN_HARDWARE 0
#else
#define BINARY64_IN_HARDWARE 1
#endif

/* Copied as bits, never through a floating-point register where the compiler
   can help it: on i386 and m68k a copy through an x87 or 68881 register
   quiets a signaling NaN (C++'s bit_cast avoids one where a call to memcpy,
   as the tests' -fno-builtin makes it, would not). */
#ifdef __cplusplus
#include <bit>
static inline uint64_t pattern_of(double value) { return std::bit_cast<uint64_t>(value); }
static inline double double_of(uint64_t pattern) { return std::bit_cast<double>(pattern); }
#else
static inline uint64_t pattern_of(double value)
{
    union {
        double value;
        uint64_t pattern;
    } bits;
    bits.value = value;
    return bits.pattern;
}
static inline double double_of(uint64_t pattern)
{
    union {
        double value;
        uint64_t pattern;
    } bits;
    bits.pattern = pattern;
    return bits.value;
}
#endif

#define BINARY64_SIGN 0x8000000000000000u
#define BINARY64_EXPONENT 0x7ff0000000000000u
#define BINARY64_FRACTION 0x000fffffffffffffu
#define BINARY64_TOP_FRACTION_BIT 0x0008000000000000u

static inline int is_nan_pattern(uint64_t p)
{
    return (p & BINARY64_EXPONENT) == BINARY64_EXPONENT && (p & BINARY64_FRACTION) != 0;
}

/* IEEE 754-2008's encoding marks a quiet NaN by the top fraction bit; the
   legacy one of MIPS before release 6 and of PA-RISC marks a signaling NaN by it. */
#if (defined(__mips__) && !defined(__mips_nan2008)) || defined(__hppa__)
#define TOP_FRACTION_BIT_SIGNALS 1
#else
#define TOP_FRACTION_BIT_SIGNALS 0
#endif

static inline int is_quiet_nan_pattern(uint64_t p)
{
    return is_nan_pattern(p) && ((p & BINARY64_TOP_FRACTION_BIT) != 0) != TOP_FRACTION_BIT_SIGNALS;
}

static inline int is_signaling_nan_pattern(uint64_t p) { return is_nan_pattern(p) && !is_quiet_nan_pattern(p); }

/* A pattern written in IEEE 754-2008's encoding, in this processor's: in the
   legacy one a NaN's top fraction bit turns over (and a NaN left with no
   fraction bit gets the lowest, or it would be an infinity). Other values
   are the same in both. */
static inline uint64_t native_pattern(uint64_t ieee_754_2008)
{
    uint64_t turned;
    if (!TOP_FRACTION_BIT_SIGNALS || !is_nan_pattern(ieee_754_2008)) return ieee_754_2008;
    turned = ieee_754_2008 ^ BINARY64_TOP_FRACTION_BIT;
    return (turned & BINARY64_FRACTION) != 0 ? turned : turned | 1;
}

#endif
