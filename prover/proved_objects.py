# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""A record of the objects proved, so that each distinct object is proved
once however many builds make it: a proof's report kept under a key made of
the object's code and ELF facts and of the prover's own source, so that a
change to either proves it anew. Beside the proofs, the verdicts on wrong
objects (the prover's own tests): which obligations failed, on how many
feasible paths, or why the prover refused it."""

import hashlib
import json
import os
import subprocess

PROVER = os.path.dirname(os.path.abspath(__file__))


def prover_files():
    """Every file of the prover that a proof runs: the command and each
    module, the ISA models, the contract and the NaN rules among them; its
    README alone is left out."""
    found = []
    for directory, subdirectories, files in os.walk(PROVER):
        subdirectories[:] = sorted(d for d in subdirectories if d != "__pycache__")
        found += [os.path.join(directory, name) for name in sorted(files) if name != "README.md"]
    return found


def solver_versions(cvc5=None):
    """z3's version, and that of the cvc5 that re-checks the queries, if any."""
    import z3
    versions = f"z3 {z3.get_full_version()}"
    if cvc5:
        versions += "; " + subprocess.run([cvc5, "--version"], capture_output=True, text=True).stdout.split("\n")[0]
    return versions


def key(obj, cvc5=None):
    """The key of a proof of obj: its code and ELF facts, every file of the
    prover by its path within the prover and its bytes, and the solvers'
    versions; so a proof made by another prover or solver is never taken."""
    h = hashlib.sha256()
    for path in prover_files():
        with open(path, "rb") as f:
            h.update(os.path.relpath(path, PROVER).encode() + b"\0" + f.read() + b"\0")
    h.update(solver_versions(cvc5).encode() + b"\0")
    h.update(repr((obj.machine, obj.elf_class, obj.big_endian, obj.flags, obj.entry & 1,
                   sorted(obj.attributes.items()), obj.other, obj.descriptor, obj.relocations,
                   sorted(obj.constants.items()))).encode())
    h.update(obj.code)
    return h.hexdigest()


def recorded(directory, obj, cvc5=None):
    """The report of an earlier proof of obj's code, or None."""
    path = os.path.join(directory, key(obj, cvc5) + ".proof")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return f.read()


def record(directory, obj, report, cvc5=None):
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, key(obj, cvc5) + ".proof")
    with open(path + ".new", "w") as f:
        f.write(report)
    os.replace(path + ".new", path)


def recorded_verdict(directory, obj):
    """An earlier verdict on obj's code that did not hold: a dict with the
    failed obligations and the paths, or the refusal; or None."""
    path = os.path.join(directory, key(obj) + ".verdict")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)


def record_verdict(directory, obj, verdict):
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, key(obj) + ".verdict")
    with open(path + ".new", "w") as f:
        json.dump(verdict, f)
    os.replace(path + ".new", path)
