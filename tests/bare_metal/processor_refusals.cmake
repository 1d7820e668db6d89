# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# The package's processor check, fact by fact: for each fact it reads, an
# archive that the fact stops, offered to a project built for a processor
# that differs from the archive's in that fact alone, in each direction where
# the fact has two (the other direction of an "at least" fact is accepted);
# the wrong archives a user is likely to meet (Linux installs, the host's,
# the Cortex-M4F archive in Cortex-M0 firmware) with every fact they differ
# in and the toolchain file that builds the right one; a reconfiguration of
# one build with other flags; a project in C++ alone; and a firmware that
# builds the library itself with a toolchain file that gives the processor's
# flags to C alone. Each row is a test (check_processor_refusal.sh); each
# archive is built once, by a fixture.
#   processor_refusals(<family>): the rows of a family: arm, riscv or powerpc.
set(processor_check_script ${CMAKE_CURRENT_LIST_DIR}/check_processor_refusal.sh)
set(processor_check_dir ${CMAKE_CURRENT_BINARY_DIR}/processor_check)

# processor_archive(<name> <processor>): the fixture that installs the library built for <processor>.
function(processor_archive name processor)
    add_test(NAME processor_archive_${name}
        COMMAND sh ${processor_check_script} --archive ${PROJECT_SOURCE_DIR} ${processor} ${processor_check_dir}/${name})
    set_tests_properties(processor_archive_${name} PROPERTIES FIXTURES_SETUP processor_archive_${name} TIMEOUT 300)
endfunction()

# processor_row(<test> <archive name> <processor> <verdict> [LANGUAGES CXX] [RECONFIGURE <option> <verdict>...]):
# the project built for <processor>, offered the archive; see check_processor_refusal.sh.
function(processor_row test archive processor verdict)
    cmake_parse_arguments(PARSE_ARGV 4 row "" "LANGUAGES" "RECONFIGURE")
    if(NOT row_LANGUAGES)
        set(row_LANGUAGES C)
    endif()
    add_test(NAME processor_check_${test}
        COMMAND sh ${processor_check_script} --program ${PROJECT_SOURCE_DIR} ${processor_check_dir}/${archive}
                ${processor} ${row_LANGUAGES} ${verdict} ${row_RECONFIGURE})
    set_tests_properties(processor_check_${test} PROPERTIES FIXTURES_REQUIRED processor_archive_${archive} TIMEOUT 300)
endfunction()

# embedded_row(<test> <processor> <verdict>): a firmware that builds the library itself for <processor>'s C.
function(embedded_row test processor verdict)
    add_test(NAME processor_check_${test}
        COMMAND sh ${processor_check_script} --embedded ${PROJECT_SOURCE_DIR} ${processor} ${verdict})
    set_tests_properties(processor_check_${test} PROPERTIES TIMEOUT 300)
endfunction()

function(processor_refusals family)
    if(family STREQUAL "arm")
        set(m0 "cortex-m:-mcpu=cortex-m0 -mthumb -mfloat-abi=soft")
        set(m3 "cortex-m:-mcpu=cortex-m3 -mthumb -mfloat-abi=soft")
        set(m4 "cortex-m:-mcpu=cortex-m4 -mthumb -mfloat-abi=soft")
        set(m4f "cortex-m:-mcpu=cortex-m4 -mfpu=fpv4-sp-d16 -mfloat-abi=hard -mthumb")
        set(m4f_softfp "cortex-m:-mcpu=cortex-m4 -mfpu=fpv4-sp-d16 -mfloat-abi=softfp -mthumb")
        set(m7 "cortex-m:-mcpu=cortex-m7 -mfpu=fpv5-d16 -mfloat-abi=hard -mthumb")
        set(m23 "cortex-m:-mcpu=cortex-m23 -mthumb")
        set(v81m_mve "cortex-m:-march=armv8.1-m.main+mve -mfloat-abi=hard -mthumb")
        set(v81m_fpu "cortex-m:-march=armv8.1-m.main+dsp+fp -mfloat-abi=hard -mthumb")
        set(r4 "cortex-m:-mcpu=cortex-r4 -mthumb -mfloat-abi=soft")
        set(r4_big "cortex-m:-mcpu=cortex-r4 -mthumb -mfloat-abi=soft -mbig-endian")
        set(a7 "cortex-m:-mcpu=cortex-a7 -mfpu=vfpv4-d16 -mfloat-abi=hard -mthumb")
        set(a7_neon "cortex-m:-mcpu=cortex-a7 -mfpu=neon-vfpv4 -mfloat-abi=hard -mthumb")
        # A user's flags that leave the processor as it is: link-time
        # optimisation (whose objects hold no plain strings), fast maths and
        # the strictest warnings as errors.
        set(m4f_user "${m4f} -flto -ffast-math -std=c90 -pedantic-errors -Wall -Wextra -Werror")
        set(m4f_lto "${m4f} -flto -ffast-math")
        # What Debian's armhf compiler builds for, without an operating system.
        set(armhf_bare "cortex-m:-march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard -mthumb")
        foreach(archive m0 m3 m4 m4f m4f_softfp m4f_lto m7 m23 v81m_mve r4 r4_big a7 a7_neon armhf_bare)
            processor_archive(arm_${archive} ${${archive}})
        endforeach()
        set(m4f_clang "clang-arm-none-eabi:-mcpu=cortex-m4 -mfpu=fpv4-sp-d16 -mfloat-abi=hard -mthumb")
        processor_archive(arm_m4f_clang ${m4f_clang})
        processor_archive(arm_armhf linux:arm-linux-gnueabihf)
        processor_archive(arm_host host:)

        processor_row(refuses_m_profile_code_to_r_profile arm_m0 ${r4} "architecture profile")
        processor_row(refuses_r_profile_code_to_m_profile arm_r4 ${m4} "architecture profile")
        processor_row(refuses_a_later_architecture arm_m23 ${m3} "architecture")
        processor_row(accepts_an_earlier_architecture arm_m0 ${m23} accepted)
        processor_row(refuses_thumb_2_to_thumb_1 arm_m3 ${m23} "Thumb instructions")
        processor_row(accepts_thumb_1_in_thumb_2 arm_m0 ${m3} accepted)
        processor_row(refuses_fpu_code_without_an_fpu arm_m4f_softfp ${m4} "FPU")
        processor_row(accepts_code_without_fpu_with_one arm_m4 ${m4f_softfp} accepted)
        processor_row(refuses_double_precision_to_single arm_m7 ${m4f} "double precision=>arm-none-eabi-cortex-m4f.cmake")
        processor_row(accepts_single_precision_with_double arm_m4f ${m7} accepted)
        processor_row(refuses_hard_float_calls_to_soft arm_m4f ${m4f_softfp} "floating-point calls")
        processor_row(refuses_soft_float_calls_to_hard arm_m4f_softfp ${m4f} "floating-point calls")
        processor_row(refuses_dsp arm_m4 ${m3} "DSP")
        processor_row(accepts_code_without_dsp_with_it arm_m3 ${m4} accepted)
        processor_row(refuses_neon arm_a7_neon ${a7} "NEON")
        processor_row(accepts_code_without_neon_with_it arm_a7 ${a7_neon} accepted)
        processor_row(refuses_mve arm_v81m_mve ${v81m_fpu} "MVE")
        processor_row(refuses_big_endian_to_little arm_r4_big ${r4} "byte order")
        processor_row(refuses_little_endian_to_big arm_r4 ${r4_big} "byte order")
        processor_row(refuses_a_linux_archive_to_firmware arm_armhf ${armhf_bare} "operating system")
        processor_row(refuses_a_firmware_archive_to_linux arm_armhf_bare linux:arm-linux-gnueabihf "operating system")
        processor_row(refuses_the_armhf_install_to_cortex_m4f arm_armhf ${m4f}
            "operating system,architecture profile,double precision=>arm-none-eabi-cortex-m4f.cmake")
        processor_row(refuses_the_host_install_to_firmware arm_host ${m4f} "operating system,instruction set")
        processor_row(refuses_a_firmware_archive_to_the_host arm_m0 host: "operating system,instruction set")
        processor_row(refuses_a_cortex_m4f_archive_to_cortex_m0 arm_m4f ${m0}
            "architecture,Thumb instructions,FPU,floating-point calls,DSP=>arm-none-eabi-cortex-m0.cmake")
        # GCC and Clang say the same processor in different words ('M' or 77, 0x6 or 4).
        processor_row(accepts_a_clang_archive_in_a_gcc_program arm_m4f_clang ${m4f} accepted)
        processor_row(accepts_a_gcc_archive_in_a_clang_program arm_m4f ${m4f_clang} accepted)
        processor_row(refuses_a_clang_archive_as_gcc_would arm_m4f_clang ${m0}
            "architecture,Thumb instructions,FPU,floating-point calls,DSP=>arm-none-eabi-cortex-m0.cmake")
        processor_row(accepts_whatever_else_the_flags_say arm_m4f ${m4f_user} accepted)
        processor_row(accepts_an_archive_built_with_link_time_optimisation arm_m4f_lto ${m4f} accepted)
        # The verdict of one configuration is not taken for another's flags.
        processor_row(reconfigured_with_other_flags arm_m7 ${m7} accepted RECONFIGURE
            "-DCMAKE_C_FLAGS=-mcpu=cortex-m4 -mfpu=fpv4-sp-d16 -mfloat-abi=hard -mthumb" "double precision"
            "-DCMAKE_C_FLAGS=-mcpu=cortex-m7 -mfpu=fpv5-d16 -mfloat-abi=hard -mthumb" accepted
            "-DCMAKE_REQUIRED_FLAGS=-mfpu=fpv4-sp-d16" "double precision")
        processor_row(refuses_in_a_cxx_project arm_m7 ${m4f} "double precision" LANGUAGES CXX)
        processor_row(accepts_in_a_cxx_project arm_m7 ${m7} accepted LANGUAGES CXX)
        # arm-none-eabi-g++ left to itself builds ARMv4T Arm-state code.
        embedded_row(embedded_refuses_cxx_for_another_processor ${m0} "architecture profile")
    elseif(family STREQUAL "riscv")
        set(rv32i_zmmul "riscv32:-march=rv32iac_zmmul -mabi=ilp32")
        set(rv32iac "riscv32:-march=rv32iac -mabi=ilp32")
        set(rv32ima "riscv32:-march=rv32ima -mabi=ilp32")
        set(rv32imac "riscv32:-march=rv32imac -mabi=ilp32")
        set(rv32imafc "riscv32:-march=rv32imafc -mabi=ilp32")
        set(rv32imafc_f "riscv32:-march=rv32imafc -mabi=ilp32f")
        set(rv32ic "riscv32:-march=rv32ic -mabi=ilp32")
        set(rv32ec "riscv32:-march=rv32ec -mabi=ilp32e")
        set(rv64imac "riscv64:-march=rv64imac -mabi=lp64")
        set(rv64imafc "riscv64:-march=rv64imafc -mabi=lp64")
        set(rv64imafdc "riscv64:-march=rv64imafdc -mabi=lp64")
        set(rv64gc "riscv64:-march=rv64imafdc -mabi=lp64d -mcmodel=medany")
        foreach(archive rv32i_zmmul rv32ima rv32imac rv32imafc rv32imafc_f rv32ic rv32ec rv64imac rv64imafc
                rv64imafdc rv64gc)
            processor_archive(riscv_${archive} ${${archive}})
        endforeach()
        set(rv32imac_clang "clang-riscv32-unknown-elf:-march=rv32imac -mabi=ilp32")
        processor_archive(riscv_rv32imac_clang ${rv32imac_clang})
        processor_archive(riscv_linux linux:riscv64-linux-gnu)

        processor_row(refuses_rv32_to_rv64 riscv_rv32imac ${rv64imac} "pointer size,XLEN")
        processor_row(refuses_rv64_to_rv32 riscv_rv64imac ${rv32imac} "pointer size,XLEN")
        processor_row(refuses_rv32i_to_rv32e riscv_rv32ic ${rv32ec} "base instruction set")
        processor_row(refuses_rv32e_to_rv32i riscv_rv32ec ${rv32ic} "base instruction set")
        processor_row(refuses_the_single_float_abi_to_soft riscv_rv32imafc_f ${rv32imafc} "float ABI")
        processor_row(refuses_the_soft_float_abi_to_single riscv_rv32imafc ${rv32imafc_f} "float ABI")
        processor_row(refuses_d_code_to_f riscv_rv64imafdc ${rv64imafc} "FPU")
        processor_row(refuses_f_code_without_an_fpu riscv_rv32imafc ${rv32imac} "FPU")
        processor_row(accepts_f_code_with_d riscv_rv64imafc ${rv64imafdc} accepted)
        processor_row(refuses_multiplication riscv_rv32i_zmmul ${rv32iac} "multiplication (M or Zmmul)")
        processor_row(refuses_division riscv_rv32imac ${rv32i_zmmul} "division (M)")
        processor_row(refuses_compressed_instructions riscv_rv32imac ${rv32ima} "compressed instructions (C)")
        processor_row(accepts_uncompressed_code_with_c riscv_rv32ima ${rv32imac} accepted)
        processor_row(refuses_a_linux_archive_to_firmware riscv_linux ${rv64gc} "operating system=>riscv64-unknown-elf.cmake")
        processor_row(refuses_a_firmware_archive_to_linux riscv_rv64gc linux:riscv64-linux-gnu "operating system")
        processor_row(refuses_in_a_cxx_project riscv_rv32imac ${rv32ima} "compressed instructions (C)" LANGUAGES CXX)
        processor_row(accepts_a_clang_archive_in_a_gcc_program riscv_rv32imac_clang ${rv32imac} accepted)
        processor_row(refuses_a_clang_archive_as_gcc_would riscv_rv32imac_clang ${rv32ima} "compressed instructions (C)")
        # riscv64-unknown-elf-g++ left to itself builds RV64GC code with the lp64d ABI.
        embedded_row(embedded_refuses_cxx_for_another_processor ${rv32imac} "pointer size,XLEN,float ABI,FPU")
    elseif(family STREQUAL "powerpc")
        set(generic "powerpc:")
        set(soft_float "powerpc:-msoft-float")
        foreach(archive generic soft_float)
            processor_archive(powerpc_${archive} ${${archive}})
        endforeach()
        processor_archive(powerpc_altivec powerpc:-maltivec)
        processor_archive(powerpc_power7 powerpc:-mcpu=power7)
        processor_archive(powerpc_graphics powerpc:-mpowerpc-gfxopt)
        processor_archive(powerpc_square_root powerpc:-mpowerpc-gpopt)
        processor_archive(powerpc_64_bit powerpc:-mpowerpc64)
        processor_archive(powerpc_linux linux:powerpc-linux-gnu)

        processor_row(refuses_soft_float_calls_to_hard powerpc_soft_float ${generic} "floating-point calls=>powerpc-eabi.cmake")
        processor_row(refuses_hard_float_calls_to_soft powerpc_generic ${soft_float}
            "floating-point calls=>powerpc-eabi-soft-float.cmake")
        processor_row(refuses_altivec powerpc_altivec powerpc:-mpowerpc-gfxopt "AltiVec")
        processor_row(refuses_vsx powerpc_power7 "powerpc:-mcpu=7400 -mpowerpc-gpopt" "VSX")
        processor_row(refuses_the_graphics_group powerpc_graphics ${generic} "the graphics group")
        processor_row(refuses_the_square_root_group powerpc_square_root ${generic} "the square-root group")
        processor_row(refuses_64_bit_instructions powerpc_64_bit powerpc:-mpowerpc-gfxopt "64-bit instructions")
        processor_row(accepts_generic_code_with_more powerpc_generic powerpc:-mcpu=7400 accepted)
        processor_row(refuses_a_linux_archive_to_firmware powerpc_linux ${generic} "operating system=>powerpc-eabi.cmake")
        processor_row(refuses_a_firmware_archive_to_linux powerpc_generic linux:powerpc-linux-gnu "operating system")
        processor_row(refuses_in_a_cxx_project powerpc_soft_float ${generic} "floating-point calls" LANGUAGES CXX)
        # powerpc-linux-gnu-g++ left to itself builds for the FPU.
        embedded_row(embedded_refuses_cxx_for_another_processor ${soft_float} "floating-point calls")
    endif()
endfunction()
