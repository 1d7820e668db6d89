// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Does a subtraction and a division on one path: the machine-code check must reject it. */
double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    *iptr = value;
    return (value - 1.0) / value;
}
