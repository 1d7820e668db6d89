# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit little-endian PowerPC, built with Clang; otherwise as powerpc64le-linux-gnu.cmake.
set(COMPAT_MODF_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/powerpc64le-linux-gnu.cmake)
