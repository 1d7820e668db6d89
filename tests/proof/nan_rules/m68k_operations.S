// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The 68881 operations of m68k's modf beyond its +0 / NaN, in the forms GCC
// emits: void f(uint64_t a, uint64_t b, uint32_t result[5]), the operands as
// their patterns; result holds the 12-byte image of fp0 (by fmovem.x) and
// then fp0 as a double (by fmove.d).
#define OPERATION(name) .globl name; .type name, @function; name:
#define END(name) .size name, .-name

    .text
// a / b, each moved in from memory as a double: fdiv.x %fp1,%fp0.
OPERATION(m68k_divide)
    move.l (20,%sp),%a0
    fmove.d (4,%sp),%fp0
    fmove.d (12,%sp),%fp1
    fdiv.x %fp1,%fp0
    fmovem.x %fp0,(%a0)
    fmove.d %fp0,(12,%a0)
    rts
END(m68k_divide)

// a moved in: its image and its way out.
OPERATION(m68k_load)
    move.l (20,%sp),%a0
    fmove.d (4,%sp),%fp0
    fmovem.x %fp0,(%a0)
    fmove.d %fp0,(12,%a0)
    rts
END(m68k_load)

    .section .note.GNU-stack, "", @progbits
