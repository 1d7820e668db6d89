// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Takes a minimum in the SSE unit (minsd): the machine-code check must reject it. */
double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    double smaller = value;
    *iptr = value;
    __asm__("minsd %1, %0" : "+x"(smaller) : "x"(value));
    return smaller;
}
