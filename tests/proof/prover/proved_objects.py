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

PROVER = os.path.dirname(os.path.abspath(__file__))


def key(obj):
    h = hashlib.sha256()
    for directory, _, files in sorted(os.walk(PROVER)):
        for name in sorted(files):
            if name.endswith(".py"):
                with open(os.path.join(directory, name), "rb") as f:
                    h.update(name.encode() + b"\0" + f.read() + b"\0")
    h.update(repr((obj.machine, obj.elf_class, obj.big_endian, obj.flags, obj.entry & 1,
                   sorted(obj.attributes.items()), obj.other, obj.descriptor, obj.relocations,
                   sorted(obj.constants.items()))).encode())
    h.update(obj.code)
    return h.hexdigest()


def recorded(directory, obj):
    """The report of an earlier proof of obj's code, or None."""
    path = os.path.join(directory, key(obj) + ".proof")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return f.read()


def record(directory, obj, report):
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, key(obj) + ".proof")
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
