/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/*
 * compat_modf: the C library's modf for IEEE 754 binary64, exact for every
 * input in every rounding mode, raising only the flags its arithmetic must.
 *
 * modf(value, iptr) stores the integral part of value (value truncated toward
 * zero) through iptr and returns the fractional part. Both carry the sign of
 * value, zeros included; for a NaN, *iptr receives the argument bit for bit and
 * a quiet NaN is returned.
 *
 * The declaration is <math.h>'s own wherever there is a <math.h>, so this
 * header may be included before or after <math.h> or <cmath>, and a second
 * declaration of modf draws no -Wredundant-decls; and in C++ each C library
 * gives modf its own exception specification (glibc's is noexcept,
 * picolibc's and musl's none), which every declaration must repeat. With no
 * C library (bare metal), it declares modf itself.
 */
#ifndef COMPAT_MODF_H
#define COMPAT_MODF_H

/* The library's version; the ABI changes only with the major version. */
#define COMPAT_MODF_VERSION_MAJOR 1
#define COMPAT_MODF_VERSION_MINOR 1
#define COMPAT_MODF_VERSION_PATCH 0

#if defined(__has_include)
#if __has_include(<math.h>)
#include <math.h>
#define COMPAT_MODF_DECLARED_BY_MATH_H
#endif
#endif

#ifndef COMPAT_MODF_DECLARED_BY_MATH_H
#ifdef __cplusplus
extern "C" {
#endif

double modf(double value, double *iptr);

#ifdef __cplusplus
}
#endif
#endif

#undef COMPAT_MODF_DECLARED_BY_MATH_H

#endif
