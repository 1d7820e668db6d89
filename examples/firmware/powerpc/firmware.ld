/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* Firmware for bare 32-bit PowerPC, run from ROM: the vectors at the ROM's
   base (the reset vector at 0x100 above it), then code and constants;
   .data's initial values in ROM, copied to RAM at start-up; .bss and the
   stack in RAM. Small data (.sdata, .sbss), which the firmware's own code
   may have, goes with the rest and is addressed absolutely; the library's
   archive has none. The board's memory map (ROM and RAM) comes from
   memory.ld, found through the linker's -L. */
INCLUDE memory.ld
ENTRY(start)
SECTIONS
{
    /* At the ROM's base: the reset vector is 0x100 above it. */
    .vectors ORIGIN(ROM) : { KEEP(*(.vectors)) } > ROM
    .text : {
        *(.text .text.*)
        *(.rodata .rodata.* .sdata2 .sdata2.*)
    } > ROM
    /* The linker's build ID, if it makes one, after the vectors. */
    .note.gnu.build-id : { *(.note.gnu.build-id) } > ROM
    .data : ALIGN(8) {
        __data_start = .;
        *(.data .data.* .sdata .sdata.*)
        . = ALIGN(4);
        __data_end = .;
    } > RAM AT > ROM
    __data_load = LOADADDR(.data);
    .bss (NOLOAD) : ALIGN(8) {
        __bss_start = .;
        *(.bss .bss.* .sbss .sbss.* COMMON)
        . = ALIGN(4);
        __bss_end = .;
    } > RAM
    /DISCARD/ : { *(.eh_frame .comment .note.GNU-stack) }
    __stack_top = ORIGIN(RAM) + LENGTH(RAM);
    ASSERT(__stack_top % 16 == 0, "the stack must start 16-byte aligned")
}
