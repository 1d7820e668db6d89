/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* Start-up code for bare RISC-V in machine mode: the stack, .data copied
   from its load address, .bss cleared, a trap vector that reports any trap,
   the FPU turned on where the firmware is built for one (mstatus.FS); then
   main, and the end of the run with its status. gp is left alone: nothing
   here defines __global_pointer$, so the linker makes no gp-relative access,
   and the library's archive has none of its own. */
#define MSTATUS_FS_INITIAL 0x2000

    .section .text.start, "ax", @progbits
    .globl _start
_start:
    la sp, __stack_top
    la t0, __data_load
    la t1, __data_start
    la t2, __data_end
1:  bgeu t1, t2, 2f
    lw t3, 0(t0)
    sw t3, 0(t1)
    addi t0, t0, 4
    addi t1, t1, 4
    j 1b
2:  la t1, __bss_start
    la t2, __bss_end
3:  bgeu t1, t2, 4f
    sw zero, 0(t1)
    addi t1, t1, 4
    j 3b
4:
    /* After .data and .bss, which a trap's report needs. */
    .option push
    .option arch, +zicsr   /* the CSR instructions, whatever -march says */
    la t0, trap_entry
    csrw mtvec, t0
#if defined(__riscv_flen)
    li t0, MSTATUS_FS_INITIAL
    csrs mstatus, t0
    csrwi fcsr, 0          /* round to nearest, no flag raised */
#endif
    .option pop
    call main
    call board_exit

/* mtvec's base must be 4-byte aligned (direct mode). */
    .balign 4
trap_entry:
    .option push
    .option arch, +zicsr
    csrr a0, mcause
    csrr a1, mepc
    .option pop
    j report_trap
