# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit RISC-V, RV64GC with the lp64d ABI, no operating system: Debian's
# riscv64-unknown-elf GCC with picolibc. Debian ships no C++ headers for that
# compiler, so the library's C++ is compiled by the riscv64-linux-gnu cross
# compiler, freestanding, for the same processor and ABI; C programs are
# compiled and linked by the bare-metal one. ctest runs a program in QEMU's
# virt board (code at 0x80000000); output and exit status reach the host
# through semihosting.
set(CMAKE_SYSTEM_PROCESSOR riscv64)

# What the tests cannot be shown here: RISC-V has no floating-point traps, it only raises flags.
set(COMPAT_MODF_PLATFORM_GAPS traps)
include(${CMAKE_CURRENT_LIST_DIR}/required-tools.cmake)
compat_modf_require_tools(PACKAGES gcc-riscv64-unknown-elf picolibc-riscv64-unknown-elf g++-riscv64-linux-gnu qemu-system-misc
    PROGRAMS riscv64-unknown-elf-gcc riscv64-linux-gnu-g++
    FILES /usr/lib/picolibc/riscv64-unknown-elf/picolibc.specs
    EMULATOR qemu-system-riscv64)

set(CMAKE_C_COMPILER riscv64-unknown-elf-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(processor_flags "-march=rv64imafdc -mabi=lp64d -mcmodel=medany")
set(CMAKE_C_FLAGS_INIT "${processor_flags} --specs=picolibc.specs")
set(CMAKE_CXX_FLAGS_INIT "${processor_flags} -ffreestanding")
set(CMAKE_EXE_LINKER_FLAGS_INIT "--oslib=semihost --crt0=semihost -Wl,--defsym=__flash=0x80000000 -Wl,--defsym=__flash_size=0x400000 -Wl,--defsym=__ram=0x80400000 -Wl,--defsym=__ram_size=0x400000")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-system-riscv64 -M virt -bios none -nographic -monitor none -serial none
    -semihosting-config enable=on,target=native -kernel)
include(${CMAKE_CURRENT_LIST_DIR}/bare-metal.cmake)
