/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* The console and the end of the run through Arm semihosting, which QEMU
   (with -semihosting-config enable=on) and debug probes answer: bkpt 0xab
   with the operation in r0 and its argument in r1. A board with a UART of its
   own writes there instead. */
#include "../board.h"

#include <stdint.h>

#define SYS_WRITE0 0x04
#define SYS_EXIT 0x18
#define ADP_STOPPED_APPLICATION_EXIT 0x20026 /* QEMU exits with status 0 */
#define ADP_STOPPED_RUN_TIME_ERROR 0x20023   /* QEMU exits with status 1 */

static void semihosting(uint32_t operation, uint32_t argument)
{
    register uint32_t r0 __asm__("r0") = operation;
    register uint32_t r1 __asm__("r1") = argument;
    __asm__ volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
}

void board_print(const char *text) { semihosting(SYS_WRITE0, (uint32_t)text); }

void board_exit(int status)
{
    semihosting(SYS_EXIT, status == 0 ? ADP_STOPPED_APPLICATION_EXIT : ADP_STOPPED_RUN_TIME_ERROR);
    for (;;) continue;
}
