// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The values of each class of inputs (input_classes.h), those drawn first
// and the fresh ones, as bit patterns, for a program that cannot draw them
// itself: on bare metal there is no C++ library, and without binary64
// arithmetic no C library's exp2 either. write_input_class_values draws them
// with the same code and writes their definition.
#ifndef MODF_BENCH_INPUT_CLASS_VALUES_H
#define MODF_BENCH_INPUT_CLASS_VALUES_H

#include "values_per_class.h"

#include <cstdint>

namespace modf_bench {

struct drawn_class {
    const char *name;
    std::uint64_t values[values_per_class];
    std::uint64_t fresh[values_per_class];
};

extern const drawn_class drawn_classes[];
extern const unsigned drawn_class_count;

}  // namespace modf_bench

#endif
