# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# RV32IMAC with the ilp32 ABI: no FPU, binary64 in integer registers.
set(FIRMWARE_PROCESSOR riscv32)
set(FIRMWARE_PROCESSOR_FLAGS "-march=rv32imac -mabi=ilp32")
include(${CMAKE_CURRENT_LIST_DIR}/../riscv/toolchain.cmake)
