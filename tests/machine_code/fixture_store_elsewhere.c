// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Keeps the last argument in memory of its own: the machine-code check must
   reject it, for modf stores nothing but *iptr and its own stack frame. */
double fixture(double value, double *iptr);

static volatile double last_argument;

double fixture(double value, double *iptr)
{
    last_argument = value;
    *iptr = value;
    return value;
}
