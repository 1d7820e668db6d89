// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Changes the sign with a floating-point instruction (xorpd, fneg, vneg.f64,
   fneg.d, fnegd, lcdbr, fchs, neg.d, ...): the machine-code check must
   reject it. On some processors such an instruction is arithmetic. */
double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    *iptr = value;
    return -value;
}
