// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Takes an absolute value or copies a sign with a floating-point instruction
   of each processor's own (orpd, fabs, vabs.f64, fnabs, fsgnj.d, cpsdr,
   abs.d, fabsd, fabs,dbl, cpys): the machine-code check must reject it. */
double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    *iptr = value;
#if defined(__SSE2__)
    __asm__ volatile("orpd %%xmm1, %%xmm0" : : : "xmm0");
#elif defined(__i386__)
    __asm__ volatile("fabs");
#elif defined(__aarch64__)
    __asm__ volatile("fabs d1, d1" : : : "d1");
#elif defined(__arm__)
    __asm__ volatile("vabs.f64 d1, d1" : : : "d1");
#elif defined(__powerpc__)
    __asm__ volatile("fnabs 2, 2" : : : "fr2");
#elif defined(__riscv)
    __asm__ volatile("fsgnj.d ft0, ft1, ft2" : : : "ft0");
#elif defined(__s390x__)
    __asm__ volatile("cpsdr %%f2, %%f4, %%f6" : : : "f2");
#elif defined(__mips__)
    __asm__ volatile("abs.d $f2, $f4" : : : "$f2");
#elif defined(__m68k__)
    __asm__ volatile("fabs.x %%fp1" : : : "fp1");
#elif defined(__sparc__)
    __asm__ volatile("fabsd %%f2, %%f2" : : : "f2");
#elif defined(__hppa__)
    __asm__ volatile("fabs,dbl %%fr6, %%fr6" : : : "fr6");
#elif defined(__alpha__)
    __asm__ volatile("cpys $f1, $f2, $f3" : : : "$f3");
#else
#error "no sign-instruction fixture for this processor"
#endif
    return value;
}
