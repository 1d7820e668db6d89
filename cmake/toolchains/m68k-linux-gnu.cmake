# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Motorola 68k with a 68881-style FPU: extended-precision registers, doubles passed in memory;
# programs run under qemu-m68k.
set(COMPAT_MODF_TRIPLET m68k-linux-gnu)
set(COMPAT_MODF_PROCESSOR m68k)
set(COMPAT_MODF_QEMU qemu-m68k)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
