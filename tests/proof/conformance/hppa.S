// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// conformance_run(in, out, snippet) for 32-bit PA-RISC (see conformance_main.c).
// Slots, 8 bytes each, a register's 32 bits in the low word: r1 to r30, fr4
// to fr31, sar, the carry (PSW's C/B bit of bit 0), the FPU status register
// (its flags, compare bit and rounding mode; traps disabled), exit. r31 is the
// harness's own: it holds the slots' address while they are loaded and
// stored, and no case uses it. The carry is set by adding -1 to the slot's
// 0 or 1, and read by adding it to zero.
#define GR 0
#define F 240
#define SAR 464
#define CARRY 472
#define FPSR 480
#define EXIT 488
// The context: the caller's r3 to r18, r27, sp and rp, fr12 to fr21, status
// register, and the out and snippet pointers.
#define SAVED_F 80
#define SAVED_STATUS 160
#define OUT 164
#define SNIPPET 168

    .level 1.1
    .text
    .globl conformance_run
    .type conformance_run, @function
conformance_run:
    ldil L%context, %r31
    ldo R%context(%r31), %r31
    stw %r3, 0(%r31)
    stw %r4, 4(%r31)
    stw %r5, 8(%r31)
    stw %r6, 12(%r31)
    stw %r7, 16(%r31)
    stw %r8, 20(%r31)
    stw %r9, 24(%r31)
    stw %r10, 28(%r31)
    stw %r11, 32(%r31)
    stw %r12, 36(%r31)
    stw %r13, 40(%r31)
    stw %r14, 44(%r31)
    stw %r15, 48(%r31)
    stw %r16, 52(%r31)
    stw %r17, 56(%r31)
    stw %r18, 60(%r31)
    stw %r27, 64(%r31)
    stw %r30, 68(%r31)
    stw %r2, 72(%r31)
    stw %r25, OUT(%r31)
    stw %r24, SNIPPET(%r31)
    ldo SAVED_F(%r31), %r1
    fstd,ma %fr12, 8(%r1)
    fstd,ma %fr13, 8(%r1)
    fstd,ma %fr14, 8(%r1)
    fstd,ma %fr15, 8(%r1)
    fstd,ma %fr16, 8(%r1)
    fstd,ma %fr17, 8(%r1)
    fstd,ma %fr18, 8(%r1)
    fstd,ma %fr19, 8(%r1)
    fstd,ma %fr20, 8(%r1)
    fstd,ma %fr21, 8(%r1)
    ldo SAVED_STATUS(%r31), %r1
    fstw %fr0, 0(%r1)
    ldo FPSR + 4(%r26), %r1
    fldw 0(%r1), %fr0
    ldw SAR + 4(%r26), %r1
    mtsar %r1
    ldo F(%r26), %r1
    fldd,ma 8(%r1), %fr4
    fldd,ma 8(%r1), %fr5
    fldd,ma 8(%r1), %fr6
    fldd,ma 8(%r1), %fr7
    fldd,ma 8(%r1), %fr8
    fldd,ma 8(%r1), %fr9
    fldd,ma 8(%r1), %fr10
    fldd,ma 8(%r1), %fr11
    fldd,ma 8(%r1), %fr12
    fldd,ma 8(%r1), %fr13
    fldd,ma 8(%r1), %fr14
    fldd,ma 8(%r1), %fr15
    fldd,ma 8(%r1), %fr16
    fldd,ma 8(%r1), %fr17
    fldd,ma 8(%r1), %fr18
    fldd,ma 8(%r1), %fr19
    fldd,ma 8(%r1), %fr20
    fldd,ma 8(%r1), %fr21
    fldd,ma 8(%r1), %fr22
    fldd,ma 8(%r1), %fr23
    fldd,ma 8(%r1), %fr24
    fldd,ma 8(%r1), %fr25
    fldd,ma 8(%r1), %fr26
    fldd,ma 8(%r1), %fr27
    fldd,ma 8(%r1), %fr28
    fldd,ma 8(%r1), %fr29
    fldd,ma 8(%r1), %fr30
    fldd,ma 8(%r1), %fr31
    ldw CARRY + 4(%r26), %r1
    addi -1, %r1, %r0
    copy %r26, %r31
    ldw GR + 4(%r31), %r1
    ldw GR + 12(%r31), %r2
    ldw GR + 20(%r31), %r3
    ldw GR + 28(%r31), %r4
    ldw GR + 36(%r31), %r5
    ldw GR + 44(%r31), %r6
    ldw GR + 52(%r31), %r7
    ldw GR + 60(%r31), %r8
    ldw GR + 68(%r31), %r9
    ldw GR + 76(%r31), %r10
    ldw GR + 84(%r31), %r11
    ldw GR + 92(%r31), %r12
    ldw GR + 100(%r31), %r13
    ldw GR + 108(%r31), %r14
    ldw GR + 116(%r31), %r15
    ldw GR + 124(%r31), %r16
    ldw GR + 132(%r31), %r17
    ldw GR + 140(%r31), %r18
    ldw GR + 148(%r31), %r19
    ldw GR + 156(%r31), %r20
    ldw GR + 164(%r31), %r21
    ldw GR + 172(%r31), %r22
    ldw GR + 180(%r31), %r23
    ldw GR + 188(%r31), %r24
    ldw GR + 196(%r31), %r25
    ldw GR + 204(%r31), %r26
    ldw GR + 212(%r31), %r27
    ldw GR + 220(%r31), %r28
    ldw GR + 228(%r31), %r29
    ldw GR + 236(%r31), %r30
    ldil L%context, %r31
    ldo R%context(%r31), %r31
    ldw SNIPPET(%r31), %r31
    bv,n %r0(%r31)

// Every register into the slots, then back to the caller.
.macro save_all exit
    ldil L%context, %r31
    ldo R%context(%r31), %r31
    ldw OUT(%r31), %r31
    stw %r1, GR + 4(%r31)
    stw %r2, GR + 12(%r31)
    stw %r3, GR + 20(%r31)
    stw %r4, GR + 28(%r31)
    stw %r5, GR + 36(%r31)
    stw %r6, GR + 44(%r31)
    stw %r7, GR + 52(%r31)
    stw %r8, GR + 60(%r31)
    stw %r9, GR + 68(%r31)
    stw %r10, GR + 76(%r31)
    stw %r11, GR + 84(%r31)
    stw %r12, GR + 92(%r31)
    stw %r13, GR + 100(%r31)
    stw %r14, GR + 108(%r31)
    stw %r15, GR + 116(%r31)
    stw %r16, GR + 124(%r31)
    stw %r17, GR + 132(%r31)
    stw %r18, GR + 140(%r31)
    stw %r19, GR + 148(%r31)
    stw %r20, GR + 156(%r31)
    stw %r21, GR + 164(%r31)
    stw %r22, GR + 172(%r31)
    stw %r23, GR + 180(%r31)
    stw %r24, GR + 188(%r31)
    stw %r25, GR + 196(%r31)
    stw %r26, GR + 204(%r31)
    stw %r27, GR + 212(%r31)
    stw %r28, GR + 220(%r31)
    stw %r29, GR + 228(%r31)
    stw %r30, GR + 236(%r31)
    addc %r0, %r0, %r1
    stw %r1, CARRY + 4(%r31)
    mfctl %sar, %r1
    stw %r1, SAR + 4(%r31)
    ldo F(%r31), %r1
    fstd,ma %fr4, 8(%r1)
    fstd,ma %fr5, 8(%r1)
    fstd,ma %fr6, 8(%r1)
    fstd,ma %fr7, 8(%r1)
    fstd,ma %fr8, 8(%r1)
    fstd,ma %fr9, 8(%r1)
    fstd,ma %fr10, 8(%r1)
    fstd,ma %fr11, 8(%r1)
    fstd,ma %fr12, 8(%r1)
    fstd,ma %fr13, 8(%r1)
    fstd,ma %fr14, 8(%r1)
    fstd,ma %fr15, 8(%r1)
    fstd,ma %fr16, 8(%r1)
    fstd,ma %fr17, 8(%r1)
    fstd,ma %fr18, 8(%r1)
    fstd,ma %fr19, 8(%r1)
    fstd,ma %fr20, 8(%r1)
    fstd,ma %fr21, 8(%r1)
    fstd,ma %fr22, 8(%r1)
    fstd,ma %fr23, 8(%r1)
    fstd,ma %fr24, 8(%r1)
    fstd,ma %fr25, 8(%r1)
    fstd,ma %fr26, 8(%r1)
    fstd,ma %fr27, 8(%r1)
    fstd,ma %fr28, 8(%r1)
    fstd,ma %fr29, 8(%r1)
    fstd,ma %fr30, 8(%r1)
    fstd,ma %fr31, 8(%r1)
    ldo FPSR + 4(%r31), %r1
    fstw %fr0, 0(%r1)
    ldw FPSR + 4(%r31), %r1
    ldil L%0xfc000000, %r2
    ldo 0x600(%r2), %r2
    and %r1, %r2, %r1
    stw %r1, FPSR + 4(%r31)
    ldi \exit, %r1
    stw %r1, EXIT + 4(%r31)
    b,n restore
.endm

    .globl conformance_return
conformance_return:
    save_all 0
    .globl conformance_taken
conformance_taken:
    save_all 1

restore:
    ldil L%context, %r31
    ldo R%context(%r31), %r31
    ldo SAVED_STATUS(%r31), %r1
    fldw 0(%r1), %fr0
    ldo SAVED_F(%r31), %r1
    fldd,ma 8(%r1), %fr12
    fldd,ma 8(%r1), %fr13
    fldd,ma 8(%r1), %fr14
    fldd,ma 8(%r1), %fr15
    fldd,ma 8(%r1), %fr16
    fldd,ma 8(%r1), %fr17
    fldd,ma 8(%r1), %fr18
    fldd,ma 8(%r1), %fr19
    fldd,ma 8(%r1), %fr20
    fldd,ma 8(%r1), %fr21
    ldw 0(%r31), %r3
    ldw 4(%r31), %r4
    ldw 8(%r31), %r5
    ldw 12(%r31), %r6
    ldw 16(%r31), %r7
    ldw 20(%r31), %r8
    ldw 24(%r31), %r9
    ldw 28(%r31), %r10
    ldw 32(%r31), %r11
    ldw 36(%r31), %r12
    ldw 40(%r31), %r13
    ldw 44(%r31), %r14
    ldw 48(%r31), %r15
    ldw 52(%r31), %r16
    ldw 56(%r31), %r17
    ldw 60(%r31), %r18
    ldw 64(%r31), %r27
    ldw 68(%r31), %r30
    ldw 72(%r31), %r2
    bv %r0(%r2)
    nop
    .size conformance_run, .-conformance_run

    .bss
    .align 8
context:
    .block 176
    .section .note.GNU-stack, "", @progbits
