// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// conformance_run(in, out, snippet) for RISC-V, RV64 with D and RV32 with F
// (see conformance_main.c). Slots, 8 bytes each: x1 to x30, f0 to f31, fcsr,
// exit; an RV32 register is the low word of its slot. x31 (t6) is the
// harness's own: it holds the slots' address while they are loaded and
// stored, and the snippet's address to jump to; no case uses it. The
// harness keeps the caller's ra, sp, gp, tp, s0 to s11, fs0 to fs11 and
// fcsr in its context, for a snippet may change any register.
#if __riscv_xlen == 64
#define LOAD ld
#define STORE sd
#define WORD 8
#else
#define LOAD lw
#define STORE sw
#define WORD 4
#endif
#if __riscv_flen == 64
#define FLOAD fld
#define FSTORE fsd
#else
#define FLOAD flw
#define FSTORE fsw
#endif
#define X 0
#define F 240
#define FCSR 496
#define EXIT 504
// the context: the caller's registers, then out and the snippet's address
#define SAVED 0
#define FSAVED (16 * WORD)
#define OUT (16 * WORD + 12 * 8)
#define SNIPPET (OUT + WORD)
#define CALLER_FCSR (OUT + 2 * WORD)

    .option norelax
    .text
    .globl conformance_run
    .type conformance_run, @function
conformance_run:
    lla t0, context
    STORE ra, SAVED + 0 * WORD(t0)
    STORE sp, SAVED + 1 * WORD(t0)
    STORE gp, SAVED + 2 * WORD(t0)
    STORE tp, SAVED + 3 * WORD(t0)
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11
    STORE s\n, SAVED + (4 + \n) * WORD(t0)
    FSTORE fs\n, FSAVED + 8 * \n(t0)
    .endr
    STORE a1, OUT(t0)
    STORE a2, SNIPPET(t0)
    frcsr t1
    STORE t1, CALLER_FCSR(t0)
    mv t6, a0
    LOAD t1, FCSR(t6)
    fscsr t1
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31
    FLOAD f\n, F + 8 * \n(t6)
    .endr
    .irp n, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30
    LOAD x\n, X + 8 * (\n - 1)(t6)
    .endr
    lla t6, context
    LOAD t6, SNIPPET(t6)
    jr t6

// Every register into the slots, then back to the caller.
.macro save_all exit
    lla t6, context
    LOAD t6, OUT(t6)
    .irp n, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30
    STORE x\n, X + 8 * (\n - 1)(t6)
    .endr
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31
    FSTORE f\n, F + 8 * \n(t6)
    .endr
    frcsr t0
    STORE t0, FCSR(t6)
    li t0, \exit
    STORE t0, EXIT(t6)
    j restore
.endm

    .globl conformance_return
conformance_return:
    save_all 0
    .globl conformance_taken
conformance_taken:
    save_all 1

restore:
    lla t0, context
    LOAD ra, SAVED + 0 * WORD(t0)
    LOAD sp, SAVED + 1 * WORD(t0)
    LOAD gp, SAVED + 2 * WORD(t0)
    LOAD tp, SAVED + 3 * WORD(t0)
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11
    LOAD s\n, SAVED + (4 + \n) * WORD(t0)
    FLOAD fs\n, FSAVED + 8 * \n(t0)
    .endr
    LOAD t1, CALLER_FCSR(t0)
    fscsr t1
    ret
    .size conformance_run, .-conformance_run

    .bss
    .balign 16
context:
    .skip 16 * 8 + 12 * 8 + 3 * 8
    .section .note.GNU-stack, "", %progbits
