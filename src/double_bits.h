// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The library's view of a binary64 value as its sign, exponent and fraction fields.
#ifndef COMPAT_MODF_DOUBLE_BITS_H
#define COMPAT_MODF_DOUBLE_BITS_H

#include <stdint.h>

namespace compat_modf {

// A binary64 value's 64-bit pattern and its four fields, most significant
// first. The fields are read by shifts and masks on the pattern, so they are
// the same on any byte order. (The library's headers are those a
// freestanding compiler has, with no C++ library: <stdint.h> and the
// compiler's built-ins, as firmware toolchains have no more.) The upper word of the pattern holds sign,
// exponent and fraction_high; the lower word is fraction_low.
class double_bits {
public:
    static constexpr uint32_t exponent_bias = 1023;
    static constexpr uint32_t fraction_width = 52;
    static constexpr uint32_t fraction_high_width = 20;
    static constexpr uint32_t infinite_or_nan = 0x7ff;  // exponent field

    constexpr explicit double_bits(double value) noexcept : pattern_(__builtin_bit_cast(uint64_t, value)) {}
    static constexpr double_bits from_pattern(uint64_t pattern) noexcept { return double_bits(pattern); }
    static constexpr double_bits from_words(uint32_t upper, uint32_t lower) noexcept
    {
        return double_bits(uint64_t{upper} << 32 | lower);
    }

    constexpr uint32_t sign() const noexcept { return upper_word() >> 31; }
    // Shifted out past the sign rather than masked: one instruction fewer on some processors.
    constexpr uint32_t exponent() const noexcept { return static_cast<uint32_t>(pattern_ << 1 >> 53); }
    constexpr uint32_t fraction_high() const noexcept { return upper_word() & 0xfffff; }
    constexpr uint32_t fraction_low() const noexcept { return lower_word(); }

    constexpr uint64_t pattern() const noexcept { return pattern_; }
    constexpr uint32_t upper_word() const noexcept { return static_cast<uint32_t>(pattern_ >> 32); }
    constexpr uint32_t lower_word() const noexcept { return static_cast<uint32_t>(pattern_); }

    constexpr double value() const noexcept { return __builtin_bit_cast(double, pattern_); }

    // Writes the pattern with integer stores: no floating-point register,
    // which on some processors would quiet a signaling NaN, and no call.
    // The type may alias a double: Clang's -Wundefined-reinterpret-cast,
    // which does not look at the attribute, is wrong about it.
    void store(double *to) const noexcept
    {
        using aliasing_pattern [[gnu::may_alias]] = uint64_t;
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wundefined-reinterpret-cast"
#endif
        *reinterpret_cast<aliasing_pattern *>(to) = pattern_;
#ifdef __clang__
#pragma clang diagnostic pop
#endif
    }

    // A zero with this value's sign, built from a positive zero without arithmetic.
    constexpr double_bits signed_zero() const noexcept { return from_words(upper_word() & 0x80000000, 0); }

    // Written out: GCC 12 drops branch-likelihood hints on a defaulted comparison.
    friend constexpr bool operator==(double_bits a, double_bits b) noexcept { return a.pattern_ == b.pattern_; }

private:
    constexpr explicit double_bits(uint64_t pattern) noexcept : pattern_(pattern) {}

    uint64_t pattern_;
};

}  // namespace compat_modf

#endif
