#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The prover's own test: proves every wrong function of an object, each
named fixture_<obligation>__<what is wrong>[__paths_<N>] (the obligation's
name with underscores for hyphens), and requires each proof to fail that
obligation, and where the name says so, the code to have N feasible paths;
and requires the prover to refuse, by name, each function named
fixture_refused__<what> (a call, a loop, an operation it has no semantics for).
--require names obligations the object must have a fixture for; a fixture
for a floating-point callee-saved register is required where the ISA's ABI
has one. Exits 1 if any fixture passes, fails otherwise, or is missing."""

import argparse
import concurrent.futures
import io
import os
import subprocess
import sys

from elftools.elf.elffile import ELFFile
from elftools.elf.sections import SymbolTableSection

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from prover.contract import OBLIGATIONS  # noqa: E402
from prover.elf_object import function_object, members  # noqa: E402
from prover.isa import isa_for  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def fixtures(path):
    with open(path, "rb") as f:
        data = f.read()
    names = []
    for _, body in members(data):
        if not body.startswith(b"\x7fELF"):
            continue
        for section in ELFFile(io.BytesIO(body)).iter_sections():
            if isinstance(section, SymbolTableSection):
                names += [s.name for s in section.iter_symbols()
                          if s.name.startswith("fixture_") and s["st_info"]["type"] == "STT_FUNC"
                          and s["st_shndx"] != "SHN_UNDEF"]
    return sorted(set(names))


def expectation(name):
    """(obligation, what is wrong, paths or None) from a fixture's name; the
    obligation "refused" for one the prover must refuse."""
    parts = name[len("fixture_"):].split("__")
    obligation = parts[0].replace("_", "-")
    if obligation == "refused" and len(parts) == 2:
        return obligation, parts[1].replace("_", " "), None
    if obligation not in OBLIGATIONS or len(parts) < 2:
        sys.exit(f"{name}: a fixture's name is fixture_<obligation>__<what is wrong>, "
                 f"the obligation one of {', '.join(OBLIGATIONS)}")
    paths = int(parts[2][len("paths_"):]) if len(parts) > 2 and parts[2].startswith("paths_") else None
    return obligation, parts[1].replace("_", " "), paths


def run(path, name, proved_dir):
    obligation, _, paths = expectation(name)
    prove = [sys.executable, os.path.join(HERE, "..", "..", "prover", "compat-modf-prove"), path, "--function", name]
    if proved_dir:
        prove += ["--proved-dir", proved_dir]
    if obligation == "refused":
        done = subprocess.run(prove + ["--expect-failure", "any"], capture_output=True, text=True)
        last = done.stdout.strip().splitlines()[-1:] or [done.stderr.strip()]
        refused = done.returncode == 1 and last and last[0].startswith("cannot prove: ")
        return (0 if refused else 1), last
    command = prove + ["--expect-failure", obligation] + (["--expect-paths", str(paths)] if paths else [])
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout.strip().splitlines()[-1:] or [done.stderr.strip()]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("object")
    parser.add_argument("--require", nargs="*", default=[], choices=list(OBLIGATIONS))
    parser.add_argument("--proved-dir", help="where verdicts are recorded, each distinct function judged once")
    args = parser.parse_args()

    names = fixtures(args.object)
    failed = 0
    missing = [o for o in args.require if not any(expectation(n)[0] == o for n in names)]
    if names and "callee-saved" in args.require:
        isa = isa_for(function_object(args.object, names[0]))
        saved = [n for n in names if expectation(n)[0] == "callee-saved"]
        if isa.float_callee_saved and not any(expectation(n)[1].split()[0] in isa.float_callee_saved for n in saved):
            missing.append(f"callee-saved (a floating-point register of {', '.join(isa.float_callee_saved)})")
    for obligation in missing:
        print(f"no fixture for [{obligation}]")
        failed += 1
    with concurrent.futures.ThreadPoolExecutor(max(1, min(len(os.sched_getaffinity(0)), 8))) as pool:
        results = list(pool.map(lambda n: (n, run(args.object, n, args.proved_dir)), names))
    for name, (code, last) in results:
        obligation, wrong, _ = expectation(name)
        print(f"{'rejected' if code == 0 else 'NOT REJECTED'} [{obligation}] {wrong}: {' '.join(last)}")
        failed += code != 0
    print(f"{len(names)} wrong functions, {len(names) - sum(c != 0 for _, (c, _) in results)} rejected as they must be"
          + (f"; {len(missing)} required fixtures missing" if missing else ""))
    return 1 if failed or not names else 0


if __name__ == "__main__":
    sys.exit(main())
