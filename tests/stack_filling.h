/* Patterns left in the stack below a caller, where the frame of the next
   function it calls will lie: modf must not depend on what its stack held.
   For every test program, hosted or bare metal, C or C++. */
#ifndef COMPAT_MODF_TESTS_STACK_FILLING_H
#define COMPAT_MODF_TESTS_STACK_FILLING_H

#include <stddef.h>

static const unsigned char stack_fillings[] = {0x00, 0xff, 0x80, 0x7f, 0xa5};
#define STACK_FILLING_COUNT (sizeof stack_fillings / sizeof stack_fillings[0])

/* Not inlined, so that its frame lies where the caller's next callee's will. */
static __attribute__((noinline)) void fill_stack_below_caller(unsigned char byte)
{
    volatile unsigned char area[512];
    size_t n;
    for (n = 0; n < sizeof area; ++n) area[n] = byte;
}

#endif
