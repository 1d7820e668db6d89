// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Sets rounding toward zero in the floating-point control register and leaves
   it so: the machine-code check must reject it. */
double fixture(double value, double *iptr);

// Exactly one branch is compiled, the first whose macro is defined: an i386 build with SSE changes
// MXCSR and leaves the x87 control word alone. The value itself goes through no arithmetic, and
// nothing puts the register back before the return.
double fixture(double value, double *iptr)
{
#if defined(__SSE__)
    unsigned control;
    __asm__ volatile("stmxcsr %0" : "=m"(control));
    // Sets both bits of MXCSR's rounding field (13 and 14), which gives toward zero from whatever
    // mode was there: nearest, 00, and upward, 10, both become 11.
    control |= 0x6000;
    __asm__ volatile("ldmxcsr %0" : : "m"(control));
#elif defined(__i386__)
    unsigned short control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control |= 0x0c00;
    __asm__ volatile("fldcw %0" : : "m"(control));
#elif defined(__powerpc__)
    __asm__ volatile("mtfsfi 7,1");
#elif defined(__aarch64__)
    unsigned long control;
    __asm__ volatile("mrs %0, fpcr" : "=r"(control));
    control |= 3ul << 22;
    __asm__ volatile("msr fpcr, %0" : : "r"(control));
#elif defined(__arm__)
    unsigned control;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(control));
    control |= 3u << 22;
    __asm__ volatile("vmsr fpscr, %0" : : "r"(control));
#elif defined(__riscv)
    __asm__ volatile("fsrmi 1");
#elif defined(__s390x__)
    __asm__ volatile("srnm 1");
#elif defined(__mips__)
    unsigned control;
    __asm__ volatile("cfc1 %0, $31" : "=r"(control));
    // Toward zero is 1 in the two-bit field at the bottom of this register, so the OR reaches it
    // from round to nearest: 0 | 1 = 1.
    control |= 1;
    __asm__ volatile("ctc1 %0, $31" : : "r"(control));
#elif defined(__m68k__)
    unsigned control;
    __asm__ volatile("fmove.l %%fpcr, %0" : "=d"(control));
    control |= 0x10;
    __asm__ volatile("fmove.l %0, %%fpcr" : : "d"(control));
#elif defined(__sparc__)
    unsigned long control;
    __asm__ volatile("stx %%fsr, %0" : "=m"(control));
    control |= 1ul << 30;
    __asm__ volatile("ldx %0, %%fsr" : : "m"(control));
#elif defined(__hppa__)
    unsigned long long control;
    // The asm is given only the address of control, so the memory clobber is what tells the
    // compiler that control is written here and read by the fldd below.
    __asm__ volatile("fstd %%fr0, 0(%0)" : : "r"(&control) : "memory");
    control |= 1ull << 41;
    __asm__ volatile("fldd 0(%0), %%fr0" : : "r"(&control) : "memory");
#elif defined(__alpha__)
    double control;
    __asm__ volatile("mf_fpcr %0" : "=f"(control));
    __asm__ volatile("mt_fpcr %0" : : "f"(control));
#else
#error "no control-register fixture for this processor"
#endif
    *iptr = value;
    return value;
}
