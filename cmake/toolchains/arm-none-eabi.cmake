# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Cortex-M7 with the double-precision FPv5-D16 FPU, hard-float ABI, no
# operating system: Debian's arm-none-eabi GCC with picolibc. ctest runs a
# program in QEMU's mps2-an500 board, whose memory map the link takes (code
# at 0, data at 0x20000000); output and exit status reach the host through
# semihosting.
set(CMAKE_SYSTEM_PROCESSOR arm)

# What the tests cannot be shown here: Cortex-M has no floating-point traps, it only raises flags.
set(COMPAT_MODF_PLATFORM_GAPS traps)
include(${CMAKE_CURRENT_LIST_DIR}/required-tools.cmake)
compat_modf_require_tools(PACKAGES gcc-arm-none-eabi picolibc-arm-none-eabi libstdc++-arm-none-eabi-picolibc qemu-system-arm
    PROGRAMS arm-none-eabi-gcc arm-none-eabi-g++
    FILES /usr/lib/picolibc/arm-none-eabi/picolibc.specs
    EMULATOR qemu-system-arm)

set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(processor_flags "-mcpu=cortex-m7 -mfpu=fpv5-d16 -mfloat-abi=hard -mthumb --specs=picolibc.specs")
set(CMAKE_C_FLAGS_INIT "${processor_flags}")
set(CMAKE_CXX_FLAGS_INIT "${processor_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "--oslib=semihost --crt0=semihost -Wl,--defsym=__flash=0 -Wl,--defsym=__flash_size=0x400000 -Wl,--defsym=__ram=0x20000000 -Wl,--defsym=__ram_size=0x400000")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-system-arm -M mps2-an500 -nographic -monitor none -serial none
    -semihosting-config enable=on,target=native -kernel)
include(${CMAKE_CURRENT_LIST_DIR}/bare-metal.cmake)
