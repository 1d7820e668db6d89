// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// conformance_run(in, out, snippet) for MIPS, o32 (either byte order,
// release 2 or 6) and n64 (see conformance_main.c). Slots, 8 bytes each:
// $1 to $31 but $26 and $27 (k0 and k1), $f0 to $f31, the FCSR, exit; an
// o32 register is the low word of its slot, and where the FPU runs with
// FR=0 (o32 before release 6) only the even FPRs are loaded and stored, as
// the doubles they hold with their odd neighbours. k0 holds the harness's
// context from entry to return, k1 the slots' address and the snippet's;
// no case uses them. The FCSR slot holds the rounding mode, the flags and the
// condition codes (bits 0 to 6, 23, 25 to 31), nothing else of it.
#if _MIPS_SIM == _ABI64
#define LOAD ld
#define STORE sd
#define WORD 8
#define LOW 0
#define ADDRESS(register, symbol) lui register, %highest(symbol); daddiu register, register, %higher(symbol); \
    dsll register, register, 16; daddiu register, register, %hi(symbol); dsll register, register, 16; \
    daddiu register, register, %lo(symbol)
#else
#define LOAD lw
#define STORE sw
#define WORD 4
#if __MIPSEB__
#define LOW 4
#else
#define LOW 0
#endif
#define ADDRESS(register, symbol) lui register, %hi(symbol); addiu register, register, %lo(symbol)
#endif
#if __mips_fpr == 64
#define EVERY_FPR 1
#endif
#define F (29 * 8)
#define FCSR (F + 32 * 8)
#define EXIT (FCSR + 8)
#define FCSR_MASK 0xFE80007F
// the context: ra, sp, gp, s0 to s8, $f20 to $f31, the caller's FCSR, out, the snippet
#define FSAVED (12 * 8)
#define CALLER_FCSR (FSAVED + 12 * 8)
#define OUT (CALLER_FCSR + 8)
#define SNIPPET (OUT + 8)

// Not position-independent code, as the snippets are: their jumps to the
// exits below go straight there, no stub loading $t9 on the way.
    .option pic0
    .set noreorder
    .set noat
    .text
    .globl conformance_run
    .type conformance_run, @function
    .ent conformance_run
conformance_run:
    ADDRESS($k0, context)
    STORE $ra, 0($k0)
    STORE $sp, 8($k0)
    STORE $gp, 16($k0)
    .irp n, 16, 17, 18, 19, 20, 21, 22, 23
    STORE $\n, (\n - 16 + 3) * 8($k0)
    .endr
    STORE $30, 11 * 8($k0)
    .irp n, 20, 22, 24, 26, 28, 30
    sdc1 $f\n, FSAVED + (\n - 20) * 8($k0)
    .endr
#ifdef EVERY_FPR
    .irp n, 21, 23, 25, 27, 29, 31
    sdc1 $f\n, FSAVED + (\n - 20) * 8($k0)
    .endr
#endif
    cfc1 $t0, $31
    STORE $t0, CALLER_FCSR($k0)
    STORE $a1, OUT($k0)
    STORE $a2, SNIPPET($k0)
    move $k1, $a0
    LOAD $t0, FCSR + LOW($k1)
    ctc1 $t0, $31
    .irp n, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30
    ldc1 $f\n, F + 8 * \n($k1)
    .endr
#ifdef EVERY_FPR
    .irp n, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31
    ldc1 $f\n, F + 8 * \n($k1)
    .endr
#endif
    .irp n, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25
    LOAD $\n, 8 * (\n - 1) + LOW($k1)
    .endr
    .irp n, 28, 29, 30, 31
    LOAD $\n, 8 * (\n - 3) + LOW($k1)
    .endr
    LOAD $k1, SNIPPET($k0)
    jr $k1
    nop

// Every register into the slots, then back to the caller.
.macro save_all exit
    LOAD $k1, OUT($k0)
    .irp n, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25
    STORE $\n, 8 * (\n - 1) + LOW($k1)
    .endr
    .irp n, 28, 29, 30, 31
    STORE $\n, 8 * (\n - 3) + LOW($k1)
    .endr
    .irp n, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30
    sdc1 $f\n, F + 8 * \n($k1)
    .endr
#ifdef EVERY_FPR
    .irp n, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31
    sdc1 $f\n, F + 8 * \n($k1)
    .endr
#endif
    cfc1 $t0, $31
    lui $t1, FCSR_MASK >> 16
    ori $t1, $t1, FCSR_MASK & 0xFFFF
    and $t0, $t0, $t1
    STORE $t0, FCSR + LOW($k1)
    addiu $t0, $zero, \exit
    STORE $t0, EXIT + LOW($k1)
    b restore
    nop
.endm

    .globl conformance_return
conformance_return:
    save_all 0
    .globl conformance_taken
conformance_taken:
    save_all 1

restore:
    LOAD $t0, CALLER_FCSR($k0)
    ctc1 $t0, $31
    LOAD $ra, 0($k0)
    LOAD $sp, 8($k0)
    LOAD $gp, 16($k0)
    .irp n, 16, 17, 18, 19, 20, 21, 22, 23
    LOAD $\n, (\n - 16 + 3) * 8($k0)
    .endr
    LOAD $30, 11 * 8($k0)
    .irp n, 20, 22, 24, 26, 28, 30
    ldc1 $f\n, FSAVED + (\n - 20) * 8($k0)
    .endr
#ifdef EVERY_FPR
    .irp n, 21, 23, 25, 27, 29, 31
    ldc1 $f\n, FSAVED + (\n - 20) * 8($k0)
    .endr
#endif
    jr $ra
    nop
    .end conformance_run
    .size conformance_run, .-conformance_run

    .bss
    .balign 16
context:
    .skip SNIPPET + 8
    .section .note.GNU-stack, "", @progbits
