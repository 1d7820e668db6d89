#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Checks the two Debian packages of one architecture against what a shared
# library's packages must hold. libcompat-modf1: the versioned library and its
# soname link alone, with the copyright, the changelogs and the lintian
# overrides; no dependency and no maintainer script (dpkg's trigger runs
# ldconfig); shlibs, and a symbols file that lists the library's exports, no
# more and no fewer (dpkg-gensymbols). libcompat-modf-dev: the header, the
# archive, the .so link, both pkg-config files naming /usr, the CMake package
# (with the processor its archive is built for, which it checks against the
# consumer's) and the manual page; it depends on exactly its own version of the library.
# Both are Multi-Arch: same, with every library file in lib/<multiarch>. The
# version is the source header's; the header and upstream changelog are the
# source's. Prints each difference; fails if there is one.
# compat-modf-prover: for every architecture, the command, its modules as the
# source has them and its manual page, depending on Python's z3, capstone
# and pyelftools, cvc5 recommended.
# Usage: check_debian_contents.sh SOURCE_DIR ARCHITECTURE RUNTIME.deb DEVELOPMENT.deb PROVER.deb
set -eu
source_dir=$1 architecture=$2 runtime=$3 development=$4 prover=$5
multiarch=$(dpkg-architecture -a "$architecture" -qDEB_HOST_MULTIARCH 2>/dev/null)
lib=usr/lib/$multiarch
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$runtime" "$work/runtime" && dpkg-deb -e "$runtime" "$work/runtime.control"
dpkg-deb -x "$development" "$work/development" && dpkg-deb -e "$development" "$work/development.control"
dpkg-deb -x "$prover" "$work/prover" && dpkg-deb -e "$prover" "$work/prover.control"
header=$source_dir/include/compat_modf.h
upstream=$(sed -n 's/^#define COMPAT_MODF_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\)$/\2/p' "$header" | paste -sd.)
major=${upstream%%.*}
version=$upstream-1
name=libcompat-modf$major
failed=0

# same WHAT EXPECTED ACTUAL: both texts alike, or the difference printed.
same() {
    printf '%s\n' "$2" >"$work/expected"
    printf '%s\n' "$3" >"$work/actual"
    diff -u --label expected --label "$1" "$work/expected" "$work/actual" || failed=1
}
# files PACKAGE: every file and link it holds, a link with its target.
files() {
    (cd "$work/$1" && find . ! -type d \( -type l -printf '%P -> %l\n' -o -printf '%P\n' \) | LC_ALL=C sort)
}
# fields PACKAGE: the fields checked, present or not (any other dependency
# field would show).
fields() {
    dpkg-deb --field "$1" Package Version Architecture Multi-Arch Section Priority Source \
        Depends Pre-Depends Recommends Breaks Conflicts
}

same "$name fields" "Package: $name
Version: $version
Architecture: $architecture
Multi-Arch: same
Section: libs
Priority: optional
Source: compat-modf" "$(fields "$runtime")"
same "libcompat-modf-dev fields" "Package: libcompat-modf-dev
Version: $version
Architecture: $architecture
Multi-Arch: same
Section: libdevel
Priority: optional
Source: compat-modf
Depends: $name (= $version)" "$(fields "$development")"

same "compat-modf-prover fields" "Package: compat-modf-prover
Version: $version
Architecture: all
Multi-Arch: foreign
Section: devel
Priority: optional
Source: compat-modf
Depends: python3, python3-z3, python3-capstone, python3-pyelftools
Recommends: cvc5" "$(fields "$prover")"

same "$name control files" "control
md5sums
shlibs
symbols
triggers" "$(ls "$work/runtime.control")"
same "libcompat-modf-dev control files" "control
md5sums" "$(ls "$work/development.control")"
same "compat-modf-prover control files" "control
md5sums" "$(ls "$work/prover.control")"
same "$name triggers" "activate-noawait ldconfig" "$(cat "$work/runtime.control/triggers" 2>/dev/null)"

same "$name files" "$lib/libcompat_modf.so.$major -> libcompat_modf.so.$upstream
$lib/libcompat_modf.so.$upstream
usr/share/doc/$name/changelog.Debian.gz
usr/share/doc/$name/changelog.gz
usr/share/doc/$name/copyright
usr/share/lintian/overrides/$name" "$(files runtime)"
# The suite builds Release: the CMake package's imported targets are Release's.
same "libcompat-modf-dev files" "usr/include/compat_modf.h
$lib/cmake/compat_modf/compat_modf-check-processor.cmake
$lib/cmake/compat_modf/compat_modf-config-version.cmake
$lib/cmake/compat_modf/compat_modf-config.cmake
$lib/cmake/compat_modf/compat_modf-processor-facts.cmake
$lib/cmake/compat_modf/compat_modf-processor.cmake
$lib/cmake/compat_modf/compat_modf-targets-release.cmake
$lib/cmake/compat_modf/compat_modf-targets.cmake
$lib/libcompat_modf.a
$lib/libcompat_modf.so -> libcompat_modf.so.$major
$lib/pkgconfig/compat_modf-static.pc
$lib/pkgconfig/compat_modf.pc
usr/share/doc/libcompat-modf-dev/changelog.Debian.gz
usr/share/doc/libcompat-modf-dev/changelog.gz
usr/share/doc/libcompat-modf-dev/copyright
usr/share/lintian/overrides/libcompat-modf-dev
usr/share/man/man3/compat_modf.3.gz" "$(files development)"

modules=$(cd "$source_dir/prover" && find . -name '*.py' -printf 'usr/share/compat_modf/prover/%P\n' | LC_ALL=C sort)
same "compat-modf-prover files" "usr/bin/compat-modf-prove
$modules
usr/share/doc/compat-modf-prover/changelog.Debian.gz
usr/share/doc/compat-modf-prover/changelog.gz
usr/share/doc/compat-modf-prover/copyright
usr/share/lintian/overrides/compat-modf-prover
usr/share/man/man1/compat-modf-prove.1.gz" "$(files prover)"
for module in $modules; do
    cmp -s "$work/prover/$module" "$source_dir/prover/${module#usr/share/compat_modf/prover/}" ||
        { echo "the packaged $module is not the source's"; failed=1; }
done
cmp -s "$work/prover/usr/bin/compat-modf-prove" "$source_dir/prover/compat-modf-prove" ||
    { echo "the packaged command is not the source's"; failed=1; }

cmp -s "$work/development/usr/include/compat_modf.h" "$header" || { echo "the packaged header is not the source's"; failed=1; }
for doc in "runtime/usr/share/doc/$name" development/usr/share/doc/libcompat-modf-dev prover/usr/share/doc/compat-modf-prover; do
    gzip -dc "$work/$doc/changelog.gz" 2>/dev/null | cmp -s - "$source_dir/CHANGELOG.md" ||
        { echo "$doc/changelog.gz is not the source's CHANGELOG.md"; failed=1; }
done

# What programs linked with the library depend on: the version of its newest
# symbol, in shlibs as in the symbols file, which must list every export.
newest=$(sed -n 's/^ [^ ]*@Base \([^ ]*\)$/\1/p' "$work/runtime.control/symbols" 2>/dev/null | sort -V | tail -n 1)
same "$name shlibs" "libcompat_modf $major $name (>= $newest)" "$(cat "$work/runtime.control/shlibs" 2>/dev/null)"
library=$work/runtime/$lib/libcompat_modf.so.$upstream
if [ -f "$library" ] && [ -f "$work/runtime.control/symbols" ]; then
    dpkg-gensymbols -p"$name" -v"$version" -a"$architecture" -e"$library" -I"$work/runtime.control/symbols" \
        -O"$work/symbols" -c4 >"$work/gensymbols.log" 2>&1 ||
        { echo "$name symbols: not the library's exports (dpkg-gensymbols):"; cat "$work/gensymbols.log"; failed=1; }
fi

# pkg-config on the system: nothing but the library for the shared one, the
# archive's path for the static one, no directory the compiler searches anyway.
pkgconfig() {
    PKG_CONFIG_LIBDIR=$work/development/$lib/pkgconfig PKG_CONFIG_SYSTEM_LIBRARY_PATH=/usr/lib/$multiarch \
        PKG_CONFIG_SYSTEM_INCLUDE_PATH=/usr/include pkg-config --cflags --libs "$1" 2>&1 | sed 's/ *$//'
}
same "pkg-config compat_modf" "-lcompat_modf" "$(pkgconfig compat_modf)"
static=$(pkgconfig compat_modf-static)
case " $static " in
    *" -I"* | *" -L"* | *../* | *"$work"*) static_ok=no ;;
    *" /usr/lib/$multiarch/libcompat_modf.a "*) static_ok=yes ;;
    *) static_ok=no ;;
esac
[ "$static_ok" = yes ] ||
    { echo "pkg-config compat_modf-static: not /usr/lib/$multiarch/libcompat_modf.a alone:"; echo "$static"; failed=1; }

[ "$failed" = 0 ] || exit 1
echo "$architecture: the packages' fields, control files and files: ok"
