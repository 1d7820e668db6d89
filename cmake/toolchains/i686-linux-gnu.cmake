# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit x86 with x87 arithmetic, the i386 default; programs run natively on x86-64.
set(COMPAT_MODF_TRIPLET i686-linux-gnu)
set(COMPAT_MODF_PROCESSOR i686)
set(COMPAT_MODF_LOADER ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
