// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// Floating-point status flags: a call raises none, except invalid for a
// signaling NaN, and leaves flags raised before it as they were; nor does it
// change the caller's rounding mode, flush-to-zero mode or trap enables.
#include "modf_test_support.h"

namespace modf_test {
namespace {

// Clears every flag first, so that what it returns was raised by this one call and not left by an
// earlier one. It runs in the rounding mode already in force and leaves the raised flags standing.
int flags_raised_by_call(std::uint64_t argument)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    call_modf(argument);
    return std::fetestexcept(FE_ALL_EXCEPT);
}

class modf_flags : public ::testing::TestWithParam<rounding_mode> {};

TEST_P(modf_flags, none_for_finite_infinite_and_quiet_nan_arguments)
{
    const char *gap;
    if (const char *why = why_raised_flags_cannot_be_checked(false, &gap)) SKIP_WHERE_DECLARED(gap, why);
    SKIP_UNLESS_ROUNDING_TAKES_EFFECT(GetParam());
    const scoped_rounding rounding(GetParam().mode);
    for (const std::uint64_t argument : arguments_that_raise_nothing()) {
        // Compared as names, so that a failure tells which flags were raised.
        EXPECT_EQ(flag_names(flags_raised_by_call(argument)), "none") << hex(argument);
    }
}

// Where the processor has no binary64 arithmetic, none at all.
TEST_P(modf_flags, only_invalid_for_a_signaling_nan)
{
    const char *gap;
    if (const char *why = why_raised_flags_cannot_be_checked(true, &gap)) SKIP_WHERE_DECLARED(gap, why);
    SKIP_UNLESS_ROUNDING_TAKES_EFFECT(GetParam());
    const scoped_rounding rounding(GetParam().mode);
    for (const std::uint64_t argument : signaling_nan_arguments()) {
        // The expected flags are worked out for each argument and not fixed as invalid, so the
        // same check holds where a signaling NaN raises nothing.
        EXPECT_EQ(flag_names(flags_raised_by_call(argument)), flag_names(flags_raised_for(argument))) << hex(argument);
    }
}

// Works the other way round from flags_raised_by_call: with all flags up beforehand, a call that
// clears or overwrites one is caught, while a call that raises one goes unseen here.
TEST_P(modf_flags, flags_raised_before_the_call_stay_raised)
{
    if (!flags_here().keeps_raised_flags)
        SKIP_WHERE_DECLARED("raised-flags-kept",
                            "this processor or emulator does not keep the flags that feraiseexcept raises");
    SKIP_UNLESS_ROUNDING_TAKES_EFFECT(GetParam());
    const scoped_rounding rounding(GetParam().mode);
    for (const std::uint64_t argument : arguments_that_raise_nothing()) {
        // Raised anew for each argument, so that a flag lost in one call does not count against
        // the next.
        std::feraiseexcept(FE_ALL_EXCEPT);
        call_modf(argument);
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_ALL_EXCEPT) << hex(argument);
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST_P(modf_flags, control_settings_are_left_as_the_caller_set_them)
{
    SKIP_UNLESS_ROUNDING_TAKES_EFFECT(GetParam());
    const scoped_rounding rounding(GetParam().mode);
    for (const bool flushing : {false, true}) {
        if (flushing && !HAS_FLUSH_TO_ZERO) continue;
        set_flush_to_zero(flushing);
        const std::uint64_t before = floating_point_control();
        for (const std::uint64_t argument : arguments_that_raise_nothing()) call_modf(argument);
        for (const std::uint64_t argument : signaling_nan_arguments()) call_modf(argument);
        // Read while this pass's flush-to-zero setting is still in force: after the reset below,
        // the flushing pass would compare a different setting with the one in before.
        const std::uint64_t after = floating_point_control();
        set_flush_to_zero(false);
        EXPECT_EQ(hex(after), hex(before)) << (flushing ? "with flush-to-zero" : "without flush-to-zero");
    }
    // The signaling NaNs above may have left invalid raised.
    std::feclearexcept(FE_ALL_EXCEPT);
}

INSTANTIATE_TEST_SUITE_P(every_rounding_mode, modf_flags, ::testing::ValuesIn(rounding_modes),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modf_test
