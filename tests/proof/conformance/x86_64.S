// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// conformance_run(in, out, snippet) for x86-64 (see conformance_main.c).
// Slots, 8 bytes each: rax, rbx, rcx, rdx, rsi, rdi, rbp, rsp, r8 to r15;
// xmm0 to xmm31 (low, high; xmm16 to xmm31 with AVX-512 only); eflags (in:
// the arithmetic flags to set), cf, pf, zf, sf, of (out: each flag's bit of
// eflags); mxcsr (in: its rounding field; out: MXCSR without the
// denormal-operand flag, which the model does not have); return (a label
// the harness stores at the snippet's stack pointer, for ret to take);
// exit. The harness keeps nothing in a register while the snippet runs:
// every slot is loaded from and stored to its own memory, RIP-relative.
#define GPR 0
#define RSP 56
#define XMM 128
#define EFLAGS 640
#define CF 648
#define PF 656
#define ZF 664
#define SF 672
#define OF 680
#define MXCSR 688
#define RETURN 696
#define EXIT 704
#define SLOT_COUNT 89
#define ARITHMETIC_FLAGS 0x8d5

    .text
    .globl conformance_run
    .type conformance_run, @function
conformance_run:
    mov %rbx, context+0(%rip)
    mov %rbp, context+8(%rip)
    mov %r12, context+16(%rip)
    mov %r13, context+24(%rip)
    mov %r14, context+32(%rip)
    mov %r15, context+40(%rip)
    mov %rsp, context+48(%rip)
    mov %rsi, context+56(%rip)
    mov %rdx, context+64(%rip)
    stmxcsr context+72(%rip)
    mov %rdi, %rsi
    lea slots(%rip), %rdi
    mov $SLOT_COUNT, %ecx
    rep movsq
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    movdqu slots+XMM+16*\n(%rip), %xmm\n
    .endr
#ifdef CONFORMANCE_AVX512
    .irp n, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31
    vmovdqu64 slots+XMM+16*\n(%rip), %xmm\n
    .endr
#endif
    fninit
    mov slots+MXCSR(%rip), %eax
    and $0x6000, %eax
    or $0x1f80, %eax
    mov %eax, context+80(%rip)
    ldmxcsr context+80(%rip)
    mov slots+RSP(%rip), %rax
    mov slots+RETURN(%rip), %rcx
    mov %rcx, (%rax)
    mov slots+EFLAGS(%rip), %rax
    and $ARITHMETIC_FLAGS, %rax
    or $0x202, %rax
    push %rax
    popfq
    mov slots+GPR+8*0(%rip), %rax
    mov slots+GPR+8*1(%rip), %rbx
    mov slots+GPR+8*2(%rip), %rcx
    mov slots+GPR+8*3(%rip), %rdx
    mov slots+GPR+8*4(%rip), %rsi
    mov slots+GPR+8*5(%rip), %rdi
    mov slots+GPR+8*6(%rip), %rbp
    mov slots+GPR+8*8(%rip), %r8
    mov slots+GPR+8*9(%rip), %r9
    mov slots+GPR+8*10(%rip), %r10
    mov slots+GPR+8*11(%rip), %r11
    mov slots+GPR+8*12(%rip), %r12
    mov slots+GPR+8*13(%rip), %r13
    mov slots+GPR+8*14(%rip), %r14
    mov slots+GPR+8*15(%rip), %r15
    mov slots+RSP(%rip), %rsp
    jmp *context+64(%rip)

// Every register into the slots, then back to the caller. The stack
// pointer is changed first, so that pushf writes none of the snippet's memory.
.macro save_all exit
    mov %rsp, slots+RSP(%rip)
    mov context+48(%rip), %rsp
    pushfq
    pop context+88(%rip)
    mov %rax, slots+GPR+8*0(%rip)
    mov %rbx, slots+GPR+8*1(%rip)
    mov %rcx, slots+GPR+8*2(%rip)
    mov %rdx, slots+GPR+8*3(%rip)
    mov %rsi, slots+GPR+8*4(%rip)
    mov %rdi, slots+GPR+8*5(%rip)
    mov %rbp, slots+GPR+8*6(%rip)
    mov %r8, slots+GPR+8*8(%rip)
    mov %r9, slots+GPR+8*9(%rip)
    mov %r10, slots+GPR+8*10(%rip)
    mov %r11, slots+GPR+8*11(%rip)
    mov %r12, slots+GPR+8*12(%rip)
    mov %r13, slots+GPR+8*13(%rip)
    mov %r14, slots+GPR+8*14(%rip)
    mov %r15, slots+GPR+8*15(%rip)
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    movdqu %xmm\n, slots+XMM+16*\n(%rip)
    .endr
#ifdef CONFORMANCE_AVX512
    .irp n, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31
    vmovdqu64 %xmm\n, slots+XMM+16*\n(%rip)
    .endr
#endif
    movq $\exit, slots+EXIT(%rip)
    jmp saved
.endm

// One arithmetic flag of the saved eflags (in rax) into its slot.
.macro store_flag slot, bit
    mov %rax, %rcx
    and $\bit, %rcx
    mov %rcx, slots+\slot(%rip)
.endm

    .globl conformance_return
conformance_return:
    save_all 0
    .globl conformance_taken
conformance_taken:
    save_all 1

saved:
    stmxcsr context+80(%rip)
    mov context+80(%rip), %eax
    and $~2, %eax
    mov %rax, slots+MXCSR(%rip)
    mov context+88(%rip), %rax
    store_flag CF, 0x1
    store_flag PF, 0x4
    store_flag ZF, 0x40
    store_flag SF, 0x80
    store_flag OF, 0x800
    fninit
    ldmxcsr context+72(%rip)
    lea slots(%rip), %rsi
    mov context+56(%rip), %rdi
    mov $SLOT_COUNT, %ecx
    rep movsq
    mov context+0(%rip), %rbx
    mov context+8(%rip), %rbp
    mov context+16(%rip), %r12
    mov context+24(%rip), %r13
    mov context+32(%rip), %r14
    mov context+40(%rip), %r15
    ret
    .size conformance_run, .-conformance_run

    .bss
    .balign 16
slots:
    .skip 8 * SLOT_COUNT
context:
    .skip 96
    .section .note.GNU-stack, "", @progbits
