/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* QEMU's microbit board (the nRF51's Cortex-M0): 256 KiB of flash at 0, 16 KiB of RAM at 0x20000000. */
MEMORY
{
    FLASH (rx) : ORIGIN = 0x00000000, LENGTH = 256K
    RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 16K
}
