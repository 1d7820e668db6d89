// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Converts to an integer and back: the machine-code check must reject it. */
double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    *iptr = (double)(int)value;
    return value;
}
