// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Does a fused multiply-add: the machine-code check must reject it. */
double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    return __builtin_fma(value, *iptr, value);
}
