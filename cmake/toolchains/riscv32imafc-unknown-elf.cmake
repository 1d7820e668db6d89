# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit RISC-V, RV32IMAFC with the ilp32f ABI: a single-precision FPU, so no
# binary64 arithmetic, and modf builds every result with integer operations,
# a double travelling in integer registers; no operating system, with
# picolibc (see riscv-unknown-elf.cmake), in QEMU's 32-bit virt board.
set(COMPAT_MODF_PROCESSOR riscv32)
set(COMPAT_MODF_PROCESSOR_FLAGS "-march=rv32imafc -mabi=ilp32f")
set(COMPAT_MODF_QEMU qemu-system-riscv32)
# What the tests cannot be shown here: RISC-V has no floating-point traps, it only raises flags.
set(COMPAT_MODF_PLATFORM_GAPS traps)
# The firmware example of examples/firmware that runs on this board.
set(COMPAT_MODF_FIRMWARE_EXAMPLE rv32imafc)
include(${CMAKE_CURRENT_LIST_DIR}/riscv-unknown-elf.cmake)
