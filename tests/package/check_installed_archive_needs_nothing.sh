#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# The installed static library leaves no symbol undefined: modf needs nothing
# of the C library, the compiler's support library or the C++ run-time. The
# linker's own _GLOBAL_OFFSET_TABLE_, .TOC. and _gp_disp, which position-independent
# code on some processors names, are not dependencies. The symbol table must have been read:
# it lists modf as defined, as code (T) or, on 64-bit PowerPC's ELFv1, as the
# function descriptor (D) that names the code.
# Usage: check_installed_archive_needs_nothing.sh BUILD_DIR NM
set -eu
build_dir=$1 nm=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work" >/dev/null
archive=$(find "$work" -name 'libcompat_modf.a')
[ -n "$archive" ] || { echo "no libcompat_modf.a installed"; exit 1; }
"$nm" "$archive" >"$work/symbols" || { echo "$nm cannot read $archive"; exit 1; }
grep -Eq ' [TD] modf$' "$work/symbols" || { echo "$nm lists no modf defined in $archive"; exit 1; }
# A nameless one is a SPARC application register (%g2, %g3) that the code claims.
undefined=$(awk '$1 == "U" && NF == 1 {print "an application register"}
    $1 == "U" && NF == 2 && $2 != "_GLOBAL_OFFSET_TABLE_" && $2 != ".TOC." && $2 != "_gp_disp" {print $2}' "$work/symbols")
[ -z "$undefined" ] || { echo "$archive needs: $undefined"; exit 1; }
echo "$archive: defines modf, no undefined symbol"
