# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit SPARC, built with Clang; otherwise as sparc64-linux-gnu.cmake.
set(COMPAT_MODF_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/sparc64-linux-gnu.cmake)
