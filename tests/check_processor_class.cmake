# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Run as cmake -DSOURCE_DIR=... -DKEY=... -DLIBRARY_CLASS=hardware|none -P:
# fails where the library's own answer to "binary64 arithmetic in hardware
# or not" (src/processor_abi.h, as this build's compiler reads it) is not the
# class stated for the build's toolchain file or host processor (KEY) in
# processor_classes.cmake, or where a toolchain file of the project has no
# row there, or a row names no file.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/processor_classes.cmake)
set(failures)
file(GLOB files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/cmake/toolchains/*.cmake ${SOURCE_DIR}/examples/firmware/*/toolchain.cmake)
foreach(file IN LISTS files)
    processor_class(class ${file})
    if(class STREQUAL "")
        list(APPEND failures "${file} has no row in tests/processor_classes.cmake: state its processor's class there")
    endif()
endforeach()
foreach(key IN LISTS processor_classes)
    if(NOT key MATCHES "^(hardware|none|family|host:.*)$" AND NOT key IN_LIST files)
        list(APPEND failures "tests/processor_classes.cmake names ${key}, which is no toolchain file of the project")
    endif()
endforeach()

processor_class(stated "${KEY}")
if(stated STREQUAL "")
    list(APPEND failures "no class is stated for ${KEY} in tests/processor_classes.cmake")
elseif(stated STREQUAL "family")
    list(APPEND failures "${KEY} is a family's file, not a processor's")
elseif(NOT stated STREQUAL LIBRARY_CLASS)
    set(words_hardware "binary64 arithmetic in hardware")
    set(words_none "no binary64 arithmetic (no FPU, or one of single precision only)")
    list(APPEND failures "the library (src/processor_abi.h) takes ${KEY}'s processor for one with \
${words_${LIBRARY_CLASS}}, but it is one with ${words_${stated}}")
endif()
if(failures)
    list(JOIN failures "\n" failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${KEY}: binary64 arithmetic: ${stated}, as the library takes it")
