/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* QEMU's virt board with -bios none: it starts at 0x80000000, the start of
   RAM; the first 4 MiB stand for flash here, the next 4 MiB for RAM. */
MEMORY
{
    FLASH (rx) : ORIGIN = 0x80000000, LENGTH = 4M
    RAM (rwx) : ORIGIN = 0x80400000, LENGTH = 4M
}
