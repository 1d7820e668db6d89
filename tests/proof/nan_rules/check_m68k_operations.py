#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The prover's model of the 68881 against the processor or its emulator,
beyond modf's +0 / NaN: each function of m68k_operations.S run by the
model, through the ISA's own semantics, on the operand pairs that the
runner ran it on (m68k_operations.c). The image of fp0 and fp0 stored as a
double must agree: two NaNs of each kind and sign (the destination's is
taken), the default NaN of 0 / 0 and inf / inf, signaling NaNs quieted by
fmove.d, infinities, zeros, and the images of normal values. Where the model
leaves a result unknown, because the caller's rounding precision could
round it, nothing is compared; the operations on NaNs must all be known but
where the other operand is such a value. The flags are left to the proof
and to modf's cross-validation: qemu-m68k 7.2 keeps none in the FPSR, of
any operation. And cmpa.w on registers and words that modf's exponents do
not reach: its condition codes, X and the register must agree.

  check_m68k_operations.py OBJECT RUNNER...   exits 1 on any mismatch"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))

from prover import binary64  # noqa: E402
from prover.domain import Bits, ConcreteDomain  # noqa: E402
from prover.elf_object import function_object  # noqa: E402
from prover.isa import isa_for  # noqa: E402
from prover.isa.m68k import kept_by_every_precision  # noqa: E402
from prover.machine import Address, State, Unsupported, execute  # noqa: E402


def model(isa, a, b):
    """(image, double) by the ISA's semantics, on a stack that holds the
    return address, a, b and the result's address; None where the model
    leaves the result unknown."""
    state = State(ConcreteDomain(binary64.NEAREST))

    def initial(address, instruction):
        raise Unsupported(f"a load of {address} the model did not expect: {instruction}")

    state.initial = initial
    isa.enter(state, Bits(a, 64), lambda name, width: Bits(0, width))
    sp = Address("sp", 0)
    for n in range(8):
        state.memory[sp.plus(12 + n)] = Bits(b >> (56 - 8 * n), 8)
    for n in range(4):
        state.memory[sp.plus(20 + n)] = ("address", Address("iptr", 0), n, 4)
    try:
        (final,) = execute(isa, state, lambda branch, condition: True)
    except Unsupported as e:
        if "rounding precision" in str(e):
            return None
        raise
    result = 0
    for n in range(20):
        result = result << 8 | final.memory[Address("iptr", n)].v
    return result >> 64, result & ((1 << 64) - 1)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    path, runner = sys.argv[1], sys.argv[2:]
    run = subprocess.run(runner, capture_output=True, text=True)
    if run.returncode != 0 or "operations: done" not in run.stdout:
        sys.exit(f"the runner failed: {run.stdout[-500:]}{run.stderr}")
    isas = {}
    d = ConcreteDomain(binary64.NEAREST)
    compared = unknown = mismatches = nan_operations = comparisons = 0
    for line in run.stdout.splitlines():
        fields = line.split()
        if len(fields) != 5 or not fields[0].startswith("m68k_"):
            continue
        name, a, b, image, double = fields[0], *(int(v, 16) for v in fields[1:])
        if name not in isas:
            isas[name] = isa_for(function_object(path, name))
        want = model(isas[name], a, b)
        if name == "m68k_compare_address":
            comparisons += 1
            if want != (image, double):
                mismatches += 1
                print(f"mismatch: cmpa.w of {b & 0xFFFF:04x} with {a >> 32:08x}, X {a >> 31 & 1}: the code gave "
                      f"{image:024x} {double:016x}, the model {want[0]:024x} {want[1]:016x} (C V Z N, X, a1)")
            continue
        operands = (a, b) if name == "m68k_divide" else (a,)
        nan = any(binary64.is_nan(p) for p in operands)
        if want is None:
            if nan and all(kept_by_every_precision(d, Bits(p, 64)) for p in operands):
                mismatches += 1
                print(f"{name} {a:016x} {b:016x}: the model leaves an operation on NaNs unknown")
            unknown += 1
            continue
        nan_operations += nan
        compared += 1
        if want != (image, double):
            mismatches += 1
            if mismatches <= 10:
                print(f"mismatch: {name} {a:016x} {b:016x}: the code gave the image {image:024x} and the double "
                      f"{double:016x}; the model {want[0]:024x} and {want[1]:016x}")
    print(f"{compared} operations compared ({nan_operations} on NaNs), {unknown} left unknown by the model, "
          f"{comparisons} cmpa.w compared: {mismatches} mismatches")
    return 1 if mismatches or not nan_operations or not comparisons else 0


if __name__ == "__main__":
    sys.exit(main())
