// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// conformance_run(in, out, snippet) for m68k with its FPU (see
// conformance_main.c). Slots, 8 bytes each, a 32-bit value in the low half:
// d0 to d7, a0 to a6, sp; fp0 to fp7 as two slots each, the register's
// 12-byte image (as fmovem.x moves it) in the first 12 bytes of the pair;
// ccr, fpcr, fpsr (its condition codes and accrued exception byte: the
// exception status and quotient bytes are no state the model keeps), m0,
// m1, m2, pushed, exit. Before the snippet runs, m0 to
// m2 are stored at the stack pointer's slot and up (24 bytes of operands
// for it to load) and pushed below it, so that rts returns where pushed
// says: the snippet begins with the stack pointer 4 below its slot. The
// harness keeps its own state at absolute addresses, so that no register is
// its own; the snippet is entered through a memory-indirect jump.
#define D 0
#define A 64
#define SP 120
#define FP 128
#define CCR 256
#define FPCR 264
#define FPSR 272
#define M 280
#define PUSHED 304
#define EXIT 312

    .text
    .globl conformance_run
    .type conformance_run, @function
conformance_run:
    movem.l %d2-%d7/%a2-%a6,saved_registers
    move.l %sp,saved_sp
    fmovem.x %fp2-%fp7,saved_fp
    fmove.l %fpcr,saved_fpcr
    move.l (8,%sp),out
    move.l (12,%sp),snippet
    move.l (4,%sp),%a0
    fmovem.x (FP + 16 * 0,%a0),%fp0
    fmovem.x (FP + 16 * 1,%a0),%fp1
    fmovem.x (FP + 16 * 2,%a0),%fp2
    fmovem.x (FP + 16 * 3,%a0),%fp3
    fmovem.x (FP + 16 * 4,%a0),%fp4
    fmovem.x (FP + 16 * 5,%a0),%fp5
    fmovem.x (FP + 16 * 6,%a0),%fp6
    fmovem.x (FP + 16 * 7,%a0),%fp7
    fmove.l (FPCR + 4,%a0),%fpcr
    fmove.l (FPSR + 4,%a0),%fpsr
    movea.l (SP + 4,%a0),%a1
    move.l (M + 0,%a0),(0,%a1)
    move.l (M + 4,%a0),(4,%a1)
    move.l (M + 8,%a0),(8,%a1)
    move.l (M + 12,%a0),(12,%a1)
    move.l (M + 16,%a0),(16,%a1)
    move.l (M + 20,%a0),(20,%a1)
    move.l (PUSHED + 4,%a0),-(%a1)
    movea.l %a1,%sp
    move.l (D + 8 * 0 + 4,%a0),%d0
    move.l (D + 8 * 1 + 4,%a0),%d1
    move.l (D + 8 * 2 + 4,%a0),%d2
    move.l (D + 8 * 3 + 4,%a0),%d3
    move.l (D + 8 * 4 + 4,%a0),%d4
    move.l (D + 8 * 5 + 4,%a0),%d5
    move.l (D + 8 * 6 + 4,%a0),%d6
    move.l (D + 8 * 7 + 4,%a0),%d7
    movea.l (A + 8 * 1 + 4,%a0),%a1
    movea.l (A + 8 * 2 + 4,%a0),%a2
    movea.l (A + 8 * 3 + 4,%a0),%a3
    movea.l (A + 8 * 4 + 4,%a0),%a4
    movea.l (A + 8 * 5 + 4,%a0),%a5
    movea.l (A + 8 * 6 + 4,%a0),%a6
    move.w (CCR + 6,%a0),%ccr
    movea.l (A + 8 * 0 + 4,%a0),%a0
    jmp ([snippet])

// Every register and the flags into the harness's own place, which exit says the snippet took.
.macro save_all exit
    move.w %ccr,exit_ccr
    movem.l %d0-%d7/%a0-%a7,exit_registers
    fmovem.x %fp0-%fp7,exit_fp
    fmove.l %fpsr,exit_fpsr
    fmove.l %fpcr,exit_fpcr
    move.l #\exit,exit_kind
    bra restore
.endm

    .globl conformance_return
conformance_return:
    save_all 0
    .globl conformance_taken
conformance_taken:
    save_all 1

// The saved state into the out slots, and back to the caller.
restore:
    andi.l #0x0f0000f8,exit_fpsr
    movea.l saved_sp,%sp
    fmove.l saved_fpcr,%fpcr
    movea.l out,%a0
    lea exit_registers,%a1
    moveq #15,%d0
1:  clr.l (%a0)+
    move.l (%a1)+,(%a0)+
    dbra %d0,1b
    lea exit_fp,%a1
    moveq #7,%d0
2:  move.l (%a1)+,(%a0)+
    move.l (%a1)+,(%a0)+
    move.l (%a1)+,(%a0)+
    clr.l (%a0)+
    dbra %d0,2b
    clr.l (%a0)+
    clr.w (%a0)+
    move.w exit_ccr,(%a0)+
    clr.l (%a0)+
    move.l exit_fpcr,(%a0)+
    clr.l (%a0)+
    move.l exit_fpsr,(%a0)+
    movea.l out,%a0
    clr.l (EXIT,%a0)
    move.l exit_kind,(EXIT + 4,%a0)
    fmovem.x saved_fp,%fp2-%fp7
    movem.l saved_registers,%d2-%d7/%a2-%a6
    rts
    .size conformance_run, .-conformance_run

    .bss
    .balign 4
saved_registers:
    .skip 44
saved_sp:
    .skip 4
saved_fp:
    .skip 72
saved_fpcr:
    .skip 4
out:
    .skip 4
snippet:
    .skip 4
exit_registers:
    .skip 64
exit_fp:
    .skip 96
exit_fpsr:
    .skip 4
exit_fpcr:
    .skip 4
exit_kind:
    .skip 4
exit_ccr:
    .skip 2
    .section .note.GNU-stack, "", @progbits
