# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit big-endian PowerPC with no FPU (or one the firmware leaves off, as
# on e500 cores' SPE or the MPC8xx), soft-float ABI (-msoft-float: a double
# argument and result travel in two general registers), so modf builds
# every result with integer operations; otherwise as powerpc-eabi.cmake, in
# QEMU's 40p machine.
set(COMPAT_MODF_EXTRA_FLAGS -msoft-float)
# What the tests cannot be shown here: no floating-point arithmetic, so no trap.
set(COMPAT_MODF_PLATFORM_GAPS traps)
# The firmware example of examples/firmware that runs on this board.
set(COMPAT_MODF_FIRMWARE_EXAMPLE powerpc-soft-float)
include(${CMAKE_CURRENT_LIST_DIR}/powerpc-eabi.cmake)
