# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Refuses the installed archive to a project whose compiler, with its flags,
# builds for a processor that cannot run it: another operating system or
# instruction set, another calling convention for doubles, or one without an
# instruction or FPU precision that the archive may use (an archive for
# Cortex-M7 in Cortex-M4F firmware links cleanly and faults at its first
# double-precision instruction). The archive's processor comes from the
# library's own build (compat_modf-processor.cmake); the consumer's is read
# from its C compiler, or its C++ one in a project without C, under
# CMAKE_<LANG>_FLAGS and CMAKE_REQUIRED_FLAGS, and the reading is cached
# under a name that changes with the compiler and every flag. A refusal
# makes the package not found, with the reason. A project that sets its
# processor per target rather than in those flags names the flags in
# CMAKE_REQUIRED_FLAGS before find_package, or sets
# COMPAT_MODF_SKIP_PROCESSOR_CHECK to ON.
function(_compat_modf_check_processor)
    if(COMPAT_MODF_SKIP_PROCESSOR_CHECK)
        message(STATUS "compat_modf: processor check skipped (COMPAT_MODF_SKIP_PROCESSOR_CHECK)")
        return()
    endif()
    get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
    if("C" IN_LIST languages)
        set(language C)
    elseif("CXX" IN_LIST languages)
        set(language CXX)
    else()
        message(STATUS "compat_modf: processor check skipped: this project has no C or C++ compiler")
        return()
    endif()
    separate_arguments(required_flags UNIX_COMMAND "${CMAKE_REQUIRED_FLAGS}")
    _compat_modf_processor_facts(program_facts ${language} ${required_flags})
    _compat_modf_processor_differences(differences "${_compat_modf_archive_facts}" "${program_facts}")
    if(NOT differences)
        return()
    endif()

    get_target_property(configurations compat_modf::static IMPORTED_CONFIGURATIONS)
    list(GET configurations 0 configuration)
    get_target_property(archive compat_modf::static IMPORTED_LOCATION_${configuration})
    _compat_modf_processor_description(archive_processor "${_compat_modf_archive_facts}")
    _compat_modf_processor_description(program_processor "${program_facts}")
    string(STRIP "${CMAKE_${language}_FLAGS} ${CMAKE_REQUIRED_FLAGS}" flags)
    string(REGEX MATCHALL "(^| )-m[^ ]+" machine_flags " ${flags}")
    string(REPLACE ";" "" machine_flags "${machine_flags}")
    string(STRIP "${machine_flags}" machine_flags)
    list(JOIN differences "\n  - " differences)
    set(mend "")
    _compat_modf_processor_toolchain_file(toolchain "${program_facts}")
    if(toolchain MATCHES "[.]cmake$")
        string(APPEND mend "compat_modf's toolchain file cmake/toolchains/${toolchain} builds one; so does ")
    elseif(toolchain)
        string(APPEND mend "${toolchain}; or ")
    endif()
    if(machine_flags STREQUAL "")
        string(APPEND mend "a build of compat_modf with this project's compilers and their default processor")
    else()
        string(APPEND mend "a build of compat_modf whose C++ flags carry this project's processor flags (${machine_flags})")
    endif()
    if(CMAKE_TOOLCHAIN_FILE)
        string(APPEND mend ", for instance configured with this project's toolchain file (${CMAKE_TOOLCHAIN_FILE}) where that gives them to C++ as well")
    endif()
    string(APPEND mend ", or the library embedded in this project with FetchContent or add_subdirectory, which builds it with this project's compilers")
    string(CONCAT message "The archive ${archive} cannot run in this project's programs.\n"
        "The archive is built for: ${archive_processor}\n"
        "  (by ${_compat_modf_archive_compiler}, processor flags: ${_compat_modf_archive_flags}, toolchain file: ${_compat_modf_archive_toolchain})\n"
        "This project builds for: ${program_processor}\n"
        "  (its ${language} compiler ${CMAKE_${language}_COMPILER} with the flags: ${flags})\n"
        "What stops it:\n  - ${differences}\n"
        "The archive this project needs: ${mend}.\n"
        "A project that sets its processor per target gives the check those flags in CMAKE_REQUIRED_FLAGS before "
        "find_package(compat_modf), or skips it with -DCOMPAT_MODF_SKIP_PROCESSOR_CHECK=ON and matches the flags itself.")
    set(compat_modf_FOUND FALSE PARENT_SCOPE)
    set(compat_modf_NOT_FOUND_MESSAGE "${message}" PARENT_SCOPE)
endfunction()
_compat_modf_check_processor()
