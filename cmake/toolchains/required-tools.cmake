# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Stops the configuration, before any compiler check, when a tool that a
# toolchain file names is missing, and says which packages bring it. The
# emulator is needed only where the tests are built.
#   compat_modf_require_tools(PACKAGES pkg... PROGRAMS prog... [FILES path...] [EMULATOR prog])
function(compat_modf_require_tools)
    get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
    if(in_try_compile)  # checked once, by the configuration itself
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 0 required "" "EMULATOR" "PACKAGES;PROGRAMS;FILES")
    set(missing)
    foreach(program IN LISTS required_PROGRAMS)
        unset(found)
        find_program(found ${program} NO_CACHE)
        if(NOT found)
            list(APPEND missing ${program})
        endif()
    endforeach()
    foreach(file IN LISTS required_FILES)
        if(NOT EXISTS ${file})
            list(APPEND missing ${file})
        endif()
    endforeach()
    if(required_EMULATOR AND NOT (DEFINED COMPAT_MODF_BUILD_TESTS AND NOT COMPAT_MODF_BUILD_TESTS))
        unset(found)
        find_program(found ${required_EMULATOR} NO_CACHE)
        if(NOT found)
            list(APPEND missing "${required_EMULATOR} (which runs the tests: -DCOMPAT_MODF_BUILD_TESTS=OFF builds without them)")
        endif()
    endif()
    if(missing)
        list(JOIN missing ", " missing)
        list(JOIN required_PACKAGES " " packages)
        message(FATAL_ERROR "This toolchain needs ${missing}, which cannot be found. "
            "On Debian: sudo apt-get install ${packages}")
    endif()
endfunction()

# The toolchain's C++ compiler, unless the user names one of the same target
# (-DCMAKE_CXX_COMPILER=clang++-19, or a g++-11 of the triplet): the library
# is C++, and each compiler Debian has for the target may build it.
#   compat_modf_default_cxx_compiler(compiler)
macro(compat_modf_default_cxx_compiler compiler)
    if(NOT CMAKE_CXX_COMPILER)
        set(CMAKE_CXX_COMPILER ${compiler})
    endif()
endmacro()
