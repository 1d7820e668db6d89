# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit x86 with x87 arithmetic, built with Clang; otherwise as i686-linux-gnu.cmake.
set(COMPAT_MODF_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/i686-linux-gnu.cmake)
