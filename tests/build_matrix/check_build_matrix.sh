#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Builds the library alone in each way a user may build it, for each ISA and
# each compiler that targets it, with the project's own toolchain files and
# nothing else; checks the library's own compile options and each installed
# library's symbols (the shared one's exports and needs too); proves each
# cell's modf, or finds its bytes proved before by the same prover (the
# record the legs share, so that each distinct object is proved once); and
# runs the contract probe against each cell on its ISA, and the prover's model
# against each row's code. Prints the matrix as a table and exits 1 if any
# cell fails, or if a row it must have cannot be built at all; each cell's log
# stays in the work directory.
# Usage: check_build_matrix.sh [WORK_DIR [PROVED_DIR]]
# COMPAT_MODF_MATRIX_JOBS: rows built at once (default: the number of CPUs);
# COMPAT_MODF_MATRIX_ISAS: the ISAs, by name, to build for (default: all; CI
# always checks all).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
proved=${2:-$work/proved}
mkdir -p "$proved"
proved=$(cd "$proved" && pwd)

# Every row the matrix must have: GCC for every ISA, Clang where Debian's
# Clang targets it (no PA-RISC or Alpha target; it cannot link for MIPS
# release 6; its m68k target is experimental).
all_rows="x86_64:gcc x86_64:clang powerpc:gcc powerpc:clang i686:gcc i686:clang aarch64:gcc aarch64:clang
    armhf:gcc armhf:clang riscv64:gcc riscv64:clang s390x:gcc s390x:clang powerpc64:gcc powerpc64:clang
    powerpc64le:gcc powerpc64le:clang mips:gcc mips:clang mipsel:gcc mipsel:clang mips64el:gcc mips64el:clang
    mipsr6el:gcc m68k:gcc sparc64:gcc sparc64:clang hppa:gcc alpha:gcc"
rows=()
for row in $all_rows; do
    if [ -z "${COMPAT_MODF_MATRIX_ISAS:-}" ] || [[ " $COMPAT_MODF_MATRIX_ISAS " == *" ${row%%:*} "* ]]; then
        rows+=("$row")
    fi
done
((${#rows[@]})) || { echo "COMPAT_MODF_MATRIX_ISAS names no ISA of the matrix: $COMPAT_MODF_MATRIX_ISAS"; exit 1; }
ways=(none Debug Release RelWithDebInfo MinSizeRel lto distribution fast-math warnings-as-errors instrumented shared)

# A Python with the prover's modules (Debian's are the system Python's).
prover_python=
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c "import z3, capstone, elftools" 2>/dev/null; then prover_python=$candidate; break; fi
done
[ -n "$prover_python" ] || { echo "no Python with z3, capstone and pyelftools: apt-get install python3-z3 python3-capstone python3-pyelftools"; exit 1; }
cvc5=$(command -v cvc5 || true)
[ -n "$cvc5" ] || { echo "no cvc5: apt-get install cvc5"; exit 1; }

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

# What a Debian package build adds (dpkg-buildflags), with no build type, and
# the frame pointers that other distributions' flags ask for.
distribution_flags() {  # isa
    local flags="-g -O2 -flto=auto -ffat-lto-objects -fstack-protector-strong -fstack-clash-protection -fno-omit-frame-pointer"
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
    warnings-as-errors) echo "-DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON" ;;
    instrumented) echo "-DCMAKE_BUILD_TYPE=Debug" ;;
    shared) echo "-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON" ;;
    *) echo "-DCMAKE_BUILD_TYPE=$2" ;;
    esac
}
way_flags() {  # isa way
    case $2 in
    distribution) distribution_flags "$1" ;;
    fast-math) echo "-ffast-math" ;;
    warnings-as-errors) echo "-Wall -Wextra" ;;
    instrumented) echo "--coverage -finstrument-functions" ;;
    esac
}

# The library's own compile command ends with the options that keep its
# promises, whatever the way of building put before them.
library_options_kept() {  # build_dir compiler isa
    local command strict
    command=$(python3 -c 'import json, sys
print(next(c["command"] for c in json.load(open(sys.argv[1])) if c["file"].endswith("compat_modf_ieee754.cpp")))' \
        "$1/compile_commands.json") || { echo "no compile command for the library's source"; return 1; }
    if [ "$2" != clang ]; then strict="-fno-fast-math -frounding-math -fsignaling-nans -ftrapping-math -ffp-contract=off"
    elif [[ $3 =~ ^(x86_64|i686|powerpc|powerpc64|powerpc64le|s390x)$ ]]; then strict="-fno-fast-math -ffp-model=strict"
    else strict="-fno-fast-math -ffp-contract=off"; fi
    for options in "-O3 -fno-lto -fno-stack-protector -fno-sanitize=all -fno-profile-arcs -fno-test-coverage -fno-instrument-functions -fomit-frame-pointer" \
        "$strict" "-fno-exceptions -fno-rtti -fno-builtin-modf"; do
        case " $command " in *" $options "*) ;; *) echo "the library's compile command lacks $options: $command"; return 1 ;; esac
    done
}

# One row: every way for one ISA and compiler, then the probe against each
# library and the model against the row's code.
row() {  # isa compiler
    local isa=$1 compiler=$2 triplet toolchain=() nm=nm readelf=readelf dir way flags library
    triplet=$(triplet_of "$isa")
    dir=$work/$isa-$compiler
    rm -rf "$dir" && mkdir -p "$dir"
    if [ -n "$triplet" ]; then
        local suffix="" file
        [ "$compiler" = gcc ] || suffix=-$compiler
        file=$source_dir/cmake/toolchains/$triplet$suffix.cmake
        if [ ! -f "$file" ]; then
            for way in "${ways[@]}"; do mkdir -p "$dir/$way" && echo "no toolchain file" >"$dir/$way/result"; done
            echo "no toolchain file $file" >"$dir/probe.log"
            return 0
        fi
        toolchain=(-DCMAKE_TOOLCHAIN_FILE="$file")
        nm=$triplet-nm readelf=$triplet-readelf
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
        if ! library_options_kept "$cell/build" "$compiler" "$isa" >>"$log" 2>&1; then
            echo "options" >"$cell/result"; continue
        fi
        if [ "$way" = shared ]; then
            library=$(find "$cell/prefix" -name 'libcompat_modf.so.*.*' | head -1)
            if [ -z "$library" ] || ! sh "$source_dir/tests/package/check_shared_library.sh" "$library" "$readelf" >>"$log" 2>&1; then
                echo "symbols" >"$cell/result"; continue
            fi
        else
            library=$(find "$cell/prefix" -name libcompat_modf.a | head -1)
            if ! sh "$source_dir/tests/package/check_installed_archive_needs_nothing.sh" "$cell/build" "$nm" >>"$log" 2>&1; then
                echo "symbols" >"$cell/result"; continue
            fi
        fi
        if ! "$prover_python" "$source_dir/tests/proof/prove_modf.py" "$library" --cvc5 "$cvc5" \
            --proved-dir "$proved" >>"$log" 2>&1; then
            echo "proof" >"$cell/result"; continue
        fi
        echo "probe not run" >"$cell/result"
        built+=("$way")
    done
    ((${#built[@]})) || return 0
    local probe=$dir/probe ways_list
    ways_list=$(IFS=';'; echo "${built[*]}")
    if cmake -S "$source_dir/tests/build_matrix/probe" -B "$probe" "${toolchain[@]}" \
        -DPROBE_ROOT="$dir" -DPROBE_WAYS="$ways_list" -DPROBE_PYTHON="$prover_python" >"$dir/probe.log" 2>&1 &&
        cmake --build "$probe" >>"$dir/probe.log" 2>&1; then
        (cd "$probe" && ctest --output-on-failure --no-tests=error --timeout 600 >>"$dir/probe.log" 2>&1) || true
    fi
    local model=ok
    grep -Eq "Test +#[0-9]+: model_agrees_with_the_code \.+ +Passed" "$dir/probe.log" || model=model
    for way in "${built[@]}"; do
        if ! grep -Eq "Test +#[0-9]+: probe_$way \.+ +Passed" "$dir/probe.log"; then
            echo "probe" >"$dir/$way/result"
        else
            echo "$model" >"$dir/$way/result"
        fi
    done
}

jobs=${COMPAT_MODF_MATRIX_JOBS:-$(nproc)}
for entry in "${rows[@]}"; do
    while (($(jobs -r | wc -l) >= jobs)); do wait -n || true; done
    row "${entry%%:*}" "${entry##*:}" &
done
wait

failed=0
printf '%-18s' "ISA, compiler"; printf ' | %-14s' "${ways[@]}"; echo
printf '%-18s' "------------------"; for _ in "${ways[@]}"; do printf ' | %-14s' "--------------"; done; echo
for entry in "${rows[@]}"; do
    isa=${entry%%:*} compiler=${entry##*:}
    printf '%-18s' "$isa, $compiler"
    for way in "${ways[@]}"; do
        result=$(cat "$work/$isa-$compiler/$way/result" 2>/dev/null || echo "not built")
        [ "$result" = ok ] || failed=1
        printf ' | %-14s' "$result"
    done
    echo
done
echo "cells: each way built alone, the library's compile options checked, its installed library checked for"
echo "undefined symbols (the shared one for its exports and needs), its modf proved (or its bytes found proved by"
echo "the same prover), the contract probe run against it and the prover's model against the row's code; any"
echo "other entry is a failure; logs in $work"
if ((${#rows[@]} != $(echo $all_rows | wc -w))); then
    echo "only the rows of COMPAT_MODF_MATRIX_ISAS were checked: ${rows[*]}"
fi
if ((failed)); then
    for result in "$work"/*/*/result; do
        grep -qx ok "$result" && continue
        cell=${result%/result}
        echo "== $cell: $(cat "$result")"
        case $(cat "$result") in
        probe | model) grep -B2 -A14 -E "probe_$(basename "$cell") |model_agrees" "$(dirname "$cell")/probe.log" | tail -16 ;;
        *) tail -8 "$cell/log" 2>/dev/null || true ;;
        esac
    done
    exit 1
fi
