# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit SPARC; programs run under qemu-sparc64.
set(COMPAT_MODF_TRIPLET sparc64-linux-gnu)
set(COMPAT_MODF_PROCESSOR sparc64)
set(COMPAT_MODF_QEMU qemu-sparc64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
