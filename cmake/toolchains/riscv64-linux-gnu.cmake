# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit little-endian RISC-V with the D extension; programs run under qemu-riscv64.
set(COMPAT_MODF_TRIPLET riscv64-linux-gnu)
set(COMPAT_MODF_PROCESSOR riscv64)
set(COMPAT_MODF_QEMU qemu-riscv64)
# What the tests cannot be shown here: RISC-V has no floating-point traps, it only raises flags.
set(COMPAT_MODF_PLATFORM_GAPS traps)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
