// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// conformance_run(in, out, snippet) for AArch64 (see conformance_main.c).
// Slots, 8 bytes each: v0 to v31 (low, high), x0 to x27, x29, x30, sp,
// nzcv, fpcr, fpsr, exit. x28 is the harness's own: it holds the slots'
// address while they are loaded and stored, and no case uses it.
#define V 0
#define X 512
#define X29 736
#define SP 752
#define NZCV 760
#define FPCR 768
#define FPSR 776
#define EXIT 784

    .text
    .globl conformance_run
    .type conformance_run, %function
conformance_run:
    adrp x9, context
    add x9, x9, :lo12:context
    stp x19, x20, [x9, #0]
    stp x21, x22, [x9, #16]
    stp x23, x24, [x9, #32]
    stp x25, x26, [x9, #48]
    stp x27, x28, [x9, #64]
    stp x29, x30, [x9, #80]
    stp d8, d9, [x9, #96]
    stp d10, d11, [x9, #112]
    stp d12, d13, [x9, #128]
    stp d14, d15, [x9, #144]
    mov x10, sp
    str x10, [x9, #160]
    str x1, [x9, #168]
    str x2, [x9, #176]
    mrs x10, fpcr
    str x10, [x9, #184]
    mov x28, x0
    ldr x10, [x28, #NZCV]
    msr nzcv, x10
    ldr x10, [x28, #FPCR]
    msr fpcr, x10
    msr fpsr, xzr
    ldr x10, [x28, #SP]
    mov sp, x10
    ldp q0, q1, [x28, #V + 16 * 0]
    ldp q2, q3, [x28, #V + 16 * 2]
    ldp q4, q5, [x28, #V + 16 * 4]
    ldp q6, q7, [x28, #V + 16 * 6]
    ldp q8, q9, [x28, #V + 16 * 8]
    ldp q10, q11, [x28, #V + 16 * 10]
    ldp q12, q13, [x28, #V + 16 * 12]
    ldp q14, q15, [x28, #V + 16 * 14]
    ldp q16, q17, [x28, #V + 16 * 16]
    ldp q18, q19, [x28, #V + 16 * 18]
    ldp q20, q21, [x28, #V + 16 * 20]
    ldp q22, q23, [x28, #V + 16 * 22]
    ldp q24, q25, [x28, #V + 16 * 24]
    ldp q26, q27, [x28, #V + 16 * 26]
    ldp q28, q29, [x28, #V + 16 * 28]
    ldp q30, q31, [x28, #V + 16 * 30]
    ldr x0, [x28, #X + 8 * 0]
    ldr x1, [x28, #X + 8 * 1]
    ldr x2, [x28, #X + 8 * 2]
    ldr x3, [x28, #X + 8 * 3]
    ldr x4, [x28, #X + 8 * 4]
    ldr x5, [x28, #X + 8 * 5]
    ldr x6, [x28, #X + 8 * 6]
    ldr x7, [x28, #X + 8 * 7]
    ldr x8, [x28, #X + 8 * 8]
    ldr x9, [x28, #X + 8 * 9]
    ldr x10, [x28, #X + 8 * 10]
    ldr x11, [x28, #X + 8 * 11]
    ldr x12, [x28, #X + 8 * 12]
    ldr x13, [x28, #X + 8 * 13]
    ldr x14, [x28, #X + 8 * 14]
    ldr x15, [x28, #X + 8 * 15]
    ldr x16, [x28, #X + 8 * 16]
    ldr x17, [x28, #X + 8 * 17]
    ldr x18, [x28, #X + 8 * 18]
    ldr x19, [x28, #X + 8 * 19]
    ldr x20, [x28, #X + 8 * 20]
    ldr x21, [x28, #X + 8 * 21]
    ldr x22, [x28, #X + 8 * 22]
    ldr x23, [x28, #X + 8 * 23]
    ldr x24, [x28, #X + 8 * 24]
    ldr x25, [x28, #X + 8 * 25]
    ldr x26, [x28, #X + 8 * 26]
    ldr x27, [x28, #X + 8 * 27]
    ldr x29, [x28, #X29]
    ldr x30, [x28, #X29 + 8]
    adrp x28, context
    add x28, x28, :lo12:context
    ldr x28, [x28, #176]
    br x28

// Every register into the slots, then back to the caller.
.macro save_all exit
    adrp x28, context
    add x28, x28, :lo12:context
    ldr x28, [x28, #168]
    stp q0, q1, [x28, #V + 16 * 0]
    stp q2, q3, [x28, #V + 16 * 2]
    stp q4, q5, [x28, #V + 16 * 4]
    stp q6, q7, [x28, #V + 16 * 6]
    stp q8, q9, [x28, #V + 16 * 8]
    stp q10, q11, [x28, #V + 16 * 10]
    stp q12, q13, [x28, #V + 16 * 12]
    stp q14, q15, [x28, #V + 16 * 14]
    stp q16, q17, [x28, #V + 16 * 16]
    stp q18, q19, [x28, #V + 16 * 18]
    stp q20, q21, [x28, #V + 16 * 20]
    stp q22, q23, [x28, #V + 16 * 22]
    stp q24, q25, [x28, #V + 16 * 24]
    stp q26, q27, [x28, #V + 16 * 26]
    stp q28, q29, [x28, #V + 16 * 28]
    stp q30, q31, [x28, #V + 16 * 30]
    str x0, [x28, #X + 8 * 0]
    str x1, [x28, #X + 8 * 1]
    str x2, [x28, #X + 8 * 2]
    str x3, [x28, #X + 8 * 3]
    str x4, [x28, #X + 8 * 4]
    str x5, [x28, #X + 8 * 5]
    str x6, [x28, #X + 8 * 6]
    str x7, [x28, #X + 8 * 7]
    str x8, [x28, #X + 8 * 8]
    str x9, [x28, #X + 8 * 9]
    str x10, [x28, #X + 8 * 10]
    str x11, [x28, #X + 8 * 11]
    str x12, [x28, #X + 8 * 12]
    str x13, [x28, #X + 8 * 13]
    str x14, [x28, #X + 8 * 14]
    str x15, [x28, #X + 8 * 15]
    str x16, [x28, #X + 8 * 16]
    str x17, [x28, #X + 8 * 17]
    str x18, [x28, #X + 8 * 18]
    str x19, [x28, #X + 8 * 19]
    str x20, [x28, #X + 8 * 20]
    str x21, [x28, #X + 8 * 21]
    str x22, [x28, #X + 8 * 22]
    str x23, [x28, #X + 8 * 23]
    str x24, [x28, #X + 8 * 24]
    str x25, [x28, #X + 8 * 25]
    str x26, [x28, #X + 8 * 26]
    str x27, [x28, #X + 8 * 27]
    str x29, [x28, #X29]
    str x30, [x28, #X29 + 8]
    mov x0, sp
    str x0, [x28, #SP]
    mrs x0, nzcv
    str x0, [x28, #NZCV]
    mrs x0, fpcr
    str x0, [x28, #FPCR]
    mrs x0, fpsr
    str x0, [x28, #FPSR]
    mov x0, #\exit
    str x0, [x28, #EXIT]
    b restore
.endm

    .globl conformance_return
conformance_return:
    save_all 0
    .globl conformance_taken
conformance_taken:
    save_all 1

restore:
    adrp x9, context
    add x9, x9, :lo12:context
    ldr x10, [x9, #160]
    mov sp, x10
    ldr x10, [x9, #184]
    msr fpcr, x10
    ldp x19, x20, [x9, #0]
    ldp x21, x22, [x9, #16]
    ldp x23, x24, [x9, #32]
    ldp x25, x26, [x9, #48]
    ldp x27, x28, [x9, #64]
    ldp x29, x30, [x9, #80]
    ldp d8, d9, [x9, #96]
    ldp d10, d11, [x9, #112]
    ldp d12, d13, [x9, #128]
    ldp d14, d15, [x9, #144]
    ret
    .size conformance_run, .-conformance_run

    .bss
    .balign 16
context:
    .skip 192
    .section .note.GNU-stack, "", %progbits
