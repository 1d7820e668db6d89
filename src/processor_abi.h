// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// What each processor's ABI and instruction set change for modf: the only
// place where the split asks which processor it is built for.
#ifndef COMPAT_MODF_PROCESSOR_ABI_H
#define COMPAT_MODF_PROCESSOR_ABI_H

namespace compat_modf {

// The i386 and m68k ABIs pass a double argument in memory and return a double
// in an extended-precision register (the x87 stack, the 68881's fp0). A copy
// of the argument through such a register would quiet a signaling NaN, and a
// store of a subnormal from one traps with underflow enabled; and a compiler
// that holds a double argument as a value loads it into such a register as
// soon as anything reads it, even its bytes (Clang does on i386). There modf
// receives the argument as its bytes (argument_in_memory.h). What the
// compiler then emits is held to this by the machine-code check (no x87
// store before an operation) and by the trap tests.
#if defined(__i386__) || defined(__m68k__)
inline constexpr bool double_argument_in_memory = true;
#else
inline constexpr bool double_argument_in_memory = false;
#endif

// 32-bit PowerPC and PA-RISC have no move from a floating-point register to
// an integer one: a double's bits reach the integer registers through memory.
#if (defined(__powerpc__) && !defined(__powerpc64__)) || defined(__hppa__)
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
