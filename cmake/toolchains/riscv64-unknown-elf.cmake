# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit RISC-V, RV64GC with the lp64d ABI, no operating system, with
# picolibc (see riscv-unknown-elf.cmake), in QEMU's 64-bit virt board.
set(COMPAT_MODF_PROCESSOR riscv64)
set(COMPAT_MODF_PROCESSOR_FLAGS "-march=rv64imafdc -mabi=lp64d -mcmodel=medany")
set(COMPAT_MODF_QEMU qemu-system-riscv64)
# What the tests cannot be shown here: RISC-V has no floating-point traps, it only raises flags.
set(COMPAT_MODF_PLATFORM_GAPS traps)
# The firmware example of examples/firmware that runs on this board.
set(COMPAT_MODF_FIRMWARE_EXAMPLE rv64gc)
include(${CMAKE_CURRENT_LIST_DIR}/riscv-unknown-elf.cmake)
