/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* Start-up code for bare 32-bit PowerPC, run from ROM: the processor starts
   at the reset vector 0x100 above the ROM's base with MSR[IP] set, so every
   interrupt vector is here too. The stack, .data copied from ROM to RAM,
   .bss cleared, the MSR (the FPU on, MSR[FP], where the firmware is built
   for one), the FPSCR cleared; then main, and the end of the run with its
   status. Any interrupt ends the run as a failure (a floating-point
   instruction with MSR[FP] clear is the floating-point unavailable
   interrupt, 0x800). r2 and r13, which an EABI program may point at its
   small-data areas, are left alone: the library's archive uses neither. */
#define MSR_FP 0x2000
#define MSR_ME 0x1000
#define MSR_IP 0x0040

#if defined(_SOFT_FLOAT)
#define MSR_RUN (MSR_ME | MSR_IP)
#else
#define MSR_RUN (MSR_ME | MSR_IP | MSR_FP)
#endif

    .section .vectors, "ax", @progbits
    .macro unexpected vector
    .org \vector
    li 3, \vector
    b interrupt
    .endm

    .org 0x100
    b start
    unexpected 0x200
    unexpected 0x300
    unexpected 0x400
    unexpected 0x500
    unexpected 0x600
    unexpected 0x700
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

/* The vector's number in r3; the interrupted address and MSR in r4 and r5. */
interrupt:
    mfsrr0 4
    mfsrr1 5
    li 6, MSR_RUN   /* the interrupt cleared MSR[FP]; the C code may use the FPU */
    mtmsr 6
    isync
    b report_interrupt

    .text
    .globl start
start:
    /* Both ABIs' stack alignment (SVR4's 16 covers EABI's 8), with a null
       back chain to end the frames. */
    lis 1, __stack_top@ha
    addi 1, 1, __stack_top@l
    li 0, 0
    stwu 0, -16(1)
    lis 3, __data_load@ha
    addi 3, 3, __data_load@l
    lis 4, __data_start@ha
    addi 4, 4, __data_start@l
    lis 5, __data_end@ha
    addi 5, 5, __data_end@l
1:  cmplw 4, 5
    bge 2f
    lwz 6, 0(3)
    stw 6, 0(4)
    addi 3, 3, 4
    addi 4, 4, 4
    b 1b
2:  lis 4, __bss_start@ha
    addi 4, 4, __bss_start@l
    lis 5, __bss_end@ha
    addi 5, 5, __bss_end@l
3:  cmplw 4, 5
    bge 4f
    stw 0, 0(4)
    addi 4, 4, 4
    b 3b
    /* After .data and .bss, which an interrupt's report needs. */
4:
    li 3, MSR_RUN
    mtmsr 3
    isync
#if !defined(_SOFT_FLOAT)
    /* Every FPSCR bit clear: round to nearest, no flag, no trap enabled. */
    stw 0, 8(1)
    stw 0, 12(1)
    lfd 0, 8(1)
    mtfsf 0xff, 0
#endif
    bl main
    bl board_exit

    .section .note.GNU-stack, "", @progbits
