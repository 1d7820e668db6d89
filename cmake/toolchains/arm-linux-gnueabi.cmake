# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit little-endian Arm with the soft-float ABI (Debian's armel, ARMv5TE:
# no FPU is assumed, so modf builds every result with integer operations);
# programs run under qemu-arm.
set(COMPAT_MODF_TRIPLET arm-linux-gnueabi)
set(COMPAT_MODF_PROCESSOR arm)
set(COMPAT_MODF_QEMU qemu-arm)
# What the tests cannot be shown here: the test's own binary64 arithmetic is
# software, which raises no flag and takes no trap.
set(COMPAT_MODF_PLATFORM_GAPS traps)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
