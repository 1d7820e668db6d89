/*
 * compat_modf: the C library's modf for IEEE 754 binary64, exact for every
 * input in every rounding mode, raising only the flags its arithmetic must.
 *
 * modf(value, iptr) stores the integral part of value (value truncated toward
 * zero) through iptr and returns the fractional part. Both carry the sign of
 * value, zeros included; for a NaN, *iptr receives the argument bit for bit and
 * a quiet NaN is returned.
 *
 * The declaration matches the one in <math.h> and <cmath>, so this header may
 * be included before or after either of them.
 */
#ifndef COMPAT_MODF_H
#define COMPAT_MODF_H

#ifdef __cplusplus
extern "C" {
#define COMPAT_MODF_NOEXCEPT noexcept
#else
#define COMPAT_MODF_NOEXCEPT
#endif

double modf(double value, double *iptr) COMPAT_MODF_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#undef COMPAT_MODF_NOEXCEPT

#endif
