# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# What the project's bare-metal toolchains have in common: no operating
# system, so CMake's compiler checks build a static library rather than link
# a program (which needs the machine's start-up code), and nothing is found
# on the host for the target. The toolchain file of each machine sets its
# processor, compilers, flags and emulator, then includes this file.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
