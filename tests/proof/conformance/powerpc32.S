// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// conformance_run(in, out, snippet) for 32-bit PowerPC (see conformance_main.c).
// Slots, 8 bytes each, a 32-bit register in the low word: f0 to f31, r0 to
// r30, cr, xer, lr, ctr, fpscr, exit, enter. r31 is the harness's own: it
// holds the slots' address while they are loaded and stored, and no case
// uses it. A branch to a snippet can only go through the link or the count
// register, both of them the case's: so the harness enters a snippet through
// the code before it (its enter slot, snippet_N_enter), which sets the count
// register from its slot with r31 and clears r31. The FPSCR slot is the
// register's word; what comes back of it is its exception and control bits
// (VX, OX, UX, ZX, XX and the enables, NI and RN), the flags the model has.
#define R 256
#define F 0
#define CR 504
#define XER 512
#define LR 520
#define CTR 528
#define FPSCR 536
#define EXIT 544
#define ENTER 552
// the context of the caller: r1, r2, r13 to r31, lr, cr, out, the FPSCR, f14 to f31
#define C_R1 0
#define C_R2 4
#define C_R13 8
#define C_LR 88
#define C_CR 92
#define C_OUT 96
#define C_FPSCR 104
#define C_F14 112

    .text
    .globl conformance_run
    .type conformance_run, @function
conformance_run:
    lis 11, context@ha
    addi 11, 11, context@l
    stw 1, C_R1(11)
    stw 2, C_R2(11)
    stmw 13, C_R13(11)
    mflr 0
    stw 0, C_LR(11)
    mfcr 0
    stw 0, C_CR(11)
    stw 4, C_OUT(11)
    mffs 0
    stfd 0, C_FPSCR(11)
    stfd 14, C_F14 + 0(11)
    stfd 15, C_F14 + 8(11)
    stfd 16, C_F14 + 16(11)
    stfd 17, C_F14 + 24(11)
    stfd 18, C_F14 + 32(11)
    stfd 19, C_F14 + 40(11)
    stfd 20, C_F14 + 48(11)
    stfd 21, C_F14 + 56(11)
    stfd 22, C_F14 + 64(11)
    stfd 23, C_F14 + 72(11)
    stfd 24, C_F14 + 80(11)
    stfd 25, C_F14 + 88(11)
    stfd 26, C_F14 + 96(11)
    stfd 27, C_F14 + 104(11)
    stfd 28, C_F14 + 112(11)
    stfd 29, C_F14 + 120(11)
    stfd 30, C_F14 + 128(11)
    stfd 31, C_F14 + 136(11)
    mr 31, 3
    lfd 0, FPSCR(31)
    mtfsf 0xff, 0
    lwz 0, CR + 4(31)
    mtcrf 0xff, 0
    lwz 0, XER + 4(31)
    mtxer 0
    lwz 0, LR + 4(31)
    mtlr 0
    lwz 0, ENTER + 4(31)
    mtctr 0
    lfd 0, F + 0(31)
    lfd 1, F + 8(31)
    lfd 2, F + 16(31)
    lfd 3, F + 24(31)
    lfd 4, F + 32(31)
    lfd 5, F + 40(31)
    lfd 6, F + 48(31)
    lfd 7, F + 56(31)
    lfd 8, F + 64(31)
    lfd 9, F + 72(31)
    lfd 10, F + 80(31)
    lfd 11, F + 88(31)
    lfd 12, F + 96(31)
    lfd 13, F + 104(31)
    lfd 14, F + 112(31)
    lfd 15, F + 120(31)
    lfd 16, F + 128(31)
    lfd 17, F + 136(31)
    lfd 18, F + 144(31)
    lfd 19, F + 152(31)
    lfd 20, F + 160(31)
    lfd 21, F + 168(31)
    lfd 22, F + 176(31)
    lfd 23, F + 184(31)
    lfd 24, F + 192(31)
    lfd 25, F + 200(31)
    lfd 26, F + 208(31)
    lfd 27, F + 216(31)
    lfd 28, F + 224(31)
    lfd 29, F + 232(31)
    lfd 30, F + 240(31)
    lfd 31, F + 248(31)
    lwz 0, R + 4(31)
    lwz 1, R + 12(31)
    lwz 2, R + 20(31)
    lwz 3, R + 28(31)
    lwz 4, R + 36(31)
    lwz 5, R + 44(31)
    lwz 6, R + 52(31)
    lwz 7, R + 60(31)
    lwz 8, R + 68(31)
    lwz 9, R + 76(31)
    lwz 10, R + 84(31)
    lwz 11, R + 92(31)
    lwz 12, R + 100(31)
    lwz 13, R + 108(31)
    lwz 14, R + 116(31)
    lwz 15, R + 124(31)
    lwz 16, R + 132(31)
    lwz 17, R + 140(31)
    lwz 18, R + 148(31)
    lwz 19, R + 156(31)
    lwz 20, R + 164(31)
    lwz 21, R + 172(31)
    lwz 22, R + 180(31)
    lwz 23, R + 188(31)
    lwz 24, R + 196(31)
    lwz 25, R + 204(31)
    lwz 26, R + 212(31)
    lwz 27, R + 220(31)
    lwz 28, R + 228(31)
    lwz 29, R + 236(31)
    lwz 30, R + 244(31)
    bctr

// Every register into the slots, then back to the caller.
.macro save_all exit
    lis 31, context@ha
    lwz 31, context@l + C_OUT(31)
    stw 0, R + 4(31)
    stw 1, R + 12(31)
    stw 2, R + 20(31)
    stw 3, R + 28(31)
    stw 4, R + 36(31)
    stw 5, R + 44(31)
    stw 6, R + 52(31)
    stw 7, R + 60(31)
    stw 8, R + 68(31)
    stw 9, R + 76(31)
    stw 10, R + 84(31)
    stw 11, R + 92(31)
    stw 12, R + 100(31)
    stw 13, R + 108(31)
    stw 14, R + 116(31)
    stw 15, R + 124(31)
    stw 16, R + 132(31)
    stw 17, R + 140(31)
    stw 18, R + 148(31)
    stw 19, R + 156(31)
    stw 20, R + 164(31)
    stw 21, R + 172(31)
    stw 22, R + 180(31)
    stw 23, R + 188(31)
    stw 24, R + 196(31)
    stw 25, R + 204(31)
    stw 26, R + 212(31)
    stw 27, R + 220(31)
    stw 28, R + 228(31)
    stw 29, R + 236(31)
    stw 30, R + 244(31)
    stfd 0, F + 0(31)
    stfd 1, F + 8(31)
    stfd 2, F + 16(31)
    stfd 3, F + 24(31)
    stfd 4, F + 32(31)
    stfd 5, F + 40(31)
    stfd 6, F + 48(31)
    stfd 7, F + 56(31)
    stfd 8, F + 64(31)
    stfd 9, F + 72(31)
    stfd 10, F + 80(31)
    stfd 11, F + 88(31)
    stfd 12, F + 96(31)
    stfd 13, F + 104(31)
    stfd 14, F + 112(31)
    stfd 15, F + 120(31)
    stfd 16, F + 128(31)
    stfd 17, F + 136(31)
    stfd 18, F + 144(31)
    stfd 19, F + 152(31)
    stfd 20, F + 160(31)
    stfd 21, F + 168(31)
    stfd 22, F + 176(31)
    stfd 23, F + 184(31)
    stfd 24, F + 192(31)
    stfd 25, F + 200(31)
    stfd 26, F + 208(31)
    stfd 27, F + 216(31)
    stfd 28, F + 224(31)
    stfd 29, F + 232(31)
    stfd 30, F + 240(31)
    stfd 31, F + 248(31)
    mfcr 0
    stw 0, CR + 4(31)
    mfxer 0
    stw 0, XER + 4(31)
    mflr 0
    stw 0, LR + 4(31)
    mfctr 0
    stw 0, CTR + 4(31)
    mffs 0
    stfd 0, FPSCR(31)
    lwz 0, FPSCR + 4(31)
    lis 30, 0x3e00
    ori 30, 30, 0x00ff
    and 0, 0, 30
    stw 0, FPSCR + 4(31)
    li 0, 0
    stw 0, FPSCR(31)
    li 0, \exit
    stw 0, EXIT + 4(31)
    b restore
.endm

    .globl conformance_return
conformance_return:
    save_all 0
    .globl conformance_taken
conformance_taken:
    save_all 1

restore:
    lis 11, context@ha
    addi 11, 11, context@l
    lfd 0, C_FPSCR(11)
    mtfsf 0xff, 0
    lfd 14, C_F14 + 0(11)
    lfd 15, C_F14 + 8(11)
    lfd 16, C_F14 + 16(11)
    lfd 17, C_F14 + 24(11)
    lfd 18, C_F14 + 32(11)
    lfd 19, C_F14 + 40(11)
    lfd 20, C_F14 + 48(11)
    lfd 21, C_F14 + 56(11)
    lfd 22, C_F14 + 64(11)
    lfd 23, C_F14 + 72(11)
    lfd 24, C_F14 + 80(11)
    lfd 25, C_F14 + 88(11)
    lfd 26, C_F14 + 96(11)
    lfd 27, C_F14 + 104(11)
    lfd 28, C_F14 + 112(11)
    lfd 29, C_F14 + 120(11)
    lfd 30, C_F14 + 128(11)
    lfd 31, C_F14 + 136(11)
    lwz 0, C_CR(11)
    mtcrf 0xff, 0
    lwz 0, C_LR(11)
    mtlr 0
    lwz 1, C_R1(11)
    lwz 2, C_R2(11)
    lmw 13, C_R13(11)
    blr
    .size conformance_run, .-conformance_run

    .bss
    .balign 8
context:
    .skip 256
    .section .note.GNU-stack, "", @progbits
