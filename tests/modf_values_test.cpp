// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// Results for the inputs on every boundary of the routine's cases, worked out
// by hand as bit patterns (modf_cases.h), in every rounding mode: no result
// may depend on it.
#include "modf_test_support.h"

namespace modf_test {
namespace {

class modf_values : public ::testing::TestWithParam<std::tuple<routine, rounding_mode>> {
protected:
    modf_function function() const { return std::get<0>(GetParam()).function; }
    int mode() const { return std::get<1>(GetParam()).mode; }
};

// Over every filling of the stack below the caller: modf depends on nothing
// its stack held before the call.
TEST_P(modf_values, match_hand_worked_bit_patterns)
{
    SKIP_UNLESS_ROUNDING_TAKES_EFFECT(std::get<1>(GetParam()));
    const scoped_rounding rounding(mode());
    for (const modf_case &c : modf_cases) {
        for (const unsigned char filling : stack_fillings) {
            SCOPED_TRACE(std::string(c.what) + ", stack filled with " + std::to_string(filling));
            const split result = call(function(), c.argument, 0, filling);
            EXPECT_EQ(hex(result.integral), hex(c.integral));
            EXPECT_EQ(hex(result.fractional), hex(c.fractional));
        }
    }
}

// With flush-to-zero set, subnormal arguments are still returned bit for bit
// and no other result changes.
TEST(modf_values, unchanged_with_flush_to_zero)
{
    if (!HAS_FLUSH_TO_ZERO) GTEST_SKIP() << "this processor has no flush-to-zero mode";
    const scoped_flush_to_zero flushing;
    ASSERT_TRUE(flushes_to_zero());
    for (const routine &r : all_routines) {
        for (const modf_case &c : modf_cases) {
            SCOPED_TRACE(std::string(r.name) + ": " + c.what);
            const split result = call(r.function, c.argument);
            EXPECT_EQ(hex(result.integral), hex(c.integral));
            EXPECT_EQ(hex(result.fractional), hex(c.fractional));
        }
    }
}

// A NaN is stored bit for bit, quiet or signaling, and the NaN returned is
// the one this processor's own +0 / value gives.
TEST_P(modf_values, nan_is_stored_unchanged_and_divides_positive_zero)
{
    SKIP_UNLESS_ROUNDING_TAKES_EFFECT(std::get<1>(GetParam()));
    const scoped_rounding rounding(mode());
    for (const auto *table : {&modf_quiet_nans, &modf_signaling_nans}) {
        for (const std::uint64_t ieee_754_2008 : *table) {
            const std::uint64_t nan = native_pattern(ieee_754_2008);
            SCOPED_TRACE(hex(nan));
            const split result = call(function(), nan);
            EXPECT_EQ(hex(result.integral), hex(nan));
            EXPECT_EQ(hex(result.fractional), hex(nan_returned_for(nan)));
            EXPECT_TRUE(is_quiet_nan_pattern(result.fractional));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(every_routine_and_rounding_mode, modf_values,
                         ::testing::Combine(::testing::ValuesIn(all_routines), ::testing::ValuesIn(rounding_modes)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace modf_test
