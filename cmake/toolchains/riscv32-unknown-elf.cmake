# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit RISC-V, RV32IMAC with the ilp32 ABI: no FPU, so modf builds every
# result with integer operations; no operating system, with picolibc (see
# riscv-unknown-elf.cmake), in QEMU's 32-bit virt board.
set(COMPAT_MODF_PROCESSOR riscv32)
set(COMPAT_MODF_PROCESSOR_FLAGS "-march=rv32imac -mabi=ilp32")
set(COMPAT_MODF_QEMU qemu-system-riscv32)
# What the tests cannot be shown here: no FPU, so no floating-point trap.
set(COMPAT_MODF_PLATFORM_GAPS traps)
# The firmware example of examples/firmware that runs on this board.
set(COMPAT_MODF_FIRMWARE_EXAMPLE rv32imac)
include(${CMAKE_CURRENT_LIST_DIR}/riscv-unknown-elf.cmake)
