// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* The groups of checks of modf's contract; see modf_contract.h. */
#include "modf_contract.h"

#include <compat_modf.h>

#include "../binary64_patterns.h"
#include "../floating_point_environment.h"
#include "../modf_cases.h"
#include "../modf_properties.h"
#include "../stack_filling.h"

#include <fenv.h>
#include <stddef.h>
#include <stdint.h>

/* Output, without a formatted-output library: bare metal may have none. */

static void print_hex(uint64_t value)
{
    char text[19] = "0x";
    int n;
    for (n = 0; n < 16; ++n) text[2 + n] = "0123456789abcdef"[(value >> (60 - 4 * n)) & 0xf];
    text[18] = '\0';
    contract_print(text);
}

static void print_unsigned(unsigned long value)
{
    char text[24];
    int n = 23;
    text[n] = '\0';
    do {
        text[--n] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    contract_print(text + n);
}

/* The call, at run time, in the floating-point environment the check has set. */

#if defined(__i386__) || defined(__m68k__)
/* i386 and m68k pass a double argument in memory as its bytes, as they pass a
   64-bit integer; a double built here could be copied through an x87 or 68881
   register on its way there, which quiets a signaling NaN, so the pattern is
   passed as the integer. */
typedef double (*pattern_call)(uint64_t, double *);
static double call_modf(uint64_t argument, double *iptr)
{
    pattern_call volatile opaque = (pattern_call)(void (*)(void))modf;
    return opaque(argument, iptr);
}
#else
static double call_modf(uint64_t argument, double *iptr)
{
    double (*volatile opaque)(double, double *) = modf;
    return opaque(double_of(argument), iptr);
}
#endif

struct outcome {
    uint64_t integral, fractional;
    int flags;
    int neighbours_changed; /* the storage just before or just after *iptr was written */
};

#define CANARY_BEFORE UINT64_C(0x5a5a5a5a5a5a5a5a)
#define CANARY_AFTER UINT64_C(0xa5a5a5a5a5a5a5a5)

/* Where modf stores: in the middle of three slots, the outer two holding
   canaries; read back as bits, never loaded as a double, which on i386 would
   go through an x87 register and quiet a signaling NaN. On 64-bit SPARC
   Linux they have a page of their own: the ABI puts the PLT, code that
   stays writable, among the program's data, and qemu-sparc64 translates it
   again after every store to its page (the check ran 20 times slower). */
#if defined(__sparc__) && defined(__linux__)
#define SLOTS_ALIGNMENT __attribute__((aligned(8192)))
#else
#define SLOTS_ALIGNMENT
#endif
static union {
    double value[3];
    uint64_t bits[3];
} slots SLOTS_ALIGNMENT;

static struct outcome split_of(uint64_t argument, uint64_t prior, unsigned char stack_filling)
{
    struct outcome o;
    double fractional;
    slots.bits[0] = CANARY_BEFORE;
    slots.bits[1] = prior;
    slots.bits[2] = CANARY_AFTER;
    fill_stack_below_caller(stack_filling);
    feclearexcept(FE_ALL_EXCEPT);
    fractional = call_modf(argument, &slots.value[1]);
    o.flags = fetestexcept(FE_ALL_EXCEPT);
    o.fractional = pattern_of(fractional);
    o.integral = slots.bits[1];
    o.neighbours_changed = slots.bits[0] != CANARY_BEFORE || slots.bits[2] != CANARY_AFTER;
    return o;
}

/* Reporting. */

static unsigned long wrong;
unsigned contract_groups_skipped;

static void report(const char *what, const char *mode, uint64_t argument, struct outcome o)
{
    char names[64];
    if (++wrong > 10) return;
    contract_print("  wrong: ");
    contract_print(what);
    contract_print(", rounding ");
    contract_print(mode);
    contract_print(": modf(");
    print_hex(argument);
    contract_print(") stored ");
    print_hex(o.integral);
    contract_print(", returned ");
    print_hex(o.fractional);
    contract_print(", raised ");
    contract_print(flag_names(o.flags, names));
    contract_print("\n");
}

/* What cannot be checked here: where the platform declares that gap, a note;
   elsewhere something wrong, for the platform must show it. */
static void not_checked(const char *gap, const char *what)
{
    if (gap_declared(gap)) {
        contract_print("not checked: ");
        contract_print(what);
        contract_print("\n");
        return;
    }
    ++wrong;
    contract_print("  wrong: not checked, and this platform declares no gap ");
    contract_print(gap);
    contract_print(": ");
    contract_print(what);
    contract_print("\n");
}

/* A group's line; a group that checked nothing found something wrong. */
static void summary(const char *group, unsigned long checked, unsigned long wrong_before, const char *note)
{
    if (!checked) {
        ++wrong;
        contract_print("  wrong: nothing checked\n");
    }
    contract_print(group);
    contract_print(": ");
    print_unsigned(checked);
    contract_print(" checked");
    if (note) {
        contract_print(", ");
        contract_print(note);
    }
    contract_print(": ");
    print_unsigned(wrong - wrong_before);
    contract_print(" wrong\n");
}

/* The rounding modes that the processor, or its emulator, takes. */
static int modes_taken[ROUNDING_MODE_COUNT];
static int modes_counted;

static int count_modes_taken(void)
{
    int m, count = 0;
    for (m = 0; m < ROUNDING_MODE_COUNT; ++m) {
        modes_taken[m] = rounding_mode_takes_effect(rounding_modes[m].mode);
        count += modes_taken[m];
        if (!modes_taken[m] && !modes_counted) {
            contract_print("rounding ");
            not_checked("rounding-modes", rounding_modes[m].name);
        }
    }
    modes_counted = 1;
    return count;
}

/* Whether the flags of splits can be checked here; where not, says why, as
   a gap the platform must declare. */
static const char *why_flags_cannot_be_checked(struct flag_behaviour behaviour, int for_signaling_nans)
{
    const char *gap;
    const char *why = why_raised_flags_cannot_be_checked(behaviour, for_signaling_nans, &gap);
    if (why) not_checked(gap, why);
    return why;
}


/* The hand-worked cases, bit for bit, in every rounding mode, over every
   stack filling and several prior contents of *iptr, which change nothing;
   and with flush-to-zero, where the processor has it. Nothing beside *iptr
   is written. */

static const uint64_t prior_contents[] = {
    0x0000000000000000, 0x8000000000000000, 0x7ff0000000000000, 0x7ff4000000000001, 0x3ff8000000000000,
    0xdeadbeefdeadbeef, 0xffffffffffffffff,
};

static unsigned long check_case(const char *mode, uint64_t argument, uint64_t integral, uint64_t fractional)
{
    unsigned long checked = 0;
    size_t f, p;
    for (f = 0; f < STACK_FILLING_COUNT; ++f) {
        for (p = 0; p < sizeof prior_contents / sizeof prior_contents[0]; ++p, ++checked) {
            const struct outcome o = split_of(argument, prior_contents[p], stack_fillings[f]);
            if (o.integral != integral || o.fractional != fractional) report("hand-worked parts", mode, argument, o);
            if (o.neighbours_changed) report("storage beside *iptr written", mode, argument, o);
        }
    }
    return checked;
}

static unsigned long check_cases_in_this_mode(const char *mode)
{
    unsigned long checked = 0;
    size_t n;
    for (n = 0; n < MODF_COUNT_OF(modf_cases); ++n)
        checked += check_case(mode, modf_cases[n].argument, modf_cases[n].integral, modf_cases[n].fractional);
    for (n = 0; n < MODF_COUNT_OF(modf_quiet_nans) + MODF_COUNT_OF(modf_signaling_nans); ++n) {
        const uint64_t nan = native_pattern(n < MODF_COUNT_OF(modf_quiet_nans)
                                                ? modf_quiet_nans[n]
                                                : modf_signaling_nans[n - MODF_COUNT_OF(modf_quiet_nans)]);
        checked += check_case(mode, nan, nan, nan_returned_for(nan));
    }
    return checked;
}

unsigned long check_hand_worked_cases(void)
{
    const unsigned long wrong_before = wrong;
    unsigned long checked = 0;
    int m;
    const char *flush_note = "no flush-to-zero mode here";
    count_modes_taken();
    for (m = 0; m < ROUNDING_MODE_COUNT; ++m) {
        if (!modes_taken[m]) continue;
        fesetround(rounding_modes[m].mode);
        checked += check_cases_in_this_mode(rounding_modes[m].name);
        fesetround(FE_TONEAREST);
    }
    if (HAS_FLUSH_TO_ZERO) {
        set_flush_to_zero(1);
        if (flushes_to_zero()) {
            checked += check_cases_in_this_mode("to_nearest, flush-to-zero");
            flush_note = "also with flush-to-zero";
        } else {
            not_checked("flush-to-zero", "flush-to-zero: not taken here");
            flush_note = "flush-to-zero not taken here";
        }
        set_flush_to_zero(0);
    }
    feclearexcept(FE_ALL_EXCEPT);
    summary("hand-worked cases, every stack filling and prior *iptr, every rounding mode", checked, wrong_before,
            flush_note);
    return wrong - wrong_before;
}

/* Flags: none raised but invalid for a signaling NaN, flags raised before the
   call left raised, and the control register (rounding mode, flush-to-zero,
   trap enables) as the caller set it, in every rounding mode. */

static uint64_t argument_of_every_kind(size_t n)
{
    const size_t cases = MODF_COUNT_OF(modf_cases), quiet = MODF_COUNT_OF(modf_quiet_nans);
    if (n < cases) return modf_cases[n].argument;
    if (n < cases + quiet) return native_pattern(modf_quiet_nans[n - cases]);
    return native_pattern(modf_signaling_nans[n - cases - quiet]);
}
#define ARGUMENTS_OF_EVERY_KIND \
    (MODF_COUNT_OF(modf_cases) + MODF_COUNT_OF(modf_quiet_nans) + MODF_COUNT_OF(modf_signaling_nans))

unsigned long check_flags_and_control(void)
{
    const unsigned long wrong_before = wrong;
    const struct flag_behaviour behaviour = flag_behaviour_here();
    const char *why_not = why_flags_cannot_be_checked(behaviour, 0);
    const char *why_not_signaling = why_not ? why_not : why_flags_cannot_be_checked(behaviour, 1);
    unsigned long checked = 0;
    int m, flushing;
    size_t n;
    count_modes_taken();
    if (!behaviour.keeps_raised_flags)
        not_checked("raised-flags-kept", "flags raised before the call: this processor or emulator does not keep "
                                         "the flags that feraiseexcept raises");
    for (m = 0; m < ROUNDING_MODE_COUNT; ++m) {
        const char *mode = rounding_modes[m].name;
        if (!modes_taken[m]) continue;
        for (flushing = 0; flushing <= HAS_FLUSH_TO_ZERO; ++flushing) {
            uint64_t control_before, control_after;
            fesetround(rounding_modes[m].mode);
            set_flush_to_zero(flushing);
            control_before = floating_point_control();
            for (n = 0; n < ARGUMENTS_OF_EVERY_KIND; ++n, ++checked) {
                const uint64_t argument = argument_of_every_kind(n);
                const char *why = is_signaling_nan_pattern(argument) ? why_not_signaling : why_not;
                struct outcome o = split_of(argument, 0, 0);
                if (!why && o.flags != flags_raised_for(argument)) report("flags raised", mode, argument, o);
                if (behaviour.keeps_raised_flags) {
                    double integral;
                    feraiseexcept(FE_ALL_EXCEPT);
                    (void)call_modf(argument, &integral);
                    o.flags = fetestexcept(FE_ALL_EXCEPT);
                    if (o.flags != FE_ALL_EXCEPT) report("flags raised before the call lost", mode, argument, o);
                    feclearexcept(FE_ALL_EXCEPT);
                }
            }
            control_after = floating_point_control();
            set_flush_to_zero(0);
            fesetround(FE_TONEAREST);
            if (control_after != control_before) {
                struct outcome o = {control_before, control_after, 0, 0};
                report("control register changed (stored: before, returned: after)", mode, 0, o);
            }
        }
    }
    feclearexcept(FE_ALL_EXCEPT);
    summary("flags and control register, every rounding mode", checked, wrong_before,
            why_not ? why_not
                    : why_not_signaling ? why_not_signaling
                                        : behaviour.keeps_raised_flags ? "flags checked"
                                                                       : "flags checked but for those raised before "
                                                                         "the call, which this processor or emulator "
                                                                         "does not keep");
    return wrong - wrong_before;
}

/* Sweeps: each argument is checked in round-to-nearest against what defines
   the split, with its flags, and must give the same bits and flags in every
   other rounding mode. */

static int sweep_flags_checked;

static unsigned long check_argument(uint64_t argument)
{
    const struct outcome nearest = split_of(argument, 0, 0);
    const char *broken;
    int m;
    if (sweep_flags_checked && nearest.flags != flags_raised_for(argument)) {
        report("flags raised", "to_nearest", argument, nearest);
        return 1;
    }
    if ((broken = modf_broken_property(argument, nearest.integral, nearest.fractional)) != NULL) {
        report(broken, "to_nearest", argument, nearest);
        return 1;
    }
    for (m = 1; m < ROUNDING_MODE_COUNT; ++m) {
        struct outcome other;
        if (!modes_taken[m]) continue;
        fesetround(rounding_modes[m].mode);
        other = split_of(argument, 0, 0);
        fesetround(FE_TONEAREST);
        if (other.integral != nearest.integral || other.fractional != nearest.fractional ||
            (sweep_flags_checked && other.flags != nearest.flags)) {
            report("differs from round-to-nearest", rounding_modes[m].name, argument, other);
            return 1;
        }
    }
    return 1;
}

static const char *start_sweep(void)
{
    const char *why = why_flags_cannot_be_checked(flag_behaviour_here(), 1);
    count_modes_taken();
    sweep_flags_checked = why == NULL;
    return why ? why : "flags checked, the same in every rounding mode";
}

unsigned long check_every_exponent_with_cut_fractions(void)
{
    const unsigned long wrong_before = wrong;
    const char *note = start_sweep();
    unsigned long checked = 0;
    uint64_t sign, exponent;
    unsigned k;
    for (sign = 0; sign <= 1; ++sign) {
        for (exponent = 0; exponent <= 0x7ff; ++exponent) {
            const uint64_t fields = sign << 63 | exponent << 52;
            checked += check_argument(fields);
            for (k = 0; k < 52; ++k) { /* each single bit, each run of low bits, each run of high bits */
                const uint64_t low_run = (UINT64_C(2) << k) - 1;
                checked += check_argument(fields | UINT64_C(1) << k);
                checked += check_argument(fields | low_run);
                checked += check_argument(fields | (BINARY64_FRACTION & ~(low_run >> 1)));
            }
        }
    }
    summary("every sign and exponent with fractions cut at every bit", checked, wrong_before, note);
    return wrong - wrong_before;
}

static uint64_t next_pattern(uint64_t *state) /* splitmix64 */
{
    uint64_t z = (*state += UINT64_C(0x9e3779b97f4a7c15));
    z = (z ^ (z >> 30)) * UINT64_C(0xbf58476d1ce4e5b9);
    z = (z ^ (z >> 27)) * UINT64_C(0x94d049bb133111eb);
    return z ^ (z >> 31);
}

unsigned long check_random_patterns(unsigned long count)
{
    const unsigned long wrong_before = wrong;
    const char *note = start_sweep();
    uint64_t state = 0x6d6f6466; /* fixed seed: a failure can be replayed */
    unsigned long n, checked = 0;
    for (n = 0; n < count; ++n) {
        uint64_t argument = next_pattern(&state);
        if (n % 2) /* half of them with 0 to 52 fraction bits above the point, or just below one */
            argument = (argument & (BINARY64_SIGN | BINARY64_FRACTION)) | (uint64_t)(1013 + n / 2 % 63) << 52;
        checked += check_argument(argument);
    }
    summary("seeded random patterns", checked, wrong_before, note);
    return wrong - wrong_before;
}

/* Traps: with the invalid trap enabled, a signaling NaN traps once, and
   *iptr holds it when the trap is taken; with every trap enabled, no other
   argument traps. The results are not read while traps are enabled: where a
   double is returned on the x87 stack, storing a subnormal result would trap
   in the caller. */

static volatile size_t trap_argument;

static void split_signaling_nan(void)
{
    (void)call_modf(native_pattern(UINT64_C(0x7ff4000000000001)), &slots.value[1]);
}

static void split_all_but_signaling_nans(void)
{
    for (trap_argument = 0; trap_argument < ARGUMENTS_OF_EVERY_KIND; ++trap_argument) {
        const uint64_t argument = argument_of_every_kind(trap_argument);
        if (!is_signaling_nan_pattern(argument)) (void)call_modf(argument, &slots.value[1]);
    }
}

unsigned long check_traps(void)
{
    const unsigned long wrong_before = wrong;
    const char *why = why_traps_cannot_be_checked();
    const uint64_t signaling_nan = native_pattern(UINT64_C(0x7ff4000000000001));
    uint64_t seen = 0;
    unsigned taken;
    if (why) {
        not_checked("traps", why);
        contract_groups_skipped += gap_declared("traps");
        return wrong - wrong_before;
    }
    slots.bits[1] = UINT64_C(0x4045000000000000); /* 42 */
    taken = traps_taken(FE_INVALID, split_signaling_nan, &slots.bits[1], &seen);
    if (taken != 1 || seen != signaling_nan) {
        struct outcome o = {seen, 0, 0, 0};
        report(taken ? "with the invalid trap enabled, *iptr did not hold the signaling NaN at its trap"
                     : "with the invalid trap enabled, a signaling NaN did not trap",
               "to_nearest", signaling_nan, o);
    }
    taken = traps_taken(FE_ALL_EXCEPT, split_all_but_signaling_nans, &slots.bits[1], &seen);
    if (taken) {
        struct outcome o = {seen, 0, 0, 0};
        report("with every trap enabled, this argument trapped", "to_nearest", argument_of_every_kind(trap_argument),
               o);
    }
    feclearexcept(FE_ALL_EXCEPT);
    summary("traps: the invalid trap after the store, no other trap with every trap enabled", 2, wrong_before,
            NULL);
    return wrong - wrong_before;
}
