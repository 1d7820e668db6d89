// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* The platform of the contract check on bare 32-bit PowerPC in QEMU's 40p
   machine: the console is the 16550 UART at I/O port 0x3f8, the program
   ends QEMU through the ib700 watchdog (success) or the pvpanic device
   (failure), and a floating-point trap is a program interrupt, which
   start.S counts. There is no C library: what the compiler may call is here. */
#include "../../contract/modf_contract.h"

#include <fenv.h>
#include <stddef.h>
#include <stdint.h>

#define IO_BASE 0x80000000u /* ISA I/O ports */
#define PCI_MEMORY_BASE 0xc0000000u
#define UART 0x3f8
#define UART_LINE_STATUS 5
#define UART_HOLDING_REGISTER_EMPTY 0x20
#define UART_TRANSMITTER_IDLE 0x40
#define WATCHDOG_START 0x443 /* ib700: a write starts the timer; 15 is no time at all */

static volatile uint8_t *io_port(uint32_t port) { return (volatile uint8_t *)(IO_BASE + port); }

void contract_print(const char *text)
{
    for (; *text; ++text) {
        if (*text == '\n') contract_print("\r");
        while (!(*io_port(UART + UART_LINE_STATUS) & UART_HOLDING_REGISTER_EMPTY)) continue;
        *io_port(UART) = (uint8_t)*text;
    }
}

/* PCI configuration registers are little-endian. */
static void write_little_endian(uint32_t address, uint32_t value)
{
    __asm__ volatile("stwbrx %0, 0, %1\n\teieio" : : "r"(value), "r"(address) : "memory");
}
static uint32_t read_little_endian(uint32_t address)
{
    uint32_t value;
    __asm__ volatile("lwbrx %0, 0, %1\n\teieio" : "=r"(value) : "r"(address) : "memory");
    return value;
}
static uint32_t pci_configuration(unsigned device, unsigned offset)
{
    write_little_endian(IO_BASE + 0xcf8, 0x80000000u | device << 11 | offset);
    return read_little_endian(IO_BASE + 0xcfc);
}
static void set_pci_configuration(unsigned device, unsigned offset, uint32_t value)
{
    write_little_endian(IO_BASE + 0xcf8, 0x80000000u | device << 11 | offset);
    write_little_endian(IO_BASE + 0xcfc, value);
}

/* QEMU's pvpanic-pci device, made to answer at a memory address, and told. */
static void report_panic(void)
{
    const uint32_t pvpanic = 0x00111b36, bar = 0x01000000;
    unsigned device;
    for (device = 0; device < 32; ++device) {
        if (pci_configuration(device, 0) != pvpanic) continue;
        set_pci_configuration(device, 0x10, bar);
        set_pci_configuration(device, 0x04, pci_configuration(device, 0x04) | 2); /* memory space on */
        *(volatile uint8_t *)(PCI_MEMORY_BASE + bar) = 1;
    }
}

/* Called by start.S with main's status. */
void platform_exit(int status) __attribute__((noreturn));
void platform_exit(int status)
{
    /* The last line out first: QEMU stops at once, with what it has not yet written. */
    while (!(*io_port(UART + UART_LINE_STATUS) & UART_TRANSMITTER_IDLE)) continue;
    if (status != 0) {
        report_panic();
        contract_print("no pvpanic device to report the failure to\n");
    } else {
        *io_port(WATCHDOG_START) = 15;
    }
    for (;;) continue;
}

void unexpected_interrupt(uint32_t vector, uint32_t srr0, uint32_t srr1) __attribute__((noreturn));
void unexpected_interrupt(uint32_t vector, uint32_t srr0, uint32_t srr1)
{
    static const char digits[] = "0123456789abcdef";
    char text[] = "unexpected interrupt 0x0000 at 0x00000000, SRR1 0x00000000\n";
    int n;
    for (n = 0; n < 4; ++n) text[23 + n] = digits[(vector >> (12 - 4 * n)) & 0xf];
    for (n = 0; n < 8; ++n) text[33 + n] = digits[(srr0 >> (28 - 4 * n)) & 0xf];
    for (n = 0; n < 8; ++n) text[50 + n] = digits[(srr1 >> (28 - 4 * n)) & 0xf];
    contract_print(text);
    platform_exit(1);
}

/* Read and written by the program interrupt in start.S. */
volatile uint32_t traps_counted;
const volatile uint64_t *volatile trap_watched;
volatile uint64_t trap_seen;

#if defined(_SOFT_FLOAT)
const char *why_traps_cannot_be_checked(void)
{
    return "built without floating-point instructions, no floating-point trap is taken";
}

unsigned traps_taken(int exceptions, void (*operation)(void), const volatile uint64_t *watched, uint64_t *seen_at_trap)
{
    (void)exceptions, (void)operation, (void)watched, (void)seen_at_trap;
    return 0;
}
#else

#define MSR_FE0 0x0800u
#define MSR_FE1 0x0100u

static uint32_t machine_state(void)
{
    uint32_t msr;
    __asm__ volatile("mfmsr %0" : "=r"(msr));
    return msr;
}
static void set_machine_state(uint32_t msr) { __asm__ volatile("mtmsr %0\n\tisync" : : "r"(msr) : "memory"); }

/* The FPSCR's enable bits VE, OE, UE, ZE, XE, in the order of the flags. */
static uint32_t enable_bits(int exceptions)
{
    return (exceptions & FE_INVALID ? 0x80u : 0) | (exceptions & FE_OVERFLOW ? 0x40u : 0) |
           (exceptions & FE_UNDERFLOW ? 0x20u : 0) | (exceptions & FE_DIVBYZERO ? 0x10u : 0) |
           (exceptions & FE_INEXACT ? 0x08u : 0);
}

const char *why_traps_cannot_be_checked(void) { return NULL; }

/* Precise mode (FE0 and FE1) with the exceptions' enable bits set. */
unsigned traps_taken(int exceptions, void (*operation)(void), const volatile uint64_t *watched, uint64_t *seen_at_trap)
{
    const uint32_t msr = machine_state();
    unsigned taken;
    feclearexcept(FE_ALL_EXCEPT);
    traps_counted = 0;
    trap_watched = watched;
    fpscr_write(fpscr_read() | enable_bits(exceptions));
    set_machine_state(msr | MSR_FE0 | MSR_FE1);
    operation();
    set_machine_state(msr);
    fpscr_write(fpscr_read() & ~0xf8u);
    feclearexcept(FE_ALL_EXCEPT);
    taken = traps_counted;
    if (taken) *seen_at_trap = trap_seen;
    return taken;
}

#endif

/* What GCC may call in any program, hosted or not. */
void *memcpy(void *to, const void *from, size_t size)
{
    unsigned char *t = to;
    const unsigned char *f = from;
    while (size--) *t++ = *f++;
    return to;
}
void *memmove(void *to, const void *from, size_t size)
{
    unsigned char *t = to;
    const unsigned char *f = from;
    if (t < f) return memcpy(to, from, size);
    while (size--) t[size] = f[size];
    return to;
}
void *memset(void *to, int byte, size_t size)
{
    unsigned char *t = to;
    while (size--) *t++ = (unsigned char)byte;
    return to;
}
int memcmp(const void *a, const void *b, size_t size)
{
    const unsigned char *x = a, *y = b;
    for (; size; --size, ++x, ++y)
        if (*x != *y) return *x < *y ? -1 : 1;
    return 0;
}
