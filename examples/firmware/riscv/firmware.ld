/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* Firmware for bare RISC-V: start-up code first, at the address the board
   starts at, then code and constants; .data's initial values after them,
   copied to RAM at start-up; .bss and the stack in RAM. The board's memory
   map (FLASH and RAM) comes from memory.ld, found through the linker's -L.
   Small data (.sdata, .sbss) goes with the rest: no __global_pointer$ is
   defined, so nothing is addressed through gp. */
INCLUDE memory.ld
ENTRY(_start)
SECTIONS
{
    .text : {
        KEEP(*(.text.start))
        *(.text .text.*)
        *(.rodata .rodata.* .srodata .srodata.*)
    } > FLASH
    .data : ALIGN(8) {
        __data_start = .;
        *(.data .data.* .sdata .sdata.*)
        . = ALIGN(4);
        __data_end = .;
    } > RAM AT > FLASH
    __data_load = LOADADDR(.data);
    .bss (NOLOAD) : ALIGN(8) {
        __bss_start = .;
        *(.bss .bss.* .sbss .sbss.* COMMON)
        . = ALIGN(4);
        __bss_end = .;
    } > RAM
    /DISCARD/ : { *(.eh_frame) }
    /* The psABI's stack: 16-byte aligned. */
    __stack_top = ORIGIN(RAM) + LENGTH(RAM);
    ASSERT(__stack_top % 16 == 0, "the stack must start 16-byte aligned")
}
