// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// conformance_run(in, out, snippet) for 64-bit PowerPC, ELFv1 and ELFv2, in
// either byte order (see conformance_main.c). Slots, 8 bytes each: the two
// doublewords of each VSX register 0 to 63 (f0 and its second doubleword,
// ..., v31's two), r0 to r30, cr, xer, lr, ctr, fpscr, exit, enter. r31 is
// the harness's own: it holds the slots' address while they are loaded and
// stored, and no case uses it. A branch to a snippet can only go through the
// link or the count register, both of them the case's: so the harness enters
// a snippet through the code before it (its enter slot, snippet_N_enter),
// which sets the count register from its slot with r31 and clears r31. The
// FPSCR slot is the register's; what comes back of it is its exception and
// control bits (VX, OX, UX, ZX, XX and the enables, NI and RN), the flags
// the model has.
#define VSR 0
#define R 1024
#define CR 1272
#define XER 1280
#define LR 1288
#define CTR 1296
#define FPSCR 1304
#define EXIT 1312
#define ENTER 1320
// the context of the caller: r1, r2, r13 to r31, lr, cr, out, the FPSCR,
// f14 to f31, v20 to v31
#define C_R1 0
#define C_R2 8
#define C_R13 16
#define C_LR 168
#define C_CR 176
#define C_OUT 184
#define C_FPSCR 192
#define C_F14 200
#define C_V20 352

// The context's address, absolute: the program is linked where it runs, and
// no register but r31 is the harness's when a snippet leaves.
.macro context_address reg
    lis \reg, context@highest
    ori \reg, \reg, context@higher
    rldicr \reg, \reg, 32, 31
    oris \reg, \reg, context@h
    ori \reg, \reg, context@l
.endm

#if _CALL_ELF == 2
    .abiversion 2
    .text
    .globl conformance_run
    .type conformance_run, @function
conformance_run:
#else
    .section .opd, "aw"
    .p2align 3
    .globl conformance_run
    .type conformance_run, @function
conformance_run:
    .quad .L.conformance_run, .TOC.@tocbase, 0
    .text
.L.conformance_run:
#endif
    context_address 11
    std 1, C_R1(11)
    std 2, C_R2(11)
    std 13, C_R13 + 0(11)
    std 14, C_R13 + 8(11)
    std 15, C_R13 + 16(11)
    std 16, C_R13 + 24(11)
    std 17, C_R13 + 32(11)
    std 18, C_R13 + 40(11)
    std 19, C_R13 + 48(11)
    std 20, C_R13 + 56(11)
    std 21, C_R13 + 64(11)
    std 22, C_R13 + 72(11)
    std 23, C_R13 + 80(11)
    std 24, C_R13 + 88(11)
    std 25, C_R13 + 96(11)
    std 26, C_R13 + 104(11)
    std 27, C_R13 + 112(11)
    std 28, C_R13 + 120(11)
    std 29, C_R13 + 128(11)
    std 30, C_R13 + 136(11)
    std 31, C_R13 + 144(11)
    mflr 0
    std 0, C_LR(11)
    mfcr 0
    std 0, C_CR(11)
    std 4, C_OUT(11)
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
    li 12, C_V20 + 0
    stxvd2x 52, 11, 12
    li 12, C_V20 + 16
    stxvd2x 53, 11, 12
    li 12, C_V20 + 32
    stxvd2x 54, 11, 12
    li 12, C_V20 + 48
    stxvd2x 55, 11, 12
    li 12, C_V20 + 64
    stxvd2x 56, 11, 12
    li 12, C_V20 + 80
    stxvd2x 57, 11, 12
    li 12, C_V20 + 96
    stxvd2x 58, 11, 12
    li 12, C_V20 + 112
    stxvd2x 59, 11, 12
    li 12, C_V20 + 128
    stxvd2x 60, 11, 12
    li 12, C_V20 + 144
    stxvd2x 61, 11, 12
    li 12, C_V20 + 160
    stxvd2x 62, 11, 12
    li 12, C_V20 + 176
    stxvd2x 63, 11, 12
    mr 31, 3
    lfd 0, FPSCR(31)
    mtfsf 0xff, 0
    ld 0, CR(31)
    mtcrf 0xff, 0
    ld 0, XER(31)
    mtxer 0
    ld 0, LR(31)
    mtlr 0
    ld 0, ENTER(31)
    mtctr 0
    li 30, VSR + 0
    lxvd2x 0, 31, 30
    li 30, VSR + 16
    lxvd2x 1, 31, 30
    li 30, VSR + 32
    lxvd2x 2, 31, 30
    li 30, VSR + 48
    lxvd2x 3, 31, 30
    li 30, VSR + 64
    lxvd2x 4, 31, 30
    li 30, VSR + 80
    lxvd2x 5, 31, 30
    li 30, VSR + 96
    lxvd2x 6, 31, 30
    li 30, VSR + 112
    lxvd2x 7, 31, 30
    li 30, VSR + 128
    lxvd2x 8, 31, 30
    li 30, VSR + 144
    lxvd2x 9, 31, 30
    li 30, VSR + 160
    lxvd2x 10, 31, 30
    li 30, VSR + 176
    lxvd2x 11, 31, 30
    li 30, VSR + 192
    lxvd2x 12, 31, 30
    li 30, VSR + 208
    lxvd2x 13, 31, 30
    li 30, VSR + 224
    lxvd2x 14, 31, 30
    li 30, VSR + 240
    lxvd2x 15, 31, 30
    li 30, VSR + 256
    lxvd2x 16, 31, 30
    li 30, VSR + 272
    lxvd2x 17, 31, 30
    li 30, VSR + 288
    lxvd2x 18, 31, 30
    li 30, VSR + 304
    lxvd2x 19, 31, 30
    li 30, VSR + 320
    lxvd2x 20, 31, 30
    li 30, VSR + 336
    lxvd2x 21, 31, 30
    li 30, VSR + 352
    lxvd2x 22, 31, 30
    li 30, VSR + 368
    lxvd2x 23, 31, 30
    li 30, VSR + 384
    lxvd2x 24, 31, 30
    li 30, VSR + 400
    lxvd2x 25, 31, 30
    li 30, VSR + 416
    lxvd2x 26, 31, 30
    li 30, VSR + 432
    lxvd2x 27, 31, 30
    li 30, VSR + 448
    lxvd2x 28, 31, 30
    li 30, VSR + 464
    lxvd2x 29, 31, 30
    li 30, VSR + 480
    lxvd2x 30, 31, 30
    li 30, VSR + 496
    lxvd2x 31, 31, 30
    li 30, VSR + 512
    lxvd2x 32, 31, 30
    li 30, VSR + 528
    lxvd2x 33, 31, 30
    li 30, VSR + 544
    lxvd2x 34, 31, 30
    li 30, VSR + 560
    lxvd2x 35, 31, 30
    li 30, VSR + 576
    lxvd2x 36, 31, 30
    li 30, VSR + 592
    lxvd2x 37, 31, 30
    li 30, VSR + 608
    lxvd2x 38, 31, 30
    li 30, VSR + 624
    lxvd2x 39, 31, 30
    li 30, VSR + 640
    lxvd2x 40, 31, 30
    li 30, VSR + 656
    lxvd2x 41, 31, 30
    li 30, VSR + 672
    lxvd2x 42, 31, 30
    li 30, VSR + 688
    lxvd2x 43, 31, 30
    li 30, VSR + 704
    lxvd2x 44, 31, 30
    li 30, VSR + 720
    lxvd2x 45, 31, 30
    li 30, VSR + 736
    lxvd2x 46, 31, 30
    li 30, VSR + 752
    lxvd2x 47, 31, 30
    li 30, VSR + 768
    lxvd2x 48, 31, 30
    li 30, VSR + 784
    lxvd2x 49, 31, 30
    li 30, VSR + 800
    lxvd2x 50, 31, 30
    li 30, VSR + 816
    lxvd2x 51, 31, 30
    li 30, VSR + 832
    lxvd2x 52, 31, 30
    li 30, VSR + 848
    lxvd2x 53, 31, 30
    li 30, VSR + 864
    lxvd2x 54, 31, 30
    li 30, VSR + 880
    lxvd2x 55, 31, 30
    li 30, VSR + 896
    lxvd2x 56, 31, 30
    li 30, VSR + 912
    lxvd2x 57, 31, 30
    li 30, VSR + 928
    lxvd2x 58, 31, 30
    li 30, VSR + 944
    lxvd2x 59, 31, 30
    li 30, VSR + 960
    lxvd2x 60, 31, 30
    li 30, VSR + 976
    lxvd2x 61, 31, 30
    li 30, VSR + 992
    lxvd2x 62, 31, 30
    li 30, VSR + 1008
    lxvd2x 63, 31, 30
    ld 0, R + 0(31)
    ld 1, R + 8(31)
    ld 2, R + 16(31)
    ld 3, R + 24(31)
    ld 4, R + 32(31)
    ld 5, R + 40(31)
    ld 6, R + 48(31)
    ld 7, R + 56(31)
    ld 8, R + 64(31)
    ld 9, R + 72(31)
    ld 10, R + 80(31)
    ld 11, R + 88(31)
    ld 12, R + 96(31)
    ld 13, R + 104(31)
    ld 14, R + 112(31)
    ld 15, R + 120(31)
    ld 16, R + 128(31)
    ld 17, R + 136(31)
    ld 18, R + 144(31)
    ld 19, R + 152(31)
    ld 20, R + 160(31)
    ld 21, R + 168(31)
    ld 22, R + 176(31)
    ld 23, R + 184(31)
    ld 24, R + 192(31)
    ld 25, R + 200(31)
    ld 26, R + 208(31)
    ld 27, R + 216(31)
    ld 28, R + 224(31)
    ld 29, R + 232(31)
    ld 30, R + 240(31)
    bctr

// Every register into the slots, then back to the caller.
.macro save_all exit
    context_address 31
    ld 31, C_OUT(31)
    std 0, R + 0(31)
    std 1, R + 8(31)
    std 2, R + 16(31)
    std 3, R + 24(31)
    std 4, R + 32(31)
    std 5, R + 40(31)
    std 6, R + 48(31)
    std 7, R + 56(31)
    std 8, R + 64(31)
    std 9, R + 72(31)
    std 10, R + 80(31)
    std 11, R + 88(31)
    std 12, R + 96(31)
    std 13, R + 104(31)
    std 14, R + 112(31)
    std 15, R + 120(31)
    std 16, R + 128(31)
    std 17, R + 136(31)
    std 18, R + 144(31)
    std 19, R + 152(31)
    std 20, R + 160(31)
    std 21, R + 168(31)
    std 22, R + 176(31)
    std 23, R + 184(31)
    std 24, R + 192(31)
    std 25, R + 200(31)
    std 26, R + 208(31)
    std 27, R + 216(31)
    std 28, R + 224(31)
    std 29, R + 232(31)
    std 30, R + 240(31)
    li 30, VSR + 0
    stxvd2x 0, 31, 30
    li 30, VSR + 16
    stxvd2x 1, 31, 30
    li 30, VSR + 32
    stxvd2x 2, 31, 30
    li 30, VSR + 48
    stxvd2x 3, 31, 30
    li 30, VSR + 64
    stxvd2x 4, 31, 30
    li 30, VSR + 80
    stxvd2x 5, 31, 30
    li 30, VSR + 96
    stxvd2x 6, 31, 30
    li 30, VSR + 112
    stxvd2x 7, 31, 30
    li 30, VSR + 128
    stxvd2x 8, 31, 30
    li 30, VSR + 144
    stxvd2x 9, 31, 30
    li 30, VSR + 160
    stxvd2x 10, 31, 30
    li 30, VSR + 176
    stxvd2x 11, 31, 30
    li 30, VSR + 192
    stxvd2x 12, 31, 30
    li 30, VSR + 208
    stxvd2x 13, 31, 30
    li 30, VSR + 224
    stxvd2x 14, 31, 30
    li 30, VSR + 240
    stxvd2x 15, 31, 30
    li 30, VSR + 256
    stxvd2x 16, 31, 30
    li 30, VSR + 272
    stxvd2x 17, 31, 30
    li 30, VSR + 288
    stxvd2x 18, 31, 30
    li 30, VSR + 304
    stxvd2x 19, 31, 30
    li 30, VSR + 320
    stxvd2x 20, 31, 30
    li 30, VSR + 336
    stxvd2x 21, 31, 30
    li 30, VSR + 352
    stxvd2x 22, 31, 30
    li 30, VSR + 368
    stxvd2x 23, 31, 30
    li 30, VSR + 384
    stxvd2x 24, 31, 30
    li 30, VSR + 400
    stxvd2x 25, 31, 30
    li 30, VSR + 416
    stxvd2x 26, 31, 30
    li 30, VSR + 432
    stxvd2x 27, 31, 30
    li 30, VSR + 448
    stxvd2x 28, 31, 30
    li 30, VSR + 464
    stxvd2x 29, 31, 30
    li 30, VSR + 480
    stxvd2x 30, 31, 30
    li 30, VSR + 496
    stxvd2x 31, 31, 30
    li 30, VSR + 512
    stxvd2x 32, 31, 30
    li 30, VSR + 528
    stxvd2x 33, 31, 30
    li 30, VSR + 544
    stxvd2x 34, 31, 30
    li 30, VSR + 560
    stxvd2x 35, 31, 30
    li 30, VSR + 576
    stxvd2x 36, 31, 30
    li 30, VSR + 592
    stxvd2x 37, 31, 30
    li 30, VSR + 608
    stxvd2x 38, 31, 30
    li 30, VSR + 624
    stxvd2x 39, 31, 30
    li 30, VSR + 640
    stxvd2x 40, 31, 30
    li 30, VSR + 656
    stxvd2x 41, 31, 30
    li 30, VSR + 672
    stxvd2x 42, 31, 30
    li 30, VSR + 688
    stxvd2x 43, 31, 30
    li 30, VSR + 704
    stxvd2x 44, 31, 30
    li 30, VSR + 720
    stxvd2x 45, 31, 30
    li 30, VSR + 736
    stxvd2x 46, 31, 30
    li 30, VSR + 752
    stxvd2x 47, 31, 30
    li 30, VSR + 768
    stxvd2x 48, 31, 30
    li 30, VSR + 784
    stxvd2x 49, 31, 30
    li 30, VSR + 800
    stxvd2x 50, 31, 30
    li 30, VSR + 816
    stxvd2x 51, 31, 30
    li 30, VSR + 832
    stxvd2x 52, 31, 30
    li 30, VSR + 848
    stxvd2x 53, 31, 30
    li 30, VSR + 864
    stxvd2x 54, 31, 30
    li 30, VSR + 880
    stxvd2x 55, 31, 30
    li 30, VSR + 896
    stxvd2x 56, 31, 30
    li 30, VSR + 912
    stxvd2x 57, 31, 30
    li 30, VSR + 928
    stxvd2x 58, 31, 30
    li 30, VSR + 944
    stxvd2x 59, 31, 30
    li 30, VSR + 960
    stxvd2x 60, 31, 30
    li 30, VSR + 976
    stxvd2x 61, 31, 30
    li 30, VSR + 992
    stxvd2x 62, 31, 30
    li 30, VSR + 1008
    stxvd2x 63, 31, 30
    mfcr 0
    std 0, CR(31)
    mfxer 0
    std 0, XER(31)
    mflr 0
    std 0, LR(31)
    mfctr 0
    std 0, CTR(31)
    mffs 0
    stfd 0, FPSCR(31)
    ld 0, FPSCR(31)
    lis 30, 0x3e00
    ori 30, 30, 0x00ff
    and 0, 0, 30
    std 0, FPSCR(31)
    li 0, \exit
    std 0, EXIT(31)
    b restore
.endm

    .globl conformance_return
conformance_return:
    save_all 0
    .globl conformance_taken
conformance_taken:
    save_all 1

restore:
    context_address 11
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
    li 12, C_V20 + 0
    lxvd2x 52, 11, 12
    li 12, C_V20 + 16
    lxvd2x 53, 11, 12
    li 12, C_V20 + 32
    lxvd2x 54, 11, 12
    li 12, C_V20 + 48
    lxvd2x 55, 11, 12
    li 12, C_V20 + 64
    lxvd2x 56, 11, 12
    li 12, C_V20 + 80
    lxvd2x 57, 11, 12
    li 12, C_V20 + 96
    lxvd2x 58, 11, 12
    li 12, C_V20 + 112
    lxvd2x 59, 11, 12
    li 12, C_V20 + 128
    lxvd2x 60, 11, 12
    li 12, C_V20 + 144
    lxvd2x 61, 11, 12
    li 12, C_V20 + 160
    lxvd2x 62, 11, 12
    li 12, C_V20 + 176
    lxvd2x 63, 11, 12
    ld 0, C_CR(11)
    mtcrf 0xff, 0
    ld 0, C_LR(11)
    mtlr 0
    ld 1, C_R1(11)
    ld 2, C_R2(11)
    ld 13, C_R13 + 0(11)
    ld 14, C_R13 + 8(11)
    ld 15, C_R13 + 16(11)
    ld 16, C_R13 + 24(11)
    ld 17, C_R13 + 32(11)
    ld 18, C_R13 + 40(11)
    ld 19, C_R13 + 48(11)
    ld 20, C_R13 + 56(11)
    ld 21, C_R13 + 64(11)
    ld 22, C_R13 + 72(11)
    ld 23, C_R13 + 80(11)
    ld 24, C_R13 + 88(11)
    ld 25, C_R13 + 96(11)
    ld 26, C_R13 + 104(11)
    ld 27, C_R13 + 112(11)
    ld 28, C_R13 + 120(11)
    ld 29, C_R13 + 128(11)
    ld 30, C_R13 + 136(11)
    ld 31, C_R13 + 144(11)
    blr
#if _CALL_ELF == 2
    .size conformance_run, .-conformance_run
#else
    .size conformance_run, .-.L.conformance_run
#endif

    .bss
    .balign 16
context:
    .skip 544
    .section .note.GNU-stack, "", @progbits
