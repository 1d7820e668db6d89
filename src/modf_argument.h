// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// How modf's argument arrives on this processor: what modf receives it as
// (modf_parameter) and the view the split reads it through (modf_argument).
#ifndef COMPAT_MODF_MODF_ARGUMENT_H
#define COMPAT_MODF_MODF_ARGUMENT_H

#include "argument_in_memory.h"
#include "argument_in_register.h"
#include "double_bits.h"
#include "processor_abi.h"

namespace compat_modf {

template <bool in_memory>
struct argument_of_the_abi {
    using type = argument_in_register;
};
template <>
struct argument_of_the_abi<true> {
    using type = argument_in_memory;
};

using modf_argument = argument_of_the_abi<double_argument_in_memory>::type;
using modf_parameter = modf_argument::parameter;

// The argument's bits, its words read at once.
template <class Argument>
inline double_bits bits_of_argument(const Argument &argument) noexcept
{
    volatile double stack_place;
    return bits_of(argument.words(stack_place));
}

}  // namespace compat_modf

#endif
