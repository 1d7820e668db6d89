// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The 68881 operations of m68k's modf beyond its +0 / NaN, in the forms GCC
// emits: void f(uint64_t a, uint64_t b, uint32_t result[5]), the operands as
// their patterns; result holds the 12-byte image of fp0 (by fmovem.x) and
// then fp0 as a double (by fmove.d). And cmpa.w, whose operands in modf
// (exponents, 0 to 2047) cannot show its sign extension, that it compares
// all of the address register, or that it keeps X.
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

// cmpa.w of b's low 16 bits with a's upper word in a1, X first set to the
// top bit of a's lower word: result[0] holds C, V, Z and N as bits 0 to 3,
// read back by branches (bset changes Z alone, so Z is read first), result[1]
// X after it (by addx), result[2] a1, unchanged.
OPERATION(m68k_compare_address)
    move.l (20,%sp),%a0
    movea.l (4,%sp),%a1
    move.l (8,%sp),%d1
    add.l %d1,%d1
    moveq #0,%d0
    cmpa.w (18,%sp),%a1
    bne.s 1f
    bset #2,%d0
1:  bcc.s 2f
    bset #0,%d0
2:  bvc.s 3f
    bset #1,%d0
3:  bpl.s 4f
    bset #3,%d0
4:  moveq #0,%d1
    addx.l %d1,%d1
    move.l %d0,(%a0)
    move.l %d1,(4,%a0)
    move.l %a1,(8,%a0)
    clr.l (12,%a0)
    clr.l (16,%a0)
    rts
END(m68k_compare_address)

    .section .note.GNU-stack, "", @progbits
