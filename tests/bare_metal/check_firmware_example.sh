#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Installs the built library under a temporary prefix, builds a firmware
# example (examples/firmware/<target>) as a CMake project of its own against
# the installed package, with the example's own toolchain file, and runs it
# under the emulator: it must print its success line and end the emulator
# with status 0. Then builds a copy whose hand-worked values have one bit
# changed, which must report the wrong result and end with a failure status:
# the check above could see a failure.
# With --refused PATTERN, the example's configuration must instead stop at
# the package's processor check, with a message that matches PATTERN.
# Usage: check_firmware_example.sh [--refused PATTERN] BUILD_DIR EXAMPLE_DIR [EMULATOR...]
set -eu
refused=
if [ "$1" = --refused ]; then
    refused=$2
    shift 2
fi
build_dir=$1 example=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
success='^compat_modf firmware: every result as expected'
failure='^compat_modf firmware: FAILED'

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null

# configure SOURCE BINARY: the example's project against the installed package.
configure() {
    cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$1/toolchain.cmake" -DCMAKE_PREFIX_PATH="$work/prefix" \
        -DCMAKE_BUILD_TYPE=Release >"$2.log" 2>&1
}

if [ -n "$refused" ]; then
    if configure "$example" "$work/refused"; then
        echo "the package accepted $example:"; cat "$work/refused.log"; exit 1
    fi
    if ! tr -s ' \n' ' ' <"$work/refused.log" | grep -q -- "$refused"; then
        echo "the package refused $example, but without \"$refused\":"; cat "$work/refused.log"; exit 1
    fi
    sed -n '/CMake Error/,/Call Stack/p' "$work/refused.log"
    echo "$example: refused by the package's processor check, as it must be"
    exit 0
fi

# build_and_run SOURCE NAME EMULATOR...: the firmware's output in $work/NAME.out, its status in $status.
build_and_run() {
    source=$1 name=$2
    shift 2
    configure "$source" "$work/$name" || { cat "$work/$name.log"; exit 1; }
    cmake --build "$work/$name" >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; exit 1; }
    status=0
    timeout 60 "$@" "$work/$name/firmware.elf" >"$work/$name.out" 2>&1 || status=$?
}

build_and_run "$example" example "$@"
cat "$work/example.out"
if [ "$status" != 0 ] || ! grep -q "$success" "$work/example.out" || grep -q WRONG "$work/example.out"; then
    echo "$example failed (status $status)"; exit 1
fi
echo "$example: every result as expected, status 0"

# The same firmware with 0.75's expected fraction one bit off.
cp -R "$example/.." "$work/broken"
target=$(basename "$example")
sed 's/0x3fe8000000000000)/0x3fe8000000000001)/' "$example/../main.c" >"$work/broken/main.c"
if cmp -s "$example/../main.c" "$work/broken/main.c"; then
    echo "main.c has no expected value 0x3fe8000000000000 to change"; exit 1
fi
build_and_run "$work/broken/$target" broken "$@"
if [ "$status" = 0 ] || ! grep -q "$failure" "$work/broken.out"; then
    echo "with a wrong expected value, $example did not fail (status $status):"; cat "$work/broken.out"; exit 1
fi
echo "$example with a wrong expected value: reported it and failed (status $status), as it must"
