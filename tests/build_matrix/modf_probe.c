/* A compact check of modf's contract, linked against one installed archive:
   hand-worked patterns in every rounding mode with the flags each raises, the
   trap order where the processor delivers traps, and seeded random patterns
   checked by their defining properties. Prints what it checked and exits 1
   on anything wrong. */
#define _GNU_SOURCE
#include <compat_modf.h>

#include "../trap_enables.h"

#include <fenv.h>
#include <setjmp.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static uint64_t bits_of(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

/* Where modf stores: read back as its bits, never loaded as a double, which
   on i386 would go through an x87 register and quiet a signaling NaN. */
typedef union {
    double value;
    uint64_t bits;
} stored_double;

static double from_bits(uint64_t bits)
{
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

/* i386 and m68k pass a double argument in memory as its bytes, as they pass a
   64-bit integer; a double built here could be copied through an x87 or 68881
   register on its way, which quiets a signaling NaN, so the pattern is passed
   as the integer. */
#if defined(__i386__) || defined(__m68k__)
typedef double (*pattern_call)(uint64_t, double *);
static double call(uint64_t argument, double *iptr)
{
    pattern_call volatile opaque = (pattern_call)(void (*)(void))modf;
    return opaque(argument, iptr);
}
#else
static double call(uint64_t argument, double *iptr)
{
    double (*volatile opaque)(double, double *) = modf;
    return opaque(from_bits(argument), iptr);
}
#endif

struct split {
    uint64_t integral, fractional;
    int flags;
};

static struct split split_of(uint64_t argument)
{
    stored_double integral;
    struct split s;
    feclearexcept(FE_ALL_EXCEPT);
    const double fractional = call(argument, &integral.value);
    s.flags = fetestexcept(FE_ALL_EXCEPT);
    s.integral = integral.bits;
    s.fractional = bits_of(fractional);
    return s;
}

/* The legacy NaN encoding of MIPS before release 6 and of PA-RISC marks a
   signaling NaN by the top fraction bit, IEEE 754-2008's a quiet one. */
#if (defined(__mips__) && !defined(__mips_nan2008)) || defined(__hppa__)
#define TOP_FRACTION_BIT_SIGNALS 1
#else
#define TOP_FRACTION_BIT_SIGNALS 0
#endif

static int is_nan(uint64_t p) { return (p & 0x7ff0000000000000) == 0x7ff0000000000000 && (p & 0x000fffffffffffff); }
static int is_quiet_nan(uint64_t p) { return is_nan(p) && !(p & 0x0008000000000000) == TOP_FRACTION_BIT_SIGNALS; }
static int is_signaling_nan(uint64_t p) { return is_nan(p) && !is_quiet_nan(p); }

/* A pattern of the tables, which write NaNs in IEEE 754-2008's encoding, in
   this processor's. */
static uint64_t native(uint64_t pattern)
{
    if (!TOP_FRACTION_BIT_SIGNALS || !is_nan(pattern)) return pattern;
    pattern ^= 0x0008000000000000;
    return (pattern & 0x000fffffffffffff) ? pattern : pattern | 1;
}

#define ANY_QUIET_NAN 0xffffffffffffffff /* as an expected fractional part: a quiet NaN, whichever */

static const struct {
    uint64_t argument, integral, fractional;
} hand_worked[] = {
    {0x400e000000000000, 0x4008000000000000, 0x3fe8000000000000}, /* 3.75 */
    {0xc00e000000000000, 0xc008000000000000, 0xbfe8000000000000}, /* -3.75 */
    {0x3ff0000000000001, 0x3ff0000000000000, 0x3cb0000000000000}, /* 1 + 2^-52 */
    {0x4130000080000000, 0x4130000000000000, 0x3fe0000000000000}, /* 2^20 + 0.5 */
    {0x432fffffffffffff, 0x432ffffffffffffe, 0x3fe0000000000000}, /* 2^52 - 0.5 */
    {0xc32fffffffffffff, 0xc32ffffffffffffe, 0xbfe0000000000000},
    {0x4008000000000000, 0x4008000000000000, 0x0000000000000000}, /* 3: +0 in every mode */
    {0xc008000000000000, 0xc008000000000000, 0x8000000000000000}, /* -3 */
    {0x3ff0000000000000, 0x3ff0000000000000, 0x0000000000000000}, /* 1 */
    {0x3fe0000000000000, 0x0000000000000000, 0x3fe0000000000000}, /* 0.5 */
    {0xbfefffffffffffff, 0x8000000000000000, 0xbfefffffffffffff},
    {0x0000000000000000, 0x0000000000000000, 0x0000000000000000}, /* zeros */
    {0x8000000000000000, 0x8000000000000000, 0x8000000000000000},
    {0x0000000000000001, 0x0000000000000000, 0x0000000000000001}, /* subnormals */
    {0x800fffffffffffff, 0x8000000000000000, 0x800fffffffffffff},
    {0x4330000000000000, 0x4330000000000000, 0x0000000000000000}, /* 2^52 */
    {0xffefffffffffffff, 0xffefffffffffffff, 0x8000000000000000}, /* largest finite */
    {0x7ff0000000000000, 0x7ff0000000000000, 0x0000000000000000}, /* infinities */
    {0xfff0000000000000, 0xfff0000000000000, 0x8000000000000000},
    {0x7ff8000000000000, 0x7ff8000000000000, ANY_QUIET_NAN},      /* quiet NaNs */
    {0xfff8000000000001, 0xfff8000000000001, ANY_QUIET_NAN},
    {0x7ff4000000000001, 0x7ff4000000000001, ANY_QUIET_NAN},      /* signaling NaNs */
    {0xfff0000000000001, 0xfff0000000000001, ANY_QUIET_NAN},
};
#define HAND_WORKED (sizeof hand_worked / sizeof hand_worked[0])

static const struct {
    int mode;
    const char *name;
} modes[] = {{FE_TONEAREST, "to nearest"}, {FE_UPWARD, "upward"}, {FE_DOWNWARD, "downward"}, {FE_TOWARDZERO, "toward zero"}};

/* The rounding mode in force. On PowerPC it is told by arithmetic: glibc's
   fegetround reads the FPSCR with mffsl, which qemu-ppc rejects. (Not so
   everywhere: Alpha's arithmetic rounds as the instruction says, not as the
   mode does, unless compiled for dynamic rounding.) */
static int rounding_in_force(void)
{
#if defined(__powerpc__)
    volatile double one = 1.0, tiny = 0x1p-60, above_half_ulp = 0x1.8p-53;
    volatile double up = one + tiny, down = -one - tiny, nearest = one + above_half_ulp; /* rounded to double */
    if (up != one) return FE_UPWARD;
    if (down != -one) return FE_DOWNWARD;
    return nearest != one ? FE_TONEAREST : FE_TOWARDZERO;
#else
    return fegetround();
#endif
}

static unsigned long checked, wrong;

/* What the processor, or its emulator, does with the flags, found out by
   operations of the probe's own: where invalid cannot be cleared once a
   signaling NaN raised it, no flag is checked; where a signaling NaN raises
   nothing, the flags of signaling NaNs are not. */
static int flags_checked = 1, signaling_nan_flags_checked = 1;
static const char *flags_note = "checked";

static void probe_flags(void)
{
    volatile uint64_t signaling = 0x7ff4000000000001;
    volatile double zero = 0.0, quotient;
    if (TOP_FRACTION_BIT_SIGNALS) signaling = 0x7ffc000000000001;
    feclearexcept(FE_ALL_EXCEPT);
    quotient = zero / from_bits(signaling);
    (void)quotient;
    if (!fetestexcept(FE_INVALID)) {
        signaling_nan_flags_checked = 0;
        flags_note = "checked but for signaling NaNs, which raise nothing under this emulator";
    }
    feclearexcept(FE_ALL_EXCEPT);
    if (fetestexcept(FE_ALL_EXCEPT)) {
        flags_checked = 0;
        flags_note = "not checked: this emulator cannot clear invalid once a signaling NaN raised it";
    }
}

static int flags_wrong(uint64_t argument, int flags)
{
    if (!flags_checked || (is_signaling_nan(argument) && !signaling_nan_flags_checked)) return 0;
    return flags != (is_signaling_nan(argument) ? FE_INVALID : 0);
}

static void report(const char *mode, uint64_t argument, struct split s, const char *what)
{
    ++wrong;
    if (wrong <= 10)
        printf("wrong, %s, rounding %s: modf(0x%016llx) stored 0x%016llx, returned 0x%016llx, raised 0x%x\n", what, mode,
               (unsigned long long)argument, (unsigned long long)s.integral, (unsigned long long)s.fractional, s.flags);
}

static void check_hand_worked(int mode, const char *name)
{
    for (size_t n = 0; n < HAND_WORKED; ++n) {
        const uint64_t argument = native(hand_worked[n].argument);
        const struct split s = split_of(argument);
        const int fractional_right = hand_worked[n].fractional == ANY_QUIET_NAN ? is_quiet_nan(s.fractional)
                                                                                : s.fractional == hand_worked[n].fractional;
        ++checked;
        if (s.integral != native(hand_worked[n].integral) || !fractional_right)
            report(name, argument, s, "hand-worked parts");
        if (flags_wrong(argument, s.flags)) report(name, argument, s, "flags");
        if (rounding_in_force() != mode) report(name, argument, s, "rounding mode changed");
    }
}

static uint64_t next_pattern(uint64_t *state) /* splitmix64 */
{
    uint64_t z = (*state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

/* Finite: both parts have the argument's sign, the integral part is integral,
   the fractional part lies below one, and their sum is the argument exactly.
   Infinity or NaN: stored bit for bit, a signed zero or a quiet NaN returned. */
static void check_properties(const char *name, uint64_t argument)
{
    const struct split s = split_of(argument);
    const uint64_t sign = argument >> 63;
    ++checked;
    if ((argument & 0x7ff0000000000000) == 0x7ff0000000000000) {
        const int right = s.integral == argument &&
                          (is_nan(argument) ? is_quiet_nan(s.fractional) : s.fractional == sign << 63);
        if (!right) report(name, argument, s, "infinity or NaN");
        if (flags_wrong(argument, s.flags)) report(name, argument, s, "flags");
        return;
    }
    const double integral = from_bits(s.integral);
    const int below_2p52 = (s.integral & 0x7ff0000000000000) < 0x4330000000000000;
    volatile double as_integer = below_2p52 ? (double)(int64_t)integral : integral;
    const int integral_right = as_integer == integral;
    const int below_one = (s.fractional & 0x7ff0000000000000) < 0x3ff0000000000000;
    const int signs_right = s.integral >> 63 == sign && s.fractional >> 63 == sign;
    fesetround(FE_TONEAREST);
    volatile double sum = integral + from_bits(s.fractional);
    const int sum_right = bits_of(sum) == argument;
    if (!integral_right || !below_one || !signs_right || !sum_right) report(name, argument, s, "defining properties");
    if (flags_wrong(argument, s.flags)) report(name, argument, s, "flags");
}

static void check_random(int mode, const char *name)
{
    uint64_t state = 0x6d6f6466;
    for (int n = 0; n < 4096; ++n) {
        uint64_t argument = next_pattern(&state);
        if (n % 2) /* half of them with 0 to 52 fraction bits above the point, or just below one */
            argument = (argument & 0x800fffffffffffff) | (uint64_t)(1013 + n / 2 % 63) << 52;
        fesetround(mode);
        check_properties(name, argument);
    }
    fesetround(FE_TONEAREST);
}

static sigjmp_buf trap_return;
static void return_from_trap(int signal_number)
{
    (void)signal_number;
    siglongjmp(trap_return, 1);
}


/* Live in memory that the trap handler's jump cannot roll back. */
static stored_double integral_part;
static volatile size_t completed;

static void invalid_of_our_own(void)
{
    volatile double zero = 0.0;
    volatile double quotient = zero / zero;
    (void)quotient;
}
static void split_signaling_nan(void) { (void)call(native(0x7ff4000000000001), &integral_part.value); }
static void split_all_but_signaling_nans(void)
{
    for (completed = 0; completed < HAND_WORKED; ++completed)
        if (!is_signaling_nan(native(hand_worked[completed].argument)))
            (void)call(native(hand_worked[completed].argument), &integral_part.value); /* results not read: see check_traps */
}

static int traps(int exceptions, void (*operation)(void))
{
    struct sigaction action, previous;
    memset(&action, 0, sizeof action);
    action.sa_handler = return_from_trap;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, &previous);
    volatile int trapped = 0;
    feclearexcept(FE_ALL_EXCEPT);
    if (sigsetjmp(trap_return, 1) == 0) {
        if (enable_traps(exceptions)) operation();
    } else {
        trapped = 1;
    }
    disable_traps();
    feclearexcept(FE_ALL_EXCEPT);
    sigaction(SIGFPE, &previous, NULL);
    return trapped;
}

/* With invalid enabled, a signaling NaN traps with *iptr already stored; with
   every trap enabled nothing else traps inside modf. (Where a double is
   returned on the x87 stack, storing a subnormal result would trap in the
   caller, so the results are not read here.) */
static void end_trapped_child(int signal_number)
{
    (void)signal_number;
    _exit(0);
}

/* Whether a trap is delivered, tried in a child process: an emulator may end
   the process at a floating-point trap rather than deliver SIGFPE. */
static const char *why_traps_cannot_be_checked(void)
{
    int status = 0;
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGFPE, end_trapped_child);
        if (enable_traps(FE_INVALID)) invalid_of_our_own();
        _exit(42); /* ran on untrapped */
    }
    if (child < 0 || waitpid(child, &status, 0) != child) return "not checked: no child process to try a trap in";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return NULL;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 42) return "not checked: this processor or emulator delivers no trap";
    return "not checked: this emulator ends the process at a trap instead of delivering SIGFPE";
}

static const char *check_traps(void)
{
    const char *why = why_traps_cannot_be_checked();
    if (why) return why;
    integral_part.bits = 0x4045000000000000; /* 42 */
    if (!traps(FE_INVALID, split_signaling_nan) || integral_part.bits != native(0x7ff4000000000001)) {
        ++wrong;
        printf("wrong: with the invalid trap enabled, a signaling NaN stored 0x%016llx before its trap, or did not trap\n",
               (unsigned long long)integral_part.bits);
    }
    if (traps(FE_ALL_EXCEPT, split_all_but_signaling_nans)) {
        ++wrong;
        printf("wrong: with every trap enabled, modf(0x%016llx) trapped\n", (unsigned long long)hand_worked[completed].argument);
    }
    return "checked";
}

int main(void)
{
    int modes_checked = 0;
    probe_flags();
    for (size_t m = 0; m < sizeof modes / sizeof modes[0]; ++m) {
        if (fesetround(modes[m].mode) != 0 || rounding_in_force() != modes[m].mode) {
            /* qemu-mips64el accepts every mode and goes on rounding to nearest */
            printf("rounding %s not checked: not taken here\n", modes[m].name);
            continue;
        }
        ++modes_checked;
        check_hand_worked(modes[m].mode, modes[m].name);
        check_random(modes[m].mode, modes[m].name);
    }
    fesetround(FE_TONEAREST);
    const char *traps_checked = check_traps();
    printf("modf_probe: %lu results in %d rounding modes, flags %s, traps %s: %lu wrong\n", checked, modes_checked,
           flags_note, traps_checked, wrong);
    return wrong != 0;
}
