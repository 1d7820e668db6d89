/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* Calls the library's modf on a few arguments and compares both parts, as
   bit patterns, with values worked out by hand, and the floating-point
   status flags each call raised with none (a signaling NaN aside); prints
   one line for each and a verdict, then ends the run with the verdict. */
#include "board.h"

#include <compat_modf.h>
#include <stdint.h>

union binary64 {
    double value;
    uint64_t bits;
};

/* What +0 / NaN gives, which modf returns for a NaN: the NaN quieted, its
   sign and payload kept; RISC-V's FPU returns its canonical NaN instead. */
#if defined(__riscv_flen) && __riscv_flen >= 64
#define QUIETED(nan) UINT64_C(0x7ff8000000000000)
#else
#define QUIETED(nan) ((nan) | UINT64_C(0x0008000000000000))
#endif

/* The FPU's sticky status flags, where the processor has them: cleared
   before each call and read after it. Only a signaling NaN raises one, the
   invalid-operation flag, and only where the processor does binary64
   arithmetic itself: elsewhere modf quiets the NaN with integer operations
   and raises nothing. Which of the two this processor is, the firmware only
   reports (its line "invalid raised" or "no flag"); the suite compares it
   with the class it states for the processor. */
#if defined(__ARM_FP)
#define FLAG_REGISTER "FPSCR"
#define INVALID_FLAG UINT32_C(0x01)          /* IOC */
#define EVERY_FLAG UINT32_C(0x9f)            /* IDC, IXC, UFC, OFC, DZC, IOC */
static uint32_t read_flags(void)
{
    uint32_t fpscr;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(fpscr)::"memory");
    return fpscr & EVERY_FLAG;
}
static void clear_flags(void)
{
    uint32_t fpscr;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(fpscr)::"memory");
    fpscr &= ~EVERY_FLAG;
    __asm__ volatile("vmsr fpscr, %0" ::"r"(fpscr) : "memory");
}
#elif defined(__riscv_flen)
#define FLAG_REGISTER "fflags"
#define INVALID_FLAG UINT32_C(0x10)          /* NV */
static uint32_t read_flags(void)
{
    uint32_t fflags;
    __asm__ volatile(".option push\n\t.option arch, +zicsr\n\tcsrr %0, fflags\n\t.option pop"
                     : "=r"(fflags)::"memory");
    return fflags;
}
static void clear_flags(void)
{
    __asm__ volatile(".option push\n\t.option arch, +zicsr\n\tcsrw fflags, zero\n\t.option pop" ::: "memory");
}
#elif defined(__powerpc__) && !defined(_SOFT_FLOAT)
#define FLAG_REGISTER "FPSCR"
#define INVALID_FLAG UINT32_C(0x01f80700)    /* VXSNAN to VXVC, VXSOFT, VXSQRT, VXCVI */
#define EVERY_FLAG UINT32_C(0x1ff80700)      /* OX, UX, ZX, XX and the invalid ones (FX only sums them) */
union fpscr_image {
    double value;
    uint32_t words[2]; /* big-endian: the FPSCR in the low word, words[1] */
};
static uint32_t read_flags(void)
{
    union fpscr_image image;
    __asm__ volatile("mffs %0" : "=f"(image.value)::"memory");
    return image.words[1] & EVERY_FLAG;
}
static void clear_flags(void)
{
    union fpscr_image image;
    __asm__ volatile("mffs %0" : "=f"(image.value)::"memory");
    image.words[1] &= ~EVERY_FLAG;
    __asm__ volatile("mtfsf 0xff, %0" ::"f"(image.value) : "memory");
}
#else
#define FLAG_REGISTER ""
#define INVALID_FLAG UINT32_C(0)
static uint32_t read_flags(void) { return 0; }
static void clear_flags(void) {}
#endif

#define QUIET_NAN UINT64_C(0xfff8000000000abc)
#define SIGNALING_NAN UINT64_C(0x7ff0000000000001)

static const uint64_t arguments[] = {
    UINT64_C(0x400e000000000000), /* 3.75 */
    UINT64_C(0xc00e000000000000), /* -3.75 */
    UINT64_C(0x3fe0000000000000), /* 0.5 */
    UINT64_C(0x432fffffffffffff), /* 2^52 - 0.5 */
    UINT64_C(0x4330000000000000), /* 2^52 */
    UINT64_C(0x8000000000000001), /* -2^-1074, the smallest subnormal */
    UINT64_C(0x8000000000000000), /* -0 */
    UINT64_C(0xfff0000000000000), /* -infinity */
    QUIET_NAN,
    SIGNALING_NAN,
};

struct parts {
    uint64_t fractional, integral;
};

/* Row by row with the arguments. Writable and visible to other files, so
   that the compiler keeps it in .data and the values reach main only through
   the start-up code's copy of .data: firmware that skips the copy fails. */
struct parts expected[] = {
    {UINT64_C(0x3fe8000000000000), UINT64_C(0x4008000000000000)}, /* 0.75, 3 */
    {UINT64_C(0xbfe8000000000000), UINT64_C(0xc008000000000000)}, /* -0.75, -3 */
    {UINT64_C(0x3fe0000000000000), UINT64_C(0x0000000000000000)}, /* 0.5, +0 */
    {UINT64_C(0x3fe0000000000000), UINT64_C(0x432ffffffffffffe)}, /* 0.5, 2^52 - 1 */
    {UINT64_C(0x0000000000000000), UINT64_C(0x4330000000000000)}, /* +0, 2^52 */
    {UINT64_C(0x8000000000000001), UINT64_C(0x8000000000000000)}, /* itself, -0 */
    {UINT64_C(0x8000000000000000), UINT64_C(0x8000000000000000)}, /* -0, -0 */
    {UINT64_C(0x8000000000000000), UINT64_C(0xfff0000000000000)}, /* -0, -infinity */
    {QUIETED(QUIET_NAN), QUIET_NAN},         /* a quiet NaN, stored as it is */
    {QUIETED(SIGNALING_NAN), SIGNALING_NAN}, /* a quiet NaN, stored still signaling */
};

#define CASES (sizeof arguments / sizeof arguments[0])
typedef char one_row_per_argument[sizeof expected / sizeof expected[0] == CASES ? 1 : -1];

/* 32 bits at a time: a shift of 64 bits by a variable count is a call into
   the compiler's support library on some processors, and this firmware links
   none. */
static void print_hex(char *out, uint32_t word)
{
    static const char digits[] = "0123456789abcdef";
    int n;
    for (n = 0; n < 8; ++n) out[n] = digits[(word >> (28 - 4 * n)) & 0xf];
}

static char *put_pattern(char *out, const char *label, uint64_t bits)
{
    while (*label) *out++ = *label++;
    *out++ = '0';
    *out++ = 'x';
    print_hex(out, (uint32_t)(bits >> 32));
    print_hex(out + 8, (uint32_t)bits);
    return out + 16;
}

static char line[160];

static void report(const char *label, uint64_t bits, const char *end)
{
    char *out = put_pattern(line, label, bits);
    while (*end) *out++ = *end++;
    *out = '\0';
    board_print(line);
}

int main(void)
{
    unsigned wrong = 0, n;
    if (FLAG_REGISTER[0] == '\0') board_print("no floating-point status flags on this processor\n");
    for (n = 0; n < CASES; ++n) {
        union binary64 argument, fractional, integral;
        uint32_t flags;
        argument.bits = arguments[n];
        integral.bits = 0;
        clear_flags();
        fractional.value = modf(argument.value, &integral.value);
        flags = read_flags();
        report("modf(", argument.bits, ")\n");
        report("  fractional ", fractional.bits, fractional.bits == expected[n].fractional ? " ok\n" : " WRONG\n");
        report("  integral   ", integral.bits, integral.bits == expected[n].integral ? " ok\n" : " WRONG\n");
        if (fractional.bits != expected[n].fractional || integral.bits != expected[n].integral) {
            report("  expected   ", expected[n].fractional, "");
            report(" and ", expected[n].integral, "\n");
            ++wrong;
        }
        if (FLAG_REGISTER[0] != '\0') {
            if (flags == 0) {
                board_print("  flags      no flag\n");
            } else if (arguments[n] == SIGNALING_NAN && (flags & ~INVALID_FLAG) == 0) {
                board_print("  flags      invalid raised\n");
            } else {
                report("  flags      " FLAG_REGISTER " ", flags, " WRONG\n");
                ++wrong;
            }
        }
    }
    if (wrong) {
        board_print("compat_modf firmware: FAILED, a result is wrong\n");
        return 1;
    }
    board_print("compat_modf firmware: every result as expected\n");
    return 0;
}
