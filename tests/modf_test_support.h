// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// Shared helpers for the modf tests: bit patterns, an opaque call, rounding modes.
#ifndef MODF_TEST_SUPPORT_H
#define MODF_TEST_SUPPORT_H

#include <compat_modf.h>

#include "binary64_patterns.h"
#include "floating_point_environment.h"
#include "modf_cases.h"
#include "modf_properties.h"
#include "modf_argument.h"
#include "processor_abi.h"
#include "split_with_32_bit_words.h"
#include "split_with_64_bit_words.h"
#include "stack_filling.h"

#include <array>
#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

// Names the mode in parameterised test output.
inline void PrintTo(const rounding_mode &m, std::ostream *out) { *out << m.name; }

namespace modf_test {

using modf_function = double (*)(double, double *);

// The compiler cannot see through these pointers, so every call happens at
// run time, in the floating-point environment the test has set, and flags
// read after it were raised by the call.
inline const modf_function volatile modf_under_test = &modf;

// modf, and both formulations of its split called directly, so that each is
// checked on every processor whichever of them modf uses there.
struct routine {
    const char *name;
    modf_function function;
};
// Each formulation takes its argument as modf receives it (on i386 as its
// bytes), so it is called the same way as modf.
inline modf_function called_as_modf(double (*split)(compat_modf::modf_parameter, double *))
{
    return reinterpret_cast<modf_function>(reinterpret_cast<void (*)()>(split));
}
inline const std::array<routine, 3> all_routines{{
    {"modf", &modf},
    {"split_with_64_bit_words", called_as_modf(&compat_modf::split_with_64_bit_words)},
    {"split_with_32_bit_words", called_as_modf(&compat_modf::split_with_32_bit_words)},
}};

// Every hand-worked case and the quiet NaNs, none of which raises a flag;
// and the signaling NaNs, in this processor's encoding.
inline std::vector<std::uint64_t> arguments_that_raise_nothing()
{
    std::vector<std::uint64_t> arguments;
    for (const modf_case &c : modf_cases) arguments.push_back(c.argument);
    for (const std::uint64_t nan : modf_quiet_nans) arguments.push_back(native_pattern(nan));
    return arguments;
}
inline std::vector<std::uint64_t> signaling_nan_arguments()
{
    std::vector<std::uint64_t> arguments;
    for (const std::uint64_t nan : modf_signaling_nans) arguments.push_back(native_pattern(nan));
    return arguments;
}

struct split {
    std::uint64_t integral;
    std::uint64_t fractional;
    friend bool operator==(const split &, const split &) = default;
};

// Where a double argument travels in memory (i386, m68k), it goes as its 8
// bytes, just as a 64-bit integer does. A double that the test builds could
// be copied through an x87 or 68881 register on its way there, which quiets a
// signaling NaN, so the pattern is passed as the integer.
inline double call_with_pattern(modf_function function, std::uint64_t argument, double *iptr)
{
    if constexpr (compat_modf::double_argument_in_memory) {
        using pattern_call = double (*)(std::uint64_t, double *);
        const pattern_call volatile opaque = reinterpret_cast<pattern_call>(reinterpret_cast<void (*)()>(function));
        return opaque(argument, iptr);
    } else {
        const modf_function volatile opaque = function;
        return opaque(double_of(argument), iptr);
    }
}

// The parts are read from memory as integers, never loaded as doubles; the
// stack below the caller holds the filling when the call is made.
inline split call(modf_function function, std::uint64_t argument, std::uint64_t prior_integral = 0,
                  unsigned char stack_filling = 0xa5)
{
    double integral;
    std::memcpy(&integral, &prior_integral, sizeof integral);
    fill_stack_below_caller(stack_filling);
    const double fractional = call_with_pattern(function, argument, &integral);
    std::uint64_t integral_bits;
    std::memcpy(&integral_bits, &integral, sizeof integral_bits);
    return {integral_bits, pattern_of(fractional)};
}

inline split call_modf(std::uint64_t argument, std::uint64_t prior_integral = 0)
{
    return call(modf_under_test, argument, prior_integral);
}

// A check that cannot be made here: skipped where the platform declares the
// gap (see gap_declared), and a failure everywhere else.
#define SKIP_WHERE_DECLARED(gap, why)                                                              \
    do {                                                                                           \
        if (gap_declared(gap)) GTEST_SKIP() << (why);                                              \
        FAIL() << (why) << ": this platform does not declare the gap " << (gap) << ", so it must " \
               << "show what this test checks";                                                    \
    } while (0)
#define NOTE_WHERE_DECLARED(gap, why)                                                          \
    do {                                                                                       \
        if (gap_declared(gap))                                                                 \
            std::printf("not checked: %s\n", std::string(why).c_str());                        \
        else                                                                                   \
            ADD_FAILURE() << (why) << ": this platform does not declare the gap " << (gap)     \
                          << ", so it must show what this test checks";                        \
    } while (0)

#define SKIP_UNLESS_ROUNDING_TAKES_EFFECT(m)                                                                   \
    do {                                                                                                       \
        if (!rounding_mode_takes_effect((m).mode))                                                             \
            SKIP_WHERE_DECLARED("rounding-modes",                                                              \
                                std::string("this processor or emulator does not take the rounding mode ") + \
                                    (m).name);                                                                 \
    } while (0)

// Sets a rounding mode for one scope and restores round-to-nearest after it.
class scoped_rounding {
public:
    explicit scoped_rounding(int mode) { EXPECT_EQ(std::fesetround(mode), 0) << "rounding mode not supported"; }
    ~scoped_rounding() { std::fesetround(FE_TONEAREST); }
    scoped_rounding(const scoped_rounding &) = delete;
    scoped_rounding &operator=(const scoped_rounding &) = delete;
};

class scoped_flush_to_zero {
public:
    scoped_flush_to_zero() { set_flush_to_zero(true); }
    ~scoped_flush_to_zero() { set_flush_to_zero(false); }
    scoped_flush_to_zero(const scoped_flush_to_zero &) = delete;
    scoped_flush_to_zero &operator=(const scoped_flush_to_zero &) = delete;
};

inline std::string hex(std::uint64_t pattern)
{
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(pattern));
    return text;
}

inline std::string flag_names(int flags)
{
    char buffer[64];
    return ::flag_names(flags, buffer);
}

// What the processor, or its emulator, does with the status flags, found out once.
inline const flag_behaviour &flags_here()
{
    static const flag_behaviour behaviour = flag_behaviour_here();
    return behaviour;
}

inline const char *why_raised_flags_cannot_be_checked(bool for_signaling_nans, const char **gap)
{
    return ::why_raised_flags_cannot_be_checked(flags_here(), for_signaling_nans, gap);
}

}  // namespace modf_test

#endif
