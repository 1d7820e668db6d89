# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# What the project's bare-metal RISC-V toolchains have in common: Debian's
# riscv64-unknown-elf GCC (for RV32 and RV64 alike) with picolibc. Debian
# ships no C++ library for it, and the library's C++ needs none: it is
# compiled freestanding. Each toolchain file sets the processor's flags, the
# ones firmware linking the library must match
# (COMPAT_MODF_PROCESSOR_FLAGS), and the QEMU emulator that ctest runs a
# program in (COMPAT_MODF_QEMU), then includes this file. The program runs
# in QEMU's virt board (code at 0x80000000); output and exit status reach
# the host through semihosting, on standard output. A toolchain file's
# -clang variant sets COMPAT_MODF_COMPILER to clang first: Clang then
# compiles the library's C++ and assembles the prover's fixtures, and GCC
# still compiles the tests' C against picolibc and links.
set(CMAKE_SYSTEM_PROCESSOR ${COMPAT_MODF_PROCESSOR})

include(${CMAKE_CURRENT_LIST_DIR}/required-tools.cmake)
if(COMPAT_MODF_COMPILER STREQUAL "clang")
    set(clang_package clang)
    set(clang_programs clang clang++)
endif()
compat_modf_require_tools(PACKAGES gcc-riscv64-unknown-elf picolibc-riscv64-unknown-elf qemu-system-misc
    ${clang_package}
    PROGRAMS riscv64-unknown-elf-gcc riscv64-unknown-elf-g++ ${clang_programs}
    FILES /usr/lib/picolibc/riscv64-unknown-elf/picolibc.specs
    EMULATOR ${COMPAT_MODF_QEMU})

set(CMAKE_C_COMPILER riscv64-unknown-elf-gcc)
set(CMAKE_C_FLAGS_INIT "${COMPAT_MODF_PROCESSOR_FLAGS} --specs=picolibc.specs")
set(CMAKE_CXX_FLAGS_INIT "${COMPAT_MODF_PROCESSOR_FLAGS} -ffreestanding")
set(CMAKE_ASM_FLAGS_INIT "${COMPAT_MODF_PROCESSOR_FLAGS}")
if(COMPAT_MODF_COMPILER STREQUAL "clang")
    set(cxx_compiler_here clang++)
    set(CMAKE_CXX_COMPILER_TARGET ${COMPAT_MODF_PROCESSOR}-unknown-elf)
    set(CMAKE_ASM_COMPILER clang)
    set(CMAKE_ASM_COMPILER_TARGET ${COMPAT_MODF_PROCESSOR}-unknown-elf)
else()
    set(cxx_compiler_here riscv64-unknown-elf-g++)
endif()
# A C++ compiler given on the command line (another version of the same
# compiler: -DCMAKE_CXX_COMPILER=clang++-19) takes the place of the toolchain's own.
if(NOT DEFINED CACHE{CMAKE_CXX_COMPILER})
    set(CMAKE_CXX_COMPILER ${cxx_compiler_here})
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "--oslib=semihost --crt0=semihost -Wl,--defsym=__flash=0x80000000 -Wl,--defsym=__flash_size=0x400000 -Wl,--defsym=__ram=0x80400000 -Wl,--defsym=__ram_size=0x400000")

set(CMAKE_CROSSCOMPILING_EMULATOR ${COMPAT_MODF_QEMU} -M virt -bios none -nographic -monitor none -serial none
    -chardev stdio,id=semihosting -semihosting-config enable=on,target=native,chardev=semihosting -kernel)
include(${CMAKE_CURRENT_LIST_DIR}/bare-metal.cmake)
