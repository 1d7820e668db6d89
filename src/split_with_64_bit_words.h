// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The split for processors with 64-bit words.
#ifndef COMPAT_MODF_SPLIT_WITH_64_BIT_WORDS_H
#define COMPAT_MODF_SPLIT_WITH_64_BIT_WORDS_H

#include "double_bits.h"
#include "modf_argument.h"
#include "processor_abi.h"
#include "run_time_floating_point.h"
#include "split_infinite_or_nan.h"

#include <stdint.h>

namespace compat_modf {

// One pair of shifts clears the fraction bits below the point of a value with
// both parts, on the path that falls through. Every other finite value has
// one part that is the value and one that is the zero of its sign; which is
// which, masks pick without a branch, for a branch between values below one
// and integral values mispredicts on every other call when the two come
// mixed, as random bit patterns do. Infinities and NaNs, told apart by one
// compare, take the division.
inline double split_with_64_bit_words(modf_parameter value, double *iptr) noexcept
{
    const modf_argument argument(value);
    const double_bits bits = bits_of_argument(argument);
    const uint32_t exponent = bits.exponent();

    // 1 <= |value| < 2^52: 1 to 52 fraction bits lie below the binary point.
    const uint32_t above_point = exponent - double_bits::exponent_bias;  // wraps below one
    if (above_point < double_bits::fraction_width) [[likely]] {
        const uint32_t below_point = double_bits::fraction_width - above_point;
        const double_bits integral = double_bits::from_pattern(bits.pattern() >> below_point << below_point);
        integral.store(iptr);
        if (integral == bits) [[unlikely]]  // no fraction bit was set
            return bits.signed_zero().value();
        // Exact and not zero, so it has the sign of value in every rounding mode.
        return argument.finite_value(bits) - *static_cast<volatile double *>(iptr);
    }

    if (exponent == double_bits::infinite_or_nan) [[unlikely]]
        return split_infinite_or_nan(argument, bits, iptr, constants_cost_a_call ? positive_zero_built_in_the_stack() : 0.0);

    // |value| < 1 (zeros and subnormals included), whose integral part is the
    // zero of its sign, or |value| >= 2^52, which is integral and whose
    // fractional part is that zero. Of these exponents, the top exponent bit
    // is set exactly for the integral ones: spread over the word, it keeps
    // the value in one part and only the sign in the other.
    const uint64_t integral = static_cast<uint64_t>(static_cast<int64_t>(bits.pattern() << 1) >> 63);
    const uint64_t sign = uint64_t{1} << 63;
    double_bits::from_pattern(bits.pattern() & (integral | sign)).store(iptr);
    return double_bits::from_pattern(bits.pattern() & (~integral | sign)).value();
}

}  // namespace compat_modf

#endif
