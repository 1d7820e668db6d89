# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Programs of the contract check (this directory), each running the groups it
# names against this library's modf or against a wrong one, under the build's
# emulator, held to the verdict it must report (run_contract_program.sh), on
# the platform of the build's kind of system (platform.cmake).
set(contract_dir ${CMAKE_CURRENT_LIST_DIR})
include(${contract_dir}/platform.cmake)
add_library(modf_contract_checks OBJECT ${contract_dir}/modf_contract.c ${contract_platform_sources})
target_include_directories(modf_contract_checks PUBLIC ${PROJECT_SOURCE_DIR}/include
    ${contract_platform_include_directories})
target_compile_options(modf_contract_checks PUBLIC ${test_c_options})

# add_contract_program(NAME GROUPS group... [WRONG_MODF] [DIVIDES_FIRST] [RANDOM_PATTERNS n] [TIMEOUT s])
# A wrong modf must make the program report FAILED; this library's, passed.
function(add_contract_program name)
    cmake_parse_arguments(PARSE_ARGV 1 program "WRONG_MODF;DIVIDES_FIRST" "RANDOM_PATTERNS;TIMEOUT" "GROUPS")
    add_executable(${name} ${contract_dir}/contract_main.c)
    foreach(group IN LISTS program_GROUPS)
        target_compile_definitions(${name} PRIVATE CONTRACT_GROUP_${group})
    endforeach()
    if(program_RANDOM_PATTERNS)
        target_compile_definitions(${name} PRIVATE CONTRACT_RANDOM_PATTERNS=${program_RANDOM_PATTERNS})
    endif()
    if(program_WRONG_MODF)
        target_sources(${name} PRIVATE ${contract_dir}/wrong_modf.c)
        if(program_DIVIDES_FIRST)
            target_compile_definitions(${name} PRIVATE WRONG_MODF_DIVIDES_FIRST)
        endif()
        set(modf)
        set(verdict FAILED)
    else()
        set(modf compat_modf::compat_modf)
        set(verdict passed)
    endif()
    target_link_libraries(${name} PRIVATE modf_contract_checks ${modf} ${contract_platform_libraries})
    target_link_options(${name} PRIVATE ${contract_platform_link_options} LINKER:-Map=$<TARGET_FILE:${name}>.map)
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE C)
    if(CMAKE_SYSTEM_NAME STREQUAL "Generic")
        set_target_properties(${name} PROPERTIES SUFFIX .elf)
    endif()
    add_test(NAME ${name} COMMAND sh ${contract_dir}/run_contract_program.sh ${verdict}
        ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
    if(NOT program_TIMEOUT)
        set(program_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${program_TIMEOUT} SKIP_RETURN_CODE 77)
endfunction()

# The failure path of every leg: a wrong modf must fail the hand-worked
# cases, and where traps are delivered, one that divides before it stores
# must fail the trap group.
add_contract_program(modf_contract_must_fail GROUPS HAND_WORKED WRONG_MODF)
if(NOT "traps" IN_LIST COMPAT_MODF_PLATFORM_GAPS)
    add_contract_program(modf_contract_traps_must_fail GROUPS TRAPS WRONG_MODF DIVIDES_FIRST)
endif()
