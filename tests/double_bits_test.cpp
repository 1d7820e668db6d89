// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The field view reads sign, exponent and fraction from the value's 64-bit
// pattern, whatever the order of its bytes in memory.
#include "double_bits.h"
#include "argument_in_memory.h"
#include "argument_in_register.h"
#include "modf_argument.h"
#include "processor_abi.h"
#include "split_with_32_bit_words.h"

#include "modf_test_support.h"

#include <cstring>

namespace modf_test {
namespace {

using compat_modf::double_bits;

struct fields_case {
    std::uint64_t pattern;
    std::uint32_t sign, exponent, fraction_high, fraction_low;
};

constexpr fields_case fields_cases[] = {
    {0x0000000000000000, 0, 0x000, 0x00000, 0x00000000},
    {0x8000000000000000, 1, 0x000, 0x00000, 0x00000000},
    {0x0000000000000001, 0, 0x000, 0x00000, 0x00000001},
    {0xc00e000000000000, 1, 0x400, 0xe0000, 0x00000000},  // -3.75
    {0x4130000080000000, 0, 0x413, 0x00000, 0x80000000},  // 2^20 + 0.5
    {0x7fefffffffffffff, 0, 0x7fe, 0xfffff, 0xffffffff},
    {0xfff7ffff00000001, 1, 0x7ff, 0x7ffff, 0x00000001},  // NaN
};

TEST(double_bits, reads_each_field_from_its_bits_of_the_pattern)
{
    for (const fields_case &c : fields_cases) {
        SCOPED_TRACE(hex(c.pattern));
        const double_bits view(double_of(c.pattern));
        EXPECT_EQ(view.sign(), c.sign);
        EXPECT_EQ(view.exponent(), c.exponent);
        EXPECT_EQ(view.fraction_high(), c.fraction_high);
        EXPECT_EQ(view.fraction_low(), c.fraction_low);
        EXPECT_EQ(hex(pattern_of(view.value())), hex(c.pattern));
    }
}

// In memory the word holding sign, exponent and fraction_high lies at the
// lower address on a big-endian machine, at the higher one on a little-endian
// machine; the fields must not follow it.
TEST(double_bits, fields_do_not_depend_on_the_byte_order_in_memory)
{
#if (defined(__powerpc__) && !defined(__LITTLE_ENDIAN__)) || defined(__s390x__)
    EXPECT_EQ(std::endian::native, std::endian::big) << "this processor stores the upper word first";
#endif
    for (const fields_case &c : fields_cases) {
        SCOPED_TRACE(hex(c.pattern));
        const double value = double_of(c.pattern);
        std::uint32_t words[2];
        std::memcpy(words, &value, sizeof words);
        const std::uint32_t upper = std::endian::native == std::endian::big ? words[0] : words[1];
        const std::uint32_t lower = std::endian::native == std::endian::big ? words[1] : words[0];

        const double_bits view(value);
        EXPECT_EQ(view.sign() << 31 | view.exponent() << 20 | view.fraction_high(), upper);
        EXPECT_EQ(view.fraction_low(), lower);
    }
}

// An argument received as its bytes, as modf receives a double that travels
// in memory: the words must be taken in the machine's byte order.
TEST(double_bits, an_argument_received_as_its_bytes_has_the_pattern_of_its_value)
{
    for (const fields_case &c : fields_cases) {
        compat_modf::argument_in_memory::parameter argument;
        std::memcpy(&argument, &c.pattern, sizeof argument);
        EXPECT_EQ(hex(compat_modf::bits_of_argument(compat_modf::argument_in_memory(argument)).pattern()), hex(c.pattern));
    }
}

// A double argument in a register, read from the register's bits or, where
// they reach the integer registers through memory, word by word from the
// stack: the words must come back in their order, the NaN's bits unchanged.
TEST(double_bits, an_argument_in_a_register_has_the_pattern_of_its_value)
{
    if (compat_modf::double_argument_in_memory)
        GTEST_SKIP() << "this ABI passes a double argument in memory, where the test above reads it";
    for (const fields_case &c : fields_cases) {
        const double argument = double_of(c.pattern);
        EXPECT_EQ(hex(compat_modf::bits_of_argument(compat_modf::argument_in_register(argument)).pattern()), hex(c.pattern));
    }
}

// The 32-bit formulation's word-by-word truncation, on both sides of the
// boundary where the lower word stops lying below the point whole.
TEST(double_bits, truncation_by_words_clears_only_the_bits_below_the_point)
{
    struct truncation_case {
        std::uint64_t pattern;
        std::uint32_t above_point;
        std::uint64_t truncated;
        bool has_fraction;
    };
    constexpr truncation_case cases[] = {
        {0x3fffffffffffffff, 0, 0x3ff0000000000000, true},    // 2 - 2^-52 to 1
        {0xc00e000000000000, 1, 0xc008000000000000, true},    // -3.75 to -3
        {0x4008000000000000, 1, 0x4008000000000000, false},   // 3
        {0x4130000080000000, 20, 0x4130000000000000, true},   // 2^20 + 0.5: 32 bits below
        {0x4130000100000000, 20, 0x4130000100000000, false},  // 2^20 + 1
        {0x4140000040000000, 21, 0x4140000000000000, true},   // 2^21 + 0.5: 31 bits below
        {0x4140000080000000, 21, 0x4140000080000000, false},  // 2^21 + 1
        {0xc32fffffffffffff, 51, 0xc32ffffffffffffe, true},   // -(2^52 - 0.5) to -(2^52 - 1)
    };
    for (const truncation_case &c : cases) {
        SCOPED_TRACE(hex(c.pattern));
        const double_bits view(double_of(c.pattern));
        EXPECT_EQ(hex(compat_modf::truncated(view, c.above_point).pattern()), hex(c.truncated));
        EXPECT_EQ(compat_modf::has_fraction_below_point(view, c.above_point), c.has_fraction);
    }
}

TEST(double_bits, signed_zero_takes_only_the_sign)
{
    EXPECT_EQ(hex(pattern_of(double_bits(double_of(0x400e000000000000)).signed_zero().value())), hex(0));
    EXPECT_EQ(hex(pattern_of(double_bits(double_of(0xfff8000000000001)).signed_zero().value())), hex(0x8000000000000000));
}

}  // namespace
}  // namespace modf_test
