// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// How many values each class of inputs has: in a header of its own, so that
// a program with no C++ library (bare metal) knows it too.
#ifndef MODF_BENCH_VALUES_PER_CLASS_H
#define MODF_BENCH_VALUES_PER_CLASS_H

#include <cstddef>

namespace modf_bench {

// Few enough values that the inputs and both results stay in L1.
inline constexpr std::size_t values_per_class = 1024;

}  // namespace modf_bench

#endif
