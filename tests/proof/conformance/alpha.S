// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// conformance_run(in, out, snippet) for Alpha (see conformance_main.c).
// Slots, 8 bytes each: $0 to $27, $29, $30, $f0 to $f30, fpcr, flags, exit.
// $28 ($at) is the harness's own: it holds the slots' address while they
// are loaded and stored, and no case uses it. The FPCR is set from the fpcr
// slot (its traps disabled, as Linux has them, and its dynamic rounding
// mode), and read back after a trapb: its control bits into the fpcr slot,
// its five IEEE status bits (invalid, division by zero, overflow,
// underflow, inexact) and integer overflow into the flags slot, from bit 0.
#define X 0
#define F 240
#define FPCR 488
#define FLAGS 496
#define EXIT 504
// The context: the caller's s0 to s5, fp, ra, gp, sp, $f2 to $f9, FPCR, and the out and snippet pointers.
#define SAVED 0
#define SAVED_F 80
#define SAVED_FPCR 144
#define OUT 152
#define SNIPPET 160

    .set noreorder
    .set nomacro
    .set noat
    .text
    .globl conformance_run
    .type conformance_run, @function
    .ent conformance_run
conformance_run:
    .frame $30, 0, $26
    .prologue 0
    br $28, 1f
1:  ldq $28, context_address - 1b($28)
    stq $9, SAVED + 0($28)
    stq $10, SAVED + 8($28)
    stq $11, SAVED + 16($28)
    stq $12, SAVED + 24($28)
    stq $13, SAVED + 32($28)
    stq $14, SAVED + 40($28)
    stq $15, SAVED + 48($28)
    stq $26, SAVED + 56($28)
    stq $29, SAVED + 64($28)
    stq $30, SAVED + 72($28)
    stt $f2, SAVED_F + 0($28)
    stt $f3, SAVED_F + 8($28)
    stt $f4, SAVED_F + 16($28)
    stt $f5, SAVED_F + 24($28)
    stt $f6, SAVED_F + 32($28)
    stt $f7, SAVED_F + 40($28)
    stt $f8, SAVED_F + 48($28)
    stt $f9, SAVED_F + 56($28)
    stq $17, OUT($28)
    stq $18, SNIPPET($28)
    trapb
    mf_fpcr $f0
    stt $f0, SAVED_FPCR($28)
    ldt $f0, FPCR($16)
    mt_fpcr $f0
    trapb
    bis $16, $16, $28
    ldt $f0, F + 0($28)
    ldt $f1, F + 8($28)
    ldt $f2, F + 16($28)
    ldt $f3, F + 24($28)
    ldt $f4, F + 32($28)
    ldt $f5, F + 40($28)
    ldt $f6, F + 48($28)
    ldt $f7, F + 56($28)
    ldt $f8, F + 64($28)
    ldt $f9, F + 72($28)
    ldt $f10, F + 80($28)
    ldt $f11, F + 88($28)
    ldt $f12, F + 96($28)
    ldt $f13, F + 104($28)
    ldt $f14, F + 112($28)
    ldt $f15, F + 120($28)
    ldt $f16, F + 128($28)
    ldt $f17, F + 136($28)
    ldt $f18, F + 144($28)
    ldt $f19, F + 152($28)
    ldt $f20, F + 160($28)
    ldt $f21, F + 168($28)
    ldt $f22, F + 176($28)
    ldt $f23, F + 184($28)
    ldt $f24, F + 192($28)
    ldt $f25, F + 200($28)
    ldt $f26, F + 208($28)
    ldt $f27, F + 216($28)
    ldt $f28, F + 224($28)
    ldt $f29, F + 232($28)
    ldt $f30, F + 240($28)
    ldq $0, X + 0($28)
    ldq $1, X + 8($28)
    ldq $2, X + 16($28)
    ldq $3, X + 24($28)
    ldq $4, X + 32($28)
    ldq $5, X + 40($28)
    ldq $6, X + 48($28)
    ldq $7, X + 56($28)
    ldq $8, X + 64($28)
    ldq $9, X + 72($28)
    ldq $10, X + 80($28)
    ldq $11, X + 88($28)
    ldq $12, X + 96($28)
    ldq $13, X + 104($28)
    ldq $14, X + 112($28)
    ldq $15, X + 120($28)
    ldq $16, X + 128($28)
    ldq $17, X + 136($28)
    ldq $18, X + 144($28)
    ldq $19, X + 152($28)
    ldq $20, X + 160($28)
    ldq $21, X + 168($28)
    ldq $22, X + 176($28)
    ldq $23, X + 184($28)
    ldq $24, X + 192($28)
    ldq $25, X + 200($28)
    ldq $26, X + 208($28)
    ldq $27, X + 216($28)
    ldq $29, X + 224($28)
    ldq $30, X + 232($28)
    br $28, 2f
2:  ldq $28, context_address - 2b($28)
    ldq $28, SNIPPET($28)
    jmp $31, ($28), 0

// Every register into the slots, then back to the caller.
.macro save_all exit
    br $28, 1f
1:  ldq $28, context_address - 1b($28)
    ldq $28, OUT($28)
    stq $0, X + 0($28)
    stq $1, X + 8($28)
    stq $2, X + 16($28)
    stq $3, X + 24($28)
    stq $4, X + 32($28)
    stq $5, X + 40($28)
    stq $6, X + 48($28)
    stq $7, X + 56($28)
    stq $8, X + 64($28)
    stq $9, X + 72($28)
    stq $10, X + 80($28)
    stq $11, X + 88($28)
    stq $12, X + 96($28)
    stq $13, X + 104($28)
    stq $14, X + 112($28)
    stq $15, X + 120($28)
    stq $16, X + 128($28)
    stq $17, X + 136($28)
    stq $18, X + 144($28)
    stq $19, X + 152($28)
    stq $20, X + 160($28)
    stq $21, X + 168($28)
    stq $22, X + 176($28)
    stq $23, X + 184($28)
    stq $24, X + 192($28)
    stq $25, X + 200($28)
    stq $26, X + 208($28)
    stq $27, X + 216($28)
    stq $29, X + 224($28)
    stq $30, X + 232($28)
    stt $f0, F + 0($28)
    stt $f1, F + 8($28)
    stt $f2, F + 16($28)
    stt $f3, F + 24($28)
    stt $f4, F + 32($28)
    stt $f5, F + 40($28)
    stt $f6, F + 48($28)
    stt $f7, F + 56($28)
    stt $f8, F + 64($28)
    stt $f9, F + 72($28)
    stt $f10, F + 80($28)
    stt $f11, F + 88($28)
    stt $f12, F + 96($28)
    stt $f13, F + 104($28)
    stt $f14, F + 112($28)
    stt $f15, F + 120($28)
    stt $f16, F + 128($28)
    stt $f17, F + 136($28)
    stt $f18, F + 144($28)
    stt $f19, F + 152($28)
    stt $f20, F + 160($28)
    stt $f21, F + 168($28)
    stt $f22, F + 176($28)
    stt $f23, F + 184($28)
    stt $f24, F + 192($28)
    stt $f25, F + 200($28)
    stt $f26, F + 208($28)
    stt $f27, F + 216($28)
    stt $f28, F + 224($28)
    stt $f29, F + 232($28)
    stt $f30, F + 240($28)
    trapb
    mf_fpcr $f0
    stt $f0, FPCR($28)
    ldq $1, FPCR($28)
    srl $1, 52, $2
    and $2, 0x3f, $2
    stq $2, FLAGS($28)
    ldah $3, -0x7c10($31)
    sll $3, 32, $3
    bic $1, $3, $1
    stq $1, FPCR($28)
    lda $1, \exit($31)
    stq $1, EXIT($28)
    br $31, restore
.endm

    .globl conformance_return
conformance_return:
    save_all 0
    .globl conformance_taken
conformance_taken:
    save_all 1

restore:
    br $28, 1f
1:  ldq $28, context_address - 1b($28)
    ldt $f0, SAVED_FPCR($28)
    mt_fpcr $f0
    trapb
    ldq $9, SAVED + 0($28)
    ldq $10, SAVED + 8($28)
    ldq $11, SAVED + 16($28)
    ldq $12, SAVED + 24($28)
    ldq $13, SAVED + 32($28)
    ldq $14, SAVED + 40($28)
    ldq $15, SAVED + 48($28)
    ldq $26, SAVED + 56($28)
    ldq $29, SAVED + 64($28)
    ldq $30, SAVED + 72($28)
    ldt $f2, SAVED_F + 0($28)
    ldt $f3, SAVED_F + 8($28)
    ldt $f4, SAVED_F + 16($28)
    ldt $f5, SAVED_F + 24($28)
    ldt $f6, SAVED_F + 32($28)
    ldt $f7, SAVED_F + 40($28)
    ldt $f8, SAVED_F + 48($28)
    ldt $f9, SAVED_F + 56($28)
    ret $31, ($26), 1
    .align 3
context_address:
    .quad context
    .end conformance_run
    .size conformance_run, .-conformance_run

    .bss
    .align 4
context:
    .skip 176
    .section .note.GNU-stack, "", @progbits
