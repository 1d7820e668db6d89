// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The split of an infinity or NaN, the same in both formulations.
#ifndef COMPAT_MODF_SPLIT_INFINITE_OR_NAN_H
#define COMPAT_MODF_SPLIT_INFINITE_OR_NAN_H

#include "double_bits.h"
#include "run_time_floating_point.h"
#include "words_in_memory.h"

#include <stdint.h>

namespace compat_modf {

// A positive zero that the compiler cannot see as a constant: a constant in
// memory is loaded through a base register where position-independent code
// needs one, and every path then pays to set it up (32-bit PowerPC), or a
// call sets it up (SPARC). Two zero words are stored and read back as the
// double.
inline double positive_zero_built_in_the_stack() noexcept
{
    using aliasing_double [[gnu::may_alias]] = double;
    alignas(double) volatile uint32_t zero_words[2] = {0, 0};
    // Through void: where the processor wants aligned accesses, -Wcast-align
    // would take the words' own alignment for the place's, which alignas raised.
    return *static_cast<volatile aliasing_double *>(static_cast<volatile void *>(zero_words));
}

// The argument is stored bit for bit and +0 / value returned: ±0 for an
// infinity, and for a NaN the NaN quieted, with invalid raised for a
// signaling one. The divisor is read back from *iptr, so the division cannot
// run before the store and *iptr holds the argument when an invalid trap
// fires.
template <class Argument, class Words>
inline double split_infinite_or_nan(const Argument &argument, const Words &words, double *iptr,
                                    double positive_zero) noexcept
{
    argument.store(words, iptr);
    return positive_zero / *static_cast<volatile double *>(iptr);
}

// Where there is no binary64 arithmetic, the same results built from bits:
// the zero of its sign for an infinity, and a NaN's quiet form, its payload
// kept; no flag is raised.
template <class Argument, class Words>
inline double split_infinite_or_nan_by_integer_operations(const Argument &argument, const Words &words,
                                                          double *iptr) noexcept
{
    argument.store(words, iptr);
    const double_bits bits = bits_of(words);
    if ((bits.fraction_high() | bits.fraction_low()) == 0)
        return bits.signed_zero().value();
    constexpr uint32_t quiet = uint32_t{1} << (double_bits::fraction_high_width - 1);
    return double_bits::from_words(bits.upper_word() | quiet, bits.lower_word()).value();
}

}  // namespace compat_modf

#endif
