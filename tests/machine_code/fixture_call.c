// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Calls another function: the machine-code check must reject it. */
double fixture(double value, double *iptr);
double elsewhere(double value);

double fixture(double value, double *iptr)
{
    *iptr = elsewhere(value);
    return value;
}
