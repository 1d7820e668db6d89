# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Stops the configuration of a project whose compiler, with its flags,
# targets a processor that cannot run the installed archive: one of another
# calling convention for doubles, or without an instruction or FPU precision
# that the archive may use (an archive for Cortex-M7 in Cortex-M4F firmware
# links cleanly and faults at its first double-precision instruction). The
# conditions come from the library's own build (compat_modf-processor.cmake);
# the consumer's compiler is asked with check_c_source_compiles, or its C++
# form in a project without C, under CMAKE_<LANG>_FLAGS and
# CMAKE_REQUIRED_FLAGS. A project that sets its processor per target rather
# than in those flags names the flags in CMAKE_REQUIRED_FLAGS before
# find_package, or sets COMPAT_MODF_SKIP_PROCESSOR_CHECK to ON.
function(_compat_modf_check_processor)
    if(COMPAT_MODF_SKIP_PROCESSOR_CHECK)
        message(STATUS "compat_modf: processor check skipped (COMPAT_MODF_SKIP_PROCESSOR_CHECK)")
        return()
    endif()
    get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
    if("C" IN_LIST languages)
        set(language C)
        include(CheckCSourceCompiles)
    elseif("CXX" IN_LIST languages)
        set(language CXX)
        include(CheckCXXSourceCompiles)
    else()
        message(STATUS "compat_modf: processor check skipped: this project has no C or C++ compiler")
        return()
    endif()
    # The check only compiles: a program cannot be linked without the firmware's start-up code.
    set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
    set(CMAKE_REQUIRED_QUIET ON)
    set(compiled "${CMAKE_${language}_COMPILER} ${CMAKE_${language}_FLAGS} ${CMAKE_REQUIRED_FLAGS}")

    # _compat_modf_meets(RESULT CONDITION...): whether the compiler meets every condition;
    # cached under a name that changes with the compiler, its flags and the conditions.
    macro(_compat_modf_meets result)
        set(source "")
        foreach(_compat_modf_condition IN ITEMS ${ARGN})
            string(APPEND source "#if !(${_compat_modf_condition})\n#error not met: ${_compat_modf_condition}\n#endif\n")
        endforeach()
        string(APPEND source "int compat_modf_processor_check(void);\nint compat_modf_processor_check(void) { return 0; }\n")
        string(MD5 key "${compiled}\n${source}")
        if(language STREQUAL "C")
            check_c_source_compiles("${source}" COMPAT_MODF_PROCESSOR_${key})
        else()
            check_cxx_source_compiles("${source}" COMPAT_MODF_PROCESSOR_${key})
        endif()
        set(${result} ${COMPAT_MODF_PROCESSOR_${key}})
    endmacro()

    _compat_modf_meets(every ${_compat_modf_requirements})
    if(every)
        return()
    endif()
    set(missing "")
    list(LENGTH _compat_modf_requirements count)
    math(EXPR last "${count} - 1")
    foreach(n RANGE ${last})
        list(GET _compat_modf_requirements ${n} condition)
        _compat_modf_meets(met "${condition}")
        if(NOT met)
            list(GET _compat_modf_requirement_descriptions ${n} description)
            string(APPEND missing "\n  - ${description}")
        endif()
    endforeach()
    if(missing STREQUAL "")
        set(missing "\n  (each condition alone is met, all of them together are not: see CMakeConfigureLog.yaml or CMakeError.log)")
    endif()
    string(STRIP "${CMAKE_${language}_FLAGS} ${CMAKE_REQUIRED_FLAGS}" flags)
    get_target_property(configurations compat_modf::static IMPORTED_CONFIGURATIONS)
    list(GET configurations 0 configuration)
    get_target_property(archive compat_modf::static IMPORTED_LOCATION_${configuration})
    message(FATAL_ERROR "compat_modf: ${archive} cannot run on the processor this project "
        "compiles for.\n"
        "The archive is built for ${_compat_modf_built_for}\n"
        "  with the flags: ${_compat_modf_built_with}\n"
        "This project's ${language} compiler (${CMAKE_${language}_COMPILER}) with its flags (${flags}) lacks:${missing}\n"
        "Compile this project with flags for a processor that has all of that (the archive's above fit), or build and "
        "install compat_modf with this project's processor flags (the same toolchain file). A project that sets "
        "its processor per target can give the check those flags in CMAKE_REQUIRED_FLAGS before "
        "find_package(compat_modf), or skip it with -DCOMPAT_MODF_SKIP_PROCESSOR_CHECK=ON and match the flags itself.")
endfunction()
_compat_modf_check_processor()
