# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit little-endian MIPS (n64 ABI) with the legacy NaN encoding; programs run under qemu-mips64el
# on a MIPS64 release-2 CPU: the emulator's default CPU takes no rounding mode and clears no flag.
set(COMPAT_MODF_TRIPLET mips64el-linux-gnuabi64)
set(COMPAT_MODF_PROCESSOR mips64el)
set(COMPAT_MODF_QEMU qemu-mips64el -cpu MIPS64R2-generic)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
