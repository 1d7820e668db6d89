#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# The installed 32-bit PowerPC archive suits an EABI program as well as an
# SVR4 one: no small-data section or relocation (EABI's .sdata/.sdata2 and
# _SDA_BASE_-relative addressing, which need r13 and r2 set up), no use of r2
# or r13, and every stack frame a multiple of 16 bytes, so that the stack
# keeps whichever alignment the caller's ABI gives (SVR4's 16, EABI's 8).
# Usage: check_powerpc_archive_abi.sh BUILD_DIR READELF OBJDUMP
set -eu
build_dir=$1 readelf=$2 objdump=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work" >/dev/null
archive=$(find "$work" -name 'libcompat_modf.a')
"$readelf" -S -r "$archive" >"$work/elf"
"$objdump" -d --no-show-raw-insn "$archive" >"$work/code"
grep -q '<modf>:' "$work/code" || { echo "$objdump shows no modf in $archive"; exit 1; }

if grep -Eq '\] \.(sdata|sbss|sdata2|sbss2|PPC\.EMB)' "$work/elf"; then
    echo "$archive has small-data sections:"; grep -E '\] \.(sdata|sbss|PPC)' "$work/elf"; exit 1
fi
if grep -Eq 'R_PPC_(SDAREL|EMB_)' "$work/elf"; then
    echo "$archive has small-data relocations:"; grep -E 'R_PPC_(SDAREL|EMB_)' "$work/elf"; exit 1
fi
# An operand r2 or r13 (a register name, not a part of r20 or r130).
if grep -Eq '[[:space:],(]r(2|13)([,)]|$)' "$work/code"; then
    echo "$archive uses r2 or r13:"; grep -E '[[:space:],(]r(2|13)([,)]|$)' "$work/code"; exit 1
fi
frames=$(sed -n 's/.*stwu[[:space:]]*r1,-\([0-9]*\)(r1).*/\1/p' "$work/code")
for size in $frames; do
    [ $((size % 16)) = 0 ] || { echo "$archive has a stack frame of $size bytes, not a multiple of 16"; exit 1; }
done
if grep -Eq 'stwux[[:space:]]*r1,' "$work/code"; then
    echo "$archive sizes a stack frame at run time"; exit 1
fi
echo "$archive: no small data, no r2 or r13, stack frames of ${frames:-no} bytes (multiples of 16)"
