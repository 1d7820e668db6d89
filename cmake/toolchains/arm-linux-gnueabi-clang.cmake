# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit Arm with the soft-float ABI (armel), built with Clang; otherwise as arm-linux-gnueabi.cmake.
set(COMPAT_MODF_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux-gnueabi.cmake)
