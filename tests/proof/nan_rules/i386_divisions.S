// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// a / b in each of the three ways i386's modf divides, in the forms its
// compilers emit: void f(uint64_t a, uint64_t b, uint64_t *quotient), the
// operands as their patterns, the quotient stored as a double.
#define DIVISION(name) .globl name; .type name, @function; name:
#define END(name) .size name, .-name

    .text
// The x87, both operands loaded onto its stack (GCC): fdivp %st(1) is
// de f9, st(1) = st(1) / st(0), which GNU as spells fdivrp %st, %st(1).
DIVISION(divide_x87_registers)
    movl 20(%esp), %eax
    fldl 4(%esp)
    fldl 12(%esp)
    .byte 0xde, 0xf9
    fstpl (%eax)
    ret
END(divide_x87_registers)

// The x87, the divisor in memory (Clang).
DIVISION(divide_x87_memory)
    movl 20(%esp), %eax
    fldl 4(%esp)
    fdivl 12(%esp)
    fstpl (%eax)
    ret
END(divide_x87_memory)

// SSE2.
DIVISION(divide_sse)
    movl 20(%esp), %eax
    movsd 4(%esp), %xmm0
    divsd 12(%esp), %xmm0
    movsd %xmm0, (%eax)
    ret
END(divide_sse)

    .section .note.GNU-stack, "", @progbits
