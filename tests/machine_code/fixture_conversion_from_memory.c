// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Converts a double in memory to an integer, an instruction that names no
   floating-point register (cvttsd2si (%rdi),%eax): the machine-code check
   must reject it. */
double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    int truncated;
    *iptr = value;
    __asm__ volatile("cvttsd2si (%1), %0" : "=r"(truncated) : "r"(iptr) : "memory");
    return truncated ? value : 0.0;
}
