# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# What every firmware here is built from: main.c, the family's start-up code
# and console, its linker script and the board's memory.ld (in the target's
# directory), with no C library and no compiler support library, which shows
# that the archive needs neither. The processor's flags come from the
# target's toolchain.cmake. The library is the installed compat_modf package
# (CMAKE_PREFIX_PATH), or, with -DFIRMWARE_COMPAT_MODF_SOURCE=<its source
# tree>, built inside this project by FetchContent with the same compilers
# and flags (a project of one's own names its repository and commit instead).
#   add_firmware(SOURCES file... LINKER_SCRIPT file)
if(FIRMWARE_COMPAT_MODF_SOURCE)
    include(FetchContent)
    FetchContent_Declare(compat_modf SOURCE_DIR ${FIRMWARE_COMPAT_MODF_SOURCE})
    FetchContent_MakeAvailable(compat_modf)
else()
    find_package(compat_modf 1 REQUIRED)
endif()
set(FIRMWARE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(add_firmware)
    cmake_parse_arguments(PARSE_ARGV 0 firmware "" "LINKER_SCRIPT" "SOURCES")
    get_filename_component(script ${firmware_LINKER_SCRIPT} ABSOLUTE)
    add_executable(firmware ${FIRMWARE_DIR}/main.c ${firmware_SOURCES})
    set_target_properties(firmware PROPERTIES SUFFIX .elf LINK_DEPENDS "${script};${CMAKE_CURRENT_SOURCE_DIR}/memory.ld")
    target_compile_options(firmware PRIVATE -ffreestanding -Wall -Wextra
        # Every call must reach the library, not the compiler's own modf.
        -fno-builtin-modf)
    target_link_options(firmware PRIVATE -nostdlib -T ${script} -L ${CMAKE_CURRENT_SOURCE_DIR}
        LINKER:-Map=$<TARGET_FILE:firmware>.map)
    target_link_libraries(firmware PRIVATE compat_modf::compat_modf)
endfunction()
