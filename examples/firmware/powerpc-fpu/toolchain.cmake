# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit PowerPC with a classic FPU: hard-float calls (binary64 in f1), the
# generic 32-bit instruction set.
set(FIRMWARE_PROCESSOR_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/../powerpc/toolchain.cmake)
