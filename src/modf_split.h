// The split of modf in two formulations that give the same bits: one for
// processors with 64-bit words and one for processors with 32-bit words. modf
// picks one by the word size; the tests run both everywhere. Both test the
// cases in the order that is fastest for common inputs, values with both parts
// first; an infinity or NaN is told apart before anything takes its value for
// integral.
#ifndef COMPAT_MODF_SPLIT_H
#define COMPAT_MODF_SPLIT_H

#include "double_bits.h"

#include <bit>
#include <cstdint>
#include <type_traits>

// Clang, where it can, keeps the floating-point environment of run time for
// this code whatever the options (GCC has no such pragma, and the build
// refuses GCC without its options). Where Clang cannot (Clang 14 but for x86,
// PowerPC and IBM Z), the code keeps its order itself: each floating-point
// operation reads an operand back from *iptr through a volatile access,
// which no compiler moves before the store, out of its branch or away.
#if defined(__clang__) && (defined(__x86_64__) || defined(__i386__) || defined(__powerpc__) || defined(__s390x__))
#pragma STDC FENV_ACCESS ON
#endif

namespace compat_modf {

// The i386 and m68k ABIs pass a double argument in memory and return a double
// in an extended-precision register (the x87 stack, the 68881's fp0). A copy
// of the argument through such a register would quiet a signaling NaN, and a
// store of a subnormal from one traps with underflow enabled; and a compiler
// that holds a double argument as a value loads it into such a register as
// soon as anything reads it, even its bytes (Clang does on i386). Where a
// double argument travels in memory, modf therefore receives it as its bytes,
// an object of the same size in the same place that is not a double, and
// takes it as a double only where it is finite, rebuilt from the pattern;
// elsewhere it stays in its register. What the compiler then emits is held to
// this by the machine-code check (no x87 store before an operation) and by
// the trap tests.
#if defined(__i386__) || defined(__m68k__)
inline constexpr bool double_argument_in_memory = true;
#else
inline constexpr bool double_argument_in_memory = false;
#endif

struct double_argument_bytes {
    std::uint32_t words[2];
};
static_assert(sizeof(double_argument_bytes) == sizeof(double));

// What modf receives its argument as.
using modf_argument = std::conditional_t<double_argument_in_memory, double_argument_bytes, double>;

// 32-bit PowerPC and PA-RISC have no move from a floating-point register to
// an integer one: a double's bits reach the integer registers through memory.
#if (defined(__powerpc__) && !defined(__powerpc64__)) || defined(__hppa__)
inline constexpr bool float_registers_reach_integer_ones_through_memory = true;
#else
inline constexpr bool float_registers_reach_integer_ones_through_memory = false;
#endif

// The words of a double in memory, each read where it is used, word by word
// in the machine's byte order: taken as one 64-bit value, they would be moved
// through a vector register where SSE2 is enabled.
class words_in_memory {
public:
    explicit words_in_memory(const volatile std::uint32_t *words) noexcept : words_(words) {}
    std::uint32_t upper_word() const noexcept { return words_[upper_first ? 0 : 1]; }
    std::uint32_t lower_word() const noexcept { return words_[upper_first ? 1 : 0]; }

private:
    static constexpr bool upper_first = std::endian::native == std::endian::big;
    const volatile std::uint32_t *words_;
};

template <class Words>
inline double_bits bits_of(const Words &words) noexcept
{
    return double_bits::from_words(words.upper_word(), words.lower_word());
}

// Where the split reads the argument's words from. An argument in memory is
// read from its place, both words at once: its paths rebuild the double or
// store it from them. A double in a register is read from the register's bits
// or, where they reach the integer registers through memory, from a place in
// the stack that the register is stored to once, so that each word is loaded
// only where it is used. That place is the caller's: a double member of the
// words' own would let GCC keep it in a register and lose its volatility.
inline double_bits argument_words(const double_argument_bytes &value, volatile double &) noexcept
{
    return bits_of(words_in_memory(value.words));
}
inline auto argument_words(double value, volatile double &stack_place) noexcept
{
    if constexpr (float_registers_reach_integer_ones_through_memory) {
        using aliasing_word [[gnu::may_alias]] = std::uint32_t;
        stack_place = value;
        return words_in_memory(reinterpret_cast<const volatile aliasing_word *>(&stack_place));
    } else {
        return double_bits(value);
    }
}

template <class Argument>
inline double_bits bits_of_argument(const Argument &value) noexcept
{
    volatile double stack_place;
    return bits_of(argument_words(value, stack_place));
}

// The argument as a double where it is finite: a double argument as it came,
// one in memory rebuilt from its words.
template <class Words>
inline double finite_argument(double value, const Words &) noexcept { return value; }
template <class Words>
inline double finite_argument(const double_argument_bytes &, const Words &words) noexcept
{
    return bits_of(words).value();
}

// The argument stored through iptr bit for bit: a double argument by a store
// of its register, which copies the bits on every processor that passes it in
// one; one in memory word by word.
template <class Words>
inline void store_argument(double value, const Words &, double *iptr) noexcept { *iptr = value; }
template <class Words>
inline void store_argument(const double_argument_bytes &, const Words &words, double *iptr) noexcept
{
    bits_of(words).store(iptr);
}

// A positive zero that the compiler cannot see as a constant: a constant in
// memory is loaded through a base register where position-independent code
// needs one, and every path then pays to set it up (32-bit PowerPC), or a
// call sets it up (SPARC). Two zero words are stored and read back as the
// double.
inline double positive_zero_built_in_the_stack() noexcept
{
    using aliasing_double [[gnu::may_alias]] = double;
    alignas(double) volatile std::uint32_t zero_words[2] = {0, 0};
    return *reinterpret_cast<volatile aliasing_double *>(zero_words);
}

// SPARC's position-independent code reaches constants through the global
// offset table, whose address a call computes.
#if defined(__sparc__)
inline constexpr bool constants_cost_a_call = true;
#else
inline constexpr bool constants_cost_a_call = false;
#endif

// Infinity or NaN: the argument is stored bit for bit and +0 / value returned.
// The divisor is read back from *iptr, so the division cannot run before the
// store and *iptr holds the argument when an invalid trap fires.
template <class Argument, class Words>
inline double split_infinite_or_nan(Argument value, const Words &words, double *iptr, double positive_zero) noexcept
{
    store_argument(value, words, iptr);
    return positive_zero / *static_cast<volatile double *>(iptr);
}

// With 64-bit words, one pair of shifts clears the fraction bits below the
// point of a value with both parts, on the path that falls through. Every
// other finite value has one part that is the value and one that is the zero
// of its sign; which is which, masks pick without a branch, for a branch
// between values below one and integral values mispredicts on every other
// call when the two come mixed, as random bit patterns do. Infinities and
// NaNs, told apart by one compare, take the division.
template <class Argument>
inline double split_with_64_bit_words(Argument value, double *iptr) noexcept
{
    const double_bits bits = bits_of_argument(value);
    const std::uint32_t exponent = bits.exponent();

    // 1 <= |value| < 2^52: 1 to 52 fraction bits lie below the binary point.
    const std::uint32_t above_point = exponent - double_bits::exponent_bias;  // wraps below one
    if (above_point < double_bits::fraction_width) [[likely]] {
        const std::uint32_t below_point = double_bits::fraction_width - above_point;
        const double_bits integral = double_bits::from_pattern(bits.pattern() >> below_point << below_point);
        integral.store(iptr);
        if (integral == bits) [[unlikely]]  // no fraction bit was set
            return bits.signed_zero().value();
        // Exact and not zero, so it has the sign of value in every rounding mode.
        return finite_argument(value, bits) - *static_cast<volatile double *>(iptr);
    }

    if (exponent == double_bits::infinite_or_nan) [[unlikely]]
        return split_infinite_or_nan(value, bits, iptr, constants_cost_a_call ? positive_zero_built_in_the_stack() : 0.0);

    // |value| < 1 (zeros and subnormals included), whose integral part is the
    // zero of its sign, or |value| >= 2^52, which is integral and whose
    // fractional part is that zero. Of these exponents, the top exponent bit
    // is set exactly for the integral ones: spread over the word, it keeps
    // the value in one part and only the sign in the other.
    const std::uint64_t integral = static_cast<std::uint64_t>(static_cast<std::int64_t>(bits.pattern() << 1) >> 63);
    const std::uint64_t sign = std::uint64_t{1} << 63;
    double_bits::from_pattern(bits.pattern() & (integral | sign)).store(iptr);
    return double_bits::from_pattern(bits.pattern() & (~integral | sign)).value();
}

// The bits of each word at and above the binary point of a value with
// above_point (< 52) fraction bits above it: when 32 or more lie below the
// point, the lower word lies below it whole. No shift reaches a word's width.
inline std::uint32_t upper_word_integral_mask(std::uint32_t above_point) noexcept
{
    return ~std::uint32_t{0} << (double_bits::fraction_high_width - above_point);
}
inline std::uint32_t lower_word_integral_mask(std::uint32_t above_point) noexcept
{
    return ~std::uint32_t{0} << (double_bits::fraction_width - above_point);
}

inline bool has_fraction_below_point(double_bits bits, std::uint32_t above_point) noexcept
{
    if (above_point <= double_bits::fraction_high_width)
        return ((bits.upper_word() & ~upper_word_integral_mask(above_point)) | bits.lower_word()) != 0;
    return (bits.lower_word() & ~lower_word_integral_mask(above_point)) != 0;
}

inline double_bits truncated(double_bits bits, std::uint32_t above_point) noexcept
{
    if (above_point <= double_bits::fraction_high_width)
        return double_bits::from_words(bits.upper_word() & upper_word_integral_mask(above_point), 0);
    return double_bits::from_words(bits.upper_word(), bits.lower_word() & lower_word_integral_mask(above_point));
}

// With 32-bit words, a 64-bit shift by a variable count is a sequence of
// instructions, so the fraction is cleared word by word; and a branch costs
// less than masking both words of two results. Only values with both parts
// need the lower word. Floating-point registers are reached through memory:
// the subtraction reads the integral part back from *iptr, and the positive
// zero is built in the stack.
template <class Argument>
inline double split_with_32_bit_words(Argument value, double *iptr) noexcept
{
    volatile double stack_place;
    const auto words = argument_words(value, stack_place);
    const double_bits upper = double_bits::from_words(words.upper_word(), 0);
    const std::uint32_t exponent = upper.exponent();

    const std::uint32_t above_point = exponent - double_bits::exponent_bias;  // wraps below one
    if (above_point < double_bits::fraction_width) {
        // 1 <= |value| < 2^52; with no fraction bit below the point it is
        // integral, as in the last case.
        const double_bits bits = double_bits::from_words(upper.upper_word(), words.lower_word());
        if (has_fraction_below_point(bits, above_point)) [[likely]] {
            truncated(bits, above_point).store(iptr);
            // Exact and not zero, so it has the sign of value in every rounding mode.
            return finite_argument(value, words) - *static_cast<volatile double *>(iptr);
        }
    } else if (exponent < double_bits::exponent_bias) {
        // |value| < 1, zeros and subnormals included.
        upper.signed_zero().store(iptr);
        return finite_argument(value, words);
    } else if (exponent == double_bits::infinite_or_nan) [[unlikely]] {
        return split_infinite_or_nan(value, words, iptr, positive_zero_built_in_the_stack());
    }

    // Integral: |value| >= 2^52, or no fraction bit below the point.
    store_argument(value, words, iptr);
    return upper.signed_zero().value();
}

}  // namespace compat_modf

#endif
