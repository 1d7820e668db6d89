# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# 32-bit Arm with the soft-float ABI (armel), built with Clang, which targets
# ARMv4T there; otherwise as arm-linux-gnueabi.cmake.
set(COMPAT_MODF_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux-gnueabi.cmake)
# Clang makes an atomic operation on ARMv4T a call into libatomic (GCC's
# come from libgcc): the tests' threads need it. As needed, at the end of the
# link line, so that nothing else, the shared library least of all, names it.
foreach(language C CXX)
    set(CMAKE_${language}_STANDARD_LIBRARIES "-Wl,--push-state,--as-needed,-latomic,--pop-state")
endforeach()
