// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The words of a double in memory, each read where it is used.
#ifndef COMPAT_MODF_WORDS_IN_MEMORY_H
#define COMPAT_MODF_WORDS_IN_MEMORY_H

#include "double_bits.h"

#include <stdint.h>

namespace compat_modf {

// Word by word in the machine's byte order: taken as one 64-bit value, the
// words would be moved through a vector register where SSE2 is enabled.
class words_in_memory {
public:
    explicit words_in_memory(const volatile uint32_t *words) noexcept : words_(words) {}
// Clang's -Wunsafe-buffer-usage asks for a bounds-checked container where a
// pointer is indexed; these two indices are the double's own two words.
#ifdef __clang__
#if __has_warning("-Wunsafe-buffer-usage")
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunsafe-buffer-usage"
#endif
#endif
    uint32_t upper_word() const noexcept { return words_[upper_first ? 0 : 1]; }
    uint32_t lower_word() const noexcept { return words_[upper_first ? 1 : 0]; }
#ifdef __clang__
#if __has_warning("-Wunsafe-buffer-usage")
#pragma clang diagnostic pop
#endif
#endif

private:
    static constexpr bool upper_first = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;
    const volatile uint32_t *words_;
};

// Both words at once, as double_bits (which has the same two operations).
template <class Words>
inline double_bits bits_of(const Words &words) noexcept
{
    return double_bits::from_words(words.upper_word(), words.lower_word());
}

}  // namespace compat_modf

#endif
