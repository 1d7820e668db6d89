// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Calls this library's modf and the host C library's modf (found with dlsym)
   side by side on edge cases and random bit patterns, in every rounding mode,
   and counts, for each class of input, the calls where results or raised
   flags differ. Usage: compare_with_host [RANDOM_PATTERNS], a count of random
   bit patterns per rounding mode (a million if left out). */
#include <compat_modf.h>

#include <ctype.h>
#include <dlfcn.h>
#include <errno.h>
#include <fenv.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Puts each argument, as a 64-bit pattern, through both routines and tallies where they disagree.
// main sets a rounding mode, feeds compare the edge cases and then a stream of generated patterns,
// and moves on to the next mode. compare calls run once per routine, files the argument under
// class_of, and adds to the calls and differences arrays, which main prints at the end summed over
// the modes.
typedef double modf_function(double, double *);

// Bit patterns rather than doubles, so that +0 differs from -0 and a NaN equals only a NaN with
// the same sign and payload.
struct outcome {
    uint64_t integral, fractional;
    int flags;
};

static uint64_t bits_of(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

static double from_bits(uint64_t bits)
{
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// The volatile pointer keeps the compiler from replacing the call with its own built-in modf.
// Flags are cleared just before the call and read just after it, so they belong to that call
// alone.
static struct outcome run(modf_function *volatile function, uint64_t argument)
{
    struct outcome o;
    double integral = 0;
    double fractional;
    feclearexcept(FE_ALL_EXCEPT);
    fractional = function(from_bits(argument), &integral);
    o.flags = fetestexcept(FE_ALL_EXCEPT);
    o.integral = bits_of(integral);
    o.fractional = bits_of(fractional);
    return o;
}

static const struct {
    int mode;
    const char *name;
} modes[] = {
    {FE_TONEAREST, "to nearest"},
    {FE_UPWARD, "upward"},
    {FE_DOWNWARD, "downward"},
    {FE_TOWARDZERO, "toward zero"},
};

static const uint64_t edge_cases[] = {
    0x0000000000000000, 0x8000000000000000, 0x0000000000000001, 0x3fe0000000000000,
    0x3fefffffffffffff, 0x3ff0000000000000, 0xbff0000000000000, 0x4008000000000000,
    0xc008000000000000, 0x400e000000000000, 0xc00e000000000000, 0x432fffffffffffff,
    0x4330000000000000, 0xc330000000000000, 0x7fefffffffffffff, 0x7ff0000000000000,
    0xfff0000000000000, 0x7ff8000000000000, 0xfff8000000000001, 0x7ff0000000000001,
    0xfff4000000000000,
};

// Indexes class_names, calls and differences, so a new class goes before class_count and its name
// at the same place in class_names.
enum { zero, subnormal, below_one, both_parts, integral, infinity, quiet_nan, signaling_nan, class_count };

static const char *const class_names[class_count] = {
    "zero", "subnormal", "below one", "both parts", "integral", "infinity", "quiet NaN", "signaling NaN",
};

// Sorts by exponent field, not by value: 1023 is 1.0 and 1074 the last exponent with a fraction
// bit worth 0.5. So 3.0 (0x4008000000000000, field 1024) counts as both parts although its
// fractional part is zero.
static int class_of(uint64_t argument)
{
    unsigned exponent = (unsigned)(argument >> 52) & 0x7ff;
    uint64_t fraction = argument & 0x000fffffffffffff;
    if (exponent == 0x7ff) return fraction == 0 ? infinity : (fraction >> 51) ? quiet_nan : signaling_nan;
    if (exponent > 1074) return integral;
    if (exponent >= 1023) return both_parts;
    if (exponent > 0) return below_one;
    return fraction ? subnormal : zero;
}

static unsigned long calls[class_count], differences[class_count];

static void compare(modf_function *ours, modf_function *host, uint64_t argument, const char *mode)
{
    int c = class_of(argument);
    struct outcome a = run(ours, argument);
    struct outcome b = run(host, argument);
    ++calls[c];
    if (a.integral == b.integral && a.fractional == b.fractional && a.flags == b.flags) return;
    // Counts every difference but prints only the first two of a class, over all rounding modes
    // together.
    if (differences[c]++ < 2)
        printf("%-13s %-11s 0x%016" PRIx64 ": ours 0x%016" PRIx64 " 0x%016" PRIx64 " %#4x,"
               " host 0x%016" PRIx64 " 0x%016" PRIx64 " %#4x\n",
               class_names[c], mode, argument, a.fractional, a.integral, a.flags, b.fractional, b.integral,
               b.flags);
}

/* A billion patterns take some minutes; more would seem to hang. */
#define MOST_PATTERNS 1000000000ul

/* All of text as a count in decimal, at most MOST_PATTERNS. */
static int parse_count(const char *text, unsigned long *count)
{
    char *end;
    // strtoul would skip leading blanks and accept a sign, turning -1 into a huge count; asking
    // for a digit first also refuses empty text.
    if (!isdigit((unsigned char)text[0]))
        return 0;
    // strtoul reports overflow through errno but does not clear it on success.
    errno = 0;
    *count = strtoul(text, &end, 10);
    return *end == '\0' && errno == 0 && *count <= MOST_PATTERNS;
}

int main(int argc, char **argv)
{
    unsigned long random_count = 1000000;
    void *library;
    modf_function *host;
    // Must not be zero, which the xorshift step below maps to itself. The seed is fixed, so runs
    // repeat, but the state carries on from one mode to the next.
    uint64_t state = 0x9e3779b97f4a7c15;
    size_t m, i;
    unsigned long n;

    if (argc > 2 || (argc == 2 && !parse_count(argv[1], &random_count))) {
        fprintf(stderr, "usage: %s [RANDOM_PATTERNS]\n"
                        "  RANDOM_PATTERNS: how many random bit patterns to compare in each rounding mode "
                        "(default 1000000, at most %lu)\n", argv[0], MOST_PATTERNS);
        return EXIT_FAILURE;
    }
    library = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library || !(host = (modf_function *)(uintptr_t)dlsym(library, "modf"))) {
        fprintf(stderr, "%s: cannot find the host C library's modf: %s\n", argv[0], dlerror());
        return EXIT_FAILURE;
    }
    printf("differences (first two of each class): fractional part, integral part, raised flags\n");
    for (m = 0; m < sizeof modes / sizeof modes[0]; ++m) {
        fesetround(modes[m].mode);
        for (i = 0; i < sizeof edge_cases / sizeof edge_cases[0]; ++i)
            compare(modf, host, edge_cases[i], modes[m].name);
        // Each step makes two comparisons, so the default count gives 2000000 per mode besides the
        // 21 edge cases; a count of 0 leaves only those.
        for (n = 0; n < random_count; ++n) {
            if (random_count >= 100000000 && n % (random_count / 10) == 0)
                fprintf(stderr, "rounding %s: %lu of %lu patterns\n", modes[m].name, n, random_count);
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            compare(modf, host, state, modes[m].name);
            /* the same pattern moved into the range with both parts */
            compare(modf, host, (state & 0x800fffffffffffff) | (1023 + state % 52) << 52, modes[m].name);
        }
        fesetround(FE_TONEAREST);
    }
    printf("\n%-13s %12s %12s\n", "class", "calls", "differences");
    for (i = 0; i < class_count; ++i) printf("%-13s %12lu %12lu\n", class_names[i], calls[i], differences[i]);
    return EXIT_SUCCESS;
}
