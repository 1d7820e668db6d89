#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Installs the built library, both kinds, under a prefix given only at
# install time, and builds the consumer (tests/package/consumer) against it
# each way the docs give, with each target name and kind, its programs
# linked with m in both orders: find_package (the static library by default,
# the shared one for the component shared or BUILD_SHARED_LIBS), and, after
# moving the install, pkg-config's compat_modf (the shared library the linker
# finds first) and compat_modf-static (the archive) on a plain C compiler
# line. Then it builds the library again as a distribution does, for /usr
# with a multiarch libdir, staged with DESTDIR, and the consumer against the
# staged install both ways; and embeds the sources with add_subdirectory and
# FetchContent. Each program must run this library's modf, of the kind asked
# for (tests/package/consumer/consume.sh). The man page is installed; a
# project that embeds the sources installs nothing of the library's.
# Usage: [COMPAT_MODF_CXX=c++] check_installed_package.sh BUILD_DIR SOURCE_DIR C_COMPILER MULTIARCH [TOOLCHAIN_FILE [EMULATOR...]]
# MULTIARCH is the multiarch directory of the target's libraries, as lib/MULTIARCH.
# A cross build gives its toolchain file and the emulator that runs its programs,
# and COMPAT_MODF_CC_FLAGS the target and options its toolchain gives programs.
set -eu
build_dir=$1 source_dir=$2 cc=$3 multiarch=$4 toolchain=${5:-}
shift $(($# < 5 ? $# : 5))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
consumer_cc="$cc ${COMPAT_MODF_CC_FLAGS:-}" consumer_run="$*" consumer_cxx=${COMPAT_MODF_CXX:-} consumer_on_host=
[ -n "$toolchain" ] || consumer_on_host=yes
. "$source_dir/tests/package/consumer/consume.sh"

# consume_package PREFIX LIB [CMAKE OPTIONS...]: the consumer against the
# package in LIB, with each target name and kind.
consume_package() {
    prefix=$1 lib=$2
    shift 2
    consume_each "$prefix" ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} -DCMAKE_C_COMPILER="$cc" \
        -Dcompat_modf_DIR="$lib/cmake/compat_modf" "$@" 3<<EOF
# name             kind    way      target       components  BUILD_SHARED_LIBS
compat_modf        static  package  compat_modf  -           -
static             static  package  static       -           -
shared             shared  package  shared       -           -
shared_component   shared  package  compat_modf  shared      -
shared_by_default  shared  package  compat_modf  -           ON
static_component   static  package  compat_modf  static      ON
EOF
}

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
test -f "$work/prefix/share/man/man3/compat_modf.3.gz" || test -f "$work/prefix/share/man/man3/compat_modf.3" || { echo "the man page is not installed"; exit 1; }
lib=$(dirname "$(find "$work/prefix" -name libcompat_modf.a)")
for file in libcompat_modf.a libcompat_modf.so libcompat_modf.so.1; do
    test -e "$lib/$file" || { echo "$file is not installed beside the other kind"; exit 1; }
done
consume_package "" "$lib"

mv "$work/prefix" "$work/moved"
lib=$(dirname "$(find "$work/moved" -name libcompat_modf.a)")
consume_with_pkg_config pc_shared compat_modf shared "$lib/pkgconfig"
consume_with_pkg_config pc_static compat_modf-static static "$lib/pkgconfig"
echo "after moving the install: ok"

# On the host, two more links that could give a program another modf: by
# lld, and under AddressSanitizer, whose run-time comes first and defines
# modf too (to intercept it).
if [ -z "$toolchain" ]; then
    lld=-fuse-ld=lld
    consume_package lld_ "$lib" -DCMAKE_EXE_LINKER_FLAGS=$lld -DCMAKE_SHARED_LINKER_FLAGS=$lld
    consume_with_pkg_config lld_pc_shared compat_modf shared "$lib/pkgconfig" $lld
    consume_with_pkg_config lld_pc_static compat_modf-static static "$lib/pkgconfig" $lld
    for program in lld_static/library_then_m lld_shared/m_then_library lld_pc_static-m_then_library; do
        readelf -p .comment "$work/$program" | grep -q LLD || fail "$program was not linked by lld"
    done
    asan=-fsanitize=address
    consume_each asan_ -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS=$asan -DCMAKE_EXE_LINKER_FLAGS=$asan \
        -DCMAKE_SHARED_LINKER_FLAGS=$asan -Dcompat_modf_DIR="$lib/cmake/compat_modf" 3<<EOF
compat_modf  static  package  compat_modf  -  -
EOF
    consume_with_pkg_config asan_pc_static compat_modf-static static "$lib/pkgconfig" $asan
fi

# As a distribution builds it: for /usr, libraries in lib/<multiarch>, staged under DESTDIR.
cmake -S "$source_dir" -B "$work/distribution" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR="lib/$multiarch" \
    -DCOMPAT_MODF_BUILD_TESTS=OFF -DCOMPAT_MODF_BUILD_EXAMPLES=OFF \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} -DCMAKE_C_COMPILER="$cc" \
    ${COMPAT_MODF_CXX:+-DCMAKE_CXX_COMPILER="$COMPAT_MODF_CXX"} >/dev/null
cmake --build "$work/distribution" >/dev/null
DESTDIR="$work/staged" cmake --install "$work/distribution" >/dev/null
staged_lib=$work/staged/usr/lib/$multiarch
test -f "$staged_lib/pkgconfig/compat_modf.pc" || { echo "no compat_modf.pc in $staged_lib/pkgconfig"; exit 1; }
consume_package staged_ "$staged_lib"
consume_with_pkg_config staged_pc_shared compat_modf shared "$staged_lib/pkgconfig"
consume_with_pkg_config staged_pc_static compat_modf-static static "$staged_lib/pkgconfig"
echo "built for /usr with lib/$multiarch, staged with DESTDIR: ok"

consume_each "" ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} -DCMAKE_C_COMPILER="$cc" 3<<EOF
# name                    kind    way               target       components  BUILD_SHARED_LIBS
add_subdirectory          static  add_subdirectory  compat_modf  -           -
add_subdirectory_static   static  add_subdirectory  static       -           -
add_subdirectory_shared   shared  add_subdirectory  compat_modf  -           ON
fetchcontent              static  FetchContent      compat_modf  -           -
fetchcontent_static       static  FetchContent      static       -           -
fetchcontent_shared       shared  FetchContent      compat_modf  -           ON
EOF
cmake --install "$work/add_subdirectory" --prefix "$work/embedded" >/dev/null
installed=$(cd "$work/embedded" && find . -type f)
if [ "$installed" != "./bin/library_then_m" ]; then
    echo "the embedding project installed more than its program:"; echo "$installed"; exit 1
fi
echo "embedded, installing nothing of its own: ok"
