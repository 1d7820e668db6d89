// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Enabling and disabling floating-point traps, for the trap tests and the
   build matrix's probe alike (C and C++). enable_traps returns nonzero if the
   traps could be enabled. */
#ifndef COMPAT_MODF_TESTS_TRAP_ENABLES_H
#define COMPAT_MODF_TESTS_TRAP_ENABLES_H

#include <fenv.h>

#if defined(__powerpc__)
#include <sys/prctl.h>

/* Sets the enable bits of the FPSCR directly (VE, OE, UE, ZE and XE are its
   bits 24 to 28): glibc's feenableexcept reads the FPSCR with mffsl, which
   processors before ISA 3.0 run as mffs but qemu-ppc rejects as an illegal
   instruction. The kernel delivers a trap only in a floating-point exception
   mode. */
static inline int enable_traps(int exceptions)
{
    prctl(PR_SET_FPEXC, PR_FP_EXC_PRECISE, 0, 0, 0);
    if (exceptions & FE_INVALID) __asm__ volatile("mtfsb1 24" ::: "memory");
    if (exceptions & FE_OVERFLOW) __asm__ volatile("mtfsb1 25" ::: "memory");
    if (exceptions & FE_UNDERFLOW) __asm__ volatile("mtfsb1 26" ::: "memory");
    if (exceptions & FE_DIVBYZERO) __asm__ volatile("mtfsb1 27" ::: "memory");
    if (exceptions & FE_INEXACT) __asm__ volatile("mtfsb1 28" ::: "memory");
    return 1;
}
static inline void disable_traps(void)
{
    __asm__ volatile("mtfsb0 24\n\tmtfsb0 25\n\tmtfsb0 26\n\tmtfsb0 27\n\tmtfsb0 28" ::: "memory");
    prctl(PR_SET_FPEXC, PR_FP_EXC_DISABLED, 0, 0, 0);
}
#else
static inline int enable_traps(int exceptions) { return feenableexcept(exceptions) != -1; }
static inline void disable_traps(void) { fedisableexcept(FE_ALL_EXCEPT); }
#endif

#endif
