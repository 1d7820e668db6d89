# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit big-endian MIPS with the legacy NaN encoding; programs run under qemu-mips.
set(COMPAT_MODF_TRIPLET mips-linux-gnu)
set(COMPAT_MODF_PROCESSOR mips)
set(COMPAT_MODF_QEMU qemu-mips)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
