# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Cortex-M0: ARMv6-M, no FPU, soft-float calls.
set(FIRMWARE_PROCESSOR_FLAGS "-mcpu=cortex-m0 -mthumb -mfloat-abi=soft")
include(${CMAKE_CURRENT_LIST_DIR}/../cortex-m/toolchain.cmake)
