#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The prover's RISC-V decoder against binutils: decodes every function of
each file given (modf in the library, the fixtures and the form list of
fixtures/riscv.S or riscv32.S) and requires each instruction to be the one that
objdump -d -M no-aliases shows at the same address, with the same length,
mnemonic and operands. Exits 1 at any disagreement, or if a file has no
function to compare.

  check_riscv_decoding.py --objdump OBJDUMP FILE..."""

import argparse
import io
import os
import re
import subprocess
import sys

from elftools.elf.elffile import ELFFile
from elftools.elf.sections import SymbolTableSection

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from prover.elf_object import members  # noqa: E402
from prover.isa.riscv import decode  # noqa: E402

LINE = re.compile(r"^\s*([0-9a-f]+):\s+([0-9a-f]+)\s+(\S+)(?:\s+(.*))?$")


def functions(path):
    """(member, section, name, address, code, register width) of each defined
    function in path, whatever relocations it has: they do not matter to its
    decoding. member is None for a file that is no archive."""
    with open(path, "rb") as f:
        data = f.read()
    found = set()
    for member, body in members(data):
        if not body.startswith(b"\x7fELF"):
            continue
        elf = ELFFile(io.BytesIO(body))
        if elf["e_machine"] != "EM_RISCV":
            sys.exit(f"{path}: {member} is not RISC-V code")
        for table in elf.iter_sections():
            if not isinstance(table, SymbolTableSection):
                continue
            for s in table.iter_symbols():
                if s["st_info"]["type"] != "STT_FUNC" or s["st_shndx"] == "SHN_UNDEF" or not s["st_size"]:
                    continue
                text = elf.get_section(s["st_shndx"])
                start = s["st_value"] - (text["sh_addr"] if elf["e_type"] != "ET_REL" else 0)
                found.add((None if member == "object" else member, text.name, s.name, s["st_value"],
                           text.data()[start:start + s["st_size"]], elf.elfclass))
    return sorted(found, key=lambda f: (f[0] or "", f[1], f[3], f[2]))


def objdump_text(objdump, path):
    """{(member, section, address): (length in bytes, "mnemonic operands")} of
    what objdump shows of path; symbols and comments after the operands
    dropped."""
    shown = subprocess.run([objdump, "-d", "-M", "no-aliases", path], capture_output=True, text=True, check=True).stdout
    archive = shown.lstrip().startswith("In archive")
    found, member, section = {}, None, None
    for line in shown.splitlines():
        if ":     file format " in line:
            member = line.split(":     file format ")[0] if archive else None
            continue
        if line.startswith("Disassembly of section "):
            section = line[len("Disassembly of section "):].rstrip(":")
            continue
        m = LINE.match(line)
        if m:
            operands = re.sub(r"\s*(<[^>]*>|#.*)$", "", m.group(4) or "").strip()
            found[member, section, int(m.group(1), 16)] = (len(m.group(2)) // 2, f"{m.group(3)} {operands}".strip())
    return found


def compare(objdump, path):
    """(instructions compared, disagreements) over the functions of path."""
    shown = objdump_text(objdump, path)
    compared, wrong = 0, []
    for member, section, name, address, code, xlen in functions(path):
        for i in decode(code, xlen, address):
            compared += 1
            theirs = shown.get((member, section, i.address))
            if theirs != (i.size, i.text):
                wrong.append(f"{path}: {name} at {i.address:#x}: the decoder gives {i.size} bytes '{i.text}', "
                             f"objdump {'nothing' if theirs is None else f'{theirs[0]} bytes {theirs[1]!r}'}")
    return compared, wrong


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    failed = 0
    for path in args.files:
        compared, wrong = compare(args.objdump, path)
        for w in wrong:
            print(w)
        print(f"{path}: {compared} instructions decoded, {len(wrong)} unlike objdump's")
        failed += bool(wrong) or compared == 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
