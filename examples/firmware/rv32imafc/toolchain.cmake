# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# RV32IMAFC with the ilp32f ABI: a single-precision FPU, so no binary64
# arithmetic; a double travels in integer registers.
set(FIRMWARE_PROCESSOR riscv32)
set(FIRMWARE_PROCESSOR_FLAGS "-march=rv32imafc -mabi=ilp32f")
include(${CMAKE_CURRENT_LIST_DIR}/../riscv/toolchain.cmake)
