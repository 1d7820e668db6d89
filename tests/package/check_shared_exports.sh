#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# The shared library has a SONAME and exports modf and nothing else.
# Usage: check_shared_exports.sh LIBRARY
set -eu
library=$1
soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ -n "$soname" ] || { echo "no SONAME in $library"; exit 1; }
exports=$(nm -D --defined-only "$library" | awk '{print $NF}' | sort | tr '\n' ' ')
[ "$exports" = "modf " ] || { echo "$library exports: $exports"; exit 1; }
echo "SONAME $soname, exports: $exports"
