// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* The floating-point environment as every test program sees it, hosted or
   bare metal, C or C++: the rounding modes and whether each is taken, the
   status flags and what the processor or its emulator does with them, the
   control register, and flush-to-zero where the processor has such a mode. */
#ifndef COMPAT_MODF_TESTS_FLOATING_POINT_ENVIRONMENT_H
#define COMPAT_MODF_TESTS_FLOATING_POINT_ENVIRONMENT_H

#include "binary64_patterns.h"

#include <fenv.h>
#include <stddef.h>
#include <stdint.h>

/* The C library of a processor without floating-point hardware may define
   neither the status flags nor any rounding mode but to nearest: it has
   none of them, and modf raises no flag there (modf_properties.h). */
#ifndef FE_INVALID
#define FE_INVALID 0
#endif
#ifndef FE_DIVBYZERO
#define FE_DIVBYZERO 0
#endif
#ifndef FE_OVERFLOW
#define FE_OVERFLOW 0
#endif
#ifndef FE_UNDERFLOW
#define FE_UNDERFLOW 0
#endif
#ifndef FE_INEXACT
#define FE_INEXACT 0
#endif

struct rounding_mode {
    int mode;
    const char *name;
};

static const struct rounding_mode rounding_modes[] = {
    {FE_TONEAREST, "to_nearest"},
#ifdef FE_UPWARD
    {FE_UPWARD, "upward"},
#endif
#ifdef FE_DOWNWARD
    {FE_DOWNWARD, "downward"},
#endif
#ifdef FE_TOWARDZERO
    {FE_TOWARDZERO, "toward_zero"},
#endif
};
#define ROUNDING_MODE_COUNT ((int)(sizeof rounding_modes / sizeof rounding_modes[0]))

/* The rounding mode in force. On PowerPC it is told by arithmetic: glibc's
   fegetround reads the FPSCR with mffsl, which qemu-ppc rejects. */
static inline int rounding_in_force(void)
{
#if defined(__powerpc__) && !defined(_SOFT_FLOAT)
    volatile double one = 1.0, tiny = 0x1p-60, above_half_ulp = 0x1.8p-53;
    volatile double up = one + tiny, down = -one - tiny, nearest = one + above_half_ulp; /* rounded to double */
    if (up != one) return FE_UPWARD;
    if (down != -one) return FE_DOWNWARD;
    return nearest != one ? FE_TONEAREST : FE_TOWARDZERO;
#else
    return fegetround();
#endif
}

/* Whether the processor, or the emulator that runs the tests, takes the
   rounding mode: qemu-mips64el's default CPU accepts every mode and goes on
   rounding to nearest, where a test in another mode would check nothing new. */
static inline int rounding_mode_takes_effect(int mode)
{
    /* Software binary64 arithmetic rounds to nearest, whatever fesetround
       and fegetround, with no FPU to set, answer. */
    if (!BINARY64_IN_HARDWARE && mode == FE_TONEAREST) return 1;
    const int taken = fesetround(mode) == 0 && rounding_in_force() == mode;
    fesetround(FE_TONEAREST);
    return taken;
}

/* The flags modf raises for an argument: invalid for a signaling NaN where
   the processor has binary64 arithmetic, none otherwise. */
static inline int flags_raised_for(uint64_t argument)
{
    return BINARY64_IN_HARDWARE && is_signaling_nan_pattern(argument) ? FE_INVALID : 0;
}

/* The names of the flags raised, "none" for none, in buffer. */
static inline const char *flag_names(int flags, char buffer[64])
{
    static const struct {
        int flag;
        const char *name;
    } known[] = {{FE_INVALID, "invalid"}, {FE_DIVBYZERO, "divbyzero"}, {FE_OVERFLOW, "overflow"},
                 {FE_UNDERFLOW, "underflow"}, {FE_INEXACT, "inexact"}};
    size_t length = 0, n;
    const char *name;
    for (n = 0; n < sizeof known / sizeof known[0]; ++n) {
        if (!(flags & known[n].flag)) continue;
        if (length) buffer[length++] = ' ';
        for (name = known[n].name; *name; ++name) buffer[length++] = *name;
    }
    buffer[length] = '\0';
    return length ? buffer : "none";
}

/* What the processor, or the emulator that runs the tests, does with the
   status flags, found out by operations of the tests' own. Some emulators
   cannot clear invalid once a signaling NaN has raised it, raise nothing for
   a signaling NaN, or do not keep the flags that feraiseexcept raises; a flag
   check there would test the emulator, not modf. */
struct flag_behaviour {
    int clears_invalid_after_a_signaling_nan;
    int raises_invalid_for_a_signaling_nan;
    int keeps_raised_flags;
};

static inline struct flag_behaviour flag_behaviour_here(void)
{
    struct flag_behaviour b;
    feclearexcept(FE_ALL_EXCEPT);
#if BINARY64_IN_HARDWARE
    {
        volatile uint64_t signaling = native_pattern(UINT64_C(0x7ff4000000000001));
        volatile double zero = 0.0;
        volatile double quotient;
        quotient = zero / double_of(signaling);
        (void)quotient;
    }
#endif
    b.raises_invalid_for_a_signaling_nan = fetestexcept(FE_INVALID) != 0;
    feclearexcept(FE_ALL_EXCEPT);
    b.clears_invalid_after_a_signaling_nan = fetestexcept(FE_ALL_EXCEPT) == 0;
    feraiseexcept(FE_ALL_EXCEPT);
    b.keeps_raised_flags = fetestexcept(FE_ALL_EXCEPT) == FE_ALL_EXCEPT;
    feclearexcept(FE_ALL_EXCEPT);
    return b;
}

/* What this platform's processor, or the emulator that runs the tests,
   cannot show, as the build declares it (COMPAT_MODF_PLATFORM_GAPS, from
   cmake/platform_gaps.cmake and the toolchain file; the platform table of
   docs/platforms.md): space-separated names of
     rounding-modes     a rounding mode that fesetround accepts is not taken
     flush-to-zero      the processor's flush-to-zero mode is not taken (a
                        processor without one has nothing to check)
     traps              no floating-point trap is delivered as a signal
     invalid-cleared    invalid cannot be cleared once a signaling NaN raised it
     invalid-raised     no invalid is raised for an operation on a signaling NaN
     raised-flags-kept  the flags that feraiseexcept raises are not kept
     signal-handler     the floating-point registers of interrupted code are
                        not kept across a signal handler
     precision-control  the x87's or the 68881's precision setting is not taken
   A check that finds it cannot be made here is skipped where the platform
   declares that gap, and fails everywhere else. */
#ifndef COMPAT_MODF_PLATFORM_GAPS
#define COMPAT_MODF_PLATFORM_GAPS ""
#endif

static inline int gap_declared(const char *gap)
{
    const char *list = COMPAT_MODF_PLATFORM_GAPS;
    while (*list) {
        const char *g = gap;
        while (*list == ' ') ++list;
        while (*g && *list == *g) ++g, ++list;
        if (!*g && (*list == ' ' || !*list)) return 1;
        while (*list && *list != ' ') ++list;
    }
    return 0;
}

/* Why the flags that calls raise cannot be checked here, or NULL if they
   can, and in *gap the gap it is; for_signaling_nans: whether the calls
   include signaling NaNs. */
static inline const char *why_raised_flags_cannot_be_checked(struct flag_behaviour b, int for_signaling_nans,
                                                             const char **gap)
{
    if (!b.clears_invalid_after_a_signaling_nan) {
        *gap = "invalid-cleared";
        return "this processor or emulator cannot clear invalid once a signaling NaN has raised it";
    }
    /* Without binary64 arithmetic modf raises nothing, whatever the test's own division does. */
    if (for_signaling_nans && !b.raises_invalid_for_a_signaling_nan && BINARY64_IN_HARDWARE) {
        *gap = "invalid-raised";
        return "this processor or emulator raises no invalid for an operation on a signaling NaN";
    }
    return NULL;
}

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

/* The rounding mode, flush-to-zero and the trap enables, status flags left
   out (both MXCSR and the x87 control word on x86). */
static inline uint64_t floating_point_control(void)
{
#if (defined(__arm__) && !defined(__ARM_FP)) || (defined(__riscv) && !defined(__riscv_flen)) || defined(_SOFT_FLOAT)
    return 0; /* no floating-point hardware, no control register */
#elif defined(__x86_64__) || defined(__i386__)
    uint16_t x87_control;
    uint64_t control;
    __asm__ volatile("fnstcw %0" : "=m"(x87_control));
    control = x87_control;
#if defined(__SSE__)
    control |= (uint64_t)(_mm_getcsr() & ~0x3fu) << 16; /* less the flags, bits 0 to 5 */
#endif
    return control;
#elif defined(__powerpc__)
    double fpscr;
    __asm__ volatile("mffs %0" : "=f"(fpscr));
    return pattern_of(fpscr) & 0xff; /* enables VE OE UE ZE XE, non-IEEE mode, rounding mode */
#elif defined(__aarch64__)
    uint64_t fpcr;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    return fpcr;
#elif defined(__arm__) && defined(__ARM_FP)
    uint32_t fpscr;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(fpscr));
    return fpscr & 0x07ffff00; /* less NZCV, QC and the cumulative flags */
#elif defined(__riscv)
    uint32_t frm;
    __asm__ volatile("frrm %0" : "=r"(frm));
    return frm;
#elif defined(__s390x__)
    uint32_t fpc;
    __asm__ volatile("efpc %0" : "=d"(fpc));
    return fpc & 0xff0000ff; /* the IEEE masks and the rounding modes, less flags and DXC */
#elif defined(__mips__)
    uint32_t fcsr;
    __asm__ volatile("cfc1 %0, $31" : "=r"(fcsr));
    return fcsr & 0x01000f83; /* flush-to-zero, the enables and the rounding mode, less flags and causes */
#elif defined(__m68k__)
    uint32_t fpcr;
    __asm__ volatile("fmove.l %%fpcr, %0" : "=d"(fpcr));
    return fpcr; /* the enables, the precision and the rounding mode; the flags are in FPSR */
#elif defined(__sparc__)
    uint64_t fsr;
    __asm__ volatile("stx %%fsr, %0" : "=m"(fsr));
    return fsr & 0xcfc00000; /* the rounding mode, the trap enables and non-standard mode */
#elif defined(__hppa__)
    uint64_t fr0;
    __asm__ volatile("fstd %%fr0, 0(%0)" : : "r"(&fr0) : "memory");
    return (fr0 >> 32) & 0x61f; /* the status word's rounding mode and enables, less flags */
#elif defined(__alpha__)
    double fpcr;
    __asm__ volatile("excb\n\tmf_fpcr %0\n\texcb" : "=f"(fpcr));
    return pattern_of(fpcr) & ~UINT64_C(0x83f0000000000000); /* less the summary bit and the flags */
#else
#error "no view of the floating-point control register for this processor"
#endif
}

/* Flush-to-zero, where the processor has such a mode for binary64: MXCSR's
   FTZ with DAZ on x86, FPCR.FZ on AArch64, FPSCR.FZ on 32-bit Arm with
   binary64 arithmetic. Programs set it for speed. */
#if !BINARY64_IN_HARDWARE
#define HAS_FLUSH_TO_ZERO 0
static inline void set_flush_to_zero(int on) { (void)on; }
#elif defined(__SSE2__)
#define HAS_FLUSH_TO_ZERO 1
static inline void set_flush_to_zero(int on)
{
    _mm_setcsr(on ? _mm_getcsr() | 0x8040 : _mm_getcsr() & ~0x8040u);
}
#elif defined(__aarch64__)
#define HAS_FLUSH_TO_ZERO 1
static inline void set_flush_to_zero(int on)
{
    uint64_t fpcr;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    fpcr = on ? fpcr | UINT64_C(1) << 24 : fpcr & ~(UINT64_C(1) << 24);
    __asm__ volatile("msr fpcr, %0" : : "r"(fpcr) : "memory");
}
#elif defined(__arm__) && defined(__ARM_FP)
#define HAS_FLUSH_TO_ZERO 1
static inline void set_flush_to_zero(int on)
{
    uint32_t fpscr;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(fpscr));
    fpscr = on ? fpscr | UINT32_C(1) << 24 : fpscr & ~(UINT32_C(1) << 24);
    __asm__ volatile("vmsr fpscr, %0" : : "r"(fpscr) : "memory");
}
#else
#define HAS_FLUSH_TO_ZERO 0
static inline void set_flush_to_zero(int on) { (void)on; }
#endif

/* True if the mode is in force: the product of the smallest normal number
   and 0.5 is then flushed to zero. */
static inline int flushes_to_zero(void)
{
    volatile double smallest_normal = 0x1p-1022;
    volatile double half = 0.5;
    volatile double product = smallest_normal * half;
    return product == 0;
}

#endif
