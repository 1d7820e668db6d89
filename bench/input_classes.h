// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The classes of inputs that both benchmarks time or count: seeded, so every
// run and every machine draws the same values.
#ifndef MODF_BENCH_INPUT_CLASSES_H
#define MODF_BENCH_INPUT_CLASSES_H

#include "values_per_class.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace modf_bench {

inline double with_random_sign(double magnitude, std::mt19937_64 &random)
{
    return random() & 1 ? -magnitude : magnitude;
}

inline double from_fields(std::uint64_t sign, std::uint64_t exponent, std::uint64_t fraction)
{
    return std::bit_cast<double>(sign << 63 | exponent << 52 | (fraction & 0x000fffffffffffff));
}

inline double random_exponent_in(std::uint64_t low, std::uint64_t high, std::mt19937_64 &random)
{
    return from_fields(random() & 1, std::uniform_int_distribution<std::uint64_t>(low, high)(random), random());
}

struct input_class {
    const char *name;
    double (*draw)(std::mt19937_64 &);
};

inline const input_class input_classes[] = {
    {"both_parts", [](std::mt19937_64 &r) { return random_exponent_in(1023, 1074, r); }},
    {"small_1_to_1024", [](std::mt19937_64 &r) {
         return with_random_sign(std::uniform_real_distribution<double>(1, 1024)(r), r); }},
    {"below_one", [](std::mt19937_64 &r) { return std::uniform_real_distribution<double>(-1, 1)(r); }},
    {"integral_2p52_up", [](std::mt19937_64 &r) { return random_exponent_in(1075, 2046, r); }},
    {"mixed_2m10_to_2p29", [](std::mt19937_64 &r) {
         return with_random_sign(std::exp2(std::uniform_real_distribution<double>(-10, 29)(r)), r); }},
    {"random_bits", [](std::mt19937_64 &r) { return std::bit_cast<double>(std::uint64_t{r()}); }},
    {"inf_nan_zero_subnormal", [](std::mt19937_64 &r) {
         switch (r() % 4) {
         case 0: return from_fields(r() & 1, 0x7ff, 0);      // infinity
         case 1: return from_fields(r() & 1, 0x7ff, r() | 0x0008000000000000);  // quiet NaN
         case 2: return from_fields(r() & 1, 0, 0);          // zero
         default: return from_fields(r() & 1, 0, r() | 1);   // subnormal
         }
     }},
};

// The seed of the values the instruction counter passes over after the
// first ones, so that every routine also meets values it has not seen.
inline constexpr std::uint64_t fresh_values_seed = 0x6672657368;

inline std::vector<double> draw_values(const input_class &c, std::uint64_t seed = 0x62656e6368)
{
    std::mt19937_64 random(seed);
    std::vector<double> values(values_per_class);
    for (double &value : values) value = c.draw(random);
    return values;
}

}  // namespace modf_bench

#endif
