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

# The processor's flags are the toolchain's *_FLAGS_INIT, which CMake takes
# only where the user gives no CMAKE_<LANG>_FLAGS: a user's -DCMAKE_CXX_FLAGS
# would replace them, and the library would be built for the compiler's
# default processor (ARMv4T for arm-none-eabi, hard-float PowerPC), or not at
# all (RISC-V's C++ without -ffreestanding). So the toolchain's come first,
# the user's after them, where they win.
get_property(bare_metal_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
foreach(bare_metal_kind C CXX ASM EXE_LINKER)
    string(STRIP "${CMAKE_${bare_metal_kind}_FLAGS_INIT}" bare_metal_flags)
    if(NOT bare_metal_in_try_compile AND bare_metal_flags AND DEFINED CACHE{CMAKE_${bare_metal_kind}_FLAGS})
        string(FIND " $CACHE{CMAKE_${bare_metal_kind}_FLAGS} " " ${bare_metal_flags} " bare_metal_at)
        if(bare_metal_at EQUAL -1)
            get_property(bare_metal_help CACHE CMAKE_${bare_metal_kind}_FLAGS PROPERTY HELPSTRING)
            set(CMAKE_${bare_metal_kind}_FLAGS "${bare_metal_flags} $CACHE{CMAKE_${bare_metal_kind}_FLAGS}" CACHE STRING "${bare_metal_help}" FORCE)
        endif()
    endif()
endforeach()
