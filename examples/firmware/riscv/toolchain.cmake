# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Firmware for bare RISC-V with Debian's riscv64-unknown-elf GCC (RV32 and
# RV64 alike) and no C library: each target's toolchain.cmake sets
# FIRMWARE_PROCESSOR (riscv32 or riscv64) and FIRMWARE_PROCESSOR_FLAGS, the
# flags that must match the library's archive, and includes this file. Every
# language gets them: C for the firmware, C++ for the library where the
# firmware builds it itself (FetchContent), the assembler for start-up code.
# C++ is compiled freestanding: with no C library, <stdint.h> is the
# compiler's own. Nothing here is about a board.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR ${FIRMWARE_PROCESSOR})
set(CMAKE_C_COMPILER riscv64-unknown-elf-gcc)
set(CMAKE_CXX_COMPILER riscv64-unknown-elf-g++)
set(CMAKE_ASM_COMPILER riscv64-unknown-elf-gcc)
set(CMAKE_C_FLAGS_INIT "${FIRMWARE_PROCESSOR_FLAGS} ${FIRMWARE_CODE_MODEL_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${FIRMWARE_PROCESSOR_FLAGS} ${FIRMWARE_CODE_MODEL_FLAGS} -ffreestanding")
set(CMAKE_ASM_FLAGS_INIT "${FIRMWARE_PROCESSOR_FLAGS} ${FIRMWARE_CODE_MODEL_FLAGS}")
# A program cannot be linked without the firmware's start-up code.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
