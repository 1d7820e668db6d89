# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# What every cross toolchain of the project has in common: Debian's cross
# compiler g++-<triplet> (or Clang targeting the triplet), its C library and
# binutils under /usr/<triplet>, and the qemu-user emulator that runs the
# target's programs, so that ctest runs the suite there. The toolchain file of
# each target sets COMPAT_MODF_TRIPLET, COMPAT_MODF_PROCESSOR and
# COMPAT_MODF_QEMU (empty where programs run natively) and includes this file;
# its -clang variant sets COMPAT_MODF_COMPILER to clang first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${COMPAT_MODF_PROCESSOR})

include(${CMAKE_CURRENT_LIST_DIR}/required-tools.cmake)
if(COMPAT_MODF_COMPILER STREQUAL "clang")
    set(compilers clang clang++)
    set(compiler_packages clang g++-${COMPAT_MODF_TRIPLET})
else()
    set(compilers ${COMPAT_MODF_TRIPLET}-gcc ${COMPAT_MODF_TRIPLET}-g++)
    set(compiler_packages g++-${COMPAT_MODF_TRIPLET})
endif()
if(COMPAT_MODF_QEMU)
    list(APPEND compiler_packages qemu-user)
endif()
# The triplet's linker, C library and C++ library come with its g++ package.
compat_modf_require_tools(PACKAGES ${compiler_packages}
    PROGRAMS ${compilers} ${COMPAT_MODF_TRIPLET}-ld
    FILES /usr/${COMPAT_MODF_TRIPLET}/include/stdio.h /usr/lib/gcc-cross/${COMPAT_MODF_TRIPLET}
    EMULATOR ${COMPAT_MODF_QEMU})

if(COMPAT_MODF_COMPILER STREQUAL "clang")
    # Debian's Clang takes the C library, C++ library and start files of the
    # GCC cross installation of the triplet. Left to itself, it takes the
    # newest installation of any triplet it counts as the same processor, a
    # bare-metal GCC's among them (riscv64-unknown-elf, 12.2.0, over
    # riscv64-linux-gnu, 12): so it is given a GCC prefix of its own that
    # holds the triplet's installation alone.
    set(compilers_here clang clang++)
    set(CMAKE_C_COMPILER_TARGET ${COMPAT_MODF_TRIPLET})
    set(CMAKE_CXX_COMPILER_TARGET ${COMPAT_MODF_TRIPLET})
    # The prover's fixtures in assembly, which Clang otherwise assembles for the host.
    set(CMAKE_ASM_COMPILER_TARGET ${COMPAT_MODF_TRIPLET})
    set(gcc_prefix ${CMAKE_BINARY_DIR}/gcc-installation-of-${COMPAT_MODF_TRIPLET})
    file(MAKE_DIRECTORY ${gcc_prefix}/lib/gcc-cross)
    file(CREATE_LINK /usr/lib/gcc-cross/${COMPAT_MODF_TRIPLET} ${gcc_prefix}/lib/gcc-cross/${COMPAT_MODF_TRIPLET} SYMBOLIC)
    file(CREATE_LINK /usr/${COMPAT_MODF_TRIPLET} ${gcc_prefix}/${COMPAT_MODF_TRIPLET} SYMBOLIC)
    set(CMAKE_C_COMPILER_EXTERNAL_TOOLCHAIN ${gcc_prefix})
    set(CMAKE_CXX_COMPILER_EXTERNAL_TOOLCHAIN ${gcc_prefix})

    # Link-time optimisation, where the user's flags ask for it, needs more of
    # the linker on two ISAs than ld.bfd's LLVM plugin gives: on 32-bit Arm
    # the plugin crashes, so lld links; on RISC-V the plugin must be told the
    # float ABI, which it does not take from the objects (lld cannot link
    # there: Debian's start files need linker relaxation, which lld 14 lacks).
    if(COMPAT_MODF_TRIPLET MATCHES "^arm-linux-gnueabi(hf)?$")
        set(lto_link_flags "-fuse-ld=lld")
    elseif(COMPAT_MODF_TRIPLET STREQUAL "riscv64-linux-gnu")
        set(lto_link_flags "-Wl,-plugin-opt=-target-abi=lp64d")
    endif()
    if(lto_link_flags AND "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "(^| )-flto")
        foreach(kind EXE SHARED MODULE)
            if(DEFINED CACHE{CMAKE_${kind}_LINKER_FLAGS} AND NOT CMAKE_${kind}_LINKER_FLAGS MATCHES "${lto_link_flags}")
                message(FATAL_ERROR "Clang's -flto for ${COMPAT_MODF_TRIPLET} needs ${lto_link_flags} on the "
                    "link line, and CMAKE_${kind}_LINKER_FLAGS is given without it: add ${lto_link_flags} to it.")
            endif()
            set(CMAKE_${kind}_LINKER_FLAGS_INIT "${lto_link_flags}")
        endforeach()
    endif()
else()
    set(compilers_here ${COMPAT_MODF_TRIPLET}-gcc ${COMPAT_MODF_TRIPLET}-g++)
endif()
# A compiler given on the command line (another version of the same
# compiler: -DCMAKE_CXX_COMPILER=clang++-13, ...-g++-11) takes the place of
# the toolchain's own.
foreach(language C CXX)
    list(POP_FRONT compilers_here compiler)
    if(NOT DEFINED CACHE{CMAKE_${language}_COMPILER})
        set(CMAKE_${language}_COMPILER ${compiler})
    endif()
endforeach()

set(COMPAT_MODF_TARGET_SYSROOT /usr/${COMPAT_MODF_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${COMPAT_MODF_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(COMPAT_MODF_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${COMPAT_MODF_QEMU} -L ${COMPAT_MODF_TARGET_SYSROOT})
else()
    # Run natively, with the cross C library's own loader and libraries: the
    # programs need nothing of the host's.
    set(CMAKE_EXE_LINKER_FLAGS_INIT
        "-Wl,--dynamic-linker=${COMPAT_MODF_TARGET_SYSROOT}/lib/${COMPAT_MODF_LOADER} -Wl,-rpath,${COMPAT_MODF_TARGET_SYSROOT}/lib")
endif()
