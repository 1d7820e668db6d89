# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Cortex-M4F with the single-precision FPv4-SP-D16 FPU, hard-float calls.
set(FIRMWARE_PROCESSOR_FLAGS "-mcpu=cortex-m4 -mfpu=fpv4-sp-d16 -mfloat-abi=hard -mthumb")
include(${CMAKE_CURRENT_LIST_DIR}/../cortex-m/toolchain.cmake)
