// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* The C floating-point environment for the test programs on bare 32-bit
   PowerPC, which has no C library: rounding modes and status flags in the
   FPSCR, numbered as the PowerPC ABI's C libraries number them. */
#ifndef COMPAT_MODF_TESTS_BARE_METAL_POWERPC_FENV_H
#define COMPAT_MODF_TESTS_BARE_METAL_POWERPC_FENV_H

#include <stdint.h>

#if defined(_SOFT_FLOAT)
/* Built without floating-point instructions (-msoft-float): binary64
   arithmetic is software, rounds to nearest and raises no flag. */
#define FE_TONEAREST 0
#define FE_ALL_EXCEPT 0

static inline int fegetround(void) { return FE_TONEAREST; }
static inline int fesetround(int mode) { return mode != FE_TONEAREST; }
static inline int fetestexcept(int excepts) { return excepts & 0; }
static inline int feclearexcept(int excepts) { return excepts & 0; }
static inline int feraiseexcept(int excepts) { return excepts & 0; }
#else
#define FE_TONEAREST 0
#define FE_TOWARDZERO 1
#define FE_UPWARD 2
#define FE_DOWNWARD 3

#define FE_INEXACT 0x02000000    /* XX */
#define FE_DIVBYZERO 0x04000000  /* ZX */
#define FE_UNDERFLOW 0x08000000  /* UX */
#define FE_OVERFLOW 0x10000000   /* OX */
#define FE_INVALID 0x20000000    /* VX, the summary of the invalid-operation causes */
#define FE_ALL_EXCEPT 0x3e000000

#define FPSCR_FX 0x80000000u           /* some exception was raised */
#define FPSCR_INVALID_CAUSES 0x01f80700u /* VXSNAN to VXVC, VXSOFT, VXSQRT, VXCVI */
#define FPSCR_VXSOFT 0x00000400u

static inline uint32_t fpscr_read(void)
{
    union {
        double value;
        uint32_t words[2];
    } fpscr;
    __asm__ volatile("mffs %0" : "=f"(fpscr.value));
    return fpscr.words[1];
}

static inline void fpscr_write(uint32_t word)
{
    union {
        double value;
        uint32_t words[2];
    } fpscr = {0};
    fpscr.words[1] = word;
    __asm__ volatile("mtfsf 0xff, %0" : : "f"(fpscr.value) : "memory");
}

static inline int fegetround(void) { return (int)(fpscr_read() & 3); }

static inline int fesetround(int mode)
{
    if (mode & ~3) return 1;
    fpscr_write((fpscr_read() & ~3u) | (uint32_t)mode);
    return 0;
}

static inline int fetestexcept(int excepts) { return (int)(fpscr_read() & (uint32_t)(excepts & FE_ALL_EXCEPT)); }

/* Invalid is the summary of its causes: clearing it clears them all. */
static inline int feclearexcept(int excepts)
{
    uint32_t word = fpscr_read() & ~(uint32_t)(excepts & FE_ALL_EXCEPT);
    if (excepts & FE_INVALID) word &= ~FPSCR_INVALID_CAUSES;
    if (!(word & (FE_ALL_EXCEPT | FPSCR_INVALID_CAUSES))) word &= ~FPSCR_FX;
    fpscr_write(word);
    return 0;
}

static inline int feraiseexcept(int excepts)
{
    uint32_t raised = (uint32_t)(excepts & FE_ALL_EXCEPT & ~FE_INVALID);
    if (excepts & FE_INVALID) raised |= FPSCR_VXSOFT;
    fpscr_write(fpscr_read() | raised | (raised ? FPSCR_FX : 0));
    return 0;
}
#endif

#endif
