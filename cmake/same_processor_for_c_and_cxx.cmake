# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# In a project that embeds the library (add_subdirectory, FetchContent), the
# library is C++ and the project's programs may be C alone: a toolchain file
# that gives the processor's flags to C only gets an archive for the C++
# compiler's default processor (ARMv4T Arm code for arm-none-eabi-g++), which
# links into Cortex-M0 firmware and faults there. So the configuration stops
# where the C++ compiler, with its flags, builds for a processor that cannot
# run in the C compiler's programs, and says what to set.
#   compat_modf_require_same_processor_for_c_and_cxx()
include(${CMAKE_CURRENT_LIST_DIR}/compat_modf-processor-facts.cmake)
function(compat_modf_require_same_processor_for_c_and_cxx)
    _compat_modf_processor_facts(c_facts C)
    _compat_modf_processor_facts(cxx_facts CXX)
    _compat_modf_processor_differences(differences "${cxx_facts}" "${c_facts}")
    if(NOT differences)
        return()
    endif()
    _compat_modf_processor_description(c_processor "${c_facts}")
    _compat_modf_processor_description(cxx_processor "${cxx_facts}")
    string(REGEX MATCHALL "(^| )-m[^ ]+" machine_flags " ${CMAKE_C_FLAGS}")
    string(REPLACE ";" "" machine_flags "${machine_flags}")
    string(STRIP "${machine_flags}" machine_flags)
    set(mend "Give the C++ compiler the C compiler's processor flags")
    if(machine_flags)
        string(APPEND mend " (${machine_flags})")
    endif()
    string(APPEND mend " in CMAKE_CXX_FLAGS, or in the toolchain file's CMAKE_CXX_FLAGS_INIT beside its CMAKE_C_FLAGS_INIT")
    if(CMAKE_C_COMPILER_TARGET AND NOT CMAKE_C_COMPILER_TARGET STREQUAL CMAKE_CXX_COMPILER_TARGET)
        string(APPEND mend ", and CMAKE_CXX_COMPILER_TARGET ${CMAKE_C_COMPILER_TARGET} as for C")
    endif()
    list(JOIN differences "\n  - " differences)
    message(FATAL_ERROR "compat_modf is C++, and this project's C++ compiler builds for another processor than its "
        "C compiler: C programs could not run the library's code.\n"
        "The C compiler (${CMAKE_C_COMPILER}, flags: ${CMAKE_C_FLAGS}) builds for: ${c_processor}\n"
        "The C++ compiler (${CMAKE_CXX_COMPILER}, flags: ${CMAKE_CXX_FLAGS}) builds for: ${cxx_processor}\n"
        "What stops it (\"the archive\" is the library as the C++ compiler builds it):\n  - ${differences}\n"
        "${mend}.")
endfunction()
