/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* The public header and the system's math header (SYSTEM_MATH_HEADER), in
   the order that COMPAT_MODF_HEADER_FIRST selects; compiled as C and as C++,
   with -Wredundant-decls among the warnings that are errors. The version
   macros are those of the project (COMPAT_MODF_EXPECTED_VERSION). */

#ifdef COMPAT_MODF_HEADER_FIRST
#include <compat_modf.h>
#include SYSTEM_MATH_HEADER
#else
#include SYSTEM_MATH_HEADER
#include <compat_modf.h>
#endif

#if !defined(COMPAT_MODF_VERSION_MAJOR) || !defined(COMPAT_MODF_VERSION_MINOR) || !defined(COMPAT_MODF_VERSION_PATCH)
#error "the header defines no version"
#endif
#if COMPAT_MODF_VERSION_MAJOR * 10000 + COMPAT_MODF_VERSION_MINOR * 100 + COMPAT_MODF_VERSION_PATCH != \
    COMPAT_MODF_EXPECTED_VERSION
#error "the header's version is not the project's"
#endif

double split_for_header_check(double value, double *integral);

double split_for_header_check(double value, double *integral)
{
#ifdef COMPAT_MODF_CMATH
    return std::modf(value, integral) + ::modf(value, integral);
#else
    return modf(value, integral);
#endif
}
