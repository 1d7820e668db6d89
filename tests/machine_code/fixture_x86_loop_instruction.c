// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Counts down with x86's loop instruction: the machine-code check must reject it. */
double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    unsigned long count = (unsigned long)iptr % 7 + 1;
    __asm__ volatile("1: loop 1b" : "+c"(count));
    *iptr = value;
    return value;
}
