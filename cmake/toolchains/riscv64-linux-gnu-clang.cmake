# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit RISC-V, built with Clang; otherwise as riscv64-linux-gnu.cmake.
set(COMPAT_MODF_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/riscv64-linux-gnu.cmake)
