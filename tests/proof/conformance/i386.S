// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// conformance_run(in, out, snippet) for i386 (see conformance_main.c).
// Slots, 8 bytes each (32-bit values in their low half): eax, ebx, ecx,
// edx, esi, edi, ebp, esp; xmm0 to xmm7 (low, high); eflags (in: the
// arithmetic flags to set), cf, pf, zf, sf, of (out: each flag's bit of
// eflags); mxcsr (in: its rounding field; out: MXCSR without the
// denormal-operand flag, which the model does not have); x87_cw (the
// control word: in, its rounding and precision fields); x87_sw (out: the
// status word's exception and stack-fault flags, but denormal-operand's);
// x87_depth (the registers in use); st0_lo to st7_lo (in: the doubles
// loaded, st(0) first; out: each register's 64-bit significand), st0_hi to
// st7_hi (out: its sign and exponent); return (a label the harness stores
// at the snippet's stack pointer, for ret to take); exit. The harness keeps
// nothing in a register while the snippet runs: every slot is loaded from
// and stored to its own memory, at its absolute address.
#define GPR 0
#define ESP 56
#define XMM 64
#define EFLAGS 192
#define CF 200
#define PF 208
#define ZF 216
#define SF 224
#define OF 232
#define MXCSR 240
#define X87_CW 248
#define X87_SW 256
#define X87_DEPTH 264
#define ST_LO 272
#define ST_HI 336
#define RETURN 400
#define EXIT 408
#define SLOT_COUNT 52
#define ARITHMETIC_FLAGS 0x8d5

    .text
    .globl conformance_run
    .type conformance_run, @function
conformance_run:
    mov 4(%esp), %eax
    mov 8(%esp), %ecx
    mov 12(%esp), %edx
    mov %ebx, context+0
    mov %esi, context+4
    mov %edi, context+8
    mov %ebp, context+12
    mov %esp, context+16
    mov %ecx, context+20
    mov %edx, context+24
    stmxcsr context+28
    fnstcw context+32
    cld
    mov %eax, %esi
    mov $slots, %edi
    mov $2 * SLOT_COUNT, %ecx
    rep movsl
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7
    movdqu slots+XMM+16*\n, %xmm\n
    .endr
    fninit
    fldcw slots+X87_CW
    mov slots+X87_DEPTH, %ecx
1:  test %ecx, %ecx
    jz 2f
    dec %ecx
    fldl slots+ST_LO(,%ecx,8)
    jmp 1b
2:  fnclex
    mov slots+MXCSR, %eax
    and $0x6000, %eax
    or $0x1f80, %eax
    mov %eax, context+36
    ldmxcsr context+36
    mov slots+ESP, %eax
    mov slots+RETURN, %ecx
    mov %ecx, (%eax)
    mov slots+EFLAGS, %eax
    and $ARITHMETIC_FLAGS, %eax
    or $0x202, %eax
    push %eax
    popf
    mov slots+GPR+8*0, %eax
    mov slots+GPR+8*1, %ebx
    mov slots+GPR+8*2, %ecx
    mov slots+GPR+8*3, %edx
    mov slots+GPR+8*4, %esi
    mov slots+GPR+8*5, %edi
    mov slots+GPR+8*6, %ebp
    mov slots+ESP, %esp
    jmp *context+24

// Every register into the slots, then back to the caller. The stack
// pointer is changed first, so that pushf writes none of the snippet's memory.
.macro save_all exit
    mov %esp, slots+ESP
    mov context+16, %esp
    pushf
    pop context+40
    mov %eax, slots+GPR+8*0
    mov %ebx, slots+GPR+8*1
    mov %ecx, slots+GPR+8*2
    mov %edx, slots+GPR+8*3
    mov %esi, slots+GPR+8*4
    mov %edi, slots+GPR+8*5
    mov %ebp, slots+GPR+8*6
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7
    movdqu %xmm\n, slots+XMM+16*\n
    .endr
    movl $\exit, slots+EXIT
    jmp saved
.endm

// A 32-bit value into a slot, its high half cleared.
.macro slot_of value, slot
    mov \value, %eax
    mov %eax, slots+\slot
    movl $0, slots+\slot+4
.endm

    .globl conformance_return
conformance_return:
    save_all 0
    .globl conformance_taken
conformance_taken:
    save_all 1

saved:
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7
    movl $0, slots+GPR+8*\n+4
    .endr
    movl $0, slots+EXIT+4
    stmxcsr context+36
    mov context+36, %eax
    and $~2, %eax
    slot_of %eax, MXCSR
    mov context+40, %edx
    mov %edx, %eax
    and $0x1, %eax
    slot_of %eax, CF
    mov %edx, %eax
    and $0x4, %eax
    slot_of %eax, PF
    mov %edx, %eax
    and $0x40, %eax
    slot_of %eax, ZF
    mov %edx, %eax
    and $0x80, %eax
    slot_of %eax, SF
    mov %edx, %eax
    and $0x800, %eax
    slot_of %eax, OF
    movl $0, context+44
    fnstcw context+44
    slot_of context+44, X87_CW
    fnsave fpu
    movzwl fpu+4, %eax
    and $0x7d, %eax
    slot_of %eax, X87_SW
    // the registers in use: the tags that are not 11 (empty)
    movzwl fpu+8, %eax
    xor %ecx, %ecx
    mov $8, %edx
3:  mov %eax, %ebx
    and $3, %ebx
    cmp $3, %ebx
    je 4f
    inc %ecx
4:  shr $2, %eax
    dec %edx
    jnz 3b
    slot_of %ecx, X87_DEPTH
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7
    mov fpu+28+10*\n, %eax
    mov %eax, slots+ST_LO+8*\n
    mov fpu+32+10*\n, %eax
    mov %eax, slots+ST_LO+8*\n+4
    movzwl fpu+36+10*\n, %eax
    slot_of %eax, ST_HI+8*\n
    .endr
    fninit
    fldcw context+32
    ldmxcsr context+28
    mov $slots, %esi
    mov context+20, %edi
    mov $2 * SLOT_COUNT, %ecx
    rep movsl
    mov context+0, %ebx
    mov context+4, %esi
    mov context+8, %edi
    mov context+12, %ebp
    ret
    .size conformance_run, .-conformance_run

    .bss
    .balign 16
slots:
    .skip 8 * SLOT_COUNT
context:
    .skip 48
fpu:
    .skip 108
    .section .note.GNU-stack, "", @progbits
