# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Firmware for bare 32-bit big-endian PowerPC with Debian's powerpc-linux-gnu
# GCC and no C library: each target's toolchain.cmake sets
# FIRMWARE_PROCESSOR_FLAGS, the flags that must match the library's archive
# (none, or -msoft-float), and includes this file. Every language gets them:
# C for the firmware, C++ for the library where the firmware builds it itself
# (FetchContent), the assembler for start-up code. Nothing here is about a
# board: absolute addresses (-fno-pie, -no-pie), since firmware is linked
# where it runs, and nothing of Linux's start files or libraries.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(CMAKE_C_COMPILER powerpc-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc-linux-gnu-g++)
set(CMAKE_ASM_COMPILER powerpc-linux-gnu-gcc)
set(CMAKE_C_FLAGS_INIT "-fno-pie ${FIRMWARE_PROCESSOR_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "-fno-pie ${FIRMWARE_PROCESSOR_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${FIRMWARE_PROCESSOR_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -no-pie ${FIRMWARE_PROCESSOR_FLAGS}")
# A program cannot be linked without the firmware's start-up code.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
