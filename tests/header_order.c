// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* The public header and the system's math header (SYSTEM_MATH_HEADER), in
   the order that COMPAT_MODF_HEADER_FIRST selects; compiled as C and as C++. */

#ifdef COMPAT_MODF_HEADER_FIRST
#include <compat_modf.h>
#include SYSTEM_MATH_HEADER
#else
#include SYSTEM_MATH_HEADER
#include <compat_modf.h>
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
