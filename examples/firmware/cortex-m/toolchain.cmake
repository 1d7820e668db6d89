# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Firmware for Cortex-M with Debian's arm-none-eabi GCC and no C library:
# each target's toolchain.cmake sets FIRMWARE_PROCESSOR_FLAGS, the flags that
# must match the library's archive, and includes this file. Every language
# gets them: C for the firmware, C++ for the library where the firmware
# builds it itself (FetchContent), the assembler for start-up code. Nothing
# here is about a board.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(CMAKE_ASM_COMPILER arm-none-eabi-gcc)
set(CMAKE_C_FLAGS_INIT "${FIRMWARE_PROCESSOR_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${FIRMWARE_PROCESSOR_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${FIRMWARE_PROCESSOR_FLAGS}")
# A program cannot be linked without the firmware's start-up code.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
