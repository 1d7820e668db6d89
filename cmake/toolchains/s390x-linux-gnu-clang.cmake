# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit IBM Z, built with Clang; otherwise as s390x-linux-gnu.cmake.
set(COMPAT_MODF_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/s390x-linux-gnu.cmake)
