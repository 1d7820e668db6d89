# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit PA-RISC with the legacy NaN encoding; programs run under qemu-hppa.
set(COMPAT_MODF_TRIPLET hppa-linux-gnu)
set(COMPAT_MODF_PROCESSOR hppa)
set(COMPAT_MODF_QEMU qemu-hppa)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
