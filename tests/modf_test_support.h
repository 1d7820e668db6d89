// Shared helpers for the modf tests: bit patterns, an opaque call, rounding modes.
#ifndef MODF_TEST_SUPPORT_H
#define MODF_TEST_SUPPORT_H

#include <compat_modf.h>

#include "modf_split.h"

#include <array>
#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

namespace modf_test {

inline std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }
inline double from_bits(std::uint64_t pattern) { return std::bit_cast<double>(pattern); }

inline bool is_nan(std::uint64_t pattern)
{
    return (pattern & 0x7ff0000000000000) == 0x7ff0000000000000 && (pattern & 0x000fffffffffffff) != 0;
}
inline bool is_quiet_nan(std::uint64_t pattern) { return is_nan(pattern) && (pattern & 0x0008000000000000) != 0; }
inline bool is_signaling_nan(std::uint64_t pattern) { return is_nan(pattern) && !is_quiet_nan(pattern); }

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
inline const std::array<routine, 3> all_routines{{
    {"modf", &modf},
    {"split_with_64_bit_words", &compat_modf::split_with_64_bit_words},
    {"split_with_32_bit_words", &compat_modf::split_with_32_bit_words},
}};

struct split {
    std::uint64_t integral;
    std::uint64_t fractional;
    friend bool operator==(const split &, const split &) = default;
};

#if defined(__i386__)
// The i386 ABI passes a double argument in memory as its 8 bytes, just as it
// passes a 64-bit integer. A double that the test builds could be copied
// through an x87 register on its way there, which quiets a signaling NaN, so
// the pattern is passed as the integer.
using pattern_call = double (*)(std::uint64_t, double *);
inline double call_with_pattern(modf_function function, std::uint64_t argument, double *iptr)
{
    const pattern_call volatile opaque = reinterpret_cast<pattern_call>(reinterpret_cast<void (*)()>(function));
    return opaque(argument, iptr);
}
#else
inline double call_with_pattern(modf_function function, std::uint64_t argument, double *iptr)
{
    const modf_function volatile opaque = function;
    return opaque(from_bits(argument), iptr);
}
#endif

// The parts are read from memory as integers, never loaded as doubles.
inline split call(modf_function function, std::uint64_t argument, std::uint64_t prior_integral = 0)
{
    double integral;
    std::memcpy(&integral, &prior_integral, sizeof integral);
    const double fractional = call_with_pattern(function, argument, &integral);
    std::uint64_t integral_bits;
    std::memcpy(&integral_bits, &integral, sizeof integral_bits);
    return {integral_bits, bits(fractional)};
}

inline split call_modf(std::uint64_t argument, std::uint64_t prior_integral = 0)
{
    return call(modf_under_test, argument, prior_integral);
}

struct rounding_mode {
    int mode;
    const char *name;
};

inline constexpr std::array<rounding_mode, 4> all_rounding_modes{{
    {FE_TONEAREST, "to_nearest"},
    {FE_UPWARD, "upward"},
    {FE_DOWNWARD, "downward"},
    {FE_TOWARDZERO, "toward_zero"},
}};

// Names the mode and the routine in parameterised test output.
inline void PrintTo(const rounding_mode &m, std::ostream *out) { *out << m.name; }
inline void PrintTo(const routine &r, std::ostream *out) { *out << r.name; }

// Sets a rounding mode for one scope and restores round-to-nearest after it.
class scoped_rounding {
public:
    explicit scoped_rounding(int mode) { EXPECT_EQ(std::fesetround(mode), 0) << "rounding mode not supported"; }
    ~scoped_rounding() { std::fesetround(FE_TONEAREST); }
    scoped_rounding(const scoped_rounding &) = delete;
    scoped_rounding &operator=(const scoped_rounding &) = delete;
};

inline std::string hex(std::uint64_t pattern)
{
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(pattern));
    return text;
}

inline std::string flag_names(int flags)
{
    std::string names;
    const std::array<std::pair<int, const char *>, 5> known{{
        {FE_INVALID, "invalid"}, {FE_DIVBYZERO, "divbyzero"}, {FE_OVERFLOW, "overflow"},
        {FE_UNDERFLOW, "underflow"}, {FE_INEXACT, "inexact"},
    }};
    for (const auto &[flag, name] : known) {
        if (flags & flag) names += names.empty() ? name : std::string(" ") + name;
    }
    return names.empty() ? "none" : names;
}

}  // namespace modf_test

#endif
