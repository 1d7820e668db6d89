#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Prints, for each library given, a row of the proof's table in
docs/proof.md: the ISA and ABI the prover reads it as, the compiler that
built it (from its .comment), whether modf is proved, its feasible paths,
its instructions, the distinct instruction forms modelled for it, and the
seconds the proof took with z3 alone (run it on one core: taskset -c N).

  proof_table.py LIBRARY..."""

import io
import os
import re
import sys
import time

from elftools.elf.elffile import ELFFile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from prover.elf_object import function_object, members  # noqa: E402
from prover.isa import isa_for  # noqa: E402
from prover.proof import prove  # noqa: E402


def compiler_of(path):
    with open(path, "rb") as f:
        data = f.read()
    for _, body in members(data):
        if body.startswith(b"\x7fELF"):
            comment = ELFFile(io.BytesIO(body)).get_section_by_name(".comment")
            text = comment.data().decode(errors="replace") if comment else ""
            if "clang version" in text:
                return "Clang " + re.search(r"clang version (\d+)", text).group(1)
            if "GCC" in text:
                return "GCC " + re.search(r"GCC: \([^)]*\) (\d+)", text).group(1)
    return "?"


def forms(isa):
    names = set()
    for i in isa.instructions.values():
        text = str(getattr(i, "text", None) or i)
        text = text.split(": ", 1)[-1]
        names.add(text.split()[0] if text.split() else text)
    return len(names)


def main():
    print("| ISA, ABI | compiler | library | proved | paths | instructions | forms | seconds |")
    print("|---|---|---|---|---|---|---|---|")
    for path in sys.argv[1:]:
        obj = function_object(path, "modf")
        isa = isa_for(obj)
        started = time.monotonic()
        failures, paths = prove(obj, report=lambda line: None)
        seconds = time.monotonic() - started
        kind = "shared" if obj.linked else "static"
        print(f"| {isa.name} | {compiler_of(path)} | {kind} | {'yes' if not failures else 'NO'} | {paths} | "
              f"{len(isa.instructions)} | {forms(isa)} | {seconds:.1f} |", flush=True)


if __name__ == "__main__":
    sys.exit(main())
