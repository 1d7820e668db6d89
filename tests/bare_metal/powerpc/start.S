/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* Start-up and interrupt vectors of the test programs on bare 32-bit
   PowerPC (QEMU's 40p machine, a PowerPC 604). The processor starts at the
   reset vector in ROM; the program then runs from RAM with its vectors at 0.
   The program interrupt of a floating-point enabled exception is counted
   and the interrupted code resumes; every other interrupt ends the program
   as a failure. */
#define MSR_FP 0x2000
#define MSR_ME 0x1000
#define MSR_FE0 0x0800
#define MSR_FE1 0x0100
#define SRR1_FP_ENABLED_EXCEPTION 0x0010 /* upper half: bit 11 */

    .section .reset, "ax"
    .globl reset
reset:
    lis 3, start@ha
    addi 3, 3, start@l
    mtctr 3
    bctr

    .text
    .globl start
start:
    lis 1, stack_top@ha
    addi 1, 1, stack_top@l
    li 0, 0
    stwu 0, -16(1)
    /* Machine check enabled, floating point available, vectors at 0 (IP clear),
       floating-point exceptions ignored until a test enables them. */
    li 3, MSR_FP | MSR_ME
    mtmsr 3
    isync
    /* All FPSCR bits clear: round to nearest, no exception enabled. */
    lis 4, zero_word@ha
    lfd 0, zero_word@l(4)
    mtfsf 0xff, 0
    /* Clear the zero-initialised data. */
    lis 3, bss_start@ha
    addi 3, 3, bss_start@l
    lis 4, bss_end@ha
    addi 4, 4, bss_end@l
1:  cmplw 3, 4
    bge 2f
    stw 0, 0(3)
    addi 3, 3, 4
    b 1b
2:  bl main
    bl platform_exit
3:  b 3b

    .section .rodata
    .balign 8
zero_word:
    .long 0, 0

/* Vectors: each slot is 0x100 bytes. */
    .section .vectors, "ax"
    .macro unexpected vector
    .org \vector
    li 3, \vector
    b report_unexpected_interrupt
    .endm

    .org 0
    .long 0
    unexpected 0x100
    unexpected 0x200
    unexpected 0x300
    unexpected 0x400
    unexpected 0x500
    unexpected 0x600

    .org 0x700
program_interrupt:
    mtsprg 0, 3
    mtsprg 1, 4
    mtsprg 2, 5
    mfcr 3
    mtsprg 3, 3
    mfsrr1 3
    andis. 3, 3, SRR1_FP_ENABLED_EXCEPTION
    beq not_a_floating_point_trap
    /* Count the trap; on the first, keep what the watched doubleword holds. */
    lis 4, traps_counted@ha
    lwz 3, traps_counted@l(4)
    addi 3, 3, 1
    stw 3, traps_counted@l(4)
    cmpwi 3, 1
    bne 1f
    lis 4, trap_watched@ha
    lwz 4, trap_watched@l(4)
    lis 5, trap_seen@ha
    addi 5, 5, trap_seen@l
    lwz 3, 0(4)
    stw 3, 0(5)
    lwz 3, 4(4)
    stw 3, 4(5)
    /* Resume at the trapping instruction with floating-point exceptions
       ignored, so that it completes. */
1:  mfsrr1 3
    li 4, ~(MSR_FE0 | MSR_FE1)
    and 3, 3, 4
    mtsrr1 3
    mfsprg 3, 3
    mtcr 3
    mfsprg 3, 0
    mfsprg 4, 1
    mfsprg 5, 2
    rfi
not_a_floating_point_trap:
    li 3, 0x700
    b report_unexpected_interrupt

    unexpected 0x800
    unexpected 0x900
    unexpected 0xa00
    unexpected 0xb00
    unexpected 0xc00
    unexpected 0xd00
    unexpected 0xe00
    unexpected 0xf00
    unexpected 0x1000
    unexpected 0x1100
    unexpected 0x1200
    unexpected 0x1300
    unexpected 0x1400
    .org 0x1500

/* Reports the interrupt in r3 and ends the program as a failure, with the
   floating-point unit on for the C code that does it. */
report_unexpected_interrupt:
    mfsrr0 4
    mfsrr1 5
    mfmsr 6
    ori 6, 6, MSR_FP
    mtmsr 6
    isync
    b unexpected_interrupt

    .section .note.GNU-stack, "", @progbits
