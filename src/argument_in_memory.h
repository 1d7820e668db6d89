// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// modf's argument where a double argument arrives in memory (i386, m68k):
// received as its bytes, an object of the same size in the same place that
// is not a double, so that no copy of it passes through an extended-precision
// register (see processor_abi.h). It is taken as a double only where it is
// finite, rebuilt from its words.
#ifndef COMPAT_MODF_ARGUMENT_IN_MEMORY_H
#define COMPAT_MODF_ARGUMENT_IN_MEMORY_H

#include "double_bits.h"
#include "returned_value.h"
#include "words_in_memory.h"

#include <stdint.h>

namespace compat_modf {

class argument_in_memory {
public:
    struct parameter {
        uint32_t words[2];
    };
    static_assert(sizeof(parameter) == sizeof(double));

    explicit argument_in_memory(const parameter &value) noexcept : value_(value) {}

    // Its words, read from its place both at once: its paths rebuild the
    // double or store it from them.
    double_bits words(volatile double &) const noexcept { return bits_of(words_in_memory(value_.words)); }

    template <class Words>
    double finite_value(const Words &words) const noexcept { return returned(bits_of(words)); }

    // Bit for bit through iptr, word by word.
    template <class Words>
    void store(const Words &words, double *iptr) const noexcept { bits_of(words).store(iptr); }

private:
    const parameter &value_;
};

}  // namespace compat_modf

#endif
