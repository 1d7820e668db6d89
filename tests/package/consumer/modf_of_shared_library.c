// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* A shared library of the program's that links compat_modf, as a plug-in
   would: the modf its own code reaches. */
#include <compat_modf.h>

double (*modf_of_shared_library(void))(double, double *);

double (*modf_of_shared_library(void))(double, double *)
{
    return modf;
}
