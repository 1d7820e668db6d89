# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit little-endian Arm; programs run under qemu-aarch64.
set(COMPAT_MODF_TRIPLET aarch64-linux-gnu)
set(COMPAT_MODF_PROCESSOR aarch64)
set(COMPAT_MODF_QEMU qemu-aarch64)
# What the tests cannot be shown here: qemu-aarch64 delivers no floating-point trap (nor do most AArch64 cores).
set(COMPAT_MODF_PLATFORM_GAPS traps)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
