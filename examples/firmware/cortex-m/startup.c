/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* Start-up code for Cortex-M: the vector table, and a reset handler that
   copies .data from flash, clears .bss, turns the FPU on where the firmware
   is built for one, runs main and ends the run with its status. A fault ends
   the run as a failure, with a line that says where (an instruction the
   processor does not have, such as vsub.f64 on a Cortex-M4F, is one). The
   symbols come from firmware.ld. */
#include "../board.h"

#include <stdint.h>

extern uint32_t __stack_top[];
extern uint32_t __data_load[], __data_start[], __data_end[], __bss_start[], __bss_end[];

int main(void);

void reset_handler(void) __attribute__((noreturn));
void reset_handler(void)
{
    uint32_t *from = __data_load, *to = __data_start;
    while (to < __data_end) *to++ = *from++;
    for (to = __bss_start; to < __bss_end; ++to) *to = 0;
#if defined(__ARM_FP)
    /* CPACR: full access to coprocessors 10 and 11, the FPU, before its first
       instruction; the barriers make the next instruction see it. */
    *(volatile uint32_t *)0xe000ed88 |= UINT32_C(0xf) << 20;
    __asm__ volatile("dsb\n\tisb" ::: "memory");
#endif
    board_exit(main());
}

static char fault_line[] = "fault: exception 0x00 at pc 0x00000000\n";

static void put_hex(char *out, uint32_t value, int digits)
{
    while (digits--) {
        out[digits] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    }
}

/* Called with the stack the processor pushed the faulting context on: its
   seventh word is the pc. */
void report_fault(const uint32_t *frame) __attribute__((noreturn, used));
void report_fault(const uint32_t *frame)
{
    uint32_t ipsr;
    __asm__ volatile("mrs %0, ipsr" : "=r"(ipsr));
    put_hex(fault_line + 19, ipsr & 0xff, 2);
    put_hex(fault_line + 30, frame[6], 8);
    board_print(fault_line);
#if __ARM_ARCH >= 7
    /* ARMv7-M says why in the CFSR; 0x00010000 is an undefined instruction. */
    put_hex(fault_line + 30, *(const volatile uint32_t *)0xe000ed28, 8);
    board_print("fault status (CFSR) ");
    board_print(fault_line + 28);
#endif
    board_exit(1);
}

/* Every exception but reset: which stack holds the frame is bit 2 of the
   exception's return value in lr. */
void fault_handler(void) __attribute__((naked));
void fault_handler(void)
{
    __asm__ volatile(
        "mov r0, lr\n\t"
        "movs r1, #4\n\t"
        "tst r0, r1\n\t"
        "bne 1f\n\t"
        "mrs r0, msp\n\t"
        "b report_fault\n"
        "1:\n\t"
        "mrs r0, psp\n\t"
        "b report_fault");
}

/* The initial stack pointer, then the handlers: reset, and the faults and
   system exceptions up to SysTick. */
__attribute__((section(".vectors"), used)) static void (*const vectors[16])(void) = {
    (void (*)(void))__stack_top, reset_handler, fault_handler, fault_handler,
    fault_handler,               fault_handler, fault_handler, 0,
    0,                           0,             0,             fault_handler,
    fault_handler,               0,             fault_handler, fault_handler,
};
