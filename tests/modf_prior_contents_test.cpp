// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// modf writes *iptr without reading it: whatever the storage held before the
// call, both results are the hand-worked ones, zeros of either sign among
// them, so that a path that left *iptr unwritten shows.
#include "modf_test_support.h"

namespace modf_test {
namespace {

constexpr std::uint64_t prior_contents[] = {
    0x0000000000000000, 0x8000000000000000, 0x7ff0000000000000, 0x7ff8000000000000,
    0x7ff0000000000001, 0x3ff8000000000000, 0xdeadbeefdeadbeef, 0xffffffffffffffff,
};

TEST(modf_prior_contents, change_neither_result)
{
    for (const modf_case &c : modf_cases) {
        for (const std::uint64_t prior : prior_contents) {
            const split result = call_modf(c.argument, prior);
            EXPECT_EQ(hex(result.integral), hex(c.integral)) << c.what << " over " << hex(prior);
            EXPECT_EQ(hex(result.fractional), hex(c.fractional)) << c.what << " over " << hex(prior);
        }
    }
}

TEST(modf_prior_contents, a_nan_is_stored_over_anything)
{
    std::vector<std::uint64_t> nans(std::begin(modf_quiet_nans), std::end(modf_quiet_nans));
    nans.insert(nans.end(), std::begin(modf_signaling_nans), std::end(modf_signaling_nans));
    for (const std::uint64_t nan : nans) {
        for (const std::uint64_t prior : prior_contents)
            EXPECT_EQ(hex(call_modf(native_pattern(nan), prior).integral), hex(native_pattern(nan)))
                << hex(nan) << " over " << hex(prior);
    }
}

}  // namespace
}  // namespace modf_test
