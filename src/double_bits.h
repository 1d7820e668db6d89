// The library's view of a binary64 value as its sign, exponent and fraction fields.
#ifndef COMPAT_MODF_DOUBLE_BITS_H
#define COMPAT_MODF_DOUBLE_BITS_H

#include <bit>
#include <cstdint>

namespace compat_modf {

// A binary64 value as its four fields, read from and written to the 64-bit
// pattern by shifts and masks, so the fields are the same on any byte order.
struct double_bits {
    std::uint32_t sign;           // bit 63
    std::uint32_t exponent;       // bits 62..52, biased by 1023
    std::uint32_t fraction_high;  // bits 51..32
    std::uint32_t fraction_low;   // bits 31..0

    static constexpr std::uint32_t infinite_or_nan = 0x7ff;

    static constexpr double_bits of(double value) noexcept
    {
        const auto pattern = std::bit_cast<std::uint64_t>(value);
        const auto high = static_cast<std::uint32_t>(pattern >> 32);
        return {high >> 31, (high >> 20) & 0x7ff, high & 0xfffff,
                static_cast<std::uint32_t>(pattern)};
    }

    constexpr double value() const noexcept
    {
        const std::uint32_t high = sign << 31 | exponent << 20 | fraction_high;
        return std::bit_cast<double>(std::uint64_t{high} << 32 | fraction_low);
    }

    // The 52-bit fraction as one integer.
    constexpr std::uint64_t fraction() const noexcept
    {
        return std::uint64_t{fraction_high} << 32 | fraction_low;
    }

    constexpr void set_fraction(std::uint64_t fraction) noexcept
    {
        fraction_high = static_cast<std::uint32_t>(fraction >> 32);
        fraction_low = static_cast<std::uint32_t>(fraction);
    }
};

}  // namespace compat_modf

#endif
