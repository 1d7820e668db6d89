# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# For the installed CMake package on bare metal, where the processor is the
# firmware's choice: what the archive needs of the processor that runs it,
# read from the library's own compiler and flags as the predefined macros
# that say it, and turned into the preprocessor conditions that a consumer's
# compiler must meet (compat_modf-check-processor.cmake checks them). Writes
# compat_modf-processor.cmake in the build directory.
#   Arm: the profile, at least the architecture and Thumb (or Arm) instruction
#   set, an FPU with at least the archive's precisions, the same calling
#   convention for doubles, DSP, NEON and MVE if the archive may use them.
#   RISC-V: the same XLEN and float ABI, an FPU at least as wide, M and C if
#   the archive may use them (it has no atomic operation, so A is not needed).
#   32-bit PowerPC: the same calling convention for doubles (_SOFT_FLOAT), and
#   AltiVec, VSX, the graphics and square-root groups and 64-bit instructions
#   if the archive may use them.
# Every family: the same byte order.
set(compat_modf_processor_macros
    __arm__ __thumb__ __ARM_ARCH __ARM_ARCH_PROFILE __ARM_ARCH_ISA_THUMB __ARM_ARCH_ISA_ARM __ARM_FP
    __ARM_PCS_VFP __ARM_FEATURE_DSP __ARM_NEON __ARM_FEATURE_MVE
    __riscv __riscv_xlen __riscv_flen __riscv_float_abi_soft __riscv_float_abi_single __riscv_float_abi_double
    __riscv_mul __riscv_div __riscv_compressed
    __powerpc__ __powerpc64__ _SOFT_FLOAT __ALTIVEC__ __VSX__ _ARCH_PPCGR _ARCH_PPCSQ _ARCH_PPC64
    __BYTE_ORDER__)

# Each macro as NAME=VALUE in the object's constants; an undefined macro
# stringifies to its own name.
set(probe_source "#define COMPAT_MODF_STRING(x) #x\n#define COMPAT_MODF_VALUE(x) COMPAT_MODF_STRING(x)\n")
string(APPEND probe_source "extern const char compat_modf_processor[];\nconst char compat_modf_processor[] = \"COMPAT_MODF_PROCESSOR\"")
foreach(macro IN LISTS compat_modf_processor_macros)
    string(APPEND probe_source "\n    \"[${macro}=\" COMPAT_MODF_VALUE(${macro}) \"]\"")
endforeach()
string(APPEND probe_source ";\n")
file(REMOVE ${PROJECT_BINARY_DIR}/compat_modf-processor.cmake)
set(probe_dir ${PROJECT_BINARY_DIR}/processor_probe)
file(WRITE ${probe_dir}/probe.cpp "${probe_source}")
# The library's language, compiler and flags; a static library, since a
# program cannot be linked without the firmware's start-up code.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
try_compile(probe_built ${probe_dir}/build ${probe_dir}/probe.cpp
    COPY_FILE ${probe_dir}/probe.a OUTPUT_VARIABLE probe_output)
if(NOT probe_built)
    message(FATAL_ERROR "Cannot compile the processor probe for the CMake package:\n${probe_output}")
endif()
file(STRINGS ${probe_dir}/probe.a probe_strings REGEX "COMPAT_MODF_PROCESSOR")
string(REGEX MATCHALL "\\[[^]=]*=[^]]*\\]" probe_values "${probe_strings}")
set(defined_macros)
foreach(entry IN LISTS probe_values)
    string(REGEX REPLACE "^\\[([^=]*)=(.*)\\]$" "\\1" macro "${entry}")
    string(REGEX REPLACE "^\\[([^=]*)=(.*)\\]$" "\\2" value "${entry}")
    if(NOT value STREQUAL macro)
        set(value_${macro} "${value}")
        list(APPEND defined_macros ${macro})
    endif()
endforeach()

set(conditions)
set(descriptions)
macro(_compat_modf_require condition description)
    list(APPEND conditions "${condition}")
    list(APPEND descriptions "${description}")
endmacro()
# Needed if the archive's compiler had it.
macro(_compat_modf_require_if_used macro description)
    if(${macro} IN_LIST defined_macros)
        _compat_modf_require("defined(${macro})" "${description} (${macro})")
    endif()
endmacro()
# Defined in both or in neither.
macro(_compat_modf_require_same_definition macro when_defined when_undefined)
    if(${macro} IN_LIST defined_macros)
        _compat_modf_require("defined(${macro})" "${when_defined} (${macro})")
    else()
        _compat_modf_require("!defined(${macro})" "${when_undefined} (no ${macro})")
    endif()
endmacro()

if(__arm__ IN_LIST defined_macros)
    set(family Arm)
    _compat_modf_require("defined(__ARM_ARCH_PROFILE) && __ARM_ARCH_PROFILE == ${value___ARM_ARCH_PROFILE}"
        "the archive's architecture profile (__ARM_ARCH_PROFILE ${value___ARM_ARCH_PROFILE}: 65 A, 82 R, 77 M)")
    _compat_modf_require("defined(__ARM_ARCH) && __ARM_ARCH >= ${value___ARM_ARCH}"
        "architecture version ${value___ARM_ARCH} or later (__ARM_ARCH >= ${value___ARM_ARCH})")
    if(__thumb__ IN_LIST defined_macros)
        _compat_modf_require("defined(__ARM_ARCH_ISA_THUMB) && __ARM_ARCH_ISA_THUMB >= ${value___ARM_ARCH_ISA_THUMB}"
            "Thumb instructions at level ${value___ARM_ARCH_ISA_THUMB} or above, 2 for Thumb-2 (__ARM_ARCH_ISA_THUMB >= ${value___ARM_ARCH_ISA_THUMB})")
    else()
        _compat_modf_require("defined(__ARM_ARCH_ISA_ARM)" "the Arm instruction set (__ARM_ARCH_ISA_ARM)")
    endif()
    if(__ARM_FP IN_LIST defined_macros)
        _compat_modf_require("defined(__ARM_FP) && (__ARM_FP & ${value___ARM_FP}) == ${value___ARM_FP}"
            "an FPU with every precision of the archive's, 4 single and 8 double (__ARM_FP & ${value___ARM_FP} == ${value___ARM_FP})")
    endif()
    _compat_modf_require_same_definition(__ARM_PCS_VFP "hard-float calls, a double in d0: -mfloat-abi=hard"
        "soft-float calls, a double in r0 and r1: -mfloat-abi=soft or softfp")
    _compat_modf_require_if_used(__ARM_FEATURE_DSP "the DSP extension")
    _compat_modf_require_if_used(__ARM_NEON "NEON")
    _compat_modf_require_if_used(__ARM_FEATURE_MVE "MVE")
elseif(__riscv IN_LIST defined_macros)
    set(family RISC-V)
    _compat_modf_require("__riscv_xlen == ${value___riscv_xlen}" "XLEN ${value___riscv_xlen} (__riscv_xlen == ${value___riscv_xlen})")
    foreach(abi soft single double)
        if(__riscv_float_abi_${abi} IN_LIST defined_macros)
            _compat_modf_require("defined(__riscv_float_abi_${abi})" "the ${abi}-float ABI, -mabi's ending (__riscv_float_abi_${abi})")
        endif()
    endforeach()
    if(__riscv_flen IN_LIST defined_macros)
        _compat_modf_require("defined(__riscv_flen) && __riscv_flen >= ${value___riscv_flen}"
            "an FPU at least ${value___riscv_flen} bits wide, D for 64 (__riscv_flen >= ${value___riscv_flen})")
    endif()
    _compat_modf_require_if_used(__riscv_mul "multiplication (M or Zmmul)")
    _compat_modf_require_if_used(__riscv_div "division (M)")
    _compat_modf_require_if_used(__riscv_compressed "compressed instructions (C)")
elseif(__powerpc__ IN_LIST defined_macros AND NOT __powerpc64__ IN_LIST defined_macros)
    set(family "32-bit PowerPC")
    _compat_modf_require("!defined(__powerpc64__)" "32-bit code (no __powerpc64__)")
    _compat_modf_require_same_definition(_SOFT_FLOAT "soft-float calls, a double in r3 and r4: -msoft-float"
        "hard-float calls, a double in f1: an FPU, no -msoft-float")
    _compat_modf_require_if_used(__ALTIVEC__ "AltiVec")
    _compat_modf_require_if_used(__VSX__ "VSX")
    _compat_modf_require_if_used(_ARCH_PPCGR "the graphics group")
    _compat_modf_require_if_used(_ARCH_PPCSQ "the square-root group")
    _compat_modf_require_if_used(_ARCH_PPC64 "64-bit instructions")
endif()

if(family)
    _compat_modf_require("__BYTE_ORDER__ == ${value___BYTE_ORDER__}" "the archive's byte order (__BYTE_ORDER__ == ${value___BYTE_ORDER__})")
    set(built_for "${family}:")
    foreach(macro IN LISTS defined_macros)
        if(NOT macro MATCHES "^(__arm__|__riscv|__powerpc__)$")
            string(APPEND built_for " ${macro} ${value_${macro}},")
        endif()
    endforeach()
    string(REGEX REPLACE ",$" "" built_for "${built_for}")
    # The processor's flags among the library's: the machine options.
    string(REGEX MATCHALL "(^| )-m[^ ]+" built_with " ${CMAKE_CXX_FLAGS}")
    string(REPLACE ";" "" built_with "${built_with}")
    string(STRIP "${built_with}" built_with)
    if(built_with STREQUAL "")
        set(built_with "none: the compiler's defaults (${CMAKE_CXX_COMPILER})")
    endif()
    file(WRITE ${PROJECT_BINARY_DIR}/compat_modf-processor.cmake
        "# What the archive needs of the processor that runs it, recorded by the library's build.\n"
        "set(_compat_modf_built_for [[${built_for}]])\n"
        "set(_compat_modf_built_with [[${built_with}]])\n"
        "set(_compat_modf_requirements [[${conditions}]])\n"
        "set(_compat_modf_requirement_descriptions [[${descriptions}]])\n")
endif()
