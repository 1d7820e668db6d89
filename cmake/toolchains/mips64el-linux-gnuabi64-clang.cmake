# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit little-endian MIPS, built with Clang; otherwise as mips64el-linux-gnuabi64.cmake.
set(COMPAT_MODF_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/mips64el-linux-gnuabi64.cmake)
