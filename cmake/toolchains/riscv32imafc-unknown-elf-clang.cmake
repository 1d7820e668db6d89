# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# The library built with Clang; otherwise as riscv32imafc-unknown-elf.cmake.
set(COMPAT_MODF_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/riscv32imafc-unknown-elf.cmake)
