/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* The console and the end of the run through RISC-V semihosting, which QEMU
   (with -semihosting-config enable=on) and debug probes answer: ebreak
   between two marker instructions, uncompressed, on one page, with the
   operation in a0 and its argument in a1. */
#include "../board.h"

#include <stdint.h>

#define SYS_WRITE0 0x04
#define SYS_EXIT 0x18
#define ADP_STOPPED_APPLICATION_EXIT 0x20026
#define ADP_STOPPED_RUN_TIME_ERROR 0x20023

long semihosting(long operation, uintptr_t argument);
__asm__(".section .text.semihosting, \"ax\", @progbits\n"
        ".balign 16\n" /* the three instructions on one page */
        ".option push\n"
        ".option norvc\n"
        "semihosting:\n"
        "slli zero, zero, 0x1f\n"
        "ebreak\n"
        "srai zero, zero, 7\n"
        "ret\n"
        ".option pop\n");

void board_print(const char *text) { semihosting(SYS_WRITE0, (uintptr_t)text); }

void board_exit(int status)
{
    const uintptr_t reason = status == 0 ? ADP_STOPPED_APPLICATION_EXIT : ADP_STOPPED_RUN_TIME_ERROR;
#if __riscv_xlen == 64
    /* 64-bit semihosting takes the reason and the exit status in a block;
       QEMU exits with the status. */
    static uintptr_t block[2];
    block[0] = reason;
    block[1] = (uintptr_t)status;
    semihosting(SYS_EXIT, (uintptr_t)block);
#else
    /* 32-bit semihosting takes the reason alone: QEMU exits with 0 for
       success and 1 for anything else. */
    semihosting(SYS_EXIT, reason);
#endif
    for (;;) continue;
}
