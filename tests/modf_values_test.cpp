// Results for the inputs on every boundary of the routine's cases, worked out
// by hand as bit patterns, in every rounding mode: no result may depend on it.
#include "modf_test_support.h"

namespace modf_test {
namespace {

struct value_case {
    const char *what;
    std::uint64_t argument;
    std::uint64_t integral;
    std::uint64_t fractional;
};

constexpr value_case value_cases[] = {
    // zeros and magnitudes below one
    {"+0", 0x0000000000000000, 0x0000000000000000, 0x0000000000000000},
    {"-0", 0x8000000000000000, 0x8000000000000000, 0x8000000000000000},
    {"0.5", 0x3fe0000000000000, 0x0000000000000000, 0x3fe0000000000000},
    {"-0.5", 0xbfe0000000000000, 0x8000000000000000, 0xbfe0000000000000},
    {"smallest subnormal", 0x0000000000000001, 0x0000000000000000, 0x0000000000000001},
    {"-smallest subnormal", 0x8000000000000001, 0x8000000000000000, 0x8000000000000001},
    {"largest subnormal", 0x000fffffffffffff, 0x0000000000000000, 0x000fffffffffffff},
    {"smallest normal", 0x0010000000000000, 0x0000000000000000, 0x0010000000000000},
    {"1 - 2^-53", 0x3fefffffffffffff, 0x0000000000000000, 0x3fefffffffffffff},
    {"-(1 - 2^-53)", 0xbfefffffffffffff, 0x8000000000000000, 0xbfefffffffffffff},
    // both parts, from 52 fraction bits below the point down to one
    {"1.0", 0x3ff0000000000000, 0x3ff0000000000000, 0x0000000000000000},
    {"-1.0", 0xbff0000000000000, 0xbff0000000000000, 0x8000000000000000},
    {"1 + 2^-52", 0x3ff0000000000001, 0x3ff0000000000000, 0x3cb0000000000000},
    {"2 - 2^-52", 0x3fffffffffffffff, 0x3ff0000000000000, 0x3feffffffffffffe},
    {"3.0", 0x4008000000000000, 0x4008000000000000, 0x0000000000000000},
    {"-3.0", 0xc008000000000000, 0xc008000000000000, 0x8000000000000000},
    {"3.75", 0x400e000000000000, 0x4008000000000000, 0x3fe8000000000000},
    {"-3.75", 0xc00e000000000000, 0xc008000000000000, 0xbfe8000000000000},
    {"2^20 + 0.5 (32 bits below the point)", 0x4130000080000000, 0x4130000000000000, 0x3fe0000000000000},
    {"2^31 + 0.25", 0x41e0000000080000, 0x41e0000000000000, 0x3fd0000000000000},
    {"-(2^31 + 0.25)", 0xc1e0000000080000, 0xc1e0000000000000, 0xbfd0000000000000},
    {"2^52 - 1 (integral, one bit below the point)", 0x432ffffffffffffe, 0x432ffffffffffffe, 0x0000000000000000},
    {"2^52 - 0.5", 0x432fffffffffffff, 0x432ffffffffffffe, 0x3fe0000000000000},
    {"-(2^52 - 0.5)", 0xc32fffffffffffff, 0xc32ffffffffffffe, 0xbfe0000000000000},
    // integral: no fraction bit below the point
    {"2^52", 0x4330000000000000, 0x4330000000000000, 0x0000000000000000},
    {"-2^52", 0xc330000000000000, 0xc330000000000000, 0x8000000000000000},
    {"2^52 + 1", 0x4330000000000001, 0x4330000000000001, 0x0000000000000000},
    {"largest finite", 0x7fefffffffffffff, 0x7fefffffffffffff, 0x0000000000000000},
    {"-largest finite", 0xffefffffffffffff, 0xffefffffffffffff, 0x8000000000000000},
    // infinities
    {"+inf", 0x7ff0000000000000, 0x7ff0000000000000, 0x0000000000000000},
    {"-inf", 0xfff0000000000000, 0xfff0000000000000, 0x8000000000000000},
};

class modf_values : public ::testing::TestWithParam<std::tuple<routine, rounding_mode>> {
protected:
    modf_function function() const { return std::get<0>(GetParam()).function; }
    int mode() const { return std::get<1>(GetParam()).mode; }
};

TEST_P(modf_values, match_hand_worked_bit_patterns)
{
    SKIP_UNLESS_ROUNDING_TAKES_EFFECT(std::get<1>(GetParam()));
    const scoped_rounding rounding(mode());
    for (const value_case &c : value_cases) {
        SCOPED_TRACE(c.what);
        const split result = call(function(), c.argument);
        EXPECT_EQ(hex(result.integral), hex(c.integral));
        EXPECT_EQ(hex(result.fractional), hex(c.fractional));
    }
}

// With flush-to-zero set, subnormal arguments are still returned bit for bit
// and no other result changes.
TEST(modf_values, unchanged_with_flush_to_zero)
{
    if (!has_flush_to_zero) GTEST_SKIP() << "this processor has no flush-to-zero mode";
    const scoped_flush_to_zero flushing;
    ASSERT_TRUE(flushes_to_zero());
    for (const routine &r : all_routines) {
        for (const value_case &c : value_cases) {
            SCOPED_TRACE(std::string(r.name) + ": " + c.what);
            const split result = call(r.function, c.argument);
            EXPECT_EQ(hex(result.integral), hex(c.integral));
            EXPECT_EQ(hex(result.fractional), hex(c.fractional));
        }
    }
}

// A NaN is stored bit for bit, quiet or signaling, and a quiet NaN is returned.
TEST_P(modf_values, nan_is_stored_unchanged_and_a_quiet_nan_returned)
{
    SKIP_UNLESS_ROUNDING_TAKES_EFFECT(std::get<1>(GetParam()));
    const scoped_rounding rounding(mode());
    constexpr std::uint64_t nans[] = {
        native_nan(0x7ff8000000000000), native_nan(0xfff8000000000000),  // quiet
        native_nan(0x7fffffffffffffff), native_nan(0xfff8000000000001),
        native_nan(0x7ff0000000000001), native_nan(0xfff0000000000001),  // signaling
        native_nan(0x7ff4000000000000), native_nan(0xfff7ffffffffffff),
    };
    for (const std::uint64_t nan : nans) {
        SCOPED_TRACE(hex(nan));
        const split result = call(function(), nan);
        EXPECT_EQ(hex(result.integral), hex(nan));
        EXPECT_TRUE(is_quiet_nan(result.fractional)) << hex(result.fractional);
    }
}

INSTANTIATE_TEST_SUITE_P(every_routine_and_rounding_mode, modf_values,
                         ::testing::Combine(::testing::ValuesIn(all_routines), ::testing::ValuesIn(all_rounding_modes)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace modf_test
