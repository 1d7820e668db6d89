# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Motorola 68k with a 68881-style FPU: extended-precision registers, doubles passed in memory;
# programs run under qemu-m68k.
set(COMPAT_MODF_TRIPLET m68k-linux-gnu)
set(COMPAT_MODF_PROCESSOR m68k)
set(COMPAT_MODF_QEMU qemu-m68k)
# What the tests cannot be shown here: qemu-m68k delivers no floating-point trap, raises no invalid
# for an operation on a signaling NaN, does not keep the flags that feraiseexcept raises, and does not
# keep the floating-point registers of code that a signal handler interrupts.
set(COMPAT_MODF_PLATFORM_GAPS traps invalid-raised raised-flags-kept signal-handler)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
