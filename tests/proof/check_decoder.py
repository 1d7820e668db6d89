#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The prover's own decoder of an ISA against binutils' objdump -d, for the
ISAs whose instruction words the prover decodes itself because capstone 4
does not know them all: for modf and every fixture_* function in each file
(but those the prover must refuse),
the prover's instructions must lie where objdump's do, with their bytes and,
mnemonic and operands alike, objdump's text (objdump's comments and symbol
names aside, a branch target as an offset within the function), the bytes
as the file holds them. Exits 1 at any difference, or if a file has no such
function.

  check_decoder.py --objdump OBJDUMP FILE..."""

import argparse
import io
import os
import re
import subprocess
import sys

from elftools.elf.elffile import ELFFile
from elftools.elf.sections import SymbolTableSection

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from prover.elf_object import FunctionObject, function_object, members  # noqa: E402
from prover.isa import isa_for  # noqa: E402

LINE = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f ]+?)\s*\t(.*)$")
TARGET = re.compile(r"\b([0-9a-f]+) <[^>]*>")


def functions(path):
    with open(path, "rb") as f:
        data = f.read()
    names = set()
    for _, body in members(data):
        if not body.startswith(b"\x7fELF"):
            continue
        for section in ELFFile(io.BytesIO(body)).iter_sections():
            if isinstance(section, SymbolTableSection):
                # (not those the prover must refuse: they hold what it does not decode)
                names.update(s.name for s in section.iter_symbols()
                             if (s.name == "modf" or s.name.startswith("fixture_"))
                             and not s.name.startswith("fixture_refused__")
                             and s["st_info"]["type"] == "STT_FUNC" and s["st_shndx"] != "SHN_UNDEF")
    return sorted(names)


def normalized(text):
    """Mnemonic and operands, without comments or spacing. A comment's mark
    follows a space, or begins the operands followed by one: m68k's
    immediates begin with #."""
    mnemonic, _, operands = text.replace("\t", " ", 1).partition(" ")  # Alpha's objdump puts a tab after it
    operands = re.split(r"\s[!#;]|^[!#;](?=\s|$)", operands.strip(), maxsplit=1)[0]
    return mnemonic, re.sub(r"\s+", "", operands)


def objdump_lines(objdump, path, name):
    """(offset in the function, bytes, text) of each instruction objdump shows for name."""
    out = subprocess.run([objdump, "-d", "--wide", f"--disassemble={name}", path], capture_output=True,
                         text=True, check=True).stdout
    start = re.search(rf"^([0-9a-f]+) <{re.escape(name)}>:$", out, re.M)
    if not start:
        sys.exit(f"objdump shows no {name} in {path}")
    base = int(start.group(1), 16)
    result = []
    lines = out[start.end():].splitlines()
    for n, line in enumerate(lines):
        if not line.strip():
            # a local label inside the function (MIPS release 6's $L2) opens a block of its own
            following = next((later for later in lines[n + 1:] if later.strip()), "")
            if result and not re.match(r"^[0-9a-f]+ <[$.]L\w*>:$", following):
                break
            continue
        m = LINE.match(line)
        if not m:
            continue
        text = TARGET.sub(lambda t: f"{int(t.group(1), 16) - base:x}", m.group(3).strip())
        result.append((int(m.group(1), 16) - base, bytes.fromhex(m.group(2).replace(" ", "")), text))
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    checked = differences = 0
    for path in args.files:
        names = functions(path)
        if not names:
            sys.exit(f"no modf nor fixture in {path}")
        for name in names:
            obj = function_object(path, name)
            # objdump reads the bytes as the file holds them, no relocation applied (MIPS's ISA
            # applies release 6's to the branches they patch)
            obj = FunctionObject(**{**obj.__dict__, "relocations": []})
            ours = isa_for(obj).instructions
            theirs = [line for line in objdump_lines(args.objdump, path, name) if line[0] < len(obj.code)]
            if sorted(ours) != [offset for offset, _, _ in theirs]:
                print(f"{name} in {path}: the decoder's instructions lie at {sorted(ours)}, objdump's at "
                      f"{[offset for offset, _, _ in theirs]}")
                return 1
            for offset, data, text in theirs:
                i = ours[offset]
                checked += 1
                # objdump shows a word of a little-endian object as the number it is (MIPS)
                shown = (data, data[::-1]) if not obj.big_endian else (data,)
                if obj.code[offset:offset + i.size] not in shown or normalized(i.text) != normalized(text):
                    differences += 1
                    print(f"{name} in {path} at {offset:#x}: the decoder reads "
                          f"{obj.code[offset:offset + i.size].hex()} as {i.text!r}, objdump {data.hex()} as {text!r}")
    print(f"{checked} instructions decoded as objdump decodes them, {differences} differences")
    return 1 if differences or not checked else 0


if __name__ == "__main__":
    sys.exit(main())
