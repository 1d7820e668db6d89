# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit big-endian PowerPC with a classic FPU and no operating system, as in
# firmware and RTOS images. Debian's powerpc-linux-gnu cross compiler builds
# the library's code for the generic 32-bit PowerPC, as it does for Linux;
# there is no C library, so a program brings its start-up code and links with
# nothing but libgcc. ctest runs a program as the firmware of QEMU's 40p
# machine (a PowerPC 604): it starts at the reset vector 0xfff00100, writes to
# the 16550 UART at I/O port 0x3f8, and ends QEMU with status 0 through the
# ib700 watchdog or with status 1 through the pvpanic device (see
# tests/bare_metal/powerpc).
set(CMAKE_SYSTEM_PROCESSOR powerpc)
# The firmware example of examples/firmware that runs on this board.
if(NOT DEFINED COMPAT_MODF_FIRMWARE_EXAMPLE)
    set(COMPAT_MODF_FIRMWARE_EXAMPLE powerpc-fpu)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/required-tools.cmake)
compat_modf_require_tools(PACKAGES g++-powerpc-linux-gnu qemu-system-ppc
    PROGRAMS powerpc-linux-gnu-gcc powerpc-linux-gnu-g++
    EMULATOR qemu-system-ppc)

set(CMAKE_C_COMPILER powerpc-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc-linux-gnu-g++)
# Absolute addresses: firmware is linked where it runs.
set(CMAKE_C_FLAGS_INIT "-fno-pie ${COMPAT_MODF_EXTRA_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "-fno-pie ${COMPAT_MODF_EXTRA_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${COMPAT_MODF_EXTRA_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static -no-pie ${COMPAT_MODF_EXTRA_FLAGS}")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-system-ppc -M 40p -nographic -monitor none -serial stdio
    -device ib700 -action watchdog=poweroff -device pvpanic-pci -action panic=exit-failure -bios)
include(${CMAKE_CURRENT_LIST_DIR}/bare-metal.cmake)
