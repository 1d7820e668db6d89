#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# The shared library has a SONAME, needs no other library (no DT_NEEDED: it
# calls nothing, so it is linked with nothing), leaves no symbol undefined,
# and exports modf and nothing else. readelf reads every processor's ELF.
# Usage: check_shared_library.sh LIBRARY [READELF]
set -eu
library=$1 readelf=${2:-readelf}
dynamic=$("$readelf" -d "$library") || { echo "$readelf cannot read $library"; exit 1; }
soname=$(echo "$dynamic" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ -n "$soname" ] || { echo "no SONAME in $library"; exit 1; }
needed=$(echo "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
[ -z "$needed" ] || { echo "$library needs: $needed"; exit 1; }
# What readelf shows of a symbol's st_other in brackets (Alpha's [NOPV]) is dropped, so the columns line up.
symbols=$("$readelf" -W --dyn-syms "$library" | sed 's/ \[[^]]*\]//' | awk '$1 ~ /^[0-9]+:$/ && $8 != "" && $5 != "LOCAL"')
undefined=$(echo "$symbols" | awk '$7 == "UND" {print $8}' | tr '\n' ' ')
[ -z "$undefined" ] || { echo "$library leaves undefined: $undefined"; exit 1; }
exports=$(echo "$symbols" | awk '$7 != "UND" {sub(/@.*/, "", $8); print $8}' | sort -u | tr '\n' ' ')
[ "$exports" = "modf " ] || { echo "$library exports: $exports"; exit 1; }
echo "SONAME $soname, needs nothing, exports: $exports"
