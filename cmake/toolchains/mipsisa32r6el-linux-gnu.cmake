# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit little-endian MIPS release 6, IEEE 754-2008 NaN encoding; programs run under qemu-mipsel
# on a release-6 CPU.
set(COMPAT_MODF_TRIPLET mipsisa32r6el-linux-gnu)
set(COMPAT_MODF_PROCESSOR mipsisa32r6el)
set(COMPAT_MODF_QEMU qemu-mipsel -cpu mips32r6-generic)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
