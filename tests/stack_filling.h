// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Patterns left in the stack below a caller, where the frame of the next
   function it calls will lie: modf must not depend on what its stack held.
   For every test program, hosted or bare metal, C or C++. */
#ifndef COMPAT_MODF_TESTS_STACK_FILLING_H
#define COMPAT_MODF_TESTS_STACK_FILLING_H

#include <stddef.h>

static const unsigned char stack_fillings[] = {0x00, 0xff, 0x80, 0x7f, 0xa5};
#define STACK_FILLING_COUNT (sizeof stack_fillings / sizeof stack_fillings[0])

/* Not inlined, so that its frame lies where the caller's next callee's will. */
static __attribute__((noinline)) void fill_frame_of_a_callee(unsigned char byte)
{
    volatile unsigned char area[512];
    size_t n;
    for (n = 0; n < sizeof area; ++n) area[n] = byte;
}

/* Fills the stack that the caller's next callee will use. On x86-64 a leaf
   callee keeps its locals in the red zone right below its return address,
   where the filler's own frame, aligned, leaves eight bytes it never writes:
   the caller fills the red zone itself. (A function that calls others keeps
   nothing below its stack pointer.) */
#if defined(__x86_64__)
#define fill_stack_below_caller(byte)                                                                  \
    do {                                                                                               \
        fill_frame_of_a_callee(byte);                                                                  \
        __asm__ volatile("lea -136(%%rsp), %%rdi\n\tmov $128, %%ecx\n\trep stosb"                   \
                         : : "a"((unsigned)(byte)) : "rdi", "rcx", "memory");                         \
    } while (0)
#else
#define fill_stack_below_caller(byte) fill_frame_of_a_callee(byte)
#endif

#endif
