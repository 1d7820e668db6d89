// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// conformance_run(in, out, snippet) for 32-bit Arm (see conformance_main.c),
// in A32; a snippet in A32 or Thumb. Slots, 8 bytes each, the low word used
// for a core register: r0 to r12, sp, lr, apsr, fpscr, d0 to d31, exit.
// Every core register is the snippet's: the harness loads them all at once
// with the snippet's address (ldm of r0 to r15), and on the way out keeps r0
// in the user read/write thread register while it takes the slots' address.
#define SP 104
#define LR 112
#define FLAGS 120
#define FP_STATUS 128
#define D 136
#define EXIT 392

    .syntax unified
    .arch armv7-a
    .fpu neon-vfpv4
    .arm
    .text
    .globl conformance_run
    .type conformance_run, %function
conformance_run:
    push {r4-r11, lr}
    vpush {d8-d15}
    movw r12, #:lower16:context
    movt r12, #:upper16:context
    str sp, [r12, #0]
    str r1, [r12, #4]
    vmrs r4, fpscr
    str r4, [r12, #8]
    // r0 to r12, sp and lr from their slots' low words, then the snippet's address
    movw r3, #:lower16:staging
    movt r3, #:upper16:staging
    mov r4, #0
1:  ldr r5, [r0, r4, lsl #3]
    str r5, [r3, r4, lsl #2]
    add r4, r4, #1
    cmp r4, #15
    blt 1b
    str r2, [r3, #60]
    add r4, r0, #D
    vldmia r4!, {d0-d15}
    vldmia r4, {d16-d31}
    ldr r4, [r0, #FP_STATUS]
    vmsr fpscr, r4
    ldr r4, [r0, #FLAGS]
    msr APSR_nzcvq, r4
    ldm r3, {r0-r12, sp, lr, pc}

// Every register into the slots, then back to the caller.
.macro save_all exit
    mcr p15, 0, r0, c13, c0, 2
    movw r0, #:lower16:context
    movt r0, #:upper16:context
    ldr r0, [r0, #4]
    str r1, [r0, #8 * 1]
    str r2, [r0, #8 * 2]
    str r3, [r0, #8 * 3]
    str r4, [r0, #8 * 4]
    str r5, [r0, #8 * 5]
    str r6, [r0, #8 * 6]
    str r7, [r0, #8 * 7]
    str r8, [r0, #8 * 8]
    str r9, [r0, #8 * 9]
    str r10, [r0, #8 * 10]
    str r11, [r0, #8 * 11]
    str r12, [r0, #8 * 12]
    str sp, [r0, #SP]
    str lr, [r0, #LR]
    mrc p15, 0, r1, c13, c0, 2
    str r1, [r0, #0]
    mrs r1, APSR
    and r1, r1, #0xf8000000
    str r1, [r0, #FLAGS]
    vmrs r1, fpscr
    str r1, [r0, #FP_STATUS]
    add r1, r0, #D
    vstmia r1!, {d0-d15}
    vstmia r1, {d16-d31}
    mov r1, #\exit
    str r1, [r0, #EXIT]
    b restore
.endm

    .globl conformance_return
    .type conformance_return, %function
conformance_return:
    save_all 0
    .globl conformance_taken
    .type conformance_taken, %function
conformance_taken:
    save_all 1

restore:
    movw r12, #:lower16:context
    movt r12, #:upper16:context
    ldr sp, [r12, #0]
    ldr r4, [r12, #8]
    vmsr fpscr, r4
    mov r4, #0
    mcr p15, 0, r4, c13, c0, 2
    vpop {d8-d15}
    pop {r4-r11, pc}
    .size conformance_run, .-conformance_run

    .bss
    .balign 8
context:
    .skip 16
staging:
    .skip 64
    .section .note.GNU-stack, "", %progbits
