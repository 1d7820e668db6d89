# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# The platform that a contract-check program (this directory) or the proof's
# runner runs on: its console, its traps and its exit, for the kind of system
# the build targets. The suite's programs and the build matrix's probe take
# it from here. Sets contract_platform_sources, contract_platform_include_directories
# (headers the platform provides), contract_platform_libraries (linked after the
# library under test) and contract_platform_link_options.
set(contract_platform_dir ${CMAKE_CURRENT_LIST_DIR})
set(contract_bare_metal_dir ${CMAKE_CURRENT_LIST_DIR}/../bare_metal)
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" contract_platform_processor)
set(contract_platform_include_directories)
set(contract_platform_link_options)
set(contract_platform_libraries)
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Generic")
    # The C library's stdio, and SIGFPE for a trap. Its maths library defines
    # modf too: it comes after the library under test.
    set(contract_platform_sources ${contract_platform_dir}/platform_stdio.c)
    set(contract_platform_libraries m)
elseif(contract_platform_processor MATCHES "^(powerpc|ppc)$")
    # No C library: the start-up code, the vectors, the console, the exit and
    # <fenv.h> are the tests' own.
    set(contract_platform_sources ${contract_bare_metal_dir}/powerpc/start.S ${contract_bare_metal_dir}/powerpc/platform.c)
    set(contract_platform_include_directories ${contract_bare_metal_dir}/powerpc/include)
    # The platform defines memcpy and its kin: no loop of theirs may become a call to them.
    set_source_files_properties(${contract_bare_metal_dir}/powerpc/platform.c PROPERTIES COMPILE_OPTIONS
        "-ffreestanding;$<$<C_COMPILER_ID:GNU>:-fno-tree-loop-distribute-patterns>")
    # One segment holds code and data, as in firmware loaded into RAM.
    set(contract_platform_link_options -T ${contract_bare_metal_dir}/powerpc/link.ld LINKER:--no-warn-rwx-segments
        LINKER:--build-id=none)
    set(contract_platform_libraries gcc)
    enable_language(ASM)
elseif(contract_platform_processor MATCHES "^(arm|riscv32|riscv64)$")
    # picolibc, with semihosting for the console and the exit status.
    set(contract_platform_sources ${contract_platform_dir}/platform_stdio.c)
else()
    message(FATAL_ERROR "no bare-metal test platform for ${CMAKE_SYSTEM_PROCESSOR}: "
        "configure with COMPAT_MODF_BUILD_TESTS=OFF to build the library alone")
endif()
