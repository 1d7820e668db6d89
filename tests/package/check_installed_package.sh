#!/bin/sh
# Installs the built library under a prefix given only at install time, then
# builds the example against it as a C-only CMake project (find_package) and
# with a plain C compiler line (pkg-config), after moving the install.
# Usage: check_installed_package.sh BUILD_DIR SOURCE_DIR C_COMPILER [TOOLCHAIN_FILE [EMULATOR...]]
# A cross build gives its toolchain file and the emulator that runs its programs,
# and COMPAT_MODF_LINK_FLAGS the link options its toolchain gives programs.
set -eu
build_dir=$1 source_dir=$2 cc=$3 toolchain=${4:-}
shift $(($# < 4 ? $# : 4))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expect_split() {  # program: -3.75 splits into -0.75 and -3
    output=$("$@" -3.75)  # the emulator, if any, comes in "$@" before the program
    echo "$output" | grep -q '0xbfe8000000000000 .*0xc008000000000000' || {
        echo "unexpected output from $*:"; echo "$output"; exit 1; }
}

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null

# A cross toolchain searches packages only below its sysroot: name the package's directory.
config_dir=$(dirname "$(find "$work/prefix" -name compat_modf-config.cmake)")
cmake -S "$source_dir/tests/package/consumer" -B "$work/consumer" \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain" -Dcompat_modf_DIR="$config_dir"} \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$work/prefix" \
    -DMODF_SHOW_SOURCE="$source_dir/examples/modf_show.c" >/dev/null
cmake --build "$work/consumer" >/dev/null
expect_split "$@" "$work/consumer/modf_show"
echo "find_package: ok"

mv "$work/prefix" "$work/moved"
pc_dir=$(dirname "$(find "$work/moved" -name compat_modf.pc)")
lib_dir=$(dirname "$pc_dir")
# shellcheck disable=SC2046,SC2086
"$cc" -o "$work/modf_show_pc" "$source_dir/examples/modf_show.c" \
    $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs compat_modf) ${COMPAT_MODF_LINK_FLAGS:-}
LD_LIBRARY_PATH="$lib_dir" expect_split "$@" "$work/modf_show_pc"
echo "pkg-config after moving the install: ok"
