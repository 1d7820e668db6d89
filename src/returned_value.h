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
inline double returned(double_bits bits) noexcept
{
    uint32_t sign_and_exponent = bits.upper_word() & 0x80000000, upper = 0, lower = 0;
    constexpr uint32_t extended_bias = 16383;
    if (bits.exponent() != 0) {
        sign_and_exponent |= (bits.exponent() + extended_bias - double_bits::exponent_bias) << 16;
        upper = 0x80000000 | bits.fraction_high() << 11 | bits.fraction_low() >> 21;
        lower = bits.fraction_low() << 11;
    } else if ((bits.fraction_high() | bits.fraction_low()) != 0) {
        const uint32_t width = significant_bits(bits.fraction_high(), bits.fraction_low());
        sign_and_exponent |= (width + extended_bias - double_bits::exponent_bias - double_bits::fraction_width) << 16;
        const shifted_words significand = shifted_left(bits.fraction_high(), bits.fraction_low(), 64 - width);
        upper = significand.upper;
        lower = significand.lower;
    }
    const uint32_t image[3] = {sign_and_exponent, upper, lower};
    register double result __asm__("fp0");
    __asm__("fmovem.x %1, %0" : "=f"(result) : "m"(image));
    return result;
}
#else
inline double returned(double_bits bits) noexcept { return bits.value(); }
#endif

}  // namespace compat_modf

#endif
