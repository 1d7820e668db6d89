# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Cortex-M7 with the double-precision FPv5-D16 FPU, hard-float calls.
set(FIRMWARE_PROCESSOR_FLAGS "-mcpu=cortex-m7 -mfpu=fpv5-d16 -mfloat-abi=hard -mthumb")
include(${CMAKE_CURRENT_LIST_DIR}/../cortex-m/toolchain.cmake)
