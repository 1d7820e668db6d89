// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// What each processor's ABI and instruction set change for modf: the only
// place where the split asks which processor it is built for.
#ifndef COMPAT_MODF_PROCESSOR_ABI_H
#define COMPAT_MODF_PROCESSOR_ABI_H

namespace compat_modf {

// Whether the processor has binary64 arithmetic. Where it has none (no FPU,
// or one of single precision only), the compiler would make each binary64
// operation a call into its support library, and modf calls nothing: the
// split then builds every result with integer operations, and raises no
// flag, for there is no binary64 status register to raise one in. A NaN is
// then made quiet by setting the top fraction bit, its payload kept; the
// legacy NaNs of MIPS before release 6 and of PA-RISC signal with that bit
// set, and not every signaling NaN of theirs has a quiet form with its
// payload (their hardware gives its default NaN), so those are refused.
#if (defined(__arm__) && !(defined(__ARM_FP) && (__ARM_FP & 8))) ||        \
    (defined(__riscv) && !(defined(__riscv_flen) && __riscv_flen >= 64)) || \
    defined(_SOFT_FLOAT) || defined(_SOFT_DOUBLE) || defined(__NO_FPRS__) ||  \
    defined(__mips_soft_float) || defined(__mips_single_float) ||            \
    (defined(__m68k__) && !defined(__HAVE_68881__) && !defined(__mcffpu__))
inline constexpr bool binary64_in_hardware = false;
#if (defined(__mips__) && !defined(__mips_nan2008)) || defined(__hppa__)
#error "modf without binary64 arithmetic has no quiet form of every legacy signaling NaN: build it with -mnan=2008 or for the FPU"
#endif
#else
inline constexpr bool binary64_in_hardware = true;
#endif

// The x87 and the 68881 round each result to the precision that the
// caller's control register sets (24, 53 or 64 bits), not to the double it
// is computed for: there the exact subtraction of a value with both parts
// could come back rounded to 24 bits, inexact. Their fractional part is then
// built with integer operations too.
#if (defined(__i386__) && !defined(__SSE2_MATH__)) || (defined(__m68k__) && defined(__HAVE_68881__))
inline constexpr bool arithmetic_rounds_to_the_callers_precision = true;
#else
inline constexpr bool arithmetic_rounds_to_the_callers_precision = false;
#endif

// Where an instruction counts a word's leading zeros (every 32-bit PowerPC's
// cntlzw; Arm's clz from ARMv5T), the fraction built with integer operations
// counts its significant bits with it; elsewhere such a count could become a
// call into the compiler's support library.
#if defined(__powerpc__) || defined(__ARM_FEATURE_CLZ)
inline constexpr bool leading_zeros_counted_by_an_instruction = true;
#else
inline constexpr bool leading_zeros_counted_by_an_instruction = false;
#endif

// The i386 and m68k ABIs pass a double argument in memory and return a double
// in an extended-precision register (the x87 stack, the 68881's fp0). A copy
// of the argument through such a register would quiet a signaling NaN, and a
// store of a subnormal from one traps with underflow enabled; and a compiler
// that holds a double argument as a value loads it into such a register as
// soon as anything reads it, even its bytes (Clang does on i386). There modf
// receives the argument as its bytes (argument_in_memory.h). What the
// compiler then emits is held to this by the proof (no operation on the
// argument but the contract's) and by the trap tests.
#if defined(__i386__) || defined(__m68k__)
inline constexpr bool double_argument_in_memory = true;
#else
inline constexpr bool double_argument_in_memory = false;
#endif

// 32-bit PowerPC and PA-RISC have no move from a floating-point register to
// an integer one: a double's bits reach the integer registers through memory.
// Built with -msoft-float, 32-bit PowerPC has the double in r3 and r4 already.
#if (defined(__powerpc__) && !defined(__powerpc64__) && !defined(_SOFT_FLOAT) && !defined(__NO_FPRS__)) || \
    defined(__hppa__)
inline constexpr bool float_registers_reach_integer_ones_through_memory = true;
#else
inline constexpr bool float_registers_reach_integer_ones_through_memory = false;
#endif

// SPARC's position-independent code reaches constants through the global
// offset table, whose address a call computes.
#if defined(__sparc__)
inline constexpr bool constants_cost_a_call = true;
#else
inline constexpr bool constants_cost_a_call = false;
#endif

}  // namespace compat_modf

#endif
