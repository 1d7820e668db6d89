// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// conformance_run(in, out, snippet) for 64-bit IBM Z (see conformance_main.c).
// Slots, 8 bytes each: f0 to f15, r0 to r12, r14, r15, cc, fpc, exit. r13 is
// the harness's own: it holds the slots' address while they are loaded and
// stored, and no case uses it.
#define F 0
#define R 128
#define R14 232
#define R15 240
#define CC 248
#define FPC 256
#define EXIT 264

    .text
    .globl conformance_run
    .type conformance_run, @function
conformance_run:
    stmg %r6, %r15, 48(%r15)
    larl %r1, context
    std %f8, 0(%r1)
    std %f9, 8(%r1)
    std %f10, 16(%r1)
    std %f11, 24(%r1)
    std %f12, 32(%r1)
    std %f13, 40(%r1)
    std %f14, 48(%r1)
    std %f15, 56(%r1)
    stg %r15, 64(%r1)
    stg %r3, 72(%r1)
    stg %r4, 80(%r1)
    efpc %r0
    st %r0, 88(%r1)
    lgr %r13, %r2
    l %r0, FPC + 4(%r13)
    sfpc %r0
    // The condition code: spm takes it from bits 34 and 35, the program
    // mask from bits 36 to 39, which are kept as ipm gives them.
    ipm %r0
    nilh %r0, 0xcfff
    l %r1, CC + 4(%r13)
    sll %r1, 28
    or %r0, %r1
    spm %r0
    ld %f0, F + 8 * 0(%r13)
    ld %f1, F + 8 * 1(%r13)
    ld %f2, F + 8 * 2(%r13)
    ld %f3, F + 8 * 3(%r13)
    ld %f4, F + 8 * 4(%r13)
    ld %f5, F + 8 * 5(%r13)
    ld %f6, F + 8 * 6(%r13)
    ld %f7, F + 8 * 7(%r13)
    ld %f8, F + 8 * 8(%r13)
    ld %f9, F + 8 * 9(%r13)
    ld %f10, F + 8 * 10(%r13)
    ld %f11, F + 8 * 11(%r13)
    ld %f12, F + 8 * 12(%r13)
    ld %f13, F + 8 * 13(%r13)
    ld %f14, F + 8 * 14(%r13)
    ld %f15, F + 8 * 15(%r13)
    lmg %r0, %r12, R(%r13)
    lg %r14, R14(%r13)
    lg %r15, R15(%r13)
    larl %r13, context
    lg %r13, 80(%r13)
    br %r13

// Every register into the slots, then back to the caller.
.macro save_all exit
    larl %r13, context
    lg %r13, 72(%r13)
    stmg %r0, %r12, R(%r13)
    stg %r14, R14(%r13)
    stg %r15, R15(%r13)
    ipm %r0
    srl %r0, 28
    llgfr %r0, %r0
    stg %r0, CC(%r13)
    std %f0, F + 8 * 0(%r13)
    std %f1, F + 8 * 1(%r13)
    std %f2, F + 8 * 2(%r13)
    std %f3, F + 8 * 3(%r13)
    std %f4, F + 8 * 4(%r13)
    std %f5, F + 8 * 5(%r13)
    std %f6, F + 8 * 6(%r13)
    std %f7, F + 8 * 7(%r13)
    std %f8, F + 8 * 8(%r13)
    std %f9, F + 8 * 9(%r13)
    std %f10, F + 8 * 10(%r13)
    std %f11, F + 8 * 11(%r13)
    std %f12, F + 8 * 12(%r13)
    std %f13, F + 8 * 13(%r13)
    std %f14, F + 8 * 14(%r13)
    std %f15, F + 8 * 15(%r13)
    efpc %r0
    llgfr %r0, %r0
    stg %r0, FPC(%r13)
    lghi %r0, \exit
    stg %r0, EXIT(%r13)
    j restore
.endm

    .globl conformance_return
conformance_return:
    save_all 0
    .globl conformance_taken
conformance_taken:
    save_all 1

restore:
    larl %r1, context
    lg %r15, 64(%r1)
    ld %f8, 0(%r1)
    ld %f9, 8(%r1)
    ld %f10, 16(%r1)
    ld %f11, 24(%r1)
    ld %f12, 32(%r1)
    ld %f13, 40(%r1)
    ld %f14, 48(%r1)
    ld %f15, 56(%r1)
    l %r0, 88(%r1)
    sfpc %r0
    lmg %r6, %r15, 48(%r15)
    br %r14
    .size conformance_run, .-conformance_run

    .bss
    .balign 8
context:
    .skip 96
    .section .note.GNU-stack, "", @progbits
