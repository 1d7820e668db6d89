// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* The hand-worked cases of modf, as bit patterns, for every test program,
   hosted or bare metal, C or C++: the inputs on every boundary of the
   routine's cases and the parts each splits into, the same in every rounding
   mode. NaNs are written in IEEE 754-2008's encoding; native_pattern() gives
   this processor's. */
#ifndef COMPAT_MODF_TESTS_MODF_CASES_H
#define COMPAT_MODF_TESTS_MODF_CASES_H

#include <stddef.h>
#include <stdint.h>

struct modf_case {
    const char *what;
    uint64_t argument;
    uint64_t integral;
    uint64_t fractional;
};

static const struct modf_case modf_cases[] = {
    /* zeros and magnitudes below one */
    {"+0", 0x0000000000000000, 0x0000000000000000, 0x0000000000000000},
    {"-0", 0x8000000000000000, 0x8000000000000000, 0x8000000000000000},
    {"0.5", 0x3fe0000000000000, 0x0000000000000000, 0x3fe0000000000000},
    {"-0.5", 0xbfe0000000000000, 0x8000000000000000, 0xbfe0000000000000},
    {"smallest subnormal", 0x0000000000000001, 0x0000000000000000, 0x0000000000000001},
    {"-smallest subnormal", 0x8000000000000001, 0x8000000000000000, 0x8000000000000001},
    {"largest subnormal", 0x000fffffffffffff, 0x0000000000000000, 0x000fffffffffffff},
    {"-largest subnormal", 0x800fffffffffffff, 0x8000000000000000, 0x800fffffffffffff},
    {"smallest normal", 0x0010000000000000, 0x0000000000000000, 0x0010000000000000},
    {"1 - 2^-53", 0x3fefffffffffffff, 0x0000000000000000, 0x3fefffffffffffff},
    {"-(1 - 2^-53)", 0xbfefffffffffffff, 0x8000000000000000, 0xbfefffffffffffff},
    /* both parts, from 52 fraction bits below the point down to one */
    {"1.0", 0x3ff0000000000000, 0x3ff0000000000000, 0x0000000000000000},
    {"-1.0", 0xbff0000000000000, 0xbff0000000000000, 0x8000000000000000},
    {"1 + 2^-52", 0x3ff0000000000001, 0x3ff0000000000000, 0x3cb0000000000000},
    {"2 - 2^-52", 0x3fffffffffffffff, 0x3ff0000000000000, 0x3feffffffffffffe},
    {"3.0", 0x4008000000000000, 0x4008000000000000, 0x0000000000000000},
    {"-3.0", 0xc008000000000000, 0xc008000000000000, 0x8000000000000000},
    {"3.75", 0x400e000000000000, 0x4008000000000000, 0x3fe8000000000000},
    {"-3.75", 0xc00e000000000000, 0xc008000000000000, 0xbfe8000000000000},
    {"2^20 + 0.5 (32 bits below the point)", 0x4130000080000000, 0x4130000000000000, 0x3fe0000000000000},
    {"2^21 + 0.5 (31 bits below the point)", 0x4140000040000000, 0x4140000000000000, 0x3fe0000000000000},
    {"2^31 + 0.25", 0x41e0000000080000, 0x41e0000000000000, 0x3fd0000000000000},
    {"-(2^31 + 0.25)", 0xc1e0000000080000, 0xc1e0000000000000, 0xbfd0000000000000},
    {"2^52 - 1 (integral, one bit below the point)", 0x432ffffffffffffe, 0x432ffffffffffffe, 0x0000000000000000},
    {"2^52 - 0.5", 0x432fffffffffffff, 0x432ffffffffffffe, 0x3fe0000000000000},
    {"-(2^52 - 0.5)", 0xc32fffffffffffff, 0xc32ffffffffffffe, 0xbfe0000000000000},
    /* integral: no fraction bit below the point */
    {"2^52", 0x4330000000000000, 0x4330000000000000, 0x0000000000000000},
    {"-2^52", 0xc330000000000000, 0xc330000000000000, 0x8000000000000000},
    {"2^52 + 1", 0x4330000000000001, 0x4330000000000001, 0x0000000000000000},
    {"largest finite", 0x7fefffffffffffff, 0x7fefffffffffffff, 0x0000000000000000},
    {"-largest finite", 0xffefffffffffffff, 0xffefffffffffffff, 0x8000000000000000},
    /* infinities */
    {"+inf", 0x7ff0000000000000, 0x7ff0000000000000, 0x0000000000000000},
    {"-inf", 0xfff0000000000000, 0xfff0000000000000, 0x8000000000000000},
};

/* NaNs, stored bit for bit; the fractional part is whatever this processor's
   +0 / argument gives. */
static const uint64_t modf_quiet_nans[] = {
    0x7ff8000000000000, 0xfff8000000000000, 0x7fffffffffffffff, 0xfff8000000000001, 0x7ff80000deadbeef,
};
static const uint64_t modf_signaling_nans[] = {
    0x7ff0000000000001, 0xfff0000000000001, 0x7ff4000000000000, 0xfff7ffffffffffff, 0x7ff00000deadbeef,
};

#define MODF_COUNT_OF(table) (sizeof(table) / sizeof((table)[0]))

#endif
