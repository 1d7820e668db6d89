// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The fractional part of a value with both parts, built with integer
// operations: for processors with no binary64 arithmetic, and for those
// whose arithmetic rounds to the caller's precision rather than to double.
#ifndef COMPAT_MODF_FRACTION_BELOW_POINT_H
#define COMPAT_MODF_FRACTION_BELOW_POINT_H

#include "double_bits.h"
#include "processor_abi.h"

#include <stdint.h>

namespace compat_modf {

// Where no instruction counts leading zeros, the significant bits of a word
// are counted so: all bits below its leading one set, then counted. Shifts,
// masks and one multiplication, with no branch.
inline uint32_t bits_set_below_leading_one(uint32_t word) noexcept
{
    word |= word >> 1;
    word |= word >> 2;
    word |= word >> 4;
    word |= word >> 8;
    return word | word >> 16;
}
inline uint32_t bits_set(uint32_t word) noexcept
{
    word -= word >> 1 & 0x55555555;
    word = (word & 0x33333333) + (word >> 2 & 0x33333333);
    word = (word + (word >> 4)) & 0x0f0f0f0f;
    return word * 0x01010101 >> 24;
}

// The number of significant bits of a fraction given as its high and low
// words, not both zero.
inline uint32_t significant_bits(uint32_t high, uint32_t low) noexcept
{
    if constexpr (leading_zeros_counted_by_an_instruction)
        return high != 0 ? 64 - static_cast<uint32_t>(__builtin_clz(high)) : 32 - static_cast<uint32_t>(__builtin_clz(low));
    const uint32_t high_spread = bits_set_below_leading_one(high);
    // All ones where the high bits are not zero: the low word then counts whole.
    const uint32_t low_spread = bits_set_below_leading_one(low) | (0u - (high_spread & 1));
    return bits_set(high_spread) + bits_set(low_spread);
}

// A fraction's words shifted left by count, 1 to 63 places, where a shift of
// 32 or more leaves nothing of the high word (it is zero there).
struct shifted_words {
    uint32_t upper, lower;
};
inline shifted_words shifted_left(uint32_t high, uint32_t low, uint32_t count) noexcept
{
    if (count >= 32) return {low << (count - 32), 0};
    return {high << count | low >> (32 - count), low << count};
}

// The fraction bits below the point, high (in the upper word's field) and
// low, made a binary64 of their own: normalised so that the leading one
// becomes the implicit bit, the exponent lowered by as many places as it
// moved, the sign the argument's. It is exact and always normal, for the
// fraction of a value of at least 1 is at least 2^-52.
inline double_bits fraction_below_point(double_bits bits, uint32_t high, uint32_t low) noexcept
{
    const uint32_t width = significant_bits(high, low);             // 1 to 52
    const uint32_t shift = double_bits::fraction_width + 1 - width;  // to the implicit bit: 1 to 52
    const shifted_words fraction = shifted_left(high, low, shift);
    const uint32_t exponent = bits.exponent() - shift;
    return double_bits::from_words((bits.upper_word() & 0x80000000) | exponent << double_bits::fraction_high_width |
                                       (fraction.upper & 0xfffff),
                                   fraction.lower);
}

}  // namespace compat_modf

#endif
