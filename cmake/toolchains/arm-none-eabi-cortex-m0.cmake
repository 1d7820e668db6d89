# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Cortex-M0: ARMv6-M, Thumb only, no FPU (soft-float ABI: a double argument
# and result travel in r0 and r1), so modf builds every result with integer
# operations; no operating system, with picolibc (see cortex-m.cmake). ctest
# runs a program in QEMU's microbit board, a Cortex-M0 with 256 KiB of flash
# at 0 and 16 KiB of RAM at 0x20000000. The same archive runs on Cortex-M0+,
# M1 and, ARMv6-M being a subset of theirs, on M3, M4 and M7.
set(COMPAT_MODF_PROCESSOR_FLAGS "-mcpu=cortex-m0 -mthumb -mfloat-abi=soft")
set(COMPAT_MODF_QEMU_BOARD microbit)
set(COMPAT_MODF_FLASH 0)
set(COMPAT_MODF_FLASH_SIZE 0x40000)
set(COMPAT_MODF_RAM 0x20000000)
set(COMPAT_MODF_RAM_SIZE 0x4000)
# What the tests cannot be shown here: no FPU, so no floating-point trap.
set(COMPAT_MODF_PLATFORM_GAPS traps)
# The firmware example of examples/firmware that runs on this board.
set(COMPAT_MODF_FIRMWARE_EXAMPLE cortex-m0)
include(${CMAKE_CURRENT_LIST_DIR}/cortex-m.cmake)
