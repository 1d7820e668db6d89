// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Shows which modf the program runs, by what only this library's does: it
   stores a NaN through iptr bit for bit, a signaling one still signaling,
   where the C library's stores it quieted. Of the two NaNs given, one is
   signaling whichever way the processor reads the quiet bit (MIPS's legacy
   encoding inverts it). Then it splits -3.75. Built with THROUGH_SHARED_LIBRARY,
   it runs the modf that a shared library of the program's reaches. */
#ifdef THROUGH_SHARED_LIBRARY
double (*modf_of_shared_library(void))(double, double *);
#else
#include <compat_modf.h>
#endif

#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#if defined(__i386__) || defined(__m68k__)
/* There a double argument travels in memory, just as a 64-bit integer does;
   built as a double, it could be copied through an x87 or 68881 register on
   its way, which would quiet a signaling NaN. So the pattern goes as the integer. */
typedef double (*volatile split_function)(uint64_t, double *);
#define ARGUMENT(bits) (bits)
#else
typedef double (*volatile split_function)(double, double *);
#define ARGUMENT(bits) double_of(bits)
static double double_of(uint64_t bits)
{
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}
#endif

/* Read in place: a double passed by value could go through an x87 register too. */
static uint64_t bits_of(const double *value)
{
    uint64_t bits;
    memcpy(&bits, value, sizeof bits);
    return bits;
}

int main(void)
{
    static const uint64_t nans[] = {0x7ff0000000000001, 0x7ff8000000000001};
    /* Called through a pointer at run time, never folded. */
#ifdef THROUGH_SHARED_LIBRARY
    split_function split = (split_function)modf_of_shared_library();
#else
    split_function split = (split_function)modf;
#endif
    double integral, fractional;
    int kept = 1;
    size_t i;

    for (i = 0; i < sizeof nans / sizeof nans[0]; i++) {
        split(ARGUMENT(nans[i]), &integral);
        if (bits_of(&integral) != nans[i]) {
            printf("NaN 0x%016" PRIx64 " through iptr: stored as 0x%016" PRIx64 "\n", nans[i], bits_of(&integral));
            kept = 0;
        }
    }
    if (kept)
        puts("NaNs through iptr: bit for bit");
    fractional = split(ARGUMENT(UINT64_C(0xc00e000000000000)), &integral);
    printf("-3.75 splits into 0x%016" PRIx64 " and 0x%016" PRIx64 "\n", bits_of(&fractional), bits_of(&integral));
    return 0;
}
