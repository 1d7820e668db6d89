#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The checks that hold the ISA models to the processors must see a wrong
model: each fault below is put into a copy of the prover, and the check it
names, run with the copy, must fail, by finding the fault rather than by
crashing; run with a copy of the prover as it is, the same check must pass
first. A fault whose check passes fails this test.

  check_model_faults.py --isa ISA CHECK_ARGUMENTS...

The faults are the ISA's conformance module's MODEL_FAULTS
(conformance/ISA.py), each: the ISA's model file, the text it replaces and
the text put in, what is wrong, and the check that must catch it: "conformance" (the
instruction forms run one by one, conformance/check_conformance.py) or
"cross-validation" (modf run by the model and by the processor,
compat-modf-prove --cross-validate). The check's own arguments follow the
ISA's name: --conformance 'ARGS' and --cross-validation 'ARGS', each one
argument, without the prover's place, which this script gives."""

import argparse
import importlib
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..")



def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--isa", required=True)
    parser.add_argument("--conformance", type=shlex.split, help="check_conformance.py's arguments, one argument")
    parser.add_argument("--cross-validation", type=shlex.split,
                        help="compat-modf-prove's arguments for --cross-validate, one argument")
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(HERE, "conformance"))
    sys.path.insert(0, SOURCE)
    import check_conformance  # noqa: F401  (the ISA's module takes its Case and the rest from it)
    faults = getattr(importlib.import_module(args.isa), "MODEL_FAULTS", None)
    if not faults:
        sys.exit(f"no model faults for {args.isa}: each ISA's checks must be shown failing on one")
    failures = []

    def command_of(check, work):
        """The check run with the prover in work/prover."""
        if check == "conformance":
            if not args.conformance:
                sys.exit("a conformance fault, but no --conformance arguments")
            return [sys.executable, os.path.join(HERE, "conformance", "check_conformance.py"),
                    "--prover", work] + args.conformance
        if not args.cross_validation:
            sys.exit("a cross-validation fault, but no --cross-validation arguments")
        return [sys.executable, os.path.join(work, "prover", "compat-modf-prove")] + args.cross_validation

    def copy_of_the_prover(work):
        copy = os.path.join(work, "prover")
        shutil.copytree(os.path.join(SOURCE, "prover"), copy, ignore=shutil.ignore_patterns("__pycache__"))
        return copy

    # Each check passes on the prover as it is, run this way: a check that
    # fails whatever the model would make every fault look caught.
    for check in sorted({fault[4] for fault in faults}):
        with tempfile.TemporaryDirectory() as work:
            copy_of_the_prover(work)
            done = subprocess.run(command_of(check, work), capture_output=True, text=True)
            if done.returncode != 0:
                print(done.stdout[-3000:] + done.stderr[-3000:])
                sys.exit(f"the {check} fails on the prover as it is: no fault can be shown caught")
    for model, original, faulty, what, check in faults:
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(copy_of_the_prover(work), "isa", model)
            with open(path) as f:
                text = f.read()
            if text.count(original) < 1:
                failures.append(f"{model}: the text to change is not in the model: {original!r}")
                continue
            with open(path, "w") as f:
                f.write(text.replace(original, faulty))
            done = subprocess.run(command_of(check, work), capture_output=True, text=True)
            last = (done.stdout.strip().splitlines() or [done.stderr.strip()])[-1]
            if done.returncode == 0:
                failures.append(f"{what} ({model}): the {check} passes: {last}")
            elif "Traceback (most recent call last)" in done.stdout + done.stderr:
                failures.append(f"{what} ({model}): the {check} crashes rather than finding the fault: "
                                f"{(done.stderr.strip().splitlines() or [''])[-1]}")
            else:
                print(f"caught by the {check}: {what}: {last}")
    for failure in failures:
        print(f"FAILS: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
