/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* Firmware for Cortex-M: the vector table first in flash, then code and
   constants; .data's initial values in flash, copied to RAM at start-up;
   .bss and the stack in RAM. The board's memory map (FLASH and RAM) comes
   from memory.ld, found through the linker's -L. */
INCLUDE memory.ld
ENTRY(reset_handler)
SECTIONS
{
    .text : {
        KEEP(*(.vectors))
        *(.text .text.*)
        *(.rodata .rodata.*)
    } > FLASH
    /* The archive needs no unwind tables: nothing here unwinds. */
    /DISCARD/ : { *(.ARM.exidx* .ARM.extab* .eh_frame) }
    .data : ALIGN(4) {
        __data_start = .;
        *(.data .data.*)
        . = ALIGN(4);
        __data_end = .;
    } > RAM AT > FLASH
    __data_load = LOADADDR(.data);
    .bss (NOLOAD) : ALIGN(4) {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        . = ALIGN(4);
        __bss_end = .;
    } > RAM
    /* The AAPCS's stack: full descending, 8-byte aligned at every call. */
    __stack_top = ORIGIN(RAM) + LENGTH(RAM);
    ASSERT(__stack_top % 8 == 0, "the stack must start 8-byte aligned")
}
