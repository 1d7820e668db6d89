# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Run after the static library is built (cmake -DNM=... -DARCHIVE=... -P):
# fails the build if its object needs any symbol. modf calls nothing; a
# compiler that made its one subtraction or division a call into its support
# library targets a processor without binary64 arithmetic while defining none
# of the macros that say so (processor_abi.h), and the archive would break the
# promise without a word. The linker's own symbols that position-independent
# code names (_GLOBAL_OFFSET_TABLE_, 64-bit PowerPC's .TOC., MIPS's _gp_disp)
# are no dependencies.
execute_process(COMMAND ${NM} --undefined-only ${ARCHIVE}
    OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${ARCHIVE}: ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(needed)
foreach(line IN LISTS lines)
    if(line MATCHES "^ *U( +([^ ]+))?$")
        set(symbol "${CMAKE_MATCH_2}")
        if(symbol STREQUAL "")
            list(APPEND needed "(an application register)")  # SPARC's %g2 or %g3, claimed
        elseif(NOT symbol MATCHES "^(_GLOBAL_OFFSET_TABLE_|\\.TOC\\.|_gp_disp)$")
            list(APPEND needed ${symbol})
        endif()
    endif()
endforeach()
if(needed)
    string(REPLACE ";" " " needed "${needed}")
    message(FATAL_ERROR "modf must call nothing, but this build's ${ARCHIVE} needs: ${needed}. "
        "The compiler made floating-point arithmetic calls: it targets a processor without binary64 "
        "arithmetic but defines none of the macros that tell it (__ARM_FP, __riscv_flen, _SOFT_FLOAT, "
        "__NO_FPRS__, __SOFTFP__, __mips_soft_float). Build with a compiler that defines them for these "
        "flags (GCC does), or without the flags that take binary64 arithmetic away.")
endif()
