// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Moves a value to a data register as a single, which rounds it, on m68k:
   the machine-code check must reject it. */
double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    *iptr = value;
    __asm__ volatile("fmove.s %%fp0,%%d0" : : : "d0");
    return value;
}
