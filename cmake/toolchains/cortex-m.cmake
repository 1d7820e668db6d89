# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# What the project's Cortex-M toolchains have in common: Debian's
# arm-none-eabi GCC with picolibc, no operating system. Each toolchain file
# sets the processor's flags, the ones firmware linking the library must
# match (COMPAT_MODF_PROCESSOR_FLAGS), and the QEMU board that ctest runs a
# program on (COMPAT_MODF_QEMU_BOARD), with that board's memory map
# (COMPAT_MODF_FLASH, COMPAT_MODF_FLASH_SIZE, COMPAT_MODF_RAM,
# COMPAT_MODF_RAM_SIZE), then includes this file. Output and exit status
# reach the host through semihosting, which QEMU writes to standard output.
set(CMAKE_SYSTEM_PROCESSOR arm)

include(${CMAKE_CURRENT_LIST_DIR}/required-tools.cmake)
compat_modf_require_tools(PACKAGES gcc-arm-none-eabi picolibc-arm-none-eabi libstdc++-arm-none-eabi-picolibc qemu-system-arm
    PROGRAMS arm-none-eabi-gcc arm-none-eabi-g++
    FILES /usr/lib/picolibc/arm-none-eabi/picolibc.specs
    EMULATOR qemu-system-arm)

set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(CMAKE_C_FLAGS_INIT "${COMPAT_MODF_PROCESSOR_FLAGS} --specs=picolibc.specs")
set(CMAKE_CXX_FLAGS_INIT "${COMPAT_MODF_PROCESSOR_FLAGS} --specs=picolibc.specs")
set(CMAKE_ASM_FLAGS_INIT "${COMPAT_MODF_PROCESSOR_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "--oslib=semihost --crt0=semihost -Wl,--defsym=__flash=${COMPAT_MODF_FLASH} \
-Wl,--defsym=__flash_size=${COMPAT_MODF_FLASH_SIZE} -Wl,--defsym=__ram=${COMPAT_MODF_RAM} \
-Wl,--defsym=__ram_size=${COMPAT_MODF_RAM_SIZE}")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-system-arm -M ${COMPAT_MODF_QEMU_BOARD} -nographic -monitor none -serial none
    -chardev stdio,id=semihosting -semihosting-config enable=on,target=native,chardev=semihosting -kernel)
include(${CMAKE_CURRENT_LIST_DIR}/bare-metal.cmake)
