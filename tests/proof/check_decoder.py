#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The prover's own decoder of an ISA against binutils' objdump -d: for
modf and every fixture_* function in each file, each instruction must have
the address, the bytes and the text that objdump gives it (a branch's
target as an address within the function). For the ISAs whose instructions
the prover decodes itself, because capstone 4 does not know them all.
Exits 1 on the first function that differs, or if a file has none."""

import argparse
import io
import re
import subprocess
import sys

from elftools.elf.elffile import ELFFile
from elftools.elf.sections import SymbolTableSection

from prover.elf_object import function_object, members
from prover.isa import isa_for

LINE = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f ]+?)\s*\t(.*)$")
TARGET = re.compile(r"([0-9a-f]+) <[^>]*>$")


def functions(path):
    names = set()
    with open(path, "rb") as f:
        data = f.read()
    for _, body in members(data):
        if not body.startswith(b"\x7fELF"):
            continue
        for section in ELFFile(io.BytesIO(body)).iter_sections():
            if isinstance(section, SymbolTableSection):
                names.update(s.name for s in section.iter_symbols()
                             if (s.name == "modf" or s.name.startswith("fixture_"))
                             and s["st_info"]["type"] == "STT_FUNC" and s["st_shndx"] != "SHN_UNDEF")
    return sorted(names)


def objdump_lines(objdump, path, name):
    """(offset in the function, bytes, text) of each instruction objdump shows for name."""
    out = subprocess.run([objdump, "-d", f"--disassemble={name}", path], capture_output=True, text=True,
                         check=True).stdout
    start = re.search(rf"^([0-9a-f]+) <{re.escape(name)}>:$", out, re.M)
    if not start:
        sys.exit(f"objdump shows no {name} in {path}")
    base = int(start.group(1), 16)
    result = []
    for line in out[start.end():].splitlines():
        if not line.strip():
            if result:
                break
            continue
        m = LINE.match(line)
        if not m:
            continue
        text = m.group(3).strip()
        text = TARGET.sub(lambda t: f"{int(t.group(1), 16) - base:x}", text)
        result.append((int(m.group(1), 16) - base, bytes.fromhex(m.group(2).replace(" ", "")), text))
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    checked = 0
    for path in args.files:
        names = functions(path)
        if not names:
            sys.exit(f"no modf nor fixture in {path}")
        for name in names:
            obj = function_object(path, name)
            ours = [(a, i.raw, i.text) for a, i in sorted(isa_for(obj).instructions.items())]
            theirs = objdump_lines(args.objdump, path, name)
            for mine, binutils in zip(ours, theirs):
                if mine != binutils:
                    print(f"{name} in {path}: at {mine[0]:#x} the decoder reads {mine[1].hex()} as "
                          f"{mine[2]!r}, objdump at {binutils[0]:#x} {binutils[1].hex()} as {binutils[2]!r}")
                    return 1
            if len(ours) != len(theirs):
                print(f"{name} in {path}: the decoder finds {len(ours)} instructions, objdump {len(theirs)}")
                return 1
            print(f"{name}: {len(ours)} instructions decoded as objdump decodes them")
            checked += len(ours)
    print(f"{checked} instructions decoded as objdump decodes them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
