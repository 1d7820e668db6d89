# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit big-endian PowerPC, the target, built with Clang; otherwise as powerpc-linux-gnu.cmake.
set(COMPAT_MODF_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/powerpc-linux-gnu.cmake)
