// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Runs this library's modf on the cases that the prover's cross-validation
   models (prover/cross_validation.py makes the same list): every cut of the
   routine's cases in each rounding mode, then patterns of a splitmix64
   generator, every other one given an exponent near the binary point, each
   in a rounding mode the generator picks. For each it prints "pattern mode
   returned stored flags canaries" in hex: the bits returned and stored, the
   flags raised (invalid 1, divide-by-zero 2, overflow 4, underflow 8,
   inexact 16) and 1 if the words beside *iptr are untouched; *iptr holds
   0x5a5a5a5a5a5a5a5a before each call. The count and the seed are the
   program's arguments, or where a program has none (bare metal) its
   CROSS_VALIDATION_CASES and CROSS_VALIDATION_SEED. First it prints, as
   "not shown: GAP: why", what the processor or its emulator cannot show of
   the flags, found by operations of its own, for the cross-validation to
   skip that comparison alone; and fails where the platform does not declare
   that gap. */
#include "../contract/modf_contract.h"
#include "../floating_point_environment.h"

#include <compat_modf.h>

#include <fenv.h>
#include <stdint.h>
#include <string.h>
#if !defined(CROSS_VALIDATION_CASES)
#include <stdlib.h>
#endif

/* The rounding modes and flags by the model's numbers. A C library for a
   processor without an FPU may name no mode but to nearest and no flag
   (picolibc for RV32IMAC and the Cortex-M0; floating_point_environment.h makes such a flag
   0): such a mode's cases run in the processor's one, and such a flag is
   never raised, as the runner says first. Code without floating-point
   arithmetic cannot tell; code with it would come out unlike the model. A
   mode that the library names but that is not taken is a gap the platform
   must declare. */
#define NOT_NAMED (-1)
static const int modes[] = {FE_TONEAREST,
#ifdef FE_TOWARDZERO
                            FE_TOWARDZERO,
#else
                            NOT_NAMED,
#endif
#ifdef FE_UPWARD
                            FE_UPWARD,
#else
                            NOT_NAMED,
#endif
#ifdef FE_DOWNWARD
                            FE_DOWNWARD};
#else
                            NOT_NAMED};
#endif
static const char *const mode_names[] = {"to nearest", "toward zero", "upward", "downward"};
static const int flags[] = {FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW, FE_UNDERFLOW, FE_INEXACT};
static const char *const names_of_flags[] = {"invalid", "divide-by-zero", "overflow", "underflow", "inexact"};
static int mode_taken[4];

/* Which modes are taken, and what the C library does not name, said;
   whether every mode it names that is not taken is a declared gap. */
static int rounding_modes_taken_but_declared_gaps(void)
{
    unsigned m, k;
    int fine = 1;
    for (m = 0; m < 4; ++m) {
        mode_taken[m] = modes[m] != NOT_NAMED && rounding_mode_takes_effect(modes[m]);
        if (mode_taken[m]) continue;
        contract_print(modes[m] == NOT_NAMED ? "cases: the C library names no rounding mode "
                                             : "cases: the rounding mode is not taken: ");
        contract_print(mode_names[m]);
        contract_print(": its cases run in the processor's mode\n");
        if (modes[m] != NOT_NAMED && !gap_declared("rounding-modes")) {
            contract_print("cases: and this platform declares no gap rounding-modes\n");
            fine = 0;
        }
    }
    for (k = 0; k < 5; ++k) {
        if (flags[k]) continue;
        contract_print("cases: the C library names no flag ");
        contract_print(names_of_flags[k]);
        contract_print(": it is never seen raised\n");
    }
    return fine;
}
static const unsigned exponents[] = {0, 1, 1021, 1022, 1023, 1024, 1043, 1044, 1052, 1053, 1073, 1074, 1075, 1076,
                                     2046, 2047};
static const uint64_t fractions[] = {0, 1, UINT64_C(1) << 31, UINT64_C(1) << 32, UINT64_C(1) << 51,
                                     (UINT64_C(1) << 52) - 1, UINT64_C(0x5555555555555), UINT64_C(0xaaaaaaaaaaaaa)};
#define CUTS (2 * 16 * 8)

static uint64_t state;
static uint64_t splitmix64(void)
{
    uint64_t z = (state += UINT64_C(0x9e3779b97f4a7c15));
    z = (z ^ (z >> 30)) * UINT64_C(0xbf58476d1ce4e5b9);
    z = (z ^ (z >> 27)) * UINT64_C(0x94d049bb133111eb);
    return z ^ (z >> 31);
}

static void case_number(unsigned long n, uint64_t *pattern, unsigned *mode)
{
    if (n < 4 * CUTS) {
        const unsigned cut = (unsigned)(n / 4);
        *pattern = (uint64_t)(cut / 128) << 63 | (uint64_t)exponents[cut / 8 % 16] << 52 | fractions[cut % 8];
        *mode = (unsigned)(n % 4);
        return;
    }
    *pattern = splitmix64();
    if (n % 2) *pattern = (*pattern & UINT64_C(0x800fffffffffffff)) | (uint64_t)(1013 + splitmix64() % 63) << 52;
    *mode = (unsigned)(splitmix64() % 4);
}

static char *hex(char *to, uint64_t value, int digits)
{
    while (digits--) *to++ = "0123456789abcdef"[(value >> (4 * digits)) & 0xf];
    *to++ = ' ';
    return to;
}

#if defined(__i386__) || defined(__m68k__)
/* The argument in memory as its bytes (see modf_contract.c). */
typedef double (*pattern_call)(uint64_t, double *);
static double call(uint64_t pattern, double *iptr)
{
    pattern_call volatile opaque = (pattern_call)(void (*)(void))modf;
    return opaque(pattern, iptr);
}
#else
static double call(uint64_t pattern, double *iptr)
{
    double (*volatile opaque)(double, double *) = modf;
    double value;
    memcpy(&value, &pattern, sizeof value);
    return opaque(value, iptr);
}
#endif

/* Whether the flags the cases raise can be compared here, but for the gaps
   the platform declares, which it prints. */
static int flags_shown_but_declared_gaps(void)
{
    const char *gap;
    const char *why = why_raised_flags_cannot_be_checked(flag_behaviour_here(), 1, &gap);
    if (!why) return 1;
    contract_print(gap_declared(gap) ? "not shown: " : "not shown, and this platform declares no gap ");
    contract_print(gap);
    contract_print(": ");
    contract_print(why);
    contract_print("\n");
    return gap_declared(gap);
}

static void run(unsigned long count, uint64_t seed)
{
    static uint64_t slots[3];
    unsigned long n;
    state = seed;
    for (n = 0; n < count; ++n) {
        uint64_t pattern, returned_bits;
        unsigned mode, bits = 0, k;
        double returned;
        int raised;
        char line[80], *end = line;
        case_number(n, &pattern, &mode);
        slots[0] = slots[2] = UINT64_C(0xa5a5a5a5a5a5a5a5);
        slots[1] = UINT64_C(0x5a5a5a5a5a5a5a5a);
        if (mode_taken[mode]) fesetround(modes[mode]);
        feclearexcept(FE_ALL_EXCEPT);
        returned = call(pattern, (double *)&slots[1]);
        raised = fetestexcept(FE_ALL_EXCEPT);
        fesetround(FE_TONEAREST);
        for (k = 0; k < 5; ++k) bits |= (raised & flags[k]) ? 1u << k : 0;
        memcpy(&returned_bits, &returned, sizeof returned_bits);
        end = hex(end, pattern, 16);
        end = hex(end, mode, 1);
        end = hex(end, returned_bits, 16);
        end = hex(end, slots[1], 16);
        end = hex(end, bits, 2);
        end = hex(end, slots[0] == UINT64_C(0xa5a5a5a5a5a5a5a5) && slots[2] == UINT64_C(0xa5a5a5a5a5a5a5a5), 1);
        end[-1] = '\n';
        *end = '\0';
        contract_print(line);
    }
    contract_print("cases: done\n");
}

#if defined(CROSS_VALIDATION_CASES)
int main(void)
{
    if (!flags_shown_but_declared_gaps() || !rounding_modes_taken_but_declared_gaps()) return 1;
    run(CROSS_VALIDATION_CASES, CROSS_VALIDATION_SEED);
    return 0;
}
#else
int main(int argc, char **argv)
{
    if (argc != 3) {
        contract_print("usage: modf_proof_runner COUNT SEED\n");
        return 2;
    }
    if (!flags_shown_but_declared_gaps() || !rounding_modes_taken_but_declared_gaps()) return 1;
    run(strtoul(argv[1], NULL, 0), strtoull(argv[2], NULL, 0));
    return 0;
}
#endif
