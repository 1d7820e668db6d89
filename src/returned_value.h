// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// How a result built from bits leaves modf.
#ifndef COMPAT_MODF_RETURNED_VALUE_H
#define COMPAT_MODF_RETURNED_VALUE_H

#include "double_bits.h"
#include "fraction_below_point.h"

#include <stdint.h>

namespace compat_modf {

#if defined(__m68k__) && defined(__HAVE_68881__)
// The m68k ABI returns a double in fp0, a 68881 register, and the 68881
// rounds a double moved into one to the rounding precision of the caller's
// FPCR: single or double as well as extended. So the result is moved in as
// the register's 96-bit image (sign and 15-bit exponent, 64-bit significand
// with its leading one), built from its fields, which fmovem moves as it
// is. A subnormal binary64 is a normal extended value, normalised here.
inline double returned_as_image(uint32_t sign_and_exponent, uint32_t upper, uint32_t lower) noexcept
{
    const uint32_t image[3] = {sign_and_exponent, upper, lower};
    register double result __asm__("fp0");
    __asm__("fmovem.x %1, %0" : "=f"(result) : "m"(image));
    return result;
}

constexpr uint32_t extended_bias = 16383;

// A normal binary64: its exponent rebiased, its significand with the leading one.
inline double returned_normal(double_bits bits) noexcept
{
    return returned_as_image((bits.upper_word() & 0x80000000) |
                                 (bits.exponent() + extended_bias - double_bits::exponent_bias) << 16,
                             0x80000000 | bits.fraction_high() << 11 | bits.fraction_low() >> 21,
                             bits.fraction_low() << 11);
}

// Any finite binary64: a zero is a zero image; a subnormal is a normal
// extended value, normalised here.
inline double returned(double_bits bits) noexcept
{
    if (bits.exponent() != 0)
        return returned_normal(bits);
    const uint32_t sign = bits.upper_word() & 0x80000000;
    if ((bits.fraction_high() | bits.fraction_low()) == 0)
        return returned_as_image(sign, 0, 0);
    const uint32_t width = significant_bits(bits.fraction_high(), bits.fraction_low());
    const shifted_words significand = shifted_left(bits.fraction_high(), bits.fraction_low(), 64 - width);
    return returned_as_image(
        sign | (width + extended_bias - double_bits::exponent_bias - double_bits::fraction_width) << 16,
        significand.upper, significand.lower);
}
#else
inline double returned(double_bits bits) noexcept { return bits.value(); }
inline double returned_normal(double_bits bits) noexcept { return bits.value(); }
#endif

}  // namespace compat_modf

#endif
