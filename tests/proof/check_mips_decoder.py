#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The MIPS semantics decode instruction words with a decoder of their own
(prover/isa/mips.py): this test holds its text, mnemonic and operands, to
GNU objdump's for every word of every function of the files given (modf, the
wrong functions), as the file holds them (objdump shows a branch that a
relocation still patches as its own field says, and so does the decoder
here). Every word the decoder takes must read as objdump reads it; the words
it does not take are listed. Exits 1 on a difference, or if it compared
nothing."""

import argparse
import io
import re
import subprocess
import sys

from elftools.elf.elffile import ELFFile
from elftools.elf.sections import SymbolTableSection

from prover.elf_object import function_object, members
from prover.isa import isa_for
from prover.isa.mips import Word

LINE = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f]{8}) \t(.*?)(?: <[^>]*>)?\s*$")


def objdump_text(objdump, path):
    """{(member, address): text} as objdump prints them, members counted in order."""
    out = subprocess.run([objdump, "-d", "-z", path], capture_output=True, text=True, check=True).stdout
    lines, member = {}, -1
    for line in out.splitlines():
        if re.match(r"^\S.*:\s+file format ", line):
            member += 1
            continue
        m = LINE.match(line)
        if m:
            lines[member, int(m.group(1), 16)] = m.group(3)
    return lines


def functions_of(path):
    """(member, name, address, raw bytes) of each function defined in path."""
    with open(path, "rb") as f:
        data = f.read()
    member = -1
    for _, body in members(data):
        if not body.startswith(b"\x7fELF"):
            continue
        member += 1
        elf = ELFFile(io.BytesIO(body))
        for section in elf.iter_sections():
            if not isinstance(section, SymbolTableSection):
                continue
            for s in section.iter_symbols():
                if s["st_info"]["type"] != "STT_FUNC" or s["st_shndx"] == "SHN_UNDEF" or not s["st_size"]:
                    continue
                text = elf.get_section(s["st_shndx"])
                start = s["st_value"] - (text["sh_addr"] if elf["e_type"] != "ET_REL" else 0)
                yield member, s.name, s["st_value"], text.data()[start:start + s["st_size"]]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    compared, differences, unknown = 0, 0, set()
    for path in args.files:
        printed = objdump_text(args.objdump, path)
        for member, name, address, code in functions_of(path):
            isa = isa_for(function_object(path, name))
            order = "big" if isa.big_endian else "little"
            for offset in range(0, len(code) - len(code) % 4, 4):
                at = address + offset
                word = Word(at, int.from_bytes(code[offset:offset + 4], order), isa.names, isa.r6, isa.wide)
                if word.form is None:
                    unknown.add(f"{word.word:#010x} ({printed.get((member, at), 'not in objdump')})")
                    continue
                compared += 1
                if printed.get((member, at)) != word.text:
                    differences += 1
                    print(f"{path}: {name}+{offset:#x}: {word.word:#010x}: the decoder reads "
                          f"{word.text!r}, objdump {printed.get((member, at))!r}")
    if unknown:
        print(f"words the decoder does not take (the prover stops at them): {', '.join(sorted(unknown))}")
    print(f"{compared} instructions read alike by the decoder and objdump, {differences} differently")
    return 1 if differences or not compared else 0


if __name__ == "__main__":
    sys.exit(main())
