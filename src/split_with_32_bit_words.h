// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The split for processors with 32-bit words.
#ifndef COMPAT_MODF_SPLIT_WITH_32_BIT_WORDS_H
#define COMPAT_MODF_SPLIT_WITH_32_BIT_WORDS_H

#include "double_bits.h"
#include "fraction_below_point.h"
#include "modf_argument.h"
#include "processor_abi.h"
#include "returned_value.h"
#include "run_time_floating_point.h"
#include "split_infinite_or_nan.h"

#include <stdint.h>

namespace compat_modf {

// The bits of each word at and above the binary point of a value with
// above_point (< 52) fraction bits above it: when 32 or more lie below the
// point, the lower word lies below it whole. No shift reaches a word's width.
inline uint32_t upper_word_integral_mask(uint32_t above_point) noexcept
{
    return ~uint32_t{0} << (double_bits::fraction_high_width - above_point);
}
inline uint32_t lower_word_integral_mask(uint32_t above_point) noexcept
{
    return ~uint32_t{0} << (double_bits::fraction_width - above_point);
}

// The fraction bits below the point, in each word.
inline uint32_t high_bits_below_point(double_bits bits, uint32_t above_point) noexcept
{
    return above_point <= double_bits::fraction_high_width ? bits.upper_word() & ~upper_word_integral_mask(above_point)
                                                           : 0;
}
inline uint32_t low_bits_below_point(double_bits bits, uint32_t above_point) noexcept
{
    return above_point <= double_bits::fraction_high_width ? bits.lower_word()
                                                           : bits.lower_word() & ~lower_word_integral_mask(above_point);
}

inline bool has_fraction_below_point(double_bits bits, uint32_t above_point) noexcept
{
    if (above_point <= double_bits::fraction_high_width)
        return ((bits.upper_word() & ~upper_word_integral_mask(above_point)) | bits.lower_word()) != 0;
    return (bits.lower_word() & ~lower_word_integral_mask(above_point)) != 0;
}

inline double_bits truncated(double_bits bits, uint32_t above_point) noexcept
{
    if (above_point <= double_bits::fraction_high_width)
        return double_bits::from_words(bits.upper_word() & upper_word_integral_mask(above_point), 0);
    return double_bits::from_words(bits.upper_word(), bits.lower_word() & lower_word_integral_mask(above_point));
}

// The fractional part of a value with both parts: the exact subtraction,
// which reads the integral part back from *iptr, or where the arithmetic
// could not give it exactly, or there is none, the bits below the point.
inline constexpr bool fraction_by_integer_operations =
    !binary64_in_hardware || arithmetic_rounds_to_the_callers_precision;

template <class Words>
inline double fraction_of(const modf_argument &argument, const Words &words, double_bits bits,
                          uint32_t above_point, double *iptr) noexcept
{
    if constexpr (fraction_by_integer_operations)
        return returned_normal(fraction_below_point(bits, high_bits_below_point(bits, above_point),
                                                    low_bits_below_point(bits, above_point)));
    else  // exact and not zero, so it has the sign of value in every rounding mode
        return argument.finite_value(words) - *static_cast<volatile double *>(iptr);
}

// A 64-bit shift by a variable count is a sequence of instructions here, so
// the fraction is cleared word by word; and a branch costs less than masking
// both words of two results. Only values with both parts need the lower
// word. Floating-point registers are reached through memory, and the
// positive zero of the division is built in the stack.
inline double split_with_32_bit_words(modf_parameter value, double *iptr) noexcept
{
    const modf_argument argument(value);
    volatile double stack_place;
    const auto words = argument.words(stack_place);
    const double_bits upper = double_bits::from_words(words.upper_word(), 0);
    const uint32_t exponent = upper.exponent();

    const uint32_t above_point = exponent - double_bits::exponent_bias;  // wraps below one
    if (above_point < double_bits::fraction_width) {
        // 1 <= |value| < 2^52; with no fraction bit below the point it is
        // integral, as in the last case.
        const double_bits bits = double_bits::from_words(upper.upper_word(), words.lower_word());
        if (has_fraction_below_point(bits, above_point)) [[likely]] {
            truncated(bits, above_point).store(iptr);
            return fraction_of(argument, words, bits, above_point, iptr);
        }
    } else if (exponent < double_bits::exponent_bias) {
        // |value| < 1, zeros and subnormals included.
        upper.signed_zero().store(iptr);
        return argument.finite_value(words);
    } else if (exponent == double_bits::infinite_or_nan) [[unlikely]] {
        if constexpr (binary64_in_hardware)
            return split_infinite_or_nan(argument, words, iptr, positive_zero_built_in_the_stack());
        else
            return split_infinite_or_nan_by_integer_operations(argument, words, iptr);
    }

    // Integral: |value| >= 2^52, or no fraction bit below the point.
    argument.store(words, iptr);
    return returned(upper.signed_zero());
}

}  // namespace compat_modf

#endif
