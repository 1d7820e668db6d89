#include "compat_modf.h"
#include "double_bits.h"

using compat_modf::double_bits;

namespace {

constexpr double positive_zero = 0.0;

}  // namespace

// The cases are tested in the order that is fastest for common inputs, values
// with both parts first; an infinity or NaN is told apart before anything
// takes its value for integral.
extern "C" double modf(double value, double *iptr) noexcept
{
    const double_bits bits(value);
    const std::uint32_t exponent = bits.exponent();

    // 1 <= |value| < 2^52: 1 to 52 fraction bits lie below the binary point.
    const std::uint32_t above_point = exponent - double_bits::exponent_bias;  // wraps below one
    if (above_point < double_bits::fraction_width) [[likely]] {
        const double_bits integral = bits.with_low_fraction_bits_cleared(double_bits::fraction_width - above_point);
        *iptr = integral.value();
        if (integral == bits) [[unlikely]]  // no fraction bit was set
            return bits.signed_zero().value();
        // Exact and not zero, so it has the sign of value in every rounding mode.
        return value - integral.value();
    }

    // Infinity or NaN. Divide by the value read back from *iptr: the division
    // cannot run before the store, so *iptr holds the argument when an invalid
    // trap fires.
    if (exponent == double_bits::infinite_or_nan) [[unlikely]] {
        *iptr = value;
        return positive_zero / *static_cast<volatile double *>(iptr);
    }

    // |value| < 1 (zeros and subnormals included), or |value| >= 2^52, which
    // is integral: no arithmetic, one part is the value and the other a zero
    // of its sign. Chosen by masks, not a branch that mixed magnitudes would
    // mispredict.
    const double_bits zero = bits.signed_zero();
    const bool below_one = exponent < double_bits::exponent_bias;
    *iptr = double_bits::select(below_one, zero, bits).value();
    return double_bits::select(below_one, bits, zero).value();
}
