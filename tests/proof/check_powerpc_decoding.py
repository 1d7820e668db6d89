#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Checks the PowerPC decoder of the prover against binutils' objdump: where the
semantics decode instruction words themselves (isa.OBJDUMP: objdump's
options for the ISA, one set per processor, the first that reads a word as
an instruction reading it; isa.operands and isa.objdump_form: the form and
operands of a word as the semantics take it, and as objdump's text gives
it), every instruction of each function must be, as objdump shows the same
bytes, the form with the operands that the semantics take it for. Functions
are modf, or with --fixtures every fixture_ function of the object. Exits 1
on any disagreement."""

import argparse
import os
import re
import subprocess
import sys
import tempfile

from check_prover_rejects import fixtures
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from prover.elf_object import function_object  # noqa: E402
from prover.isa import isa_for  # noqa: E402

LINE = re.compile(r"^\s*([0-9a-f]+):\s+((?:[0-9a-f]{2} )+)\s*(\S+)\s*(\S*)")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("object")
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--fixtures", action="store_true")
    args = parser.parse_args()
    # (not those the prover must refuse: they hold what it does not decode)
    names = [n for n in fixtures(args.object) if not n.startswith("fixture_refused__")] if args.fixtures else ["modf"]
    checked, wrong = 0, 0
    for name in names:
        obj = function_object(args.object, name)
        isa = isa_for(obj)
        shown = {}
        with tempfile.NamedTemporaryFile(suffix=".bin") as raw:
            raw.write(obj.code)
            raw.flush()
            # objdump's reading for the first processor it takes the word for an instruction of
            for options in isa.OBJDUMP:
                text = subprocess.run([args.objdump, "-D", "-b", "binary", "-EB" if isa.big_endian else "-EL",
                                       *options, raw.name], capture_output=True, text=True, check=True).stdout
                for m in map(LINE.match, text.splitlines()):
                    if m and (int(m.group(1), 16) not in shown or shown[int(m.group(1), 16)][0] == ".long"):
                        shown[int(m.group(1), 16)] = (m.group(3), m.group(4))
        for address, i in sorted(isa.instructions.items()):
            checked += 1
            if address not in shown:
                print(f"{name} {i}: objdump shows no instruction there")
                wrong += 1
                continue
            mine = (i.form, tuple(isa.operands(i)) if i.form else ())
            theirs = isa.objdump_form(*shown[address])
            if mine != theirs:
                print(f"{name} {i}: the semantics take it for {mine}, objdump's {' '.join(shown[address])} is {theirs}")
                wrong += 1
    print(f"{checked} instructions of {len(names)} functions decoded as objdump decodes them"
          if not wrong else f"{wrong} of {checked} instructions decoded otherwise than objdump decodes them")
    return 1 if wrong or not checked else 0


if __name__ == "__main__":
    sys.exit(main())
