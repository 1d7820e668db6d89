#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Proves, for all 2^64 arguments and every rounding mode, that the machine
code of modf in an archive meets its contract (see prover/contract.py), and
cross-validates the prover's model of the instructions against the code run
on the processor or its emulator. Exits 1 and says what fails otherwise.

  prove_modf.py ARCHIVE                        the proof
  prove_modf.py ARCHIVE --cvc5 cvc5            the proof, each query re-checked by cvc5
  prove_modf.py ARCHIVE --patch OFFSET:OLD:NEW the proof of the bytes patched (hex), which must fail
  prove_modf.py ARCHIVE --cross-validate N [--seed TEXT] --runner CMD...
                                               N inputs and modes run by the model and by CMD"""

import argparse
import sys
import tempfile

from prover.elf_object import NotFound, function_bytes
from prover.machine import Unsupported
from prover.proof import prove


def exponent_bias_patch(code):
    """OFFSET:OLD:NEW that changes the first exponent bias, -1023, in an
    instruction's immediate to -1022: x86's disp32, PowerPC's addi."""
    for old in ("01fcffff", "fc01"):
        at = code.find(bytes.fromhex(old))
        while at >= 0 and old == "fc01" and (at % 4 != 2 or code[at - 2] >> 2 != 14):
            at = code.find(bytes.fromhex(old), at + 1)
        if at >= 0:
            return f"{at:#x}:{old}:{old.replace('01', '02', 1)}"
    sys.exit("no exponent bias of -1023 found in the function to patch")


def patched(code, patch):
    if patch == "exponent-bias":
        patch = exponent_bias_patch(code)
        print(f"patched: {patch}")
    offset, old, new = patch.split(":")
    offset, old, new = int(offset, 0), bytes.fromhex(old), bytes.fromhex(new)
    if code[offset:offset + len(old)] != old or len(old) != len(new):
        sys.exit(f"the bytes at {offset:#x} are {code[offset:offset + len(old)].hex()}, not {old.hex()}")
    return code[:offset] + new + code[offset + len(old):]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("archive")
    parser.add_argument("--function", default="modf")
    parser.add_argument("--cvc5", help="re-check every query with this cvc5")
    parser.add_argument("--patch", help="OFFSET:OLD:NEW, hex bytes of the function replaced before the proof, "
                                        "or exponent-bias: the first -1023 made -1022")
    parser.add_argument("--expect-failure", action="store_true", help="succeed only if the proof fails")
    parser.add_argument("--cross-validate", type=int, metavar="N")
    parser.add_argument("--seed", default="", help="text that picks the random inputs of --cross-validate")
    parser.add_argument("--runner", nargs=argparse.REMAINDER, help="the command that runs modf on inputs")
    parser.add_argument("--timeout", type=int, default=300, help="seconds per solver query")
    args = parser.parse_args()

    try:
        machine, elf_class, code = function_bytes(args.archive, args.function)
        if args.patch:
            code = patched(code, args.patch)
        if args.cross_validate:
            from prover.cross_validation import cross_validate
            mismatches = cross_validate(machine, elf_class, code, args.cross_validate, args.runner, args.seed)
            if args.expect_failure:
                print("the model of the patched bytes differs from the code, as it must" if mismatches else
                      "the model of the patched bytes agrees with the code, but it must not")
                return 0 if mismatches else 1
            return 1 if mismatches else 0
        with tempfile.TemporaryDirectory() as work:
            failures = prove(machine, elf_class, code, args.timeout * 1000,
                             smt2_dir=work if args.cvc5 else None, cvc5=args.cvc5)
    except (NotFound, Unsupported) as e:
        print(f"cannot prove: {e}")
        return 0 if args.expect_failure else 1
    if args.expect_failure:
        print("the proof fails, as it must" if failures else "the proof holds, but it must fail")
        return 0 if failures else 1
    print(f"{args.function}: {'NOT PROVED' if failures else 'proved'}"
          + "".join(f"\n  {f}" for f in failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
