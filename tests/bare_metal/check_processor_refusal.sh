#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# One row of the package's processor check: an archive built for one
# processor, offered to a project built for another, which the check must
# accept or refuse naming exactly the facts that differ.
#   check_processor_refusal.sh --archive SOURCE_DIR PROCESSOR PREFIX
#     builds the library for PROCESSOR and installs it under PREFIX.
#   check_processor_refusal.sh --program SOURCE_DIR PREFIX PROCESSOR LANGUAGES EXPECTED [ARGUMENTS EXPECTED]...
#     configures tests/bare_metal/processor_consumer for PROCESSOR with the
#     archive under PREFIX, in LANGUAGES (C, or CXX for a project without C);
#     then reconfigures the same build with each ARGUMENTS (cmake -D options).
#   check_processor_refusal.sh --embedded SOURCE_DIR PROCESSOR EXPECTED
#     configures a firmware example that builds the library itself
#     (FetchContent) with a toolchain file that gives PROCESSOR's flags to C
#     alone, not to C++.
# PROCESSOR is FAMILY:FLAGS, FAMILY one of the firmware examples' families
# (cortex-m, riscv32, riscv64, powerpc: their GCC; FLAGS the processor's) or
# clang-TRIPLET (Clang for the triplet), linux:TRIPLET (the library's
# cmake/toolchains/TRIPLET.cmake) or host (the host's compilers). EXPECTED is "accepted", or the facts of the refusal, comma-
# separated, as the message names them (its lines "- FACT: ..."), optionally
# followed by "=>TOOLCHAIN", the toolchain file that the mend must name.
set -eu
mode=$1 source_dir=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# toolchain_options PROCESSOR [c-only]: the cmake options that build for PROCESSOR.
toolchain_options() {
    family=${1%%:*} flags=${1#*:}
    case $family in
        host) ;;
        linux) echo "-DCMAKE_TOOLCHAIN_FILE=$source_dir/cmake/toolchains/$flags.cmake" ;;
        cortex-m|riscv32|riscv64|powerpc)
            directory=$family
            case $family in riscv*) directory=riscv ;; esac
            toolchain=$work/toolchain-$(echo "$1" | cksum | cut -d' ' -f1).cmake
            {
                echo "set(FIRMWARE_PROCESSOR $family)"
                echo "set(FIRMWARE_PROCESSOR_FLAGS \"$flags\")"
                echo "include($source_dir/examples/firmware/$directory/toolchain.cmake)"
                if [ "${2:-}" = c-only ]; then
                    echo "set(CMAKE_CXX_FLAGS_INIT \"\")"
                fi
            } >"$toolchain"
            echo "-DCMAKE_TOOLCHAIN_FILE=$toolchain" ;;
        clang-*)
            # Clang for the target triplet, C++ freestanding as the firmware families' files have it.
            triplet=${family#clang-}
            toolchain=$work/toolchain-$(echo "$1" | cksum | cut -d' ' -f1).cmake
            {
                echo "set(CMAKE_SYSTEM_NAME Generic)"
                echo "set(CMAKE_SYSTEM_PROCESSOR ${triplet%%-*})"
                echo "set(CMAKE_C_COMPILER clang)"
                echo "set(CMAKE_CXX_COMPILER clang++)"
                echo "set(CMAKE_C_COMPILER_TARGET $triplet)"
                echo "set(CMAKE_CXX_COMPILER_TARGET $triplet)"
                echo "set(CMAKE_C_FLAGS_INIT \"$flags\")"
                echo "set(CMAKE_CXX_FLAGS_INIT \"$flags -ffreestanding\")"
                echo "set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)"
            } >"$toolchain"
            echo "-DCMAKE_TOOLCHAIN_FILE=$toolchain" ;;
        *) echo "no such processor family: $family" >&2; exit 2 ;;
    esac
}

# verdict LOG: "accepted", or the sorted facts the refusal in LOG names.
verdict() {
    if ! grep -q 'What stops it' "$1"; then
        echo accepted; return
    fi
    sed -n '/What stops it/,/The archive this project needs\|^ *Give the C++ compiler/p' "$1" |
        sed -n 's/^ *- \([^:]*\):.*/\1/p' | sort | paste -sd, -
}

# expect LOG STATUS EXPECTED WHAT: the configuration's verdict is EXPECTED.
expect() {
    log=$1 status=$2 expected=${3%%=>*} what=$4
    toolchain=
    case $3 in *'=>'*) toolchain=${3#*=>} ;; esac
    wanted=$(echo "$expected" | tr , '\n' | sort | paste -sd, -)
    found=$(verdict "$log")
    if [ "$found" != "$wanted" ] || { [ "$wanted" = accepted ] && [ "$status" != 0 ]; } ||
        { [ "$wanted" != accepted ] && [ "$status" = 0 ]; }; then
        echo "$what: expected $wanted, found $found (configuration status $status):"; cat "$log"; exit 1
    fi
    if [ -n "$toolchain" ] && ! tr -s ' \n' ' ' <"$log" | grep -q "cmake/toolchains/$toolchain builds one"; then
        echo "$what: the refusal does not name cmake/toolchains/$toolchain:"; cat "$log"; exit 1
    fi
    if [ "$wanted" != accepted ]; then
        sed -n '/CMake Error/,/^-- Configuring incomplete/p' "$log"
    fi
    echo "$what: $found, as expected"
}

case $mode in
--archive)
    processor=$1 prefix=$2
    rm -rf "$prefix"
    # shellcheck disable=SC2046
    cmake -S "$source_dir" -B "$work/build" $(toolchain_options "$processor") -DCMAKE_BUILD_TYPE=Release \
        -DCOMPAT_MODF_BUILD_TESTS=OFF -DCOMPAT_MODF_BUILD_EXAMPLES=OFF >"$work/log" 2>&1 &&
        cmake --build "$work/build" >>"$work/log" 2>&1 &&
        cmake --install "$work/build" --prefix "$prefix" >>"$work/log" 2>&1 ||
        { cat "$work/log"; exit 1; }
    echo "the archive for $processor: $prefix"
    ;;
--program)
    prefix=$1 processor=$2 languages=$3 expected=$4
    shift 4
    package=$(dirname "$(find "$prefix" -name compat_modf-config.cmake)")
    status=0
    # shellcheck disable=SC2046
    cmake -S "$source_dir/tests/bare_metal/processor_consumer" -B "$work/program" $(toolchain_options "$processor") \
        -Dcompat_modf_DIR="$package" -DCONSUMER_LANGUAGES="$languages" -DCOMPAT_MODF_BUILD_TESTS=OFF \
        >"$work/log" 2>&1 || status=$?
    expect "$work/log" $status "$expected" "$processor ($languages)"
    while [ $# -ge 2 ]; do
        status=0
        cmake "$work/program" "$1" >"$work/log" 2>&1 || status=$?
        expect "$work/log" $status "$2" "reconfigured with $1"
        shift 2
    done
    ;;
--embedded)
    processor=$1 expected=$2
    family=${processor%%:*}
    case $family in
        cortex-m) example=cortex-m0 ;;
        riscv32) example=rv32imac ;;
        riscv64) example=rv64gc ;;
        powerpc) example=powerpc-soft-float ;;
    esac
    status=0
    # shellcheck disable=SC2046
    cmake -S "$source_dir/examples/firmware/$example" -B "$work/program" $(toolchain_options "$processor" c-only) \
        -DFIRMWARE_COMPAT_MODF_SOURCE="$source_dir" >"$work/log" 2>&1 || status=$?
    expect "$work/log" $status "$expected" "$processor for C alone, embedded"
    ;;
*) echo "usage: see the comment at the top of $0" >&2; exit 2 ;;
esac
