# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# The class of the processor that each toolchain file builds for, stated
# from the processor's own documentation and not from the library's answer
# (src/processor_abi.h), which the suite checks against it: "hardware" where
# the processor does binary64 arithmetic itself, "none" where it has no FPU
# or one of single precision only, "family" for a file that names no
# processor of its own but is included by those that do. A build without a
# toolchain file is keyed by the host's processor. Every toolchain file of
# the project has a row (tests/check_processor_class.cmake sees to it).
set(processor_classes
    host:x86_64 hardware
    host:aarch64 hardware
    cmake/toolchains/aarch64-linux-gnu.cmake hardware
    cmake/toolchains/aarch64-linux-gnu-clang.cmake hardware
    cmake/toolchains/alpha-linux-gnu.cmake hardware
    # Debian's armel: ARMv5TE, no FPU.
    cmake/toolchains/arm-linux-gnueabi.cmake none
    cmake/toolchains/arm-linux-gnueabi-clang.cmake none
    # Debian's armhf: ARMv7-A with VFPv3-D16, double precision.
    cmake/toolchains/arm-linux-gnueabihf.cmake hardware
    cmake/toolchains/arm-linux-gnueabihf-clang.cmake hardware
    # Cortex-M7 with FPv5-D16, double precision.
    cmake/toolchains/arm-none-eabi.cmake hardware
    cmake/toolchains/arm-none-eabi-cortex-m0.cmake none
    # Cortex-M4F: FPv4-SP-D16, single precision only.
    cmake/toolchains/arm-none-eabi-cortex-m4f.cmake none
    cmake/toolchains/bare-metal.cmake family
    cmake/toolchains/cortex-m.cmake family
    cmake/toolchains/hppa-linux-gnu.cmake hardware
    cmake/toolchains/i686-linux-gnu.cmake hardware
    cmake/toolchains/i686-linux-gnu-clang.cmake hardware
    cmake/toolchains/linux-gnu-cross.cmake family
    # Debian's m68k: the 68020 with a 68881.
    cmake/toolchains/m68k-linux-gnu.cmake hardware
    cmake/toolchains/mips-linux-gnu.cmake hardware
    cmake/toolchains/mips-linux-gnu-clang.cmake hardware
    cmake/toolchains/mips64el-linux-gnuabi64.cmake hardware
    cmake/toolchains/mips64el-linux-gnuabi64-clang.cmake hardware
    cmake/toolchains/mipsel-linux-gnu.cmake hardware
    cmake/toolchains/mipsel-linux-gnu-clang.cmake hardware
    cmake/toolchains/mipsisa32r6el-linux-gnu.cmake hardware
    cmake/toolchains/powerpc-eabi.cmake hardware
    cmake/toolchains/powerpc-eabi-soft-float.cmake none
    cmake/toolchains/powerpc-linux-gnu.cmake hardware
    cmake/toolchains/powerpc-linux-gnu-clang.cmake hardware
    cmake/toolchains/powerpc64-linux-gnu.cmake hardware
    cmake/toolchains/powerpc64-linux-gnu-clang.cmake hardware
    cmake/toolchains/powerpc64le-linux-gnu.cmake hardware
    cmake/toolchains/powerpc64le-linux-gnu-clang.cmake hardware
    cmake/toolchains/required-tools.cmake family
    cmake/toolchains/riscv-unknown-elf.cmake family
    # RV32IMAC: no F or D.
    cmake/toolchains/riscv32-unknown-elf.cmake none
    cmake/toolchains/riscv32-unknown-elf-clang.cmake none
    # RV32IMAFC: F, single precision only.
    cmake/toolchains/riscv32imafc-unknown-elf.cmake none
    cmake/toolchains/riscv32imafc-unknown-elf-clang.cmake none
    cmake/toolchains/riscv64-linux-gnu.cmake hardware
    cmake/toolchains/riscv64-linux-gnu-clang.cmake hardware
    cmake/toolchains/riscv64-unknown-elf.cmake hardware
    cmake/toolchains/s390x-linux-gnu.cmake hardware
    cmake/toolchains/s390x-linux-gnu-clang.cmake hardware
    cmake/toolchains/sparc64-linux-gnu.cmake hardware
    cmake/toolchains/sparc64-linux-gnu-clang.cmake hardware
    examples/firmware/cortex-m/toolchain.cmake family
    examples/firmware/cortex-m0/toolchain.cmake none
    # ARMv7-M, no FPU.
    examples/firmware/cortex-m3/toolchain.cmake none
    examples/firmware/cortex-m4f/toolchain.cmake none
    examples/firmware/cortex-m7/toolchain.cmake hardware
    examples/firmware/powerpc/toolchain.cmake family
    examples/firmware/powerpc-fpu/toolchain.cmake hardware
    examples/firmware/powerpc-soft-float/toolchain.cmake none
    examples/firmware/riscv/toolchain.cmake family
    examples/firmware/rv32imac/toolchain.cmake none
    examples/firmware/rv32imafc/toolchain.cmake none
    examples/firmware/rv64gc/toolchain.cmake hardware)

# processor_class(<variable> <key>): the class stated for a toolchain file
# (its path from the project's root) or host:<processor>; empty where none is.
function(processor_class variable key)
    list(FIND processor_classes "${key}" at)
    set(class "")
    if(at GREATER_EQUAL 0)
        math(EXPR at "${at} + 1")
        list(GET processor_classes ${at} class)
    endif()
    set(${variable} "${class}" PARENT_SCOPE)
endfunction()
