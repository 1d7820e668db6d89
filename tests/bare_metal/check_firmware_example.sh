#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Builds a firmware example (examples/firmware/<target>) as a CMake project
# of its own with the example's own toolchain file, against the library
# installed from the build under a temporary prefix (--installed) or with the
# library built inside it from the source tree by FetchContent (--fetched),
# and runs it under the emulator: it must print its success line and end the
# emulator with status 0, and the call with a signaling NaN must raise the
# invalid-operation flag where the processor's stated CLASS is "hardware"
# (binary64 arithmetic in hardware) and no flag where it is "none". Then
# builds a copy whose hand-worked values have one bit changed, which must
# report the wrong result and end with a failure status: the check above
# could see a failure.
# Usage: check_firmware_example.sh --installed|--fetched CLASS BUILD_DIR SOURCE_DIR EXAMPLE_DIR EMULATOR...
set -eu
way=$1 class=$2 build_dir=$3 source_dir=$4 example=$5
shift 5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
success='^compat_modf firmware: every result as expected'
failure='^compat_modf firmware: FAILED'

case $way in
    --installed)
        cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
        library="-DCMAKE_PREFIX_PATH=$work/prefix" ;;
    --fetched) library="-DFIRMWARE_COMPAT_MODF_SOURCE=$source_dir" ;;
    *) echo "usage: $0 --installed|--fetched CLASS BUILD_DIR SOURCE_DIR EXAMPLE_DIR EMULATOR..."; exit 2 ;;
esac

# build_and_run SOURCE NAME EMULATOR...: the firmware's output in $work/NAME.out, its status in $status.
build_and_run() {
    source=$1 name=$2
    shift 2
    cmake -S "$source" -B "$work/$name" -DCMAKE_TOOLCHAIN_FILE="$source/toolchain.cmake" "$library" \
        -DCMAKE_BUILD_TYPE=Release >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; exit 1; }
    cmake --build "$work/$name" >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; exit 1; }
    status=0
    timeout 60 "$@" "$work/$name/firmware.elf" >"$work/$name.out" 2>&1 || status=$?
}

build_and_run "$example" example "$@"
cat "$work/example.out"
if [ "$status" != 0 ] || ! grep -q "$success" "$work/example.out" || grep -q WRONG "$work/example.out"; then
    echo "$example failed (status $status)"; exit 1
fi
# The flags line of the signaling NaN's call, the third after its own (a
# serial console ends its lines with a carriage return too).
snan_flags=$(tr -d '\r' <"$work/example.out" | sed -n '/^modf(0x7ff0000000000001)/{n;n;n;p;}')
case $class in
    hardware) [ "$snan_flags" = "  flags      invalid raised" ] ;;
    none) [ "$snan_flags" = "  flags      no flag" ] || grep -q '^no floating-point status flags' "$work/example.out" ;;
    *) echo "no class stated for $example's processor (tests/processor_classes.cmake)"; false ;;
esac || {
    echo "$example: the signaling NaN's call raised \"${snan_flags#  flags      }\", but the processor's stated class is \"$class\""
    exit 1
}
echo "$example ($way): every result as expected, status 0, the flags of a processor of class \"$class\""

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
