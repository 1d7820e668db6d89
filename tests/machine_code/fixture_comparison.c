// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Compares floating-point values: the machine-code check must reject it. */
double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    *iptr = value;
    return __builtin_fabs(value) < 1.0 ? value : 0.0;
}
