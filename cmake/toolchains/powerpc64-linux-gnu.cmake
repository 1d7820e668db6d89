# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit big-endian PowerPC (ELFv1), the target's 64-bit sibling; programs run under qemu-ppc64.
set(COMPAT_MODF_TRIPLET powerpc64-linux-gnu)
set(COMPAT_MODF_PROCESSOR ppc64)
set(COMPAT_MODF_QEMU qemu-ppc64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
