/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* QEMU's mps2-an386 board (Cortex-M4F): 4 MiB of SSRAM at 0 for code, 4 MiB at 0x20000000 for data. */
MEMORY
{
    FLASH (rx) : ORIGIN = 0x00000000, LENGTH = 4M
    RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 4M
}
