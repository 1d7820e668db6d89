// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Runs this library's modf on the arguments and rounding modes that stdin
   lists, "pattern mode" a line (mode: 0 to nearest, 1 toward zero, 2 upward,
   3 downward), and prints for each "returned stored flags canaries": the
   bits returned and stored, the flags raised (invalid 1, divide-by-zero 2,
   overflow 4, underflow 8, inexact 16) and 1 if the words beside *iptr are
   untouched. *iptr holds 0x5a5a5a5a5a5a5a5a before each call. */
#include <compat_modf.h>

#include <fenv.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

static const int modes[] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
static const int flags[] = {FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW, FE_UNDERFLOW, FE_INEXACT};

static double call(uint64_t pattern, double *iptr)
{
    double (*volatile opaque)(double, double *) = modf;
    double value;
    memcpy(&value, &pattern, sizeof value);
    return opaque(value, iptr);
}

int main(void)
{
    uint64_t pattern, slots[3], returned_bits;
    unsigned mode;
    while (scanf("%" SCNx64 " %u", &pattern, &mode) == 2 && mode < 4) {
        double returned;
        int raised, n;
        unsigned bits = 0;
        slots[0] = slots[2] = UINT64_C(0xa5a5a5a5a5a5a5a5);
        slots[1] = UINT64_C(0x5a5a5a5a5a5a5a5a);
        fesetround(modes[mode]);
        feclearexcept(FE_ALL_EXCEPT);
        returned = call(pattern, (double *)&slots[1]);
        raised = fetestexcept(FE_ALL_EXCEPT);
        fesetround(FE_TONEAREST);
        for (n = 0; n < 5; ++n) bits |= (raised & flags[n]) ? 1u << n : 0;
        memcpy(&returned_bits, &returned, sizeof returned_bits);
        printf("%016" PRIx64 " %016" PRIx64 " %x %d\n", returned_bits, slots[1], bits,
               slots[0] == UINT64_C(0xa5a5a5a5a5a5a5a5) && slots[2] == UINT64_C(0xa5a5a5a5a5a5a5a5));
    }
    return 0;
}
