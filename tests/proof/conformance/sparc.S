// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// conformance_run(in, out, snippet) for 64-bit SPARC (see conformance_main.c).
// Slots, 8 bytes each: %g1 to %g7; the snippet's window's outs, locals and
// ins; the locals and ins of the window above it, which a restore or return
// of the snippet enters; %d0 to %d62; the CCR; the FSR; the restores the
// harness made back to its own window after the snippet; exit. In the out
// slots the registers are those of the window the snippet left in, and the
// FSR is its rounding mode, fcc0 to fcc3 and accrued flags alone.
//
// The harness runs in a window of its own (C), flushes every window above it
// to the stack (so that no save below spills one), and opens two: H, whose
// locals and ins the snippet reaches only by a restore, and the snippet's S,
// whose ins are H's outs. Every register is loaded from the slots, the last
// of them in a window below S, left for S by return, which jumps to the
// snippet. At an exit it stores the registers of the window the snippet
// left in (through a window below it, whose locals are free), then restores
// until it finds its own window by its frame pointer, counting the restores.
#define G(n) (((n) - 1) * 8)
#define O(n) ((7 + (n)) * 8)
#define L(n) ((15 + (n)) * 8)
#define I(n) ((23 + (n)) * 8)
#define HL(n) ((31 + (n)) * 8)
#define HI(n) ((39 + (n)) * 8)
#define D(n) ((47 + (n) / 2) * 8)
#define CCR (79 * 8)
#define FSR (80 * 8)
#define RESTORES (81 * 8)
#define EXIT (82 * 8)
// the FSR's rounding mode, fcc0 to fcc3 and accrued flags
#define FSR_MASK 0x3FC0000FE0
// the context: C's %fp (its caller's %sp: C's outs are H's ins, loaded from the slots), out, the caller's %g2, %g3, %g6, %g7 and FSR
#define CFP 0
#define OUT 8
#define CALLER_G 16
#define CALLER_FSR 48

// The harness and the cases use every global register (the module assembles them with
// -undeclared-regs): no .register, which would mark %g7, the thread's, as scratch in the program.
    .text
    .globl conformance_run
    .type conformance_run, @function
    .align 4
conformance_run:
    save %sp, -192, %sp
    flushw
    setx context, %l1, %l0
    stx %fp, [%l0 + CFP]
    stx %i1, [%l0 + OUT]
    stx %g2, [%l0 + CALLER_G]
    stx %g3, [%l0 + CALLER_G + 8]
    stx %g6, [%l0 + CALLER_G + 16]
    stx %g7, [%l0 + CALLER_G + 24]
    stx %fsr, [%l0 + CALLER_FSR]
    mov %i0, %g1
    mov %i2, %g2
    save %sp, -192, %sp  // H
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7
    ldx [%g1 + HL(\n)], %l\n
    ldx [%g1 + HI(\n)], %i\n
    ldx [%g1 + I(\n)], %o\n
    .endr
    save %g0, %g0, %g0  // S
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7
    ldx [%g1 + L(\n)], %l\n
    .endr
    save %g0, %g0, %g0  // below S: its ins are S's outs
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7
    ldx [%g1 + O(\n)], %i\n
    .endr
    mov %g2, %l0
    .irp n, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62
    ldd [%g1 + D(\n)], %f\n
    .endr
    ldx [%g1 + CCR], %l1
    wr %l1, 0, %ccr
    ldx [%g1 + FSR], %fsr
    .irp n, 2, 3, 4, 5, 6, 7
    ldx [%g1 + G(\n)], %g\n
    .endr
    ldx [%g1 + G(1)], %g1
    return %l0  // into S, to the snippet
     nop

.macro save_all exit
    save %g0, %g0, %g0  // below the snippet's window: its ins are that window's outs
    setx context, %l1, %l0
    ldx [%l0 + OUT], %l2
    .irp n, 1, 2, 3, 4, 5, 6, 7
    stx %g\n, [%l2 + G(\n)]
    .endr
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7
    stx %i\n, [%l2 + O(\n)]
    .endr
    rd %ccr, %l3
    stx %l3, [%l2 + CCR]
    stx %fsr, [%l2 + FSR]
    ldx [%l2 + FSR], %l3
    setx FSR_MASK, %l5, %l4
    and %l3, %l4, %l3
    stx %l3, [%l2 + FSR]
    .irp n, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62
    std %f\n, [%l2 + D(\n)]
    .endr
    mov \exit, %l3
    stx %l3, [%l2 + EXIT]
    mov %l2, %g1
    ldx [%l0 + CFP], %g3
    restore  // the snippet's window
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7
    stx %l\n, [%g1 + L(\n)]
    stx %i\n, [%g1 + I(\n)]
    .endr
    ba,a %xcc, find_the_harness_window
.endm

    .globl conformance_return
conformance_return:
    save_all 0
    .globl conformance_taken
conformance_taken:
    save_all 1

find_the_harness_window:
    mov 0, %g4
1:  restore
    cmp %fp, %g3
    bne %xcc, 1b
     add %g4, 1, %g4
    stx %g4, [%g1 + RESTORES]
    setx context, %l1, %l0
    ldx [%l0 + CALLER_G], %g2
    ldx [%l0 + CALLER_G + 8], %g3
    ldx [%l0 + CALLER_G + 16], %g6
    ldx [%l0 + CALLER_G + 24], %g7
    ldx [%l0 + CALLER_FSR], %fsr
    ret
     restore
    .size conformance_run, .-conformance_run

    .bss
    .align 8
context:
    .skip CALLER_FSR + 8
    .section .note.GNU-stack, "", @progbits
