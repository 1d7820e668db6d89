# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit little-endian Arm with VFP, hard-float ABI; programs run under qemu-arm.
set(COMPAT_MODF_TRIPLET arm-linux-gnueabihf)
set(COMPAT_MODF_PROCESSOR arm)
set(COMPAT_MODF_QEMU qemu-arm)
# What the tests cannot be shown here: qemu-arm delivers no floating-point trap (nor do VFP cores without trapping).
set(COMPAT_MODF_PLATFORM_GAPS traps)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
