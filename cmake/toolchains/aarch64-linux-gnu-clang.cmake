# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit Arm, built with Clang; otherwise as aarch64-linux-gnu.cmake.
set(COMPAT_MODF_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)
