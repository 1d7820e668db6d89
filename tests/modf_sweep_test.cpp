// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// Large sweeps over bit patterns: every exponent field with fractions cut at
// every bit, then seeded random patterns. Each result is checked against what
// defines modf, not against a second copy of the algorithm, and must be the
// same in every rounding mode.
#include "modf_test_support.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

namespace modf_test {
namespace {

struct outcome {
    split result;
    int flags;
};

outcome call_with_flags(modf_function function, std::uint64_t argument)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    const split result = call(function, argument);
    return {result, std::fetestexcept(FE_ALL_EXCEPT)};
}

// Whether the flags can be checked here; where they cannot, the sweeps check
// the values alone and say so once.
bool flags_checked()
{
    static const bool checked = [] {
        const char *gap;
        const char *why = why_raised_flags_cannot_be_checked(true, &gap);
        if (why) NOTE_WHERE_DECLARED(gap, std::string("flags, values only: ") + why);
        return why == nullptr;
    }();
    return checked;
}

// The rounding modes that the processor, or its emulator, takes; the sweeps
// check the others not at all and say so once.
const std::array<bool, ROUNDING_MODE_COUNT> &modes_taken()
{
    static const auto taken = [] {
        std::array<bool, ROUNDING_MODE_COUNT> t{};
        for (std::size_t n = 0; n < t.size(); ++n) {
            t[n] = rounding_mode_takes_effect(rounding_modes[n].mode);
            if (!t[n]) NOTE_WHERE_DECLARED("rounding-modes", std::string("rounding ") + rounding_modes[n].name + ": not taken here");
        }
        return t;
    }();
    return taken;
}

// The first property of modf that the outcome for argument breaks, if any:
// its flags, then what defines the split (modf_properties.h). Call in
// round-to-nearest.
std::optional<std::string> broken_property(std::uint64_t argument, const outcome &o)
{
    if (flags_checked() && o.flags != flags_raised_for(argument)) return "raised " + flag_names(o.flags);
    if (const char *broken = modf_broken_property(argument, o.result.integral, o.result.fractional)) return broken;
    return std::nullopt;
}

// Checks one argument in round-to-nearest, then that every other rounding
// mode gives the same bits and flags; records a failure (the first few in
// full) for every argument that breaks.
class sweep_checker {
public:
    explicit sweep_checker(modf_function function) : function_(function) {}

    void check(std::uint64_t argument)
    {
        ++checked_;
        const outcome nearest = call_with_flags(function_, argument);
        if (auto broken = broken_property(argument, nearest)) {
            report(argument, *broken);
            return;
        }
        for (std::size_t n = 0; n < ROUNDING_MODE_COUNT; ++n) {
            const rounding_mode &m = rounding_modes[n];
            if (!modes_taken()[n]) continue;
            std::fesetround(m.mode);
            const outcome other = call_with_flags(function_, argument);
            std::fesetround(FE_TONEAREST);
            if (other.result != nearest.result || (flags_checked() && other.flags != nearest.flags)) {
                report(argument, std::string("differs in rounding mode ") + m.name);
                return;
            }
        }
    }

    ~sweep_checker()
    {
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_GT(checked_, 0u) << "the sweep checked no argument";
        EXPECT_EQ(failures_, 0u) << "of " << checked_ << " arguments";
    }

private:
    void report(std::uint64_t argument, const std::string &what)
    {
        if (failures_++ < 10) {
            const split r = call(function_, argument);
            ADD_FAILURE() << hex(argument) << ": " << what << " (integral " << hex(r.integral)
                          << ", fractional " << hex(r.fractional) << ")";
        }
    }

    modf_function function_;
    std::size_t checked_ = 0;
    std::size_t failures_ = 0;
};

// Fractions cut at every bit: zero, each single bit, each run of low bits, each run of high bits.
std::vector<std::uint64_t> fraction_cuts()
{
    std::vector<std::uint64_t> cuts{0};
    for (unsigned k = 0; k < 52; ++k) {
        const std::uint64_t low_run = (std::uint64_t{2} << k) - 1;
        cuts.push_back(std::uint64_t{1} << k);
        cuts.push_back(low_run);
        cuts.push_back(BINARY64_FRACTION & ~(low_run >> 1));
    }
    return cuts;
}

class modf_sweep : public ::testing::TestWithParam<routine> {};

TEST_P(modf_sweep, every_exponent_with_fractions_cut_at_every_bit)
{
    sweep_checker checker(GetParam().function);
    const std::vector<std::uint64_t> cuts = fraction_cuts();
    for (std::uint64_t sign = 0; sign <= 1; ++sign) {
        for (std::uint64_t exponent = 0; exponent <= 0x7ff; ++exponent) {
            for (const std::uint64_t fraction : cuts) {
                checker.check(sign << 63 | exponent << 52 | fraction);
            }
        }
    }
}

// How many random patterns a sweep checks: COMPAT_MODF_RANDOM_PATTERNS, a
// positive decimal number, or a million. Anything else fails the sweep
// rather than check nothing.
std::size_t random_pattern_count()
{
    const char *text = std::getenv("COMPAT_MODF_RANDOM_PATTERNS");
    if (!text) return 1000000;
    char *end;
    errno = 0;
    const unsigned long long count = std::strtoull(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || errno != 0 || count == 0) {
        ADD_FAILURE() << "COMPAT_MODF_RANDOM_PATTERNS is not a positive decimal number: '" << text << "'";
        return 0;
    }
    return static_cast<std::size_t>(count);
}

TEST_P(modf_sweep, seeded_random_patterns)
{
    sweep_checker checker(GetParam().function);
    std::mt19937_64 generator(0x6d6f6466);  // fixed seed: a failure can be replayed
    const std::size_t count = random_pattern_count();
    for (std::size_t n = 0; n < count; ++n) checker.check(generator());
}

// Random patterns whose exponent has both parts, the case with arithmetic.
TEST_P(modf_sweep, seeded_random_patterns_with_both_parts)
{
    sweep_checker checker(GetParam().function);
    std::mt19937_64 generator(0x66726163);
    std::uniform_int_distribution<std::uint64_t> exponent(1023, 1074);
    const std::size_t count = random_pattern_count();
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint64_t pattern = generator();
        checker.check((pattern & (BINARY64_SIGN | BINARY64_FRACTION)) | exponent(generator) << 52);
    }
}

INSTANTIATE_TEST_SUITE_P(every_routine, modf_sweep, ::testing::ValuesIn(all_routines),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modf_test
