# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit big-endian PowerPC with a hardware FPU, the library's target; programs run under qemu-ppc.
set(COMPAT_MODF_TRIPLET powerpc-linux-gnu)
set(COMPAT_MODF_PROCESSOR powerpc)
set(COMPAT_MODF_QEMU qemu-ppc)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
