// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// modf writes *iptr without reading it: what the storage held before the call
// changes neither result.
#include "modf_test_support.h"

namespace modf_test {
namespace {

constexpr std::uint64_t arguments[] = {
    0x8000000000000000, 0x3fe0000000000000, 0xc00e000000000000, 0x4008000000000000,
    0x4330000000000001, 0xfff0000000000000, 0x7ff8000000000000, 0x7ff0000000000001,
};

constexpr std::uint64_t prior_contents[] = {
    0x0000000000000000, 0x8000000000000000, 0x7ff0000000000000, 0x7ff8000000000000,
    0x7ff0000000000001, 0x3ff8000000000000, 0xdeadbeefdeadbeef, 0xffffffffffffffff,
};

TEST(modf_prior_contents, change_neither_result)
{
    for (const std::uint64_t argument : arguments) {
        const split first = call_modf(argument, prior_contents[0]);
        for (const std::uint64_t prior : prior_contents) {
            const split result = call_modf(argument, prior);
            EXPECT_EQ(hex(result.integral), hex(first.integral)) << hex(argument) << " over " << hex(prior);
            EXPECT_EQ(hex(result.fractional), hex(first.fractional)) << hex(argument) << " over " << hex(prior);
        }
    }
}

}  // namespace
}  // namespace modf_test
