# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit little-endian MIPS with the legacy NaN encoding; programs run under qemu-mipsel.
set(COMPAT_MODF_TRIPLET mipsel-linux-gnu)
set(COMPAT_MODF_PROCESSOR mipsel)
set(COMPAT_MODF_QEMU qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
