# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit SPARC; programs run under qemu-sparc64.
set(COMPAT_MODF_TRIPLET sparc64-linux-gnu)
set(COMPAT_MODF_PROCESSOR sparc64)
set(COMPAT_MODF_QEMU qemu-sparc64)
# What the tests cannot be shown here: qemu-sparc64 ends the process at a floating-point trap
# instead of delivering SIGFPE.
set(COMPAT_MODF_PLATFORM_GAPS traps)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
