#include "compat_modf.h"
#include "double_bits.h"

namespace {

using compat_modf::double_bits;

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
