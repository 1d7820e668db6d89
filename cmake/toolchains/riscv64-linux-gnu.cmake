# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit little-endian RISC-V with the D extension; programs run under qemu-riscv64.
set(COMPAT_MODF_TRIPLET riscv64-linux-gnu)
set(COMPAT_MODF_PROCESSOR riscv64)
set(COMPAT_MODF_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
