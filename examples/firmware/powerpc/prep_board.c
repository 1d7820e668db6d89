/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* The console and the end of the run on QEMU's 40p machine (PReP): the
   console is the 16550 UART at ISA I/O port 0x3f8; success starts the ib700
   watchdog with no time to run (-action watchdog=poweroff: QEMU exits with
   status 0), failure tells the pvpanic-pci device (-action
   panic=exit-failure: status 1). A board of one's own writes to its own
   UART and resets or halts instead. */
#include "../board.h"

#include <stdint.h>

#define ISA_IO 0x80000000u /* ISA and PCI I/O ports */
#define PCI_MEMORY 0xc0000000u
#define UART 0x3f8
#define UART_LINE_STATUS (UART + 5)
#define UART_READY_TO_SEND 0x20
#define UART_ALL_SENT 0x40
#define IB700_START 0x443 /* a write starts the watchdog; 15 is no time at all */
#define PCI_ADDRESS 0xcf8
#define PCI_DATA 0xcfc
#define PVPANIC_PCI_ID 0x00111b36u
#define PVPANIC_BAR 0x01000000u

static volatile uint8_t *port(uint32_t number) { return (volatile uint8_t *)(ISA_IO + number); }

static void put_char(char c)
{
    while (!(*port(UART_LINE_STATUS) & UART_READY_TO_SEND)) continue;
    *port(UART) = (uint8_t)c;
}

void board_print(const char *text)
{
    for (; *text; ++text) {
        if (*text == '\n') put_char('\r');
        put_char(*text);
    }
}

/* PCI configuration space is little-endian: byte-reversed loads and stores. */
static void pci_write(unsigned device, unsigned offset, uint32_t value)
{
    __asm__ volatile("stwbrx %0, 0, %1\n\teieio" : : "r"(0x80000000u | device << 11 | offset), "r"(ISA_IO + PCI_ADDRESS) : "memory");
    __asm__ volatile("stwbrx %0, 0, %1\n\teieio" : : "r"(value), "r"(ISA_IO + PCI_DATA) : "memory");
}
static uint32_t pci_read(unsigned device, unsigned offset)
{
    uint32_t value;
    __asm__ volatile("stwbrx %0, 0, %1\n\teieio" : : "r"(0x80000000u | device << 11 | offset), "r"(ISA_IO + PCI_ADDRESS) : "memory");
    __asm__ volatile("lwbrx %0, 0, %1\n\teieio" : "=r"(value) : "r"(ISA_IO + PCI_DATA) : "memory");
    return value;
}

void board_exit(int status)
{
    unsigned device;
    /* QEMU stops at once: let the UART send the last line first. */
    while (!(*port(UART_LINE_STATUS) & UART_ALL_SENT)) continue;
    if (status == 0) {
        *port(IB700_START) = 15;
    } else {
        for (device = 0; device < 32; ++device) {
            if (pci_read(device, 0) != PVPANIC_PCI_ID) continue;
            pci_write(device, 0x10, PVPANIC_BAR);
            pci_write(device, 0x04, pci_read(device, 0x04) | 2); /* memory space on */
            *(volatile uint8_t *)(PCI_MEMORY + PVPANIC_BAR) = 1;  /* panicked */
        }
    }
    for (;;) continue;
}
