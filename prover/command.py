# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""compat-modf-prove: proves, for all 2^64 arguments and every rounding
mode, that the machine code of modf in an archive, object or shared library
meets its contract (contract.py), and cross-validates the prover's model of
the instructions against the code run on the processor or its emulator.
Prints the verdict of each obligation, each failure with its path and a
counterexample (argument and rounding mode), and exits 1 unless it is proved.

  compat-modf-prove ARCHIVE                   the proof
  compat-modf-prove ARCHIVE --cvc5 cvc5       the proof, each query re-checked by cvc5
  compat-modf-prove ARCHIVE --proved-dir DIR  the proof, unless DIR records one of the same
                                              code by the same prover; recorded if it holds
The prover's own tests:
  compat-modf-prove ARCHIVE --mutant --expect-failure
                                              the proof of the ISA's mutant of the code (its
                                              exponent bias one off), which must fail
  compat-modf-prove OBJECT --function F --expect-failure OBLIGATION [--expect-paths N] [--proved-dir DIR]
                                              a wrong function, which must fail that obligation
                                              (its verdict recorded in DIR, and taken from there
                                              for the same bytes by the same prover)
  compat-modf-prove ARCHIVE [--mutant] --cross-validate N [--seed S] [--built-in-cases] --runner CMD...
                                              N cases run by the model and by CMD N S (see
                                              tests/proof/run_modf_cases.c); the mutant's model must differ"""

import argparse
import io
import sys
import tempfile

from . import proved_objects
from .contract import OBLIGATIONS
from .elf_object import NotFound, function_object
from .isa import isa_for
from .machine import Unsupported
from .proof import prove


def judged(args, verdict):
    """Whether a verdict on a wrong object is the one --expect-failure (and
    --expect-paths) ask for, said; 0 if it is."""
    if "refused" in verdict:
        print(f"cannot prove: {verdict['refused']}")
        return 1
    failures, paths = verdict["failures"], verdict["paths"]
    if args.expect_paths is not None and paths != args.expect_paths:
        print(f"{paths} feasible paths, but the code has {args.expect_paths}")
        return 1
    wanted = args.expect_failure
    named = [text for obligation, text in failures if wanted in ("any", obligation)]
    if named:
        print(f"the proof fails, as it must: {named[0]}")
        return 0
    print(f"the proof must fail [{wanted}]: {OBLIGATIONS.get(wanted, 'some obligation')}; "
          + (f"it fails only {', '.join(sorted({o for o, _ in failures}))}" if failures else "it holds"))
    return 1


def main():
    parser = argparse.ArgumentParser(prog="compat-modf-prove", description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("archive")
    parser.add_argument("--function", default="modf")
    parser.add_argument("--cvc5", help="re-check every query with this cvc5")
    parser.add_argument("--proved-dir", help="where proofs are recorded, each distinct object proved once")
    parser.add_argument("--mutant", action="store_true", help="the ISA's mutant of the code: its exponent bias one off")
    parser.add_argument("--expect-failure", nargs="?", const="any", metavar="OBLIGATION",
                        choices=["any", *OBLIGATIONS],
                        help="succeed only if the proof fails (that obligation among its failures)")
    parser.add_argument("--expect-paths", type=int, help="succeed only if the code has this many feasible paths")
    parser.add_argument("--cross-validate", type=int, metavar="N")
    parser.add_argument("--seed", type=lambda text: int(text, 0), default=0,
                        help="the seed of the random inputs of --cross-validate")
    parser.add_argument("--built-in-cases", action="store_true",
                        help="the runner is built with the count and the seed (bare metal): they are not its arguments")
    parser.add_argument("--runner", nargs=argparse.REMAINDER, help="the command that runs modf on the cases")
    parser.add_argument("--timeout", type=int, default=300, help="seconds per solver query")
    args = parser.parse_args()

    try:
        obj = function_object(args.archive, args.function)
        if args.mutant:
            description, code = isa_for(obj).mutant(obj.code)
            print(f"mutant: {description}")
            obj = obj.with_code(code)
        if args.cross_validate:
            from .cross_validation import cross_validate
            mismatches = cross_validate(obj, args.cross_validate, args.runner, args.seed, args.built_in_cases)
            if args.expect_failure:
                print("the model of the mutant differs from the code, as it must" if mismatches else
                      "the model of the mutant agrees with the code, but it must not")
                return 0 if mismatches else 1
            return 1 if mismatches else 0
        if args.proved_dir and not args.expect_failure:
            earlier = proved_objects.recorded(args.proved_dir, obj, args.cvc5)
            if earlier is not None:
                print(f"{args.function}: proved before, the same bytes by the same prover; that proof's report:")
                print(earlier, end="")
                return 0
        if args.proved_dir and args.expect_failure:
            verdict = proved_objects.recorded_verdict(args.proved_dir, obj)
            # A verdict of a proof that stopped at a failure tells of that obligation alone.
            if verdict is not None and verdict.get("until") in (None, args.expect_failure):
                print(f"{args.function}: the same bytes met the same prover before; its verdict:")
                return judged(args, verdict)
        text = io.StringIO()

        def report(line):
            print(line, flush=True)
            text.write(line + "\n")

        with tempfile.TemporaryDirectory() as work:
            failures, paths = prove(obj, args.timeout * 1000, smt2_dir=work if args.cvc5 else None, cvc5=args.cvc5,
                                    report=report, until=args.expect_failure)
    except NotFound as e:
        print(f"cannot prove: {e}")
        return 1
    except Unsupported as e:
        if args.proved_dir and args.expect_failure:
            proved_objects.record_verdict(args.proved_dir, obj, {"refused": str(e)})
        print(f"cannot prove: {e}")
        return 1
    if args.expect_failure:
        verdict = {"failures": [[f.obligation, str(f)] for f in failures], "paths": paths}
        if any(args.expect_failure in ("any", f.obligation) for f in failures):
            verdict["until"] = args.expect_failure
        if args.proved_dir:
            proved_objects.record_verdict(args.proved_dir, obj, verdict)
        return judged(args, verdict)
    if args.expect_paths is not None and paths != args.expect_paths:
        print(f"{paths} feasible paths, but the code has {args.expect_paths}")
        return 1
    print(f"{args.function}: {'NOT PROVED' if failures else 'proved'}" + "".join(f"\n  {f}" for f in failures))
    if failures:
        return 1
    if args.proved_dir:
        proved_objects.record(args.proved_dir, obj, text.getvalue(), args.cvc5)
    return 0
