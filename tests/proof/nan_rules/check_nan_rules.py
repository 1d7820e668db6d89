#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The NaN rules of the prover's model of an ISA against the processor: each
division function of an object (void f(uint64_t a, uint64_t b, uint64_t
*quotient), written in the instruction forms the ISA's modf uses) run by the
model, through the ISA's own semantics, on the operand pairs that a runner
ran it on natively; the quotient's bits and the invalid flag must agree.
modf divides only +0 by a NaN; this covers two NaNs of each kind and sign,
and the default NaN of an invalid operation.

  check_nan_rules.py OBJECT RUNNER...   exits 1 on any mismatch"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))

from prover import binary64  # noqa: E402
from prover.domain import Bits, ConcreteDomain  # noqa: E402
from prover.elf_object import function_object  # noqa: E402
from prover.isa import isa_for  # noqa: E402
from prover.machine import Address, State, execute  # noqa: E402


def model(isa, a, b):
    """The quotient and the invalid flag, by the ISA's semantics, on a stack
    that holds the return address, a, b and the quotient's address."""
    d = ConcreteDomain(binary64.NEAREST)
    state = State(d)
    width = isa.width // 8

    def initial(address, instruction):
        raise AssertionError(f"a load of {address} the model did not expect: {instruction}")

    state.initial = initial
    isa.enter(state, Bits(0, 64), lambda name, w: Bits(0, w))
    state.memory = {}
    sp = Address("sp", 0)
    for n in range(width):
        state.memory[sp.plus(n)] = ("address", Address("return", 0), n, width)
        state.memory[sp.plus(width + 16 + n)] = ("address", Address("iptr", 0), n, width)
    for n in range(8):
        state.memory[sp.plus(width + n)] = Bits(a >> (8 * n), 8)
        state.memory[sp.plus(width + 8 + n)] = Bits(b >> (8 * n), 8)
    (final,) = execute(isa, state, lambda branch, condition: True)
    quotient = sum(final.memory[Address("iptr", n)].v << (8 * n) for n in range(8))
    invalid = any(e.flags["invalid"] for e in final.events if e.kind == "fp")
    return quotient, int(invalid)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    path, runner = sys.argv[1], sys.argv[2:]
    run = subprocess.run(runner, capture_output=True, text=True)
    if run.returncode != 0 or "divisions: done" not in run.stdout:
        sys.exit(f"the runner failed: {run.stderr}")
    isas = {}
    cases = mismatches = 0
    for line in run.stdout.splitlines():
        fields = line.split()
        if len(fields) != 5:
            continue
        name, a, b, quotient, invalid = fields[0], *(int(f, 16) for f in fields[1:])
        if name not in isas:
            isas[name] = isa_for(function_object(path, name))
        want = model(isas[name], a, b)
        cases += 1
        if want != (quotient, invalid):
            mismatches += 1
            if mismatches <= 10:
                print(f"mismatch: {name}({a:#018x}, {b:#018x}): the processor {quotient:#018x}, invalid {invalid}; "
                      f"the model {want[0]:#018x}, invalid {want[1]}")
    print(f"{cases} divisions run by the processor and by the model, by {len(isas)} functions: "
          f"{mismatches} mismatches")
    return 1 if mismatches or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
