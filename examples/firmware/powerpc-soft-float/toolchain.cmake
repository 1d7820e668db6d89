# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit PowerPC without an FPU (or one left off): soft-float calls
# (binary64 in r3 and r4).
set(FIRMWARE_PROCESSOR_FLAGS "-msoft-float")
include(${CMAKE_CURRENT_LIST_DIR}/../powerpc/toolchain.cmake)
