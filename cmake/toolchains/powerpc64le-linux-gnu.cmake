# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit little-endian PowerPC (ELFv2); programs run under qemu-ppc64le.
set(COMPAT_MODF_TRIPLET powerpc64le-linux-gnu)
set(COMPAT_MODF_PROCESSOR ppc64le)
set(COMPAT_MODF_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
