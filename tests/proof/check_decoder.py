#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The prover's own test for an ISA that decodes its instruction words
itself rather than with capstone (its Isa has decode(bytes, address), giving
an instruction whose text is written as binutils' objdump writes it): every
instruction of the functions given, modf and the fixtures, must be decoded,
and read as objdump -d reads the same bytes, operands and branch targets
alike. Exits 1 at any difference or word left undecoded.

  check_decoder.py --objdump OBJDUMP FILE...   every function modf or fixture_* in each FILE"""

import argparse
import io
import re
import subprocess
import sys

from elftools.elf.elffile import ELFFile
from elftools.elf.sections import SymbolTableSection

from prover.elf_object import function_object, members
from prover.isa import isa_for


def functions(path):
    with open(path, "rb") as f:
        data = f.read()
    names = set()
    for _, body in members(data):
        if not body.startswith(b"\x7fELF"):
            continue
        for section in ELFFile(io.BytesIO(body)).iter_sections():
            if isinstance(section, SymbolTableSection):
                names.update(s.name for s in section.iter_symbols()
                             if (s.name == "modf" or s.name.startswith("fixture_"))
                             and s["st_info"]["type"] == "STT_FUNC" and s["st_shndx"] != "SHN_UNDEF")
    return sorted(names)


def objdump_listing(objdump, path):
    """{function: [(address, bytes, text)]} as objdump -d prints them."""
    listing, current = {}, None
    output = subprocess.run([objdump, "-d", "--wide", path], capture_output=True, text=True, check=True).stdout
    for line in output.splitlines():
        header = re.fullmatch(r"([0-9a-f]+) <([^>]+)>:", line)
        if header:
            current = listing.setdefault(header.group(2), [])
            continue
        parts = line.split("\t")
        if current is None or len(parts) < 3 or not re.fullmatch(r"\s*[0-9a-f]+:", parts[0]):
            continue
        current.append((int(parts[0].strip()[:-1], 16), bytes.fromhex(parts[1]), "\t".join(parts[2:])))
    return listing


def normalized(text):
    """Mnemonic and operands, without objdump's comments and symbols or any spacing."""
    text = re.sub(r"<[^>]*>", "", text.split("!")[0]).strip()
    mnemonic, _, operands = text.partition(" ")
    return mnemonic, re.sub(r"\s+", "", operands)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()

    compared = differences = 0
    for path in args.files:
        names = functions(path)
        if not names:
            sys.exit(f"{path}: no function modf or fixture_* to check")
        listing = objdump_listing(args.objdump, path)
        for name in names:
            obj = function_object(path, name)
            isa = isa_for(obj)
            if not hasattr(isa, "decode"):
                sys.exit(f"{isa.name} decodes with capstone: there is no decoder of its own to check")
            lines = listing.get(name)
            if not lines:
                sys.exit(f"{path}: objdump lists no {name}")
            start = lines[0][0]
            covered = 0
            for address, data, text in lines:
                offset = address - start
                if offset >= len(obj.code):
                    break  # alignment after the function's end
                if obj.code[offset:offset + len(data)] != data:
                    sys.exit(f"{name}: objdump's bytes at {address:#x} are not the function's")
                i = isa.decode(data, address)
                compared += 1
                covered += len(data)
                if i.operation is None or normalized(i.text) != normalized(text):
                    differences += 1
                    print(f"{name} {address:#x} {data.hex()}: objdump reads {text.strip()!r}, the decoder "
                          + (f"{i.text!r}" if i.operation else "nothing it has semantics for"))
            if covered != len(obj.code):
                sys.exit(f"{name}: objdump lists {covered} of its {len(obj.code)} bytes")
    print(f"{compared} instructions decoded as objdump reads them, {differences} differences")
    return 1 if differences or not compared else 0


if __name__ == "__main__":
    sys.exit(main())
