#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Builds the Debian packages (libcompat-modf1 and libcompat-modf-dev) as a
# distribution would, for /usr, and requires lintian to report no error in
# them. For the host's architecture, as root, it then installs them with
# dpkg, builds a C program against the system's paths alone (find_package
# with no hint, pkg-config with no path) that must call this library's modf
# from the shared library and from the archive, and removes them, leaving
# none of their files. With a toolchain file, the packages are those of its
# triplet's Debian architecture, built and checked but not installed.
# Usage: check_debian_packages.sh SOURCE_DIR WORK_DIR [TOOLCHAIN_FILE]
set -eu
source_dir=$1 work=$2 toolchain=${3:-}
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)  # the packaging step runs in the build tree
cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCOMPAT_MODF_BUILD_TESTS=OFF -DCOMPAT_MODF_BUILD_EXAMPLES=OFF \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} >"$work/configure.log"
cmake --build "$work/build" >"$work/build.log"
(cd "$work/build" && cpack -G DEB >"$work/cpack.log")
runtime=$(find "$work/build" -maxdepth 1 -name 'libcompat-modf1_*.deb')
development=$(find "$work/build" -maxdepth 1 -name 'libcompat-modf-dev_*.deb')
[ -n "$runtime" ] && [ -n "$development" ] || { echo "cpack made no libcompat-modf1 and libcompat-modf-dev"; exit 1; }
for package in "$runtime" "$development"; do
    echo "$(basename "$package"):"
    dpkg-deb --info "$package" | sed -n 's/^ \(Package\|Version\|Architecture\|Depends\|Section\): /  \1: /p'
done
# lintian warns of what a first upload to Debian would need (a bug it closes) and
# of a shared library that needs no other, which is this one's point: errors fail.
lintian --fail-on error --tag-display-limit 0 "$runtime" "$development"
echo "lintian: no error"

architecture=$(dpkg-deb --field "$runtime" Architecture)
if [ "$architecture" != "$(dpkg --print-architecture)" ] || [ "$(id -u)" != 0 ]; then
    echo "built for $architecture: not installed here"
    exit 0
fi
dpkg -i "$runtime" "$development" >"$work/install.log"
trap 'dpkg --purge libcompat-modf-dev libcompat-modf1 >/dev/null 2>&1 || true' EXIT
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
files=$(dpkg -L libcompat-modf1 libcompat-modf-dev | while read -r file; do [ -f "$file" ] && echo "$file"; done)
dpkg --purge libcompat-modf-dev libcompat-modf1 >"$work/remove.log"
trap - EXIT
for file in $files; do
    [ ! -e "$file" ] || { echo "$file is left after the packages are removed"; exit 1; }
done
echo "removed, leaving none of their files: ok"
