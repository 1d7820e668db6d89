# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# -DCOMPAT_MODF_PROVE=ON: the build proves the machine code of each library
# it makes, for all 2^64 arguments and every rounding mode, with the prover
# that ships beside it (prover/), and fails, naming what fails, when the
# proof fails or cannot be made. Included by the top-level CMakeLists.txt.
option(COMPAT_MODF_PROVE "Prove the machine code of each library the build makes; the build fails if the proof does"
    OFF)
if(NOT COMPAT_MODF_PROVE)
    return()
endif()
# Debian's python3-z3, python3-capstone and python3-pyelftools are the
# system Python's: find an interpreter that has them, or take the one given.
set(prover_modules "import z3, capstone, elftools")
set(COMPAT_MODF_PROVER_PYTHON "" CACHE FILEPATH "The Python that runs the prover (found if empty)")
set(candidates ${COMPAT_MODF_PROVER_PYTHON})
if(NOT candidates)
    set(candidates ${Python3_EXECUTABLE} python3 /usr/bin/python3)
endif()
unset(prover_python)
foreach(candidate IN LISTS candidates)
    execute_process(COMMAND ${candidate} -c "${prover_modules}" RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
    if(missing EQUAL 0)
        set(prover_python ${candidate})
        break()
    endif()
endforeach()
if(NOT prover_python)
    string(REPLACE ";" ", " candidates "${candidates}")
    message(FATAL_ERROR "COMPAT_MODF_PROVE is ON, but no Python here (${candidates}) has the prover's modules "
        "z3, capstone and pyelftools (Debian: sudo apt-get install python3-z3 python3-capstone "
        "python3-pyelftools; cvc5, if installed, re-checks every query). Install them, or configure with "
        "-DCOMPAT_MODF_PROVE=OFF.")
endif()
find_program(COMPAT_MODF_PROVER_CVC5 cvc5)
set(prove ${prover_python} ${PROJECT_SOURCE_DIR}/prover/compat-modf-prove
    --proved-dir ${PROJECT_BINARY_DIR}/proved)
if(COMPAT_MODF_PROVER_CVC5)
    list(APPEND prove --cvc5 ${COMPAT_MODF_PROVER_CVC5})
    message(STATUS "Each library built is proved by prover/compat-modf-prove, every query re-checked by cvc5")
else()
    message(STATUS "Each library built is proved by prover/compat-modf-prove (cvc5 not found: z3 alone)")
endif()
foreach(library compat_modf_static compat_modf_shared)
    if(TARGET ${library})
        add_custom_command(TARGET ${library} POST_BUILD
            COMMAND ${prove} $<TARGET_FILE:${library}>
            COMMENT "Proving modf in ${library}"
            VERBATIM)
    endif()
endforeach()
