// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// modf's argument where it arrives in a floating-point register.
#ifndef COMPAT_MODF_ARGUMENT_IN_REGISTER_H
#define COMPAT_MODF_ARGUMENT_IN_REGISTER_H

#include "double_bits.h"
#include "processor_abi.h"
#include "words_in_memory.h"

#include <stdint.h>

namespace compat_modf {

class argument_in_register {
public:
    using parameter = double;

    explicit argument_in_register(double value) noexcept : value_(value) {}

    // Its words: the register's bits or, where they reach the integer
    // registers through memory, a place in the stack that the register is
    // stored to once, so that each word is loaded only where it is used. The
    // place is the caller's: a double member of the words' own would let GCC
    // keep it in a register and lose its volatility.
    auto words(volatile double &stack_place) const noexcept
    {
        if constexpr (float_registers_reach_integer_ones_through_memory) {
            using aliasing_word [[gnu::may_alias]] = uint32_t;
            stack_place = value_;
            return words_in_memory(reinterpret_cast<const volatile aliasing_word *>(&stack_place));
        } else {
            return double_bits(value_);
        }
    }

    // Where it is finite: the double as it came.
    template <class Words>
    double finite_value(const Words &) const noexcept { return value_; }

    // Bit for bit through iptr: a store of the register copies the bits on
    // every processor that passes a double in one.
    template <class Words>
    void store(const Words &, double *iptr) const noexcept { *iptr = value_; }

private:
    double value_;
};

}  // namespace compat_modf

#endif
