#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Builds the library alone in each way a user may build it, for each ISA and
# each compiler that targets it, with the project's own toolchain files and nothing else;
# checks the library's own compile options, each installed archive's symbols
# and machine code, and runs the
# contract probe against it on its ISA. Prints the matrix as a table and
# exits 1 if any cell fails; each cell's log stays in the work directory.
# Usage: check_build_matrix.sh [WORK_DIR]
# COMPAT_MODF_MATRIX_JOBS: rows built at once (default: the number of CPUs);
# COMPAT_MODF_MATRIX_ISAS: the ISAs, by name, to build for (default: all).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)

all_isas="x86_64 powerpc i686 aarch64 armhf riscv64 s390x
    powerpc64 powerpc64le mips mipsel mips64el mipsr6el m68k sparc64 hppa alpha"
read -r -a isas <<<"$(echo ${COMPAT_MODF_MATRIX_ISAS:-$all_isas})"
ways=(none Debug Release RelWithDebInfo MinSizeRel lto distribution fast-math)

triplet_of() {
    case $1 in
    x86_64) echo "" ;; powerpc) echo powerpc-linux-gnu ;; i686) echo i686-linux-gnu ;;
    aarch64) echo aarch64-linux-gnu ;; armhf) echo arm-linux-gnueabihf ;;
    riscv64) echo riscv64-linux-gnu ;; s390x) echo s390x-linux-gnu ;;
    powerpc64) echo powerpc64-linux-gnu ;; powerpc64le) echo powerpc64le-linux-gnu ;;
    mips) echo mips-linux-gnu ;; mipsel) echo mipsel-linux-gnu ;; mips64el) echo mips64el-linux-gnuabi64 ;;
    mipsr6el) echo mipsisa32r6el-linux-gnu ;; m68k) echo m68k-linux-gnu ;; sparc64) echo sparc64-linux-gnu ;;
    hppa) echo hppa-linux-gnu ;; alpha) echo alpha-linux-gnu ;;
    esac
}

# GCC everywhere; Clang where the project has a Clang toolchain file for the
# ISA, that is, where Debian's Clang targets it.
compilers_of() {  # isa
    local triplet
    triplet=$(triplet_of "$1")
    echo gcc
    if [ -z "$triplet" ] || [ -f "$source_dir/cmake/toolchains/$triplet-clang.cmake" ]; then echo clang; fi
}

# What a Debian package build adds (dpkg-buildflags), with no build type.
distribution_flags() {  # isa
    local flags="-g -O2 -flto=auto -ffat-lto-objects -fstack-protector-strong -fstack-clash-protection"
    flags+=" -D_FORTIFY_SOURCE=2 -fasynchronous-unwind-tables -fexceptions"
    case $1 in x86_64 | i686) flags+=" -fcf-protection" ;; esac
    echo "$flags"
}

way_options() {  # isa way
    case $2 in
    none) ;;
    lto) echo "-DCMAKE_BUILD_TYPE=Release -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON" ;;
    distribution) ;;  # flags passed separately: they hold spaces
    fast-math) echo "-DCMAKE_BUILD_TYPE=Release" ;;
    *) echo "-DCMAKE_BUILD_TYPE=$2" ;;
    esac
}
way_flags() {  # isa way
    case $2 in
    distribution) distribution_flags "$1" ;;
    fast-math) echo "-ffast-math" ;;
    esac
}

# The library's own compile command ends with the options that keep its
# promises, whatever the way of building put before them.
library_options_kept() {  # build_dir compiler
    local command strict
    command=$(python3 -c 'import json, sys
print(next(c["command"] for c in json.load(open(sys.argv[1])) if c["file"].endswith("compat_modf_ieee754.cpp")))' \
        "$1/compile_commands.json") || { echo "no compile command for the library's source"; return 1; }
    if [ "$2" = clang ]; then strict="-fno-fast-math -ffp-model=strict"
    else strict="-fno-fast-math -frounding-math -fsignaling-nans -ftrapping-math -ffp-contract=off"; fi
    for options in "-O3 -fno-lto -fno-stack-protector" "$strict" "-fno-exceptions -fno-rtti -fno-builtin-modf"; do
        case " $command " in *" $options "*) ;; *) echo "the library's compile command lacks $options: $command"; return 1 ;; esac
    done
}

# One row: every way for one ISA and compiler, then the probe against each archive.
row() {  # isa compiler
    local isa=$1 compiler=$2 triplet toolchain=() objdump=objdump nm=nm dir way flags
    triplet=$(triplet_of "$isa")
    dir=$work/$isa-$compiler
    rm -rf "$dir" && mkdir -p "$dir"
    if [ -n "$triplet" ]; then
        local suffix=""
        [ "$compiler" = gcc ] || suffix=-$compiler
        toolchain=(-DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/$triplet$suffix.cmake")
        objdump=$triplet-objdump nm=$triplet-nm
    elif [ "$compiler" = clang ]; then
        toolchain=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    fi
    local built=()
    for way in "${ways[@]}"; do
        local cell=$dir/$way log=$dir/$way/log
        mkdir -p "$cell"
        flags=$(way_flags "$isa" "$way")
        # shellcheck disable=SC2046
        if ! cmake -S "$source_dir" -B "$cell/build" "${toolchain[@]}" $(way_options "$isa" "$way") \
            -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
            -DCOMPAT_MODF_BUILD_TESTS=OFF -DCOMPAT_MODF_BUILD_EXAMPLES=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
            >"$log" 2>&1; then
            # A toolchain file that takes no user's flags of this kind, or a
            # compiler check that fails, is a cell a user cannot build: a failure.
            if grep -q "is not able to compile a simple test program" "$log"; then
                echo "compiler check" >"$cell/result"
            else
                echo "configure fails" >"$cell/result"
            fi
            continue
        fi
        if ! cmake --build "$cell/build" >>"$log" 2>&1 || ! cmake --install "$cell/build" --prefix "$cell/prefix" >>"$log" 2>&1; then
            echo "build fails" >"$cell/result"; continue
        fi
        if ! library_options_kept "$cell/build" "$compiler" >>"$log" 2>&1; then
            echo "options" >"$cell/result"; continue
        fi
        if ! sh "$source_dir/tests/package/check_installed_archive_needs_nothing.sh" "$cell/build" "$nm" >>"$log" 2>&1; then
            echo "symbols" >"$cell/result"; continue
        fi
        if ! python3 "$source_dir/tests/machine_code/check_machine_code.py" --objdump "$objdump" \
            "$(find "$cell/prefix" -name libcompat_modf.a)" >>"$log" 2>&1; then
            echo "machine code" >"$cell/result"; continue
        fi
        echo "probe not run" >"$cell/result"
        built+=("$way")
    done
    ((${#built[@]})) || return 0
    local probe=$dir/probe ways_list
    ways_list=$(IFS=';'; echo "${built[*]}")
    if cmake -S "$source_dir/tests/build_matrix/probe" -B "$probe" "${toolchain[@]}" \
        -DPROBE_ROOT="$dir" -DPROBE_WAYS="$ways_list" >"$dir/probe.log" 2>&1 &&
        cmake --build "$probe" >>"$dir/probe.log" 2>&1; then
        (cd "$probe" && ctest --output-on-failure >>"$dir/probe.log" 2>&1) || true
    fi
    for way in "${built[@]}"; do
        if grep -Eq "Test +#[0-9]+: probe_$way \.+ +Passed" "$dir/probe.log"; then
            echo "ok" >"$dir/$way/result"
        elif grep -q "probe_$way" "$dir/probe.log"; then
            echo "probe" >"$dir/$way/result"
        fi
    done
}

jobs=${COMPAT_MODF_MATRIX_JOBS:-$(nproc)}
for isa in "${isas[@]}"; do
    for compiler in $(compilers_of "$isa"); do
        while (($(jobs -r | wc -l) >= jobs)); do wait -n || true; done
        row "$isa" "$compiler" &
    done
done
wait

failed=0
printf '%-16s' "ISA, compiler"; printf ' | %-14s' "${ways[@]}"; echo
printf '%-16s' "----------------"; for _ in "${ways[@]}"; do printf ' | %-14s' "--------------"; done; echo
for isa in "${isas[@]}"; do
    for compiler in $(compilers_of "$isa"); do
        printf '%-16s' "$isa, $compiler"
        for way in "${ways[@]}"; do
            result=$(cat "$work/$isa-$compiler/$way/result" 2>/dev/null || echo "not built")
            [ "$result" = ok ] || failed=1
            printf ' | %-14s' "$result"
        done
        echo
    done
done
echo "cells: each way built alone, the library's compile options checked, its installed archive checked for"
echo "undefined symbols and for its machine code, and the contract probe run against it; any other entry is a"
echo "failure; logs in $work"
if ((failed)); then
    for result in "$work"/*/*/result; do
        grep -qx ok "$result" && continue
        echo "== ${result%/result}: $(cat "$result")"
        if grep -qx probe "$result"; then grep -A12 "probe_$(basename "${result%/result}") " "$(dirname "${result%/result}")/probe.log" | tail -12
        else tail -8 "${result%/result}/log"; fi
    done
    exit 1
fi
