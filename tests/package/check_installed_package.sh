#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Installs the built library, both kinds, under a prefix given only at
# install time, then builds a program against it as a C-only CMake project
# (find_package: the static library by default, the shared one for the
# component shared or BUILD_SHARED_LIBS) and with a plain C compiler line
# (pkg-config: compat_modf, the shared library the linker finds first, and
# compat_modf-static, the archive), after moving the install; then builds the
# library again as a distribution does, for /usr with a multiarch libdir,
# staged with DESTDIR, and builds the program against the staged install
# both ways. Each program must call this library's modf, of the kind asked
# for, not the system's: it says where its modf comes from, the program
# itself or the shared library. The man page is installed; a project that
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
from_the_program='modf from: the program$'
from_the_shared_library='modf from: .*/libcompat_modf\.so\.1$'

expect_this_modf() {  # origin program...: its modf is this library's, from origin, and -3.75 splits into -0.75 and -3
    origin=$1
    shift
    output=$("$@")  # the emulator, if any, comes in "$@" before the program
    if ! echo "$output" | grep -q "$origin" ||
        ! echo "$output" | grep -q '0xbfe8000000000000 and 0xc008000000000000'; then
        echo "unexpected output from $* (expected $origin):"; echo "$output"; exit 1
    fi
}

# consume PREFIX_LIB NAME [CMAKE OPTIONS...]: the consumer project built against the package in PREFIX_LIB.
consume() {
    lib=$1 name=$2
    shift 2
    # A cross toolchain searches packages only below its sysroot: name the package's directory.
    cmake -S "$consumer" -B "$work/$name" ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
        -Dcompat_modf_DIR="$lib/cmake/compat_modf" -DCMAKE_C_COMPILER="$cc" "$@" >/dev/null
    cmake --build "$work/$name" >/dev/null
}

# compile PC_DIR MODULE NAME: the consumer's source compiled and linked with
# pkg-config's flags for MODULE, as a position-independent program (see the
# consumer's CMakeLists.txt).
compile() {
    flags=$(PKG_CONFIG_PATH="$1" pkg-config --cflags --libs "$2")
    # shellcheck disable=SC2086
    "$cc" -fPIE -pie -o "$work/$3" "$consumer/modf_origin.c" $flags ${COMPAT_MODF_CC_FLAGS:-}
}

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
test -f "$work/prefix/share/man/man3/compat_modf.3.gz" || test -f "$work/prefix/share/man/man3/compat_modf.3" || { echo "the man page is not installed"; exit 1; }
lib=$(dirname "$(find "$work/prefix" -name libcompat_modf.a)")
for file in libcompat_modf.a libcompat_modf.so libcompat_modf.so.1; do
    test -e "$lib/$file" || { echo "$file is not installed beside the other kind"; exit 1; }
done

consume "$lib" static
expect_this_modf "$from_the_program" "$@" "$work/static/modf_origin"
consume "$lib" shared -DCONSUMER_COMPONENTS=shared
expect_this_modf "$from_the_shared_library" "$@" "$work/shared/modf_origin"
consume "$lib" shared_by_default -DBUILD_SHARED_LIBS=ON
expect_this_modf "$from_the_shared_library" "$@" "$work/shared_by_default/modf_origin"
consume "$lib" static_asked -DBUILD_SHARED_LIBS=ON -DCONSUMER_COMPONENTS=static
expect_this_modf "$from_the_program" "$@" "$work/static_asked/modf_origin"
echo "find_package: the static library by default, the shared one for the component or BUILD_SHARED_LIBS: ok"

mv "$work/prefix" "$work/moved"
lib=$(dirname "$(find "$work/moved" -name libcompat_modf.a)")
compile "$lib/pkgconfig" compat_modf pc_shared
LD_LIBRARY_PATH="$lib" expect_this_modf "$from_the_shared_library" "$@" "$work/pc_shared"
compile "$lib/pkgconfig" compat_modf-static pc_static
expect_this_modf "$from_the_program" "$@" "$work/pc_static"
echo "pkg-config after moving the install, compat_modf and compat_modf-static: ok"

# As a distribution builds it: for /usr, libraries in lib/<multiarch>, staged under DESTDIR.
cmake -S "$source_dir" -B "$work/distribution" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR="lib/$multiarch" \
    -DCOMPAT_MODF_BUILD_TESTS=OFF -DCOMPAT_MODF_BUILD_EXAMPLES=OFF \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} -DCMAKE_C_COMPILER="$cc" \
    ${COMPAT_MODF_CXX:+-DCMAKE_CXX_COMPILER="$COMPAT_MODF_CXX"} >/dev/null
cmake --build "$work/distribution" >/dev/null
DESTDIR="$work/staged" cmake --install "$work/distribution" >/dev/null
staged_lib=$work/staged/usr/lib/$multiarch
test -f "$staged_lib/pkgconfig/compat_modf.pc" || { echo "no compat_modf.pc in $staged_lib/pkgconfig"; exit 1; }
consume "$staged_lib" staged_static
expect_this_modf "$from_the_program" "$@" "$work/staged_static/modf_origin"
consume "$staged_lib" staged_shared -DCONSUMER_COMPONENTS=shared
LD_LIBRARY_PATH="$staged_lib" expect_this_modf "$from_the_shared_library" "$@" "$work/staged_shared/modf_origin"
compile "$staged_lib/pkgconfig" compat_modf staged_pc_shared
LD_LIBRARY_PATH="$staged_lib" expect_this_modf "$from_the_shared_library" "$@" "$work/staged_pc_shared"
compile "$staged_lib/pkgconfig" compat_modf-static staged_pc_static
expect_this_modf "$from_the_program" "$@" "$work/staged_pc_static"
echo "built for /usr with lib/$multiarch, staged with DESTDIR: find_package and pkg-config, both kinds: ok"

cmake -S "$source_dir/tests/package/embedding" -B "$work/embedding" -DCOMPAT_MODF_SOURCE_DIR="$source_dir" \
    -DCOMPAT_MODF_BUILD_TESTS=OFF ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} -DCMAKE_C_COMPILER="$cc" \
    ${COMPAT_MODF_CXX:+-DCMAKE_CXX_COMPILER="$COMPAT_MODF_CXX"} >/dev/null
cmake --build "$work/embedding" >/dev/null
expect_this_modf "$from_the_program" "$@" "$work/embedding/modf_origin"
cmake --install "$work/embedding" --prefix "$work/embedded" >/dev/null
installed=$(cd "$work/embedded" && find . -type f)
if [ "$installed" != "./bin/modf_origin" ]; then
    echo "the embedding project installed more than its program:"; echo "$installed"; exit 1
fi
echo "embedded with add_subdirectory, installing nothing of its own: ok"
