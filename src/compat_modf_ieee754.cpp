// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// modf as the C library exports it. It is defined against the ABI rather
// than against the public header: where a double argument travels in memory,
// modf receives it as its bytes (see modf_argument.h), a parameter that the
// header's double would conflict with. The call is the same.
// A user's -finstrument-functions would make modf call the profiler on entry
// and exit. GCC takes the build's -fno-instrument-functions; Clang has no such
// option, so every function here says it.
#ifdef __clang__
#pragma clang attribute push(__attribute__((no_instrument_function)), apply_to = function)
#endif
#include "modf_argument.h"
#include "processor_abi.h"
#include "split_with_32_bit_words.h"
#include "split_with_64_bit_words.h"

// The build gives this file strict IEEE 754 arithmetic after any flag of the
// user's; should a flag still take it away, refuse to build rather than build
// a modf that is wrong for NaNs, infinities or signed zeros.
#if defined(__FAST_MATH__) || __FINITE_MATH_ONLY__
#error "modf needs IEEE 754 NaNs, infinities and signed zeros: -ffast-math or -ffinite-math-only reached this file after its own options"
#endif
#if defined(__GNUC__) && !defined(__clang__) && !defined(__SUPPORT_SNAN__)
#error "modf needs signaling NaNs kept: -fsignaling-nans is missing from this file's options"
#endif
// GCC says -frounding-math by a macro only from GCC 12 on; every version
// shows it by folding: without it, 1.0 / 3.0 is a constant, whose rounding
// the mode of run time could not change, and the call below to a function
// that is an error to call stays, failing the build.
#if defined(__GNUC__) && !defined(__clang__)
namespace compat_modf {
[[gnu::error("modf needs the rounding mode of run time: -frounding-math is missing from this file's options")]]
void rounding_mode_taken_at_compile_time();
inline void require_rounding_mode_of_run_time()
{
    if (__builtin_constant_p(1.0 / 3.0))
        rounding_mode_taken_at_compile_time();
}
}
#endif

// The one place where the processor's word size, which its pointers have,
// chooses between the two formulations of the split; without binary64
// arithmetic, the 32-bit one builds every result with integer operations.
// Everything is inlined into modf, which calls nothing: Clang for i386 would
// otherwise leave the split out of line, a call.
// Declared first, as the C library's header would: a project's
// -Wmissing-declarations or -Wmissing-prototypes asks it of every function.
extern "C" double modf(compat_modf::modf_parameter value, double *iptr) noexcept;
extern "C" [[gnu::flatten]] double modf(compat_modf::modf_parameter value, double *iptr) noexcept
{
#if defined(__GNUC__) && !defined(__clang__)
    compat_modf::require_rounding_mode_of_run_time();
#endif
    if constexpr (sizeof(void *) >= 8 && compat_modf::binary64_in_hardware)
        return compat_modf::split_with_64_bit_words(value, iptr);
    else
        return compat_modf::split_with_32_bit_words(value, iptr);
}
#ifdef __clang__
#pragma clang attribute pop
#endif
