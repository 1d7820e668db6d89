/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* QEMU's 40p machine (a PowerPC 604): 1 MiB of ROM at 0xfff00000, where
   the processor starts; RAM from 0, of which the firmware takes 1 MiB at
   1 MiB. */
MEMORY
{
    ROM (rx) : ORIGIN = 0xfff00000, LENGTH = 1M
    RAM (rwx) : ORIGIN = 0x00100000, LENGTH = 1M
}
