#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Builds the Debian packages (libcompat-modf1, libcompat-modf-dev and the
# prover, compat-modf-prover) as a distribution would, for /usr; checks their fields and files
# (check_debian_contents.sh), requires lintian to report no error, warning or
# note in them, and a second build elsewhere to make the same bytes; a plain
# build makes no Debian file and its install names each file once. With a
# toolchain file, the packages are those of its triplet's Debian architecture;
# as root, they are then installed beside the host's (Multi-Arch: same), both
# libraries checked in place, the installed prover proving the foreign
# archive, and everything removed. For the host's
# architecture, the faults check_debian_contents.sh must refuse are put in
# (check_debian_contents_refusals.sh), and as root it installs the packages
# with dpkg, builds a C program against the system's paths alone
# (find_package with no hint, pkg-config with no path) that must call this
# library's modf from the shared library and from the archive, and removes
# them, leaving none of their files.
# Usage: check_debian_packages.sh SOURCE_DIR WORK_DIR [TOOLCHAIN_FILE]
set -eu
source_dir=$1 work=$2 toolchain=${3:-}
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)  # the packaging step runs in the build tree
here=$source_dir/tests/package
# packages BUILD_DIR [TOOLCHAIN_FILE]: builds the packages there.
packages() {
    cmake -S "$source_dir" -B "$1" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
        -DCOMPAT_MODF_BUILD_TESTS=OFF -DCOMPAT_MODF_BUILD_EXAMPLES=OFF \
        ${2:+-DCMAKE_TOOLCHAIN_FILE="$2"} >"$1.configure.log"
    cmake --build "$1" >"$1.build.log"
    (cd "$1" && cpack -G DEB >"$1.cpack.log")
    if [ -z "$(deb "$1" libcompat-modf1)" ] || [ -z "$(deb "$1" libcompat-modf-dev)" ] ||
            [ -z "$(deb "$1" compat-modf-prover)" ]; then
        echo "cpack made no libcompat-modf1, libcompat-modf-dev and compat-modf-prover in $1"
        exit 1
    fi
}
deb() {  # build_dir package
    find "$1" -maxdepth 1 -name "$2_*.deb"
}
# triplet TOOLCHAIN_FILE: the triplet it sets, or the toolchain file it includes sets.
# shellcheck disable=SC2016
triplet() {
    set -- "$1" "$(sed -n 's/^set(COMPAT_MODF_TRIPLET \([^)]*\))$/\1/p' "$1")" \
        "$(sed -n 's|^include(${CMAKE_CURRENT_LIST_DIR}/\([^)]*\))$|\1|p' "$1" | head -n 1)"
    if [ -n "$2" ]; then echo "$2"; elif [ -n "$3" ]; then triplet "$(dirname "$1")/$3"; fi
}
host_architecture=$(dpkg --print-architecture)
architecture=$host_architecture
if [ -n "$toolchain" ]; then
    triplet=$(triplet "$toolchain")
    [ -n "$triplet" ] || { echo "$toolchain sets no COMPAT_MODF_TRIPLET"; exit 1; }
    architecture=$(dpkg-architecture -t "$triplet" -qDEB_HOST_ARCH 2>/dev/null)
fi
packages "$work/build" "$toolchain"
# The package step alone makes the Debian files, and tells only what it does;
# a plain install installs each file once.
[ ! -e "$work/build/debian/changelog.Debian.gz" ] || { echo "the build made debian/changelog.Debian.gz"; exit 1; }
if grep -v '^CPack: ' "$work/build.cpack.log"; then echo "cpack said more than what it did (above)"; exit 1; fi
twice=$(DESTDIR="$work/plain" cmake --install "$work/build" | sed -n 's/^-- [A-Za-z-]*: //p' | sort | uniq -d)
[ -z "$twice" ] || { echo "installed twice: $twice"; exit 1; }
runtime=$(deb "$work/build" libcompat-modf1)
development=$(deb "$work/build" libcompat-modf-dev)
prover=$(deb "$work/build" compat-modf-prover)
for package in "$runtime" "$development" "$prover"; do
    echo "$(basename "$package"):"
    dpkg-deb --info "$package" | sed -n 's/^ \(Package\|Version\|Architecture\|Multi-Arch\|Depends\|Section\): /  \1: /p'
done
sh "$here/check_debian_contents.sh" "$source_dir" "$architecture" "$runtime" "$development" "$prover"
# The overrides, each with its reason, are in cmake/debian/<package>.lintian-overrides.
lintian --fail-on error,warning,info --display-info --tag-display-limit 0 "$runtime" "$development" "$prover"
echo "lintian: no error, warning or note"
# Dated by the Debian changelog, built in another directory seconds later:
# the same bytes.
packages "$work/again" "$toolchain"
cmp "$runtime" "$(deb "$work/again" libcompat-modf1)"
cmp "$development" "$(deb "$work/again" libcompat-modf-dev)"
cmp "$prover" "$(deb "$work/again" compat-modf-prover)"
echo "built again elsewhere: the same bytes"
version=$(dpkg-deb --field "$runtime" Version)
upstream=${version%-*}

if [ "$(id -u)" != 0 ]; then
    echo "not root: the packages are not installed"
    exit 0
fi
if [ "$architecture" != "$host_architecture" ]; then
    # Multi-Arch: same: the host's packages and these install side by side,
    # sharing every file but the libraries' (dpkg refuses a shared file that differs).
    packages "$work/host"
    added=
    if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
        dpkg --add-architecture "$architecture"
        added=$architecture
    fi
    installed="libcompat-modf-dev:$architecture libcompat-modf1:$architecture"
    installed="$installed libcompat-modf-dev:$host_architecture libcompat-modf1:$host_architecture compat-modf-prover"
    # shellcheck disable=SC2086
    trap 'dpkg --purge $installed >/dev/null 2>&1 || true; [ -z "$added" ] || dpkg --remove-architecture "$added"' EXIT
    dpkg -i "$runtime" "$development" "$(deb "$work/host" libcompat-modf1)" "$(deb "$work/host" libcompat-modf-dev)" \
        "$prover" >"$work/install.log"
    for each in "$architecture:$runtime" "$host_architecture:$(deb "$work/host" libcompat-modf1)"; do
        arch=${each%%:*} package=${each#*:}
        library=/usr/lib/$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)/libcompat_modf.so
        status=$(dpkg-query -W -f='${db:Status-Status} ' "libcompat-modf1:$arch" "libcompat-modf-dev:$arch" 2>&1 || true)
        [ "$status" = "installed installed " ] ||
            { echo "libcompat-modf1:$arch and libcompat-modf-dev:$arch are not both installed"; exit 1; }
        if ! dpkg-deb --fsys-tarfile "$package" | tar -xO ".$library.$upstream" | cmp -s - "$library.$upstream" ||
                [ "$(readlink "$library.${upstream%%.*}")" != "libcompat_modf.so.$upstream" ] ||
                [ "$(readlink "$library")" != "libcompat_modf.so.${upstream%%.*}" ]; then
            echo "$library.$upstream of $arch is not in place with its links"
            exit 1
        fi
    done
    echo "installed beside the host's ($host_architecture): both libraries in place"
    archive=/usr/lib/$(dpkg-architecture -a "$architecture" -qDEB_HOST_MULTIARCH 2>/dev/null)/libcompat_modf.a
    compat-modf-prove "$archive" >"$work/prove.log" 2>&1 && grep -qx "modf: proved" "$work/prove.log" ||
        { cat "$work/prove.log"; echo "the installed compat-modf-prove does not prove $archive"; exit 1; }
    echo "installed: compat-modf-prove proves $archive"
    # shellcheck disable=SC2086
    files=$(dpkg -L $installed | while read -r file; do if [ -f "$file" ]; then echo "$file"; fi; done)
    # shellcheck disable=SC2086
    dpkg --purge $installed >"$work/remove.log"
    [ -z "$added" ] || dpkg --remove-architecture "$added"
    trap - EXIT
    for file in $files; do
        [ ! -e "$file" ] || { echo "$file is left after the packages are removed"; exit 1; }
    done
    echo "removed${added:+ with the architecture $added}, leaving none of their files: ok"
    exit 0
fi

sh "$here/check_debian_contents_refusals.sh" "$source_dir" "$architecture" "$runtime" "$development" "$prover"
dpkg -i "$runtime" "$development" "$prover" >"$work/install.log"
trap 'dpkg --purge compat-modf-prover libcompat-modf-dev libcompat-modf1 >/dev/null 2>&1 || true' EXIT
# The installed prover proves the installed archive and shared library.
for library in libcompat_modf.a libcompat_modf.so.1; do
    compat-modf-prove "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/$library" >"$work/prove.log" 2>&1 &&
        grep -qx "modf: proved" "$work/prove.log" ||
        { cat "$work/prove.log"; echo "the installed compat-modf-prove does not prove the installed $library"; exit 1; }
done
echo "installed: compat-modf-prove proves the installed libraries"
# The system's pkg-config files name /usr: nothing the compiler searches anyway.
flags=$(pkg-config --cflags --libs compat_modf | sed 's/ *$//')
[ "$flags" = -lcompat_modf ] || { echo "pkg-config on the system: $flags (not -lcompat_modf alone)"; exit 1; }
consumer_cc=cc consumer_on_host=yes
. "$source_dir/tests/package/consumer/consume.sh"
consume_each "" 3<<EOF
# name            kind    way      target       components  BUILD_SHARED_LIBS
compat_modf       static  package  compat_modf  -           -
static            static  package  static       -           -
shared            shared  package  shared       -           -
shared_component  shared  package  compat_modf  shared      -
EOF
consume_with_pkg_config pc_shared compat_modf shared ""
consume_with_pkg_config pc_static compat_modf-static static ""
man -w compat_modf >/dev/null 2>&1 || [ -f "$(dpkg -L libcompat-modf-dev | grep 'man3/compat_modf.3')" ] ||
    { echo "no manual page installed"; exit 1; }
echo "installed: find_package and pkg-config on the system's paths, both kinds: ok"
files=$(dpkg -L libcompat-modf1 libcompat-modf-dev compat-modf-prover |
    while read -r file; do [ -f "$file" ] && echo "$file"; done)
dpkg --purge compat-modf-prover libcompat-modf-dev libcompat-modf1 >"$work/remove.log"
trap - EXIT
for file in $files; do
    [ ! -e "$file" ] || { echo "$file is left after the packages are removed"; exit 1; }
done
echo "removed, leaving none of their files: ok"
