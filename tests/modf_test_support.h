// Shared helpers for the modf tests: bit patterns, an opaque call, rounding modes.
#ifndef MODF_TEST_SUPPORT_H
#define MODF_TEST_SUPPORT_H

#include <compat_modf.h>

#include "modf_split.h"

#include <array>
#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace modf_test {

inline std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }
inline double from_bits(std::uint64_t pattern) { return std::bit_cast<double>(pattern); }

inline bool is_nan(std::uint64_t pattern)
{
    return (pattern & 0x7ff0000000000000) == 0x7ff0000000000000 && (pattern & 0x000fffffffffffff) != 0;
}
// The NaN encoding of this processor. IEEE 754-2008's marks a quiet NaN by the
// top fraction bit; the legacy encoding of MIPS before release 6 and of
// PA-RISC marks a signaling NaN by it.
#if (defined(__mips__) && !defined(__mips_nan2008)) || defined(__hppa__)
inline constexpr bool top_fraction_bit_signals = true;
#else
inline constexpr bool top_fraction_bit_signals = false;
#endif
inline bool is_quiet_nan(std::uint64_t pattern)
{
    return is_nan(pattern) && ((pattern & 0x0008000000000000) != 0) != top_fraction_bit_signals;
}
inline bool is_signaling_nan(std::uint64_t pattern) { return is_nan(pattern) && !is_quiet_nan(pattern); }

// A NaN written in IEEE 754-2008's encoding, in this processor's: in the
// legacy one the top fraction bit turns over (and a NaN left with no fraction
// bit gets the lowest, or it would be an infinity).
constexpr std::uint64_t native_nan(std::uint64_t ieee_754_2008)
{
    if (!top_fraction_bit_signals) return ieee_754_2008;
    const std::uint64_t turned = ieee_754_2008 ^ 0x0008000000000000;
    return (turned & 0x000fffffffffffff) != 0 ? turned : turned | 1;
}

using modf_function = double (*)(double, double *);

// The compiler cannot see through these pointers, so every call happens at
// run time, in the floating-point environment the test has set, and flags
// read after it were raised by the call.
inline const modf_function volatile modf_under_test = &modf;

// modf, and both formulations of its split called directly, so that each is
// checked on every processor whichever of them modf uses there.
struct routine {
    const char *name;
    modf_function function;
};
// Each formulation takes its argument as modf receives it (on i386 as its
// bytes), so it is called the same way as modf.
inline modf_function called_as_modf(double (*split)(compat_modf::modf_argument, double *))
{
    return reinterpret_cast<modf_function>(reinterpret_cast<void (*)()>(split));
}
inline const std::array<routine, 3> all_routines{{
    {"modf", &modf},
    {"split_with_64_bit_words", called_as_modf(&compat_modf::split_with_64_bit_words<compat_modf::modf_argument>)},
    {"split_with_32_bit_words", called_as_modf(&compat_modf::split_with_32_bit_words<compat_modf::modf_argument>)},
}};

struct split {
    std::uint64_t integral;
    std::uint64_t fractional;
    friend bool operator==(const split &, const split &) = default;
};

// Where a double argument travels in memory (i386, m68k), it goes as its 8
// bytes, just as a 64-bit integer does. A double that the test builds could
// be copied through an x87 or 68881 register on its way there, which quiets a
// signaling NaN, so the pattern is passed as the integer.
inline double call_with_pattern(modf_function function, std::uint64_t argument, double *iptr)
{
    if constexpr (compat_modf::double_argument_in_memory) {
        using pattern_call = double (*)(std::uint64_t, double *);
        const pattern_call volatile opaque = reinterpret_cast<pattern_call>(reinterpret_cast<void (*)()>(function));
        return opaque(argument, iptr);
    } else {
        const modf_function volatile opaque = function;
        return opaque(from_bits(argument), iptr);
    }
}

// The parts are read from memory as integers, never loaded as doubles.
inline split call(modf_function function, std::uint64_t argument, std::uint64_t prior_integral = 0)
{
    double integral;
    std::memcpy(&integral, &prior_integral, sizeof integral);
    const double fractional = call_with_pattern(function, argument, &integral);
    std::uint64_t integral_bits;
    std::memcpy(&integral_bits, &integral, sizeof integral_bits);
    return {integral_bits, bits(fractional)};
}

inline split call_modf(std::uint64_t argument, std::uint64_t prior_integral = 0)
{
    return call(modf_under_test, argument, prior_integral);
}

struct rounding_mode {
    int mode;
    const char *name;
};

inline constexpr std::array<rounding_mode, 4> all_rounding_modes{{
    {FE_TONEAREST, "to_nearest"},
    {FE_UPWARD, "upward"},
    {FE_DOWNWARD, "downward"},
    {FE_TOWARDZERO, "toward_zero"},
}};

// Names the mode and the routine in parameterised test output.
inline void PrintTo(const rounding_mode &m, std::ostream *out) { *out << m.name; }
inline void PrintTo(const routine &r, std::ostream *out) { *out << r.name; }

// The rounding mode in force. On PowerPC it is told by arithmetic: glibc's
// fegetround reads the FPSCR with mffsl, which qemu-ppc rejects.
inline int rounding_in_force()
{
#if defined(__powerpc__)
    volatile double one = 1.0, tiny = 0x1p-60, above_half_ulp = 0x1.8p-53;
    volatile double up = one + tiny, down = -one - tiny, nearest = one + above_half_ulp;  // rounded to double
    if (up != one) return FE_UPWARD;
    if (down != -one) return FE_DOWNWARD;
    return nearest != one ? FE_TONEAREST : FE_TOWARDZERO;
#else
    return std::fegetround();
#endif
}

// Whether the processor, or the emulator that runs the tests, takes the
// rounding mode: qemu-mips64el accepts every mode and goes on rounding to
// nearest, where a test in another mode would check nothing new.
inline bool rounding_mode_takes_effect(int mode)
{
    const bool set = std::fesetround(mode) == 0 && rounding_in_force() == mode;
    std::fesetround(FE_TONEAREST);
    return set;
}

#define SKIP_UNLESS_ROUNDING_TAKES_EFFECT(m)                                                           \
    do {                                                                                               \
        if (!rounding_mode_takes_effect((m).mode))                                                     \
            GTEST_SKIP() << "this processor or emulator does not take the rounding mode " << (m).name; \
    } while (0)

// Sets a rounding mode for one scope and restores round-to-nearest after it.
class scoped_rounding {
public:
    explicit scoped_rounding(int mode) { EXPECT_EQ(std::fesetround(mode), 0) << "rounding mode not supported"; }
    ~scoped_rounding() { std::fesetround(FE_TONEAREST); }
    scoped_rounding(const scoped_rounding &) = delete;
    scoped_rounding &operator=(const scoped_rounding &) = delete;
};

// Flush-to-zero, where the processor has such a mode: MXCSR's FTZ with DAZ on
// x86, FPCR.FZ on AArch64, FPSCR.FZ on 32-bit Arm. Programs set it for speed.
#if defined(__SSE2__)
inline constexpr bool has_flush_to_zero = true;
inline void set_flush_to_zero(bool on)
{
    _mm_setcsr(on ? _mm_getcsr() | 0x8040 : _mm_getcsr() & ~0x8040u);
}
#elif defined(__aarch64__)
inline constexpr bool has_flush_to_zero = true;
inline void set_flush_to_zero(bool on)
{
    std::uint64_t fpcr;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    fpcr = on ? fpcr | std::uint64_t{1} << 24 : fpcr & ~(std::uint64_t{1} << 24);
    __asm__ volatile("msr fpcr, %0" : : "r"(fpcr) : "memory");
}
#elif defined(__arm__) && defined(__ARM_FP)
inline constexpr bool has_flush_to_zero = true;
inline void set_flush_to_zero(bool on)
{
    std::uint32_t fpscr;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(fpscr));
    fpscr = on ? fpscr | std::uint32_t{1} << 24 : fpscr & ~(std::uint32_t{1} << 24);
    __asm__ volatile("vmsr fpscr, %0" : : "r"(fpscr) : "memory");
}
#else
inline constexpr bool has_flush_to_zero = false;
inline void set_flush_to_zero(bool) {}
#endif

// True if the mode is in force: the product of the smallest normal number
// and 0.5 is then flushed to zero.
inline bool flushes_to_zero()
{
    volatile double smallest_normal = 0x1p-1022;
    volatile double half = 0.5;
    const double product = smallest_normal * half;
    return product == 0;
}

class scoped_flush_to_zero {
public:
    scoped_flush_to_zero() { set_flush_to_zero(true); }
    ~scoped_flush_to_zero() { set_flush_to_zero(false); }
    scoped_flush_to_zero(const scoped_flush_to_zero &) = delete;
    scoped_flush_to_zero &operator=(const scoped_flush_to_zero &) = delete;
};

// The caller's floating-point control settings, status flags left out: the
// rounding mode, flush-to-zero and the trap enables, as the processor's
// control register holds them (both MXCSR and the x87 control word on x86).
inline std::uint64_t floating_point_control()
{
#if defined(__x86_64__) || defined(__i386__)
    std::uint16_t x87_control;
    __asm__ volatile("fnstcw %0" : "=m"(x87_control));
    std::uint64_t control = x87_control;
#if defined(__SSE__)
    control |= std::uint64_t{_mm_getcsr() & ~0x3fu} << 16;  // less the flags, bits 0 to 5
#endif
    return control;
#elif defined(__powerpc__)
    double fpscr;
    __asm__ volatile("mffs %0" : "=f"(fpscr));
    return bits(fpscr) & 0xff;  // enables VE OE UE ZE XE, non-IEEE mode, rounding mode
#elif defined(__aarch64__)
    std::uint64_t fpcr;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    return fpcr;
#elif defined(__arm__) && defined(__ARM_FP)
    std::uint32_t fpscr;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(fpscr));
    return fpscr & 0x07ffff00;  // less NZCV, QC and the cumulative flags
#elif defined(__riscv)
    std::uint32_t frm;
    __asm__ volatile("frrm %0" : "=r"(frm));
    return frm;
#elif defined(__s390x__)
    std::uint32_t fpc;
    __asm__ volatile("efpc %0" : "=d"(fpc));
    return fpc & 0xff0000ff;  // the IEEE masks and the rounding modes, less flags and DXC
#elif defined(__mips__)
    std::uint32_t fcsr;
    __asm__ volatile("cfc1 %0, $31" : "=r"(fcsr));
    return fcsr & 0x01000f83;  // flush-to-zero, the enables and the rounding mode, less flags and causes
#elif defined(__m68k__)
    std::uint32_t fpcr;
    __asm__ volatile("fmove.l %%fpcr, %0" : "=d"(fpcr));
    return fpcr;  // the enables, the precision and the rounding mode; the flags are in FPSR
#elif defined(__sparc__)
    std::uint64_t fsr;
    __asm__ volatile("stx %%fsr, %0" : "=m"(fsr));
    return fsr & 0xcfc00000;  // the rounding mode, the trap enables and non-standard mode
#elif defined(__hppa__)
    std::uint64_t fr0;
    __asm__ volatile("fstd %%fr0, 0(%0)" : : "r"(&fr0) : "memory");
    return (fr0 >> 32) & 0x61f;  // the status word's rounding mode and enables, less flags
#elif defined(__alpha__)
    double fpcr;
    __asm__ volatile("excb\n\tmf_fpcr %0\n\texcb" : "=f"(fpcr));
    return bits(fpcr) & ~0x83f0000000000000;  // less the summary bit and the flags
#else
#error "no view of the floating-point control register for this processor"
#endif
}

inline std::string hex(std::uint64_t pattern)
{
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(pattern));
    return text;
}

inline std::string flag_names(int flags)
{
    std::string names;
    const std::array<std::pair<int, const char *>, 5> known{{
        {FE_INVALID, "invalid"}, {FE_DIVBYZERO, "divbyzero"}, {FE_OVERFLOW, "overflow"},
        {FE_UNDERFLOW, "underflow"}, {FE_INEXACT, "inexact"},
    }};
    for (const auto &[flag, name] : known) {
        if (flags & flag) names += names.empty() ? name : std::string(" ") + name;
    }
    return names.empty() ? "none" : names;
}

// What the processor, or the emulator that runs the tests, does with the
// status flags, found out once by operations of the tests' own. Some
// emulators cannot clear invalid once a signaling NaN has raised it, raise
// nothing for a signaling NaN, or do not keep the flags that feraiseexcept
// raises; a flag check there would test the emulator, not modf.
struct flag_behaviour {
    bool clears_invalid_after_a_signaling_nan;
    bool raises_invalid_for_a_signaling_nan;
    bool keeps_raised_flags;
};

inline const flag_behaviour &flags_here()
{
    static const flag_behaviour behaviour = [] {
        flag_behaviour b{};
        volatile std::uint64_t signaling = native_nan(0x7ff4000000000001);
        volatile double zero = 0.0;
        std::feclearexcept(FE_ALL_EXCEPT);
        volatile double quotient = zero / from_bits(signaling);
        (void)quotient;
        b.raises_invalid_for_a_signaling_nan = std::fetestexcept(FE_INVALID) != 0;
        std::feclearexcept(FE_ALL_EXCEPT);
        b.clears_invalid_after_a_signaling_nan = std::fetestexcept(FE_ALL_EXCEPT) == 0;
        std::feraiseexcept(FE_ALL_EXCEPT);
        b.keeps_raised_flags = std::fetestexcept(FE_ALL_EXCEPT) == FE_ALL_EXCEPT;
        std::feclearexcept(FE_ALL_EXCEPT);
        return b;
    }();
    return behaviour;
}

// Why the flags that calls raise cannot be checked here, or nullptr if they
// can; for_signaling_nans: whether the calls include signaling NaNs.
inline const char *why_raised_flags_cannot_be_checked(bool for_signaling_nans)
{
    const flag_behaviour &b = flags_here();
    if (!b.clears_invalid_after_a_signaling_nan)
        return "this processor or emulator cannot clear invalid once a signaling NaN has raised it";
    if (for_signaling_nans && !b.raises_invalid_for_a_signaling_nan)
        return "this processor or emulator raises no invalid for an operation on a signaling NaN";
    return nullptr;
}

}  // namespace modf_test

#endif
