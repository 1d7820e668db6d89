# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The model against the machine: the same instruction semantics, run in the
concrete domain on given arguments and rounding modes, must give the bits,
the stored bytes and the flags that the code gives when the processor (or
its emulator) runs it. A runner program reads "pattern mode" lines and
prints "returned stored flags canaries" lines; see run_modf_cases.c.

Where the runner finds that the processor or its emulator cannot show a
flag, and the platform declares that gap (run_modf_cases.c fails where it
does not), only that comparison is skipped: for invalid-raised (no invalid
for an operation on a signaling NaN, as under qemu-m68k), the invalid flag
of the signaling NaN arguments."""

import multiprocessing
import os
import subprocess
import sys

from . import binary64
from .domain import FLAGS, Bits, ConcreteDomain
from .isa import isa_for
from .machine import Address, State, execute

MODES = [binary64.NEAREST, binary64.TOWARD_ZERO, binary64.UPWARD, binary64.DOWNWARD]
PRIOR_CONTENTS = 0x5A5A5A5A5A5A5A5A  # what *iptr holds before each call, in the runner too


EXPONENTS = (0, 1, 1021, 1022, 1023, 1024, 1043, 1044, 1052, 1053, 1073, 1074, 1075, 1076, 2046, 2047)
FRACTIONS = (0, 1, 1 << 31, 1 << 32, 1 << 51, (1 << 52) - 1, 0x5555555555555, 0xAAAAAAAAAAAAA)
MASK = (1 << 64) - 1
INVALID = 1 << FLAGS.index("invalid")
# The comparisons each gap the runner reports takes away: (pattern, isa) ->
# the flags not compared.
SKIPS = {
    "invalid-raised": lambda pattern, isa: INVALID if isa.nan_rule.signaling(ConcreteDomain(binary64.NEAREST),
                                                                             Bits(pattern, 64)) else 0,
}


def splitmix64(seed):
    state = seed
    while True:
        state = (state + 0x9E3779B97F4A7C15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        yield z ^ (z >> 31)


def inputs(count, seed):
    """(pattern, mode) of each case, as run_modf_cases.c makes them: every
    cut of the routine's cases in each mode, then the generator's patterns,
    every other one with an exponent near the binary point."""
    cuts = [sign << 63 | exponent << 52 | fraction
            for sign in (0, 1) for exponent in EXPONENTS for fraction in FRACTIONS]
    generator = splitmix64(seed)
    result = []
    for n in range(count):
        if n < 4 * len(cuts):
            result.append((cuts[n // 4], n % 4))
            continue
        pattern = next(generator)
        if n % 2:
            pattern = (pattern & 0x800FFFFFFFFFFFFF) | (1013 + next(generator) % 63) << 52
        result.append((pattern, next(generator) % 4))
    return result


INITIAL = {}


def free(name, width):
    """The initial value of a register: one pattern, the same for every call."""
    if width not in INITIAL:
        INITIAL[width] = Bits(int.from_bytes(bytes([0xA5]) * (width // 8 or 1), "big"), width)
    return INITIAL[width]


def model(isa, pattern, mode):
    """What the semantics say the code does: (returned, stored, flags)."""
    d = ConcreteDomain(MODES[mode])
    state = State(d)

    def initial(address, instruction):
        if address.base == "iptr":
            return Bits(PRIOR_CONTENTS >> (8 * (7 - address.offset)), 8)
        if address.base == "sp" and isa.in_caller_frame(address.offset):
            return isa.caller_stack(address, free)
        return Bits(0xA5, 8)

    state.initial = initial
    isa.enter(state, Bits(pattern, 64), free)
    (final,) = execute(isa, state, lambda branch, condition: True)
    data = [final.memory[Address("iptr", n)] for n in range(8)]
    order = data if isa.big_endian else list(reversed(data))
    stored = 0
    for byte in order:
        stored = stored << 8 | byte.v
    flags = 0
    for event in final.events:
        if event.kind == "fp":
            for n, name in enumerate(FLAGS):
                flags |= (1 << n) if event.flags[name] else 0
    return isa.returned_value(final).v, stored, flags


WORK = None  # the elf_object.FunctionObject a worker process models
WORKER_ISA = None


def model_of_case(case):
    global WORKER_ISA
    if WORKER_ISA is None:
        WORKER_ISA = isa_for(WORK)
    return model(WORKER_ISA, case[0], case[1])


def cross_validate(obj, count, runner, seed=0, built_in=False, report=print):
    """The code run by runner, a command given the count and the seed as its
    last arguments, or built with them where built_in (bare metal), against
    the model on the same cases; returns the number of mismatches."""
    isa = isa_for(obj)
    cases = inputs(count, seed)
    run = subprocess.run(runner if built_in else runner + [str(count), str(seed)], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"the runner failed: {run.stderr}")
    for line in run.stdout.replace("\r", "").splitlines():
        if line.startswith("cases: ") and line != "cases: done":  # what the runner cannot show
            report(f"the runner: {line[len('cases: '):]}")
    lines = [line.split() for line in run.stdout.replace("\r", "").splitlines() if len(line.split()) == 6]
    if len(lines) != len(cases) or "cases: done" not in run.stdout:
        sys.exit(f"the runner printed {len(lines)} results for {len(cases)} cases")
    gaps = [line[len("not shown: "):].strip() for line in run.stdout.splitlines() if line.startswith("not shown: ")]
    skips = []
    for gap in gaps:
        name = gap.split(":")[0]
        if name not in SKIPS:
            sys.exit(f"the runner cannot show {gap}, and the cross-validation has no comparison to leave out for it")
        skips.append(SKIPS[name])
    global WORK
    WORK = obj
    workers = min(len(os.sched_getaffinity(0)), 8)
    with multiprocessing.Pool(workers) as pool:
        wanted = pool.map(model_of_case, cases, chunksize=max(1, len(cases) // (workers * 16)))
    mismatches = skipped = 0
    for (pattern, mode), want, line in zip(cases, wanted, lines):
        ran_pattern, ran_mode, returned, stored, flags, canaries = (int(v, 16) for v in line)
        if (ran_pattern, ran_mode) != (pattern, mode):
            sys.exit(f"the runner ran {ran_pattern:#018x} in mode {ran_mode} where the model has {pattern:#018x} "
                     f"in mode {mode}: the two lists of cases differ")
        unshown = 0
        for skip in skips:
            unshown |= skip(pattern, isa)
        skipped += unshown != 0
        if (returned, stored, flags & ~unshown) != (want[0], want[1], want[2] & ~unshown) or canaries != 1:
            mismatches += 1
            if mismatches <= 10:
                report(f"mismatch: {pattern:#018x} rounding {MODES[mode]}: the code returned {returned:#018x}, "
                       f"stored {stored:#018x}, raised {flags:#x}{'' if canaries == 1 else ', wrote beside *iptr'}; "
                       f"the model {want[0]:#018x}, {want[1]:#018x}, {want[2]:#x}")
    for gap in gaps:
        report(f"not compared, for the runner cannot show it here: {gap}")
    if gaps:
        report(f"{skipped} cases with a flag not compared, the rest of them compared")
    report(f"{isa.name}: {len(cases)} arguments and rounding modes run by the code and by the model: "
           f"{mismatches} mismatches")
    return mismatches
