#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The proof record's key: a proof recorded by one prover must never be
taken by another. In a copy of the prover, a change to any one of its files
(every module, each ISA model, the contract, the NaN rules, the command),
or another version of either solver, must give an object a new key; and a
proof recorded by the copy is found by the same copy and by no changed one.
The files are listed here from the copy's tree, not by the key itself.
Exits 1 if any change keeps the key."""

import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "prover")

# Run in the copy: the key of one fixed object, and whether the record in
# argv[2] holds a proof of it; with argv[3], a fake z3 version.
PROBE = r"""
import sys
sys.path.insert(0, sys.argv[1])
import z3
if len(sys.argv) > 4:
    z3.get_full_version = lambda: sys.argv[4]
from prover import proved_objects
from prover.elf_object import FunctionObject
obj = FunctionObject(machine="EM_PPC", elf_class=32, big_endian=True, flags=0, code=b"\x4e\x80\x00\x20",
                     entry=0, mapping=[], attributes={}, member="object", other=0, descriptor=None,
                     linked=False, relocations=[], constants={})
cvc5 = sys.argv[3] or None
if sys.argv[2] != "-":
    if proved_objects.recorded(sys.argv[2], obj, cvc5) is None:
        proved_objects.record(sys.argv[2], obj, "a report\n", cvc5)
        print("recorded")
    else:
        print("found")
print(proved_objects.key(obj, cvc5))
"""


def probe(root, record="-", cvc5="", z3_version=None):
    command = [sys.executable, "-c", PROBE, root, record, cvc5] + ([z3_version] if z3_version else [])
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"the probe failed: {done.stderr}")
    return done.stdout.split()


def main():
    failures = []
    with tempfile.TemporaryDirectory() as work:
        original = os.path.join(work, "original", "prover")
        shutil.copytree(SOURCE, original, ignore=shutil.ignore_patterns("__pycache__"))
        record = os.path.join(work, "record")
        first = probe(os.path.dirname(original), record)
        if first[0] != "recorded" or probe(os.path.dirname(original), record) != ["found", first[1]]:
            failures.append("a proof recorded by a prover is not found again by the same prover")
        base = first[1]
        files = sorted(os.path.relpath(os.path.join(d, n), original)
                       for d, _, names in os.walk(original) for n in names if n != "README.md")
        for relative in files:
            changed = os.path.join(work, "changed", "prover")
            shutil.rmtree(os.path.dirname(changed), ignore_errors=True)
            shutil.copytree(original, changed)
            with open(os.path.join(changed, relative), "a") as f:
                f.write("\n# changed\n")
            answer = probe(os.path.dirname(changed), record)
            if answer[1] == base or answer[0] == "found":
                failures.append(f"a change to {relative} keeps the key: a proof by the other prover is taken")
        if probe(os.path.dirname(original), z3_version="0.0.0")[0] == base:
            failures.append("another version of z3 keeps the key")
        fake_cvc5 = os.path.join(work, "cvc5")
        with open(fake_cvc5, "w") as f:
            f.write("#!/bin/sh\necho 'This is cvc5 version 0.0.0'\n")
        os.chmod(fake_cvc5, 0o755)
        real_cvc5 = shutil.which("cvc5")
        with_fake = probe(os.path.dirname(original), cvc5=fake_cvc5)[0]
        if with_fake == base:
            failures.append("a proof re-checked by cvc5 has the key of one that is not")
        if real_cvc5 and probe(os.path.dirname(original), cvc5=real_cvc5)[0] == with_fake:
            failures.append("another version of cvc5 keeps the key")
        print(f"{len(files)} files of the prover changed one at a time, and both solvers' versions")
    for failure in failures:
        print(f"FAILS: {failure}")
    print("the key changes with every file of the prover and each solver's version" if not failures else
          f"{len(failures)} changes keep the key")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
