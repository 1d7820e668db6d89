# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# The instruction counts on bare 32-bit PowerPC (the powerpc-eabi toolchains,
# -msoft-float among them), where no C library runs: modf_cost_passes_bare_metal
# is the firmware of qemu-system-ppc's 40p machine, on the test platform's
# start-up code, console and exit (tests/bare_metal/powerpc), and counts this
# modf and the floor alone.
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" bench_processor)
if(NOT bench_processor MATCHES "^(powerpc|ppc)$")
    message(FATAL_ERROR "no bare-metal instruction counts for ${CMAKE_SYSTEM_PROCESSOR}: "
        "configure with COMPAT_MODF_BUILD_BENCHMARKS=OFF")
endif()
enable_language(ASM)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The values are those modf_cost_passes draws on 32-bit PowerPC (the target-cost
# preset): the same code, built by the same compiler for powerpc-linux-gnu with
# the same options, run under qemu-ppc with the same C library. A draw on the
# build's host is not the same: it depends on the order in which the compiler
# evaluates a call's arguments, and on the rounding of the C library's exp2.
set(hosted_sysroot /usr/powerpc-linux-gnu)
find_program(COMPAT_MODF_QEMU_PPC qemu-ppc REQUIRED)
set(writer ${CMAKE_CURRENT_BINARY_DIR}/write_input_class_values)
set(drawn_values ${CMAKE_CURRENT_BINARY_DIR}/input_class_values.cpp)
add_custom_command(OUTPUT ${writer}
    COMMAND ${CMAKE_CXX_COMPILER} -O3 -DNDEBUG -std=gnu++20 -o ${writer}
            ${CMAKE_CURRENT_SOURCE_DIR}/write_input_class_values.cpp
    DEPENDS write_input_class_values.cpp input_classes.h input_class_values.h values_per_class.h
    COMMENT "Building the draw of the input classes for powerpc-linux-gnu"
    VERBATIM)
add_custom_command(OUTPUT ${drawn_values}
    COMMAND ${COMPAT_MODF_QEMU_PPC} -L ${hosted_sysroot} ${writer} ${drawn_values}
    DEPENDS ${writer}
    COMMENT "Drawing the input classes under qemu-ppc"
    VERBATIM)

set(platform ${PROJECT_SOURCE_DIR}/tests/bare_metal/powerpc)
add_executable(modf_cost_passes_bare_metal modf_cost_passes_bare_metal.cpp cost_marker.cpp ${drawn_values}
    ${platform}/start.S ${platform}/platform.c)
target_include_directories(modf_cost_passes_bare_metal PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${platform}/include)
target_link_libraries(modf_cost_passes_bare_metal PRIVATE compat_modf::compat_modf modf_bench_floor gcc)
target_compile_features(modf_cost_passes_bare_metal PRIVATE cxx_std_20)
target_compile_options(modf_cost_passes_bare_metal PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -fno-builtin -fno-exceptions -fno-rtti -fno-threadsafe-statics>)
# As in the tests: the platform defines memcpy and its kin, so no loop of
# theirs may become a call to them; one segment holds code and data.
set_source_files_properties(${platform}/platform.c PROPERTIES COMPILE_OPTIONS
    "-ffreestanding;$<$<C_COMPILER_ID:GNU>:-fno-tree-loop-distribute-patterns>")
target_link_options(modf_cost_passes_bare_metal PRIVATE -T ${platform}/link.ld LINKER:--no-warn-rwx-segments
    LINKER:--build-id=none LINKER:-Map=$<TARGET_FILE:modf_cost_passes_bare_metal>.map)
set_target_properties(modf_cost_passes_bare_metal PROPERTIES LINKER_LANGUAGE C SUFFIX .elf)

if("${CMAKE_CXX_FLAGS}" MATCHES "(^| )-msoft-float( |$)")
    set(title "32-bit PowerPC with -msoft-float, bare, in qemu-system-ppc's 40p machine")
else()
    set(title "32-bit PowerPC, bare, in qemu-system-ppc's 40p machine")
endif()
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
add_custom_target(count_target_cost ALL
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/count_cost.py --nm ${CMAKE_NM}
            --library $<TARGET_FILE:${COMPAT_MODF_LIBRARY}> --emulator "${emulator}" --title "${title}"
            --record ${CMAKE_CURRENT_BINARY_DIR}/cost.json $<TARGET_FILE:modf_cost_passes_bare_metal>
    DEPENDS modf_cost_passes_bare_metal
    VERBATIM USES_TERMINAL)
