/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* The test programs on bare 32-bit PowerPC: vectors at 0, the program above
   them in RAM, and the reset stub at the reset vector in ROM. */
ENTRY(reset)
SECTIONS
{
    .vectors 0 : { KEEP(*(.vectors)) }
    .text 0x10000 : { *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.* .sdata .sdata.*) }
    .bss (NOLOAD) : {
        bss_start = .;
        *(.bss .bss.* .sbss .sbss.* COMMON)
        . = ALIGN(4);
        bss_end = .;
    }
    . = ALIGN(16) + 0x20000;
    stack_top = .;
    .reset 0xfff00100 : { KEEP(*(.reset)) }
    /DISCARD/ : { *(.comment .eh_frame .note.GNU-stack) }
}
