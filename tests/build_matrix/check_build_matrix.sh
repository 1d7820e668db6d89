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
# Usage: check_build_matrix.sh [--every-row] [WORK_DIR [PROVED_DIR]]
# COMPAT_MODF_MATRIX_JOBS: rows built at once (default: the number of CPUs);
# COMPAT_MODF_MATRIX_ISAS: the ISAs, by name, to build for (default: all).
# --every-row, as CI runs it, refuses to check fewer than all the rows.
set -euo pipefail
every_row=false
if [ "${1:-}" = --every-row ]; then every_row=true; shift; fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
proved=${2:-$work/proved}
mkdir -p "$proved"
proved=$(cd "$proved" && pwd)

# Every row the matrix must have: GCC for every ISA, Clang where Debian's
# Clang targets it (no PA-RISC or Alpha target; it cannot link for MIPS
# release 6; its m68k target is experimental); on bare metal, Clang where a
# toolchain file has it (32-bit RISC-V).
all_rows="x86_64:gcc x86_64:clang powerpc:gcc powerpc:clang i686:gcc i686:clang aarch64:gcc aarch64:clang
    armhf:gcc armhf:clang armel:gcc armel:clang riscv64:gcc riscv64:clang s390x:gcc s390x:clang
    powerpc64:gcc powerpc64:clang powerpc64le:gcc powerpc64le:clang mips:gcc mips:clang mipsel:gcc mipsel:clang
    mips64el:gcc mips64el:clang mipsr6el:gcc m68k:gcc sparc64:gcc sparc64:clang hppa:gcc alpha:gcc
    cortex-m7:gcc cortex-m4f:gcc cortex-m0:gcc rv64gc-elf:gcc rv32imac-elf:gcc rv32imac-elf:clang
    rv32imafc-elf:gcc rv32imafc-elf:clang powerpc-eabi:gcc powerpc-eabi-soft-float:gcc"
# The rows without an operating system (their toolchain files are CMake's
# Generic system): there are no shared libraries there, so the library
# refuses BUILD_SHARED_LIBS=ON, and the shared cell must show that refusal.
bare_metal_isas="cortex-m7 cortex-m4f cortex-m0 rv64gc-elf rv32imac-elf rv32imafc-elf powerpc-eabi powerpc-eabi-soft-float"
is_bare_metal() { [[ " $bare_metal_isas " == *" $1 "* ]]; }
rows=()
for row in $all_rows; do
    if [ -z "${COMPAT_MODF_MATRIX_ISAS:-}" ] || [[ " $COMPAT_MODF_MATRIX_ISAS " == *" ${row%%:*} "* ]]; then
        rows+=("$row")
    fi
done
((${#rows[@]})) || { echo "COMPAT_MODF_MATRIX_ISAS names no ISA of the matrix: $COMPAT_MODF_MATRIX_ISAS"; exit 1; }
if $every_row && [ -n "${COMPAT_MODF_MATRIX_ISAS:-}" ]; then
    echo "every row was asked for, but COMPAT_MODF_MATRIX_ISAS picks some: $COMPAT_MODF_MATRIX_ISAS"
    exit 1
fi
ways=(none Debug Release RelWithDebInfo MinSizeRel lto distribution fast-math warnings-as-errors instrumented shared)

# A Python with the prover's modules (Debian's are the system Python's).
prover_python=
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c "import z3, capstone, elftools" 2>/dev/null; then prover_python=$candidate; break; fi
done
[ -n "$prover_python" ] || { echo "no Python with z3, capstone and pyelftools: apt-get install python3-z3 python3-capstone python3-pyelftools"; exit 1; }
cvc5=$(command -v cvc5 || true)
[ -n "$cvc5" ] || { echo "no cvc5: apt-get install cvc5"; exit 1; }

# Each ISA's toolchain file, cmake/toolchains/<name>.cmake (<name>-clang.cmake
# for Clang; none on the host), and the prefix of its binutils.
toolchain_of() {
    case $1 in
    x86_64) echo "" ;; powerpc) echo powerpc-linux-gnu ;; i686) echo i686-linux-gnu ;;
    aarch64) echo aarch64-linux-gnu ;; armhf) echo arm-linux-gnueabihf ;; armel) echo arm-linux-gnueabi ;;
    riscv64) echo riscv64-linux-gnu ;; s390x) echo s390x-linux-gnu ;;
    powerpc64) echo powerpc64-linux-gnu ;; powerpc64le) echo powerpc64le-linux-gnu ;;
    mips) echo mips-linux-gnu ;; mipsel) echo mipsel-linux-gnu ;; mips64el) echo mips64el-linux-gnuabi64 ;;
    mipsr6el) echo mipsisa32r6el-linux-gnu ;; m68k) echo m68k-linux-gnu ;; sparc64) echo sparc64-linux-gnu ;;
    hppa) echo hppa-linux-gnu ;; alpha) echo alpha-linux-gnu ;;
    cortex-m7) echo arm-none-eabi ;; cortex-m4f) echo arm-none-eabi-cortex-m4f ;; cortex-m0) echo arm-none-eabi-cortex-m0 ;;
    rv64gc-elf) echo riscv64-unknown-elf ;; rv32imac-elf) echo riscv32-unknown-elf ;;
    rv32imafc-elf) echo riscv32imafc-unknown-elf ;;
    powerpc-eabi) echo powerpc-eabi ;; powerpc-eabi-soft-float) echo powerpc-eabi-soft-float ;;
    esac
}
binutils_of() {
    case $1 in
    cortex-m*) echo arm-none-eabi ;; rv*-elf) echo riscv64-unknown-elf ;; powerpc-eabi*) echo powerpc-linux-gnu ;;
    *) toolchain_of "$1" ;;
    esac
}
# The compiler of the C that a toolchain file builds (the library's own
# compiler is the row's): the bare RISC-V files' Clang compiles the library's
# C++, and GCC the C, against picolibc.
c_compiler_of() {  # isa compiler
    case $1 in rv*-elf) echo gcc ;; *) echo "$2" ;; esac
}

# What a Debian package build adds (dpkg-buildflags), with no build type, and
# the frame pointers that other distributions' flags ask for; on bare metal
# the same hardening, as firmware may ask for it, where the compiler has it:
# GCC has no stack-clash protection for Thumb-1 (Cortex-M0), nor control-flow
# protection but on x86.
distribution_flags() {  # isa
    local flags="-g -O2 -flto=auto -ffat-lto-objects -fstack-protector-strong -fno-omit-frame-pointer"
    flags+=" -D_FORTIFY_SOURCE=2 -fasynchronous-unwind-tables -fexceptions"
    case $1 in cortex-m0) ;; *) flags+=" -fstack-clash-protection" ;; esac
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
# A user's coverage counters, profile counters and instrumented entries: the
# compiler's own kinds (Clang's gcov counters, which it cannot take back from
# one file, the library refuses; checked in this cell too). Where Clang has
# no profile run-time for the target, its entries alone (see the cell).
# The strict warning sets projects build with, as errors: the library's file
# must build clean under them, embedded in such a project too. Clang's
# -Weverything less the warnings Clang itself says do not go with C++20.
strict_warnings() {  # compiler language
    if [ "$1" = clang ]; then
        echo "-Weverything -Wno-c++98-compat -Wno-c++98-compat-pedantic -Wno-c++20-compat -Wno-pre-c++20-compat-pedantic"
    elif [ "$2" = CXX ]; then
        echo "-Wall -Wextra -Wpedantic -Wmissing-declarations -Wshadow -Wcast-align -Wundef -Wold-style-cast -Wuseless-cast"
    else
        echo "-Wall -Wextra -Wpedantic -Wmissing-declarations -Wshadow -Wcast-align -Wundef"
    fi
}

way_flags() {  # isa way compiler [without-profile-run-time [language]]
    case $2 in
    distribution) distribution_flags "$1" ;;
    fast-math) echo "-ffast-math" ;;
    warnings-as-errors) strict_warnings "$3" "${5:-CXX}" ;;
    instrumented)
        if [ "$3" = clang ] && [ -n "${4:-}" ]; then echo "-finstrument-functions"
        elif [ "$3" = clang ]; then echo "-fprofile-instr-generate -fcoverage-mapping -finstrument-functions"
        else echo "--coverage -fprofile-generate -finstrument-functions"; fi ;;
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
    local kept="-O3 -fno-lto -fno-stack-protector -fno-sanitize=all -fno-profile-arcs -fno-test-coverage -fno-profile-generate"
    if [ "$2" != clang ]; then kept+=' "-fprofile-exclude-files=.*" -fno-instrument-functions -fomit-frame-pointer'
    else kept+=" -fno-profile-instr-generate -fno-coverage-mapping -fomit-frame-pointer"; fi
    for options in "$kept" \
        "$strict" "-fno-exceptions -fno-rtti -fno-builtin-modf"; do
        case " $command " in *" $options "*) ;; *) echo "the library's compile command lacks $options: $command"; return 1 ;; esac
    done
}

# What the installed archive's object says of the processor it is for: its
# ELF header's class, byte order, machine and flags, and its attributes.
processor_of() {  # cell readelf
    local archive
    archive=$(find "$1/prefix" -name libcompat_modf.a | head -1)
    [ -n "$archive" ] || { echo "no libcompat_modf.a installed"; return 1; }
    "$2" -h "$archive" | grep -E "^ +(Class|Data|Machine|Flags):" && "$2" -A "$archive" | grep -v "^File: "
}

# Clang with gcov's --coverage: the configuration must refuse, saying why.
# The compiler checks build a library, not a program: where Clang has no
# profile run-time for the target (see the instrumented cell), no program
# links with --coverage, and the refusal is the library's to show all the same.
gcov_refused() {  # cell toolchain_options...
    local cell=$1
    shift
    if cmake -S "$source_dir" -B "$cell/gcov" "$@" -DCMAKE_CXX_FLAGS=--coverage -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY \
        -DCOMPAT_MODF_BUILD_TESTS=OFF \
        -DCOMPAT_MODF_BUILD_EXAMPLES=OFF >"$cell/gcov.log" 2>&1; then
        echo "Clang with --coverage configured: it must be refused"; return 1
    fi
    grep -q "Clang cannot build modf without gcov's counters" "$cell/gcov.log" ||
        { echo "Clang with --coverage failed otherwise:"; tail -5 "$cell/gcov.log"; return 1; }
}

# Configures one cell: the library alone, built the cell's way, its flags
# given as a user gives them, on the command line (a way without flags gives
# none, and the toolchain file's stand).
configure_cell() {  # cell isa way compiler without-profile-run-time toolchain_options...
    local cell=$1 isa=$2 way=$3 compiler=$4 without=$5 flags=()
    shift 5
    if [ -n "$(way_flags "$isa" "$way" "$compiler")" ]; then
        flags=(-DCMAKE_C_FLAGS="$(way_flags "$isa" "$way" "$(c_compiler_of "$isa" "$compiler")" "$without" C)"
            -DCMAKE_CXX_FLAGS="$(way_flags "$isa" "$way" "$compiler" "$without")")
    fi
    # shellcheck disable=SC2046
    cmake -S "$source_dir" -B "$cell/build" "$@" $(way_options "$isa" "$way") "${flags[@]}" \
        -DCOMPAT_MODF_BUILD_TESTS=OFF -DCOMPAT_MODF_BUILD_EXAMPLES=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
}

# One row: every way for one ISA and compiler, then the probe against each
# library and the model against the row's code.
row() {  # isa compiler
    local isa=$1 compiler=$2 name toolchain=() nm=nm readelf=readelf dir way library
    name=$(toolchain_of "$isa")
    dir=$work/$isa-$compiler
    rm -rf "$dir" && mkdir -p "$dir"
    if [ -n "$name" ]; then
        local suffix="" file binutils
        [ "$compiler" = gcc ] || suffix=-$compiler
        file=$source_dir/cmake/toolchains/$name$suffix.cmake
        if [ ! -f "$file" ]; then
            for way in "${ways[@]}"; do mkdir -p "$dir/$way" && echo "no toolchain file" >"$dir/$way/result"; done
            echo "no toolchain file $file" >"$dir/probe.log"
            return 0
        fi
        toolchain=(-DCMAKE_TOOLCHAIN_FILE="$file")
        binutils=$(binutils_of "$isa")
        nm=$binutils-nm readelf=$binutils-readelf
    elif [ "$compiler" = clang ]; then
        toolchain=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    fi
    local built=()
    for way in "${ways[@]}"; do
        local cell=$dir/$way log=$dir/$way/log
        mkdir -p "$cell"
        local configured=0
        configure_cell "$cell" "$isa" "$way" "$compiler" "" "${toolchain[@]}" >"$log" 2>&1 || configured=$?
        if ((configured)) && [ "$way" = instrumented ] && [ "$compiler" = clang ] && [[ ! $isa =~ ^(x86_64|i686)$ ]] &&
            grep -Eq "cannot find [^ ]*/libclang_rt\.profile-[^ /]*\.a|error: Unsupported relocation type" "$log"; then
            # Debian's Clang has its profile run-time (libclang_rt.profile)
            # for x86 alone (there a missing one fails the cell): for another
            # target no program links with its profile counters, the compiler
            # check's least of all, and for RISC-V Clang 14 compiles none.
            # Found so by the compiler check, the cell takes Clang's
            # instrumented entries alone, and the notes under the table say so.
            local why
            if grep -q "error: Unsupported relocation type" "$log"; then
                why="Clang compiles no profile counters for this target (error: Unsupported relocation type)"
            else
                why="no program links them for this target: $(grep -Eo "[^ ]*/libclang_rt\.profile-[^ /]*\.a" "$log" |
                    head -1) is not installed"
            fi
            echo "$isa, $compiler, $way: without Clang's profile counters: $why" >"$cell/note"
            mv "$log" "$cell/log-with-profile-counters"
            rm -rf "$cell/build"
            configured=0
            configure_cell "$cell" "$isa" "$way" "$compiler" without-profile-run-time "${toolchain[@]}" >"$log" 2>&1 ||
                configured=$?
        fi
        if ((configured)); then
            # Bare metal has no shared libraries: the configuration must say so and stop.
            if [ "$way" = shared ] && is_bare_metal "$isa" &&
                grep -q "BUILD_SHARED_LIBS is ON, but Generic has no shared libraries" "$log"; then
                echo "no shared" >"$cell/result"
                continue
            fi
            # A toolchain file that takes no user's flags of this kind, or a
            # compiler check that fails, is a cell a user cannot build: a failure.
            if grep -q "is not able to compile a simple test program" "$log"; then
                echo "compiler check" >"$cell/result"
            else
                echo "configure fails" >"$cell/result"
            fi
            continue
        fi
        if [ "$way" = shared ] && is_bare_metal "$isa"; then
            echo "not refused" >"$cell/result"; continue
        fi
        if ! cmake --build "$cell/build" >>"$log" 2>&1 || ! cmake --install "$cell/build" --prefix "$cell/prefix" >>"$log" 2>&1; then
            echo "build fails" >"$cell/result"; continue
        fi
        if ! library_options_kept "$cell/build" "$compiler" "$isa" >>"$log" 2>&1; then
            echo "options" >"$cell/result"; continue
        fi
        # Built for the processor that the toolchain file names, as the way
        # without flags is: a user's flags that replaced the toolchain's would
        # build for another.
        if ! processor_of "$cell" "$readelf" >"$cell/processor" 2>>"$log" ||
            ! diff "$dir/none/processor" "$cell/processor" >>"$log" 2>&1; then
            echo "processor" >"$cell/result"; continue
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
        if ! "$prover_python" "$source_dir/prover/compat-modf-prove" "$library" --cvc5 "$cvc5" \
            --proved-dir "$proved" >>"$log" 2>&1; then
            echo "proof" >"$cell/result"; continue
        fi
        if [ "$way" = instrumented ] && [ "$compiler" = clang ] && ! gcov_refused "$cell" "${toolchain[@]}" >>"$log" 2>&1; then
            echo "not refused" >"$cell/result"; continue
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
    # On bare metal each program's map must show that its modf is the library's.
    passed() { grep -Eq "Test +#[0-9]+: $1 \.+ +Passed" "$dir/probe.log"; }
    local model=ok
    passed model_agrees_with_the_code || model=model
    if is_bare_metal "$isa" && ! passed modf_proof_runner_calls_this_modf; then model=model; fi
    for way in "${built[@]}"; do
        if ! passed "probe_$way" || { is_bare_metal "$isa" && ! passed "modf_probe_${way}_calls_this_modf"; }; then
            echo "probe" >"$dir/$way/result"
        else
            echo "$model" >"$dir/$way/result"
        fi
    done
}

jobs=${COMPAT_MODF_MATRIX_JOBS:-$(nproc)}
for entry in "${rows[@]}"; do
    while (($(jobs -r | wc -l) >= jobs)); do wait -n || true; done
    # Each row's wall-clock time, which CI's budget is made of.
    (start=$SECONDS; row "${entry%%:*}" "${entry##*:}"; echo $((SECONDS - start)) >"$work/${entry%%:*}-${entry##*:}/seconds") &
done
wait

# What each cell must show: ok, or on bare metal the refusal of a shared library.
expected_of() {  # isa way
    if [ "$2" = shared ] && is_bare_metal "$1"; then echo "no shared"; else echo ok; fi
}
failed_cells=()
printf '%-29s' "ISA, compiler"; printf ' | %-18s' "${ways[@]}"; echo " | seconds"
printf '%-29s' "-----------------------------"; for _ in "${ways[@]}"; do printf ' | %-18s' "------------------"; done
echo " | -------"
for entry in "${rows[@]}"; do
    isa=${entry%%:*} compiler=${entry##*:}
    printf '%-29s' "$isa, $compiler"
    for way in "${ways[@]}"; do
        result=$(cat "$work/$isa-$compiler/$way/result" 2>/dev/null || echo "not built")
        [ "$result" = "$(expected_of "$isa" "$way")" ] || failed_cells+=("$work/$isa-$compiler/$way")
        printf ' | %-18s' "$result"
    done
    echo " | $(cat "$work/$isa-$compiler/seconds" 2>/dev/null || echo "?")"
done
echo "cells: each way built alone, the library's compile options checked, its installed library checked for"
echo "undefined symbols (the shared one for its exports and needs), its modf proved (or its bytes found proved by"
echo "the same prover), the contract probe run against it and the prover's model against the row's code; a"
echo "bare-metal row's shared cell must show the library's refusal (no shared); any other entry is a failure;"
echo "logs in $work"
for entry in "${rows[@]}"; do
    for way in "${ways[@]}"; do
        cat "$work/${entry%%:*}-${entry##*:}/$way/note" 2>/dev/null || true
    done
done
if ((${#rows[@]} != $(echo $all_rows | wc -w))); then
    echo "only the rows of COMPAT_MODF_MATRIX_ISAS were checked: ${rows[*]}"
fi
if ((${#failed_cells[@]})); then
    for cell in "${failed_cells[@]}"; do
        echo "== $cell: $(cat "$cell/result" 2>/dev/null || echo "not built")"
        case $(cat "$cell/result" 2>/dev/null) in
        probe | model) grep -B2 -A14 -E "probe_$(basename "$cell") |model_agrees" "$(dirname "$cell")/probe.log" | tail -16 ;;
        *) tail -8 "$cell/log" 2>/dev/null || true ;;
        esac
    done
    exit 1
fi
