# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The model against the machine: the same instruction semantics, run in the
concrete domain on given arguments and rounding modes, must give the bits,
the stored bytes and the flags that the code gives when the processor (or
its emulator) runs it. A runner program reads "pattern mode" lines and
prints "returned stored flags canaries" lines; see run_modf_cases.c."""

import multiprocessing
import os
import random
import subprocess
import sys

from . import binary64
from .domain import FLAGS, Bits, ConcreteDomain
from .machine import Address, State, execute
from .proof import rules_for
from .x86_64 import DEFAULT_NAN as X86_DEFAULT_NAN
from .powerpc32 import DEFAULT_NAN as POWERPC_DEFAULT_NAN

MODES = [binary64.NEAREST, binary64.TOWARD_ZERO, binary64.UPWARD, binary64.DOWNWARD]
PRIOR_CONTENTS = 0x5A5A5A5A5A5A5A5A  # what *iptr holds before each call, in the runner too


def inputs(count, seed=""):
    """Arguments at every cut of the routine's cases, then random patterns
    that the seed picks (half of them with both parts), each with a rounding
    mode."""
    structured = []
    for sign in (0, 1):
        for exponent in (0, 1, 1021, 1022, 1023, 1024, 1043, 1044, 1052, 1053, 1073, 1074, 1075, 1076, 2046, 2047):
            for fraction in (0, 1, 1 << 31, 1 << 32, (1 << 51), (1 << 52) - 1, 0x5555555555555, 0xAAAAAAAAAAAAA):
                structured.append(sign << 63 | exponent << 52 | fraction)
    generator = random.Random("modf " + seed)
    result = []
    for n in range(count):
        if n < len(structured) * 4:
            pattern = structured[n // 4]
            mode = n % 4
        else:
            pattern = generator.getrandbits(64)
            if n % 2:
                pattern = (pattern & 0x800FFFFFFFFFFFFF) | (1013 + generator.randrange(63)) << 52
            mode = generator.randrange(4)
        result.append((pattern, mode))
    return result


INITIAL = {}


def free(name, width):
    """The initial value of a register: one pattern, the same for every call."""
    if width not in INITIAL:
        INITIAL[width] = Bits(int.from_bytes(bytes([0xA5]) * (width // 8 or 1), "big"), width)
    return INITIAL[width]


def model(isa, pattern, mode, default_nan):
    """What the semantics say the code does: (returned, stored, flags)."""
    d = ConcreteDomain(MODES[mode], default_nan)
    state = State(d)

    def initial(address, instruction):
        if address.base == "iptr":
            return Bits(PRIOR_CONTENTS >> (8 * (7 - address.offset)), 8)
        if address.base == "sp" and address.offset >= 0:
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


WORK = None  # what a worker process models: (machine, ELF class, code, default NaN)
WORKER_ISA = None


def model_of_case(case):
    global WORKER_ISA
    machine, elf_class, code, default_nan = WORK
    if WORKER_ISA is None:
        WORKER_ISA = rules_for(machine, elf_class, code)
    return model(WORKER_ISA, case[0], case[1], default_nan)


def cross_validate(machine, elf_class, code, count, runner, seed="", report=print):
    isa = rules_for(machine, elf_class, code)
    default_nan = X86_DEFAULT_NAN if isa.name == "x86-64" else POWERPC_DEFAULT_NAN
    cases = inputs(count, seed)
    text = "".join(f"{p:016x} {m}\n" for p, m in cases)
    run = subprocess.run(runner, input=text, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"the runner failed: {run.stderr}")
    lines = run.stdout.split()
    if len(lines) != 4 * len(cases):
        sys.exit(f"the runner printed {len(lines) // 4} results for {len(cases)} cases")
    global WORK
    WORK = (machine, elf_class, code, default_nan)
    workers = min(len(os.sched_getaffinity(0)), 8)
    with multiprocessing.Pool(workers) as pool:
        wanted = pool.map(model_of_case, cases, chunksize=max(1, len(cases) // (workers * 16)))
    mismatches = 0
    for n, ((pattern, mode), want) in enumerate(zip(cases, wanted)):
        returned, stored, flags, canaries = (int(v, 16) for v in lines[4 * n:4 * n + 4])
        if (returned, stored, flags) != want or canaries != 1:
            mismatches += 1
            if mismatches <= 10:
                report(f"mismatch: {pattern:#018x} rounding {MODES[mode]}: the code returned {returned:#018x}, "
                       f"stored {stored:#018x}, raised {flags:#x}{'' if canaries == 1 else ', wrote beside *iptr'}; "
                       f"the model {want[0]:#018x}, {want[1]:#018x}, {want[2]:#x}")
    report(f"{isa.name}: {len(cases)} arguments and rounding modes run by the code and by the model: "
           f"{mismatches} mismatches")
    return mismatches
