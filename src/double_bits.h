// The library's view of a binary64 value as its sign, exponent and fraction fields.
#ifndef COMPAT_MODF_DOUBLE_BITS_H
#define COMPAT_MODF_DOUBLE_BITS_H

#include <bit>
#include <cstdint>

namespace compat_modf {

// A binary64 value's 64-bit pattern and its four fields, most significant
// first. The fields are read by shifts and masks on the pattern, so they are
// the same on any byte order.
class double_bits {
public:
    static constexpr std::uint32_t exponent_bias = 1023;
    static constexpr std::uint32_t fraction_width = 52;
    static constexpr std::uint32_t infinite_or_nan = 0x7ff;  // exponent field

    constexpr explicit double_bits(double value) noexcept : pattern_(std::bit_cast<std::uint64_t>(value)) {}

    constexpr std::uint32_t sign() const noexcept { return static_cast<std::uint32_t>(pattern_ >> 63); }
    constexpr std::uint32_t exponent() const noexcept { return static_cast<std::uint32_t>(pattern_ << 1 >> 53); }
    constexpr std::uint32_t fraction_high() const noexcept { return static_cast<std::uint32_t>(pattern_ >> 32) & 0xfffff; }
    constexpr std::uint32_t fraction_low() const noexcept { return static_cast<std::uint32_t>(pattern_); }

    constexpr double value() const noexcept { return std::bit_cast<double>(pattern_); }

    // The same value with the n lowest fraction bits cleared (n <= 52), by
    // shifting them out and zeros back in; sign and exponent stay.
    constexpr double_bits with_low_fraction_bits_cleared(std::uint32_t n) const noexcept
    {
        return double_bits(pattern_ >> n << n);
    }

    // A zero with this value's sign, built from a positive zero without arithmetic.
    constexpr double_bits signed_zero() const noexcept
    {
        return double_bits(std::bit_cast<std::uint64_t>(0.0) | pattern_ >> 63 << 63);
    }

    // first if condition holds, else second, chosen by masking the patterns:
    // no branch and no floating-point operation.
    static constexpr double_bits select(bool condition, double_bits first, double_bits second) noexcept
    {
        const std::uint64_t mask = 0 - std::uint64_t{condition};
        return double_bits(second.pattern_ ^ ((first.pattern_ ^ second.pattern_) & mask));
    }

    // Written out: GCC 12 drops branch-likelihood hints on a defaulted comparison.
    friend constexpr bool operator==(double_bits a, double_bits b) noexcept { return a.pattern_ == b.pattern_; }

private:
    constexpr explicit double_bits(std::uint64_t pattern) noexcept : pattern_(pattern) {}

    std::uint64_t pattern_;
};

}  // namespace compat_modf

#endif
