# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# For the installed CMake package: the processor that the archive is built
# for, as the library's own C++ compiler with its flags says it
# (compat_modf-processor-facts.cmake), which the package compares with the
# consumer's compiler (compat_modf-check-processor.cmake). Writes
# compat_modf-processor.cmake in the build directory.
include(${CMAKE_CURRENT_LIST_DIR}/compat_modf-processor-facts.cmake)
_compat_modf_processor_facts(archive_facts CXX)
_compat_modf_family(archive_family "${archive_facts}")
if(archive_family STREQUAL "")
    # The package could then check nothing of the processor.
    message(FATAL_ERROR "compat_modf: the processor probe recognises none of its processor families in what "
        "${CMAKE_CXX_COMPILER} (flags: ${CMAKE_CXX_FLAGS}) predefines: ${archive_facts}")
endif()
# The processor's flags among the library's: the machine options.
string(REGEX MATCHALL "(^| )-m[^ ]+" archive_flags " ${CMAKE_CXX_FLAGS}")
string(REPLACE ";" "" archive_flags "${archive_flags}")
string(STRIP "${archive_flags}" archive_flags)
if(archive_flags STREQUAL "")
    set(archive_flags "none: the compiler's defaults")
endif()
if(CMAKE_TOOLCHAIN_FILE)
    get_filename_component(archive_toolchain "${CMAKE_TOOLCHAIN_FILE}" NAME)
else()
    set(archive_toolchain "none")
endif()
file(WRITE ${PROJECT_BINARY_DIR}/compat_modf-processor.cmake
    "# The processor that the archive is built for, recorded by the library's build.\n"
    "set(_compat_modf_archive_facts [[${archive_facts}]])\n"
    "set(_compat_modf_archive_compiler [[${CMAKE_CXX_COMPILER} (${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION})]])\n"
    "set(_compat_modf_archive_flags [[${archive_flags}]])\n"
    "set(_compat_modf_archive_toolchain [[${archive_toolchain}]])\n")
