# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit Arm with VFP, built with Clang; otherwise as arm-linux-gnueabihf.cmake.
set(COMPAT_MODF_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux-gnueabihf.cmake)
