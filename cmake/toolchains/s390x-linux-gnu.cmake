# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 64-bit big-endian IBM Z; programs run under qemu-s390x.
set(COMPAT_MODF_TRIPLET s390x-linux-gnu)
set(COMPAT_MODF_PROCESSOR s390x)
set(COMPAT_MODF_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
