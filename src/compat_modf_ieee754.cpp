#include "compat_modf.h"

#include <bit>
#include <cstdint>

namespace {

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

constexpr double positive_zero = 0.0;

// value with its sign field replaced by sign; no arithmetic, so no flags and
// no dependence on the rounding mode.
constexpr double with_sign(double value, std::uint32_t sign) noexcept
{
    double_bits bits = double_bits::of(value);
    bits.sign = sign;
    return bits.value();
}

}  // namespace

extern "C" double modf(double value, double *iptr) noexcept
{
    const double_bits bits = double_bits::of(value);

    if (bits.exponent == double_bits::infinite_or_nan) {
        *iptr = value;
        // Divide by the value read back from *iptr: the division cannot run
        // before the store, so *iptr holds the argument when an invalid trap fires.
        return positive_zero / *static_cast<volatile double *>(iptr);
    }

    if (bits.exponent > 1074) {  // |value| >= 2^52: no fraction bit below the point
        *iptr = value;
        return with_sign(positive_zero, bits.sign);
    }

    if (bits.exponent < 1023) {  // |value| < 1, zeros and subnormals included
        *iptr = with_sign(positive_zero, bits.sign);
        return value;
    }

    const unsigned below_point = 1075 - bits.exponent;  // 1 to 52 fraction bits
    double_bits integral = bits;
    integral.set_fraction(bits.fraction() >> below_point << below_point);

    const double difference = value - integral.value();  // exact
    *iptr = integral.value();
    return with_sign(difference, bits.sign);
}
