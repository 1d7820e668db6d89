// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The x87 and the 68881 round each result to the precision that the
// caller's control register sets (x87: 24, 53 or 64 bits; 68881: single,
// double or extended), which is part of the caller's floating-point
// environment like the rounding mode: in every setting, every value splits
// exactly, with no flag, and the setting is left as it was.
#include "modf_test_support.h"

#if defined(__i386__) || defined(__m68k__)

namespace modf_test {
namespace {

struct precision {
    const char *name;
    unsigned bits;  // of the control register's precision field
};

#if defined(__i386__)
// The x87 control word's precision control, bits 8 and 9.
constexpr precision precisions[] = {{"24_bits", 0}, {"53_bits", 2}, {"64_bits", 3}};
unsigned precision_in_force()
{
    std::uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return control >> 8 & 3u;
}
void set_precision(unsigned bits)
{
    std::uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<std::uint16_t>((control & ~0x300u) | bits << 8);
    __asm__ volatile("fldcw %0" : : "m"(control));
}
#else
// The 68881's FPCR rounding precision, bits 6 and 7.
constexpr precision precisions[] = {{"single", 1}, {"double", 2}, {"extended", 0}};
unsigned precision_in_force()
{
    std::uint32_t control;
    __asm__ volatile("fmove.l %%fpcr, %0" : "=d"(control));
    return control >> 6 & 3u;
}
void set_precision(unsigned bits)
{
    std::uint32_t control;
    __asm__ volatile("fmove.l %%fpcr, %0" : "=d"(control));
    control = (control & ~0xc0u) | bits << 6;
    __asm__ volatile("fmove.l %0, %%fpcr" : : "d"(control));
}
#endif

// Whether a setting takes effect: 1 + 2^-30 is 1 at 24 bits or single
// precision. In long double, which the x87 or the 68881 computes whatever
// unit the build gives double arithmetic.
bool single_precision_taken()
{
    volatile long double one = 1.0L, tiny = 0x1p-30L;
    volatile long double sum = one + tiny;
    return sum == one;
}

class modf_precision : public ::testing::TestWithParam<precision> {
protected:
    void SetUp() override
    {
        saved_ = precision_in_force();
        set_precision(GetParam().bits);
        if (GetParam().bits == precisions[0].bits && !single_precision_taken())
            SKIP_WHERE_DECLARED("precision-control", "this processor or emulator does not take the precision setting");
    }
    void TearDown() override { set_precision(saved_); }

private:
    unsigned saved_ = 0;
};

TEST_P(modf_precision, splits_the_hand_worked_cases_exactly_and_raises_nothing)
{
    for (const modf_case &c : modf_cases) {
        SCOPED_TRACE(c.what);
        std::feclearexcept(FE_ALL_EXCEPT);
        const split result = call_modf(c.argument);
        const int raised = std::fetestexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(hex(result.integral), hex(c.integral));
        EXPECT_EQ(hex(result.fractional), hex(c.fractional));
        EXPECT_EQ(flag_names(raised), "none");
    }
    EXPECT_EQ(precision_in_force(), GetParam().bits) << "modf changed the precision setting";
}

// Every exponent with both parts, the fraction cut at every bit.
TEST_P(modf_precision, splits_every_value_with_both_parts_exactly)
{
    for (std::uint64_t sign = 0; sign <= 1; ++sign) {
        for (std::uint64_t exponent = 1023; exponent <= 1074; ++exponent) {
            for (unsigned k = 0; k < 52; ++k) {
                const std::uint64_t fields = sign << 63 | exponent << 52;
                const std::uint64_t low_run = (std::uint64_t{2} << k) - 1;
                for (const std::uint64_t argument :
                     {fields | std::uint64_t{1} << k, fields | low_run, fields | (BINARY64_FRACTION & ~(low_run >> 1))}) {
                    const split result = call_modf(argument);
                    const char *broken = modf_broken_property(argument, result.integral, result.fractional);
                    ASSERT_EQ(broken, nullptr) << broken << ": " << hex(argument) << " split into "
                                               << hex(result.integral) << " and " << hex(result.fractional);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(every_precision, modf_precision, ::testing::ValuesIn(precisions),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modf_test

#endif
