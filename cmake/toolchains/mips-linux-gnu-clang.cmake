# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit big-endian MIPS, built with Clang; otherwise as mips-linux-gnu.cmake.
set(COMPAT_MODF_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/mips-linux-gnu.cmake)
