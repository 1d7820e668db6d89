# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Cortex-M7 with the double-precision FPv5-D16 FPU, hard-float ABI, no
# operating system, with picolibc (see cortex-m.cmake). ctest runs a program
# in QEMU's mps2-an500 board (code at 0, data at 0x20000000).
set(COMPAT_MODF_PROCESSOR_FLAGS "-mcpu=cortex-m7 -mfpu=fpv5-d16 -mfloat-abi=hard -mthumb")
set(COMPAT_MODF_QEMU_BOARD mps2-an500)
set(COMPAT_MODF_FLASH 0)
set(COMPAT_MODF_FLASH_SIZE 0x400000)
set(COMPAT_MODF_RAM 0x20000000)
set(COMPAT_MODF_RAM_SIZE 0x400000)
# What the tests cannot be shown here: Cortex-M has no floating-point traps, it only raises flags.
set(COMPAT_MODF_PLATFORM_GAPS traps)
# The firmware example of examples/firmware that runs on this board.
set(COMPAT_MODF_FIRMWARE_EXAMPLE cortex-m7)
include(${CMAKE_CURRENT_LIST_DIR}/cortex-m.cmake)
