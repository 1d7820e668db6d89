// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Stores its argument through an x87 register on i386: the machine-code check must reject it. */
double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    *iptr = value;
    return value;
}
