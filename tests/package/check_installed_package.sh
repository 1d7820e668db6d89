#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Installs the built library under a prefix given only at install time, then
# builds a program against it as a C-only CMake project (find_package) and
# with a plain C compiler line (pkg-config), after moving the install; then
# builds the library again as a distribution does, for /usr with a multiarch
# libdir, staged with DESTDIR, and builds the program against the staged
# install both ways. Each
# program must call this library's modf, not the system's: it says where its
# modf comes from, the program itself when the static library is installed,
# the shared library otherwise. The man page is installed; a project that
# embeds the sources builds this modf into its program and installs nothing
# of the library's.
# Usage: [COMPAT_MODF_CXX=c++] check_installed_package.sh BUILD_DIR SOURCE_DIR C_COMPILER MULTIARCH [TOOLCHAIN_FILE [EMULATOR...]]
# MULTIARCH is the multiarch directory of the target's libraries, as lib/MULTIARCH.
# A cross build gives its toolchain file and the emulator that runs its programs,
# and COMPAT_MODF_CC_FLAGS the target and options its toolchain gives programs.
set -eu
build_dir=$1 source_dir=$2 cc=$3 multiarch=$4 toolchain=${5:-}
shift $(($# < 5 ? $# : 5))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
consumer=$source_dir/tests/package/consumer

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
if [ -n "$(find "$work/prefix" -name 'libcompat_modf.so*')" ]; then
    origin='modf from: .*/libcompat_modf\.so[.0-9]*$'
else
    origin='modf from: the program$'
fi
test -f "$work/prefix/share/man/man3/compat_modf.3" || { echo "the man page is not installed"; exit 1; }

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

# As a distribution builds it: for /usr, libraries in lib/<multiarch>, staged under DESTDIR.
shared=$(sed -n 's/^BUILD_SHARED_LIBS:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
cmake -S "$source_dir" -B "$work/distribution" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR="lib/$multiarch" \
    -DBUILD_SHARED_LIBS="${shared:-OFF}" -DCOMPAT_MODF_BUILD_TESTS=OFF -DCOMPAT_MODF_BUILD_EXAMPLES=OFF \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} -DCMAKE_C_COMPILER="$cc" \
    ${COMPAT_MODF_CXX:+-DCMAKE_CXX_COMPILER="$COMPAT_MODF_CXX"} >/dev/null
cmake --build "$work/distribution" >/dev/null
DESTDIR="$work/staged" cmake --install "$work/distribution" >/dev/null
staged_lib=$work/staged/usr/lib/$multiarch
test -f "$staged_lib/pkgconfig/compat_modf.pc" || { echo "no compat_modf.pc in $staged_lib/pkgconfig"; exit 1; }
cmake -S "$consumer" -B "$work/staged_consumer" \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} -Dcompat_modf_DIR="$staged_lib/cmake/compat_modf" \
    -DCMAKE_C_COMPILER="$cc" >/dev/null
cmake --build "$work/staged_consumer" >/dev/null
LD_LIBRARY_PATH="$staged_lib" expect_this_modf "$@" "$work/staged_consumer/modf_origin"
flags=$(PKG_CONFIG_PATH="$staged_lib/pkgconfig" pkg-config --cflags --libs compat_modf)
# shellcheck disable=SC2086
"$cc" -o "$work/modf_origin_staged_pc" "$consumer/modf_origin.c" $flags ${COMPAT_MODF_CC_FLAGS:-}
LD_LIBRARY_PATH="$staged_lib" expect_this_modf "$@" "$work/modf_origin_staged_pc"
echo "built for /usr with lib/$multiarch, staged with DESTDIR: find_package and pkg-config: ok"

cmake -S "$source_dir/tests/package/embedding" -B "$work/embedding" -DCOMPAT_MODF_SOURCE_DIR="$source_dir" \
    -DCOMPAT_MODF_BUILD_TESTS=OFF ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} -DCMAKE_C_COMPILER="$cc" \
    ${COMPAT_MODF_CXX:+-DCMAKE_CXX_COMPILER="$COMPAT_MODF_CXX"} >/dev/null
cmake --build "$work/embedding" >/dev/null
origin='modf from: the program$' expect_this_modf "$@" "$work/embedding/modf_origin"
cmake --install "$work/embedding" --prefix "$work/embedded" >/dev/null
installed=$(cd "$work/embedded" && find . -type f)
if [ "$installed" != "./bin/modf_origin" ]; then
    echo "the embedding project installed more than its program:"; echo "$installed"; exit 1
fi
echo "embedded with add_subdirectory, installing nothing of its own: ok"
