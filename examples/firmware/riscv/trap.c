/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* Any trap ends the run as a failure, with a line that says which and where
   (an illegal instruction, cause 2, is what a floating-point instruction
   with the FPU off or absent raises). Called by start.S's trap vector. */
#include "../board.h"

#include <stdint.h>

static char trap_line[] = "trap: mcause 0x00000000 at mepc 0x00000000\n";

static void put_hex(char *out, uint32_t value)
{
    int digits = 8;
    while (digits--) {
        out[digits] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    }
}

void report_trap(uintptr_t cause, uintptr_t pc) __attribute__((noreturn));
void report_trap(uintptr_t cause, uintptr_t pc)
{
    put_hex(trap_line + 15, (uint32_t)cause);
    put_hex(trap_line + 34, (uint32_t)pc);
    board_print(trap_line);
    board_exit(1);
}
