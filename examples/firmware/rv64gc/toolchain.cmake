# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# RV64GC with the lp64d ABI (binary64 in the FPU's registers).
set(FIRMWARE_PROCESSOR riscv64)
set(FIRMWARE_PROCESSOR_FLAGS "-march=rv64imafdc -mabi=lp64d")
# The firmware's own choice, not the archive's (which addresses no data):
# code at 0x80000000 is beyond medlow's reach on RV64.
set(FIRMWARE_CODE_MODEL_FLAGS "-mcmodel=medany")
include(${CMAKE_CURRENT_LIST_DIR}/../riscv/toolchain.cmake)
