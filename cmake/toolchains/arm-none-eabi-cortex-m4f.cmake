# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Cortex-M4F: the single-precision FPv4-SP-D16 FPU, hard-float ABI (a double
# argument and result travel in d0), no binary64 arithmetic, so modf builds
# every result with integer operations; no operating system, with picolibc
# (see cortex-m.cmake). ctest runs a program in QEMU's mps2-an386 board.
set(COMPAT_MODF_PROCESSOR_FLAGS "-mcpu=cortex-m4 -mfpu=fpv4-sp-d16 -mfloat-abi=hard -mthumb")
set(COMPAT_MODF_QEMU_BOARD mps2-an386)
set(COMPAT_MODF_FLASH 0)
set(COMPAT_MODF_FLASH_SIZE 0x400000)
set(COMPAT_MODF_RAM 0x20000000)
set(COMPAT_MODF_RAM_SIZE 0x400000)
# What the tests cannot be shown here: Cortex-M has no floating-point traps.
set(COMPAT_MODF_PLATFORM_GAPS traps)
# The firmware example of examples/firmware that runs on this board.
set(COMPAT_MODF_FIRMWARE_EXAMPLE cortex-m4f)
include(${CMAKE_CURRENT_LIST_DIR}/cortex-m.cmake)
