#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Puts one fault at a time into copies of the Debian packages and requires
# check_debian_contents.sh to refuse each, with the difference that names it:
# a dependency too loose, missing or added, a missing Multi-Arch field, a
# file in the wrong package, outside the multiarch directory or missing, a
# maintainer script, a symbols file with an export too many or too few, and
# pkg-config files that do not name /usr; the prover without a dependency or
# a module of its own.
# Usage: check_debian_contents_refusals.sh SOURCE_DIR ARCHITECTURE RUNTIME.deb DEVELOPMENT.deb PROVER.deb
set -eu
source_dir=$1 architecture=$2 runtime=$3 development=$4 prover=$5
here=$(cd "$(dirname "$0")" && pwd)
lib=usr/lib/$(dpkg-architecture -a "$architecture" -qDEB_HOST_MULTIARCH 2>/dev/null)
version=$(dpkg-deb --field "$runtime" Version)
upstream=${version%-*}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -R "$runtime" "$work/runtime"
dpkg-deb -R "$development" "$work/development"
dpkg-deb -R "$prover" "$work/prover"
sh "$here/check_debian_contents.sh" "$source_dir" "$architecture" "$runtime" "$development" "$prover" >/dev/null ||
    { echo "the packages are refused before any fault is put in"; exit 1; }

failed=0
# refused FAULT LINE EDIT: the packages rebuilt after EDIT, run in a directory
# where r, d and p are copies of the runtime's, the -dev's and the prover's trees, are refused
# with LINE among what the check prints.
refused() {
    rm -rf "$work/r" "$work/d" "$work/p"
    cp -a "$work/runtime" "$work/r"
    cp -a "$work/development" "$work/d"
    cp -a "$work/prover" "$work/p"
    (cd "$work" && eval "$3")
    dpkg-deb -b --root-owner-group -Zgzip "$work/r" "$work/r.deb" >/dev/null
    dpkg-deb -b --root-owner-group -Zgzip "$work/d" "$work/d.deb" >/dev/null
    dpkg-deb -b --root-owner-group -Zgzip "$work/p" "$work/p.deb" >/dev/null
    if sh "$here/check_debian_contents.sh" "$source_dir" "$architecture" "$work/r.deb" "$work/d.deb" "$work/p.deb" \
            >"$work/output" 2>&1; then
        echo "not refused: $1"
        failed=1
    elif grep -qxF -- "$2" "$work/output"; then
        echo "refused: $1"
    else
        echo "refused, but not for $1 (no line '$2'):"
        cat "$work/output"
        failed=1
    fi
}

refused "the prover without python3-z3" "+Depends: python3, python3-capstone, python3-pyelftools" \
    "sed -i 's/^Depends: .*/Depends: python3, python3-capstone, python3-pyelftools/' p/DEBIAN/control"
refused "the prover without its model of PowerPC" "-usr/share/compat_modf/prover/isa/powerpc.py" \
    "rm p/usr/share/compat_modf/prover/isa/powerpc.py"
refused "-dev depending on any libcompat-modf1 from 1 on" "+Depends: libcompat-modf1 (>= 1)" \
    "sed -i 's/^Depends: .*/Depends: libcompat-modf1 (>= 1)/' d/DEBIAN/control"
refused "-dev depending on nothing" "-Depends: libcompat-modf1 (= $version)" \
    "sed -i '/^Depends:/d' d/DEBIAN/control"
refused "the shared library depending on the C library" "+Depends: libc6" \
    "sed -i '1i Depends: libc6' r/DEBIAN/control"
refused "the shared library without its Multi-Arch field" "-Multi-Arch: same" \
    "sed -i '/^Multi-Arch:/d' r/DEBIAN/control"
refused "-dev Multi-Arch: foreign" "+Multi-Arch: foreign" \
    "sed -i 's/^Multi-Arch: .*/Multi-Arch: foreign/' d/DEBIAN/control"
refused "the .so link in the runtime package" "+$lib/libcompat_modf.so -> libcompat_modf.so.1" \
    "mv d/$lib/libcompat_modf.so r/$lib/"
refused "the archive in the runtime package" "+$lib/libcompat_modf.a" \
    "mv d/$lib/libcompat_modf.a r/$lib/"
refused "the header in the runtime package" "+usr/include/compat_modf.h" \
    "mkdir r/usr/include && mv d/usr/include/compat_modf.h r/usr/include/"
refused "the shared library outside the multiarch directory" "+usr/lib/libcompat_modf.so.$upstream" \
    "mv r/$lib/libcompat_modf.so.$upstream r/usr/lib/"
refused "-dev without its CMake package" "-$lib/cmake/compat_modf/compat_modf-config.cmake" \
    "rm -r d/$lib/cmake"
refused "-dev without its manual page" "-usr/share/man/man3/compat_modf.3.gz" \
    "rm d/usr/share/man/man3/compat_modf.3.gz"
refused "-dev without compat_modf-static.pc" "-$lib/pkgconfig/compat_modf-static.pc" \
    "rm d/$lib/pkgconfig/compat_modf-static.pc"
refused "the shared library without its copyright" "-usr/share/doc/libcompat-modf1/copyright" \
    "rm r/usr/share/doc/libcompat-modf1/copyright"
refused "a postinst that runs ldconfig" "+postinst" \
    "printf '#!/bin/sh\nset -e\nldconfig\n' >r/DEBIAN/postinst && chmod 755 r/DEBIAN/postinst"
refused "an export the symbols file does not list" "+ modf@Base $version" \
    "sed -i '/ modf@Base /d' r/DEBIAN/symbols"
refused "a symbol listed that the library does not export" "+#MISSING: $version# frexp@Base 1.0.0" \
    "echo ' frexp@Base 1.0.0' >>r/DEBIAN/symbols"
refused "compat_modf.pc found from where it lies" "+++ pkg-config compat_modf" \
    "sed -i 's|^prefix=.*|prefix=\${pcfiledir}/../../..|' d/$lib/pkgconfig/compat_modf.pc"
refused "compat_modf-static.pc found from where it lies" \
    "pkg-config compat_modf-static: not /$lib/libcompat_modf.a alone:" \
    "sed -i 's|^prefix=.*|prefix=\${pcfiledir}/../../..|' d/$lib/pkgconfig/compat_modf-static.pc"
[ "$failed" = 0 ] || exit 1
echo "every fault put into the packages refused"
