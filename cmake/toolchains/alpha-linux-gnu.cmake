# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Alpha; programs run under qemu-alpha.
set(COMPAT_MODF_TRIPLET alpha-linux-gnu)
set(COMPAT_MODF_PROCESSOR alpha)
set(COMPAT_MODF_QEMU qemu-alpha)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
