/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* Any interrupt ends the run as a failure, with a line that says which and
   where. Called by start.S's vectors. */
#include "../board.h"

#include <stdint.h>

static char interrupt_line[] = "interrupt 0x0000 at 0x00000000, SRR1 0x00000000\n";

static void put_hex(char *out, uint32_t value, int digits)
{
    while (digits--) {
        out[digits] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    }
}

void report_interrupt(uint32_t vector, uint32_t srr0, uint32_t srr1) __attribute__((noreturn));
void report_interrupt(uint32_t vector, uint32_t srr0, uint32_t srr1)
{
    put_hex(interrupt_line + 12, vector, 4);
    put_hex(interrupt_line + 22, srr0, 8);
    put_hex(interrupt_line + 39, srr1, 8);
    board_print(interrupt_line);
    board_exit(1);
}
