#!/bin/sh
# Installs the built library under a prefix given only at install time, then
# builds a program against it as a C-only CMake project (find_package) and
# with a plain C compiler line (pkg-config), after moving the install. Each
# program must call this library's modf, not the system's: it says where its
# modf comes from, the program itself when the static library is installed,
# the shared library otherwise.
# Usage: check_installed_package.sh BUILD_DIR SOURCE_DIR C_COMPILER [TOOLCHAIN_FILE [EMULATOR...]]
# A cross build gives its toolchain file and the emulator that runs its programs,
# and COMPAT_MODF_CC_FLAGS the target and options its toolchain gives programs.
set -eu
build_dir=$1 source_dir=$2 cc=$3 toolchain=${4:-}
shift $(($# < 4 ? $# : 4))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
consumer=$source_dir/tests/package/consumer

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
if [ -n "$(find "$work/prefix" -name 'libcompat_modf.so*')" ]; then
    origin='modf from: .*/libcompat_modf\.so[.0-9]*$'
else
    origin='modf from: the program$'
fi

expect_this_modf() {  # program: its modf is this library's, and -3.75 splits into -0.75 and -3
    output=$("$@")  # the emulator, if any, comes in "$@" before the program
    if ! echo "$output" | grep -q "$origin" ||
        ! echo "$output" | grep -q '0xbfe8000000000000 and 0xc008000000000000'; then
        echo "unexpected output from $*:"; echo "$output"; exit 1
    fi
}

# A cross toolchain searches packages only below its sysroot: name the package's directory.
config_dir=$(dirname "$(find "$work/prefix" -name compat_modf-config.cmake)")
cmake -S "$consumer" -B "$work/consumer" \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain" -Dcompat_modf_DIR="$config_dir"} \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
expect_this_modf "$@" "$work/consumer/modf_origin"
echo "find_package: ok"

mv "$work/prefix" "$work/moved"
pc_dir=$(dirname "$(find "$work/moved" -name compat_modf.pc)")
lib_dir=$(dirname "$pc_dir")
flags=$(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs compat_modf)
# shellcheck disable=SC2086
"$cc" -o "$work/modf_origin_pc" "$consumer/modf_origin.c" $flags ${COMPAT_MODF_CC_FLAGS:-}
LD_LIBRARY_PATH="$lib_dir" expect_this_modf "$@" "$work/modf_origin_pc"
echo "pkg-config after moving the install: ok"
