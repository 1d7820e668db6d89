#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Holds an ISA model of the prover to the processor, instruction form by
instruction form: every form the model has (its class's forms) is run on
the processor or its emulator in cases of its own, with operands chosen at
random and at the edges, and the model, run on the same inputs in the
concrete domain, must give every register, the condition flags, the
floating-point flags, the exit the snippet took and every byte of memory
the processor gives.

  check_conformance.py --isa ISA --cc 'CC [FLAG...]' [--emulator 'CMD...']

ISA names the conformance module beside this script (ISA.py) and its
harness; CC and its flags build a static program for the processor. The
module says, for the model's ISA:
  MODEL: the prover's module (prover/isa/MODEL.py) whose classes it tests;
  CLASSES: the names of the model's classes whose forms the processor runs
      (every class of MODEL by default: a module for RV32 takes the RV32 ones),
      or classes(cc): those of the processor the compiler cc (a list) builds for;
  UNRUN: {form: why} of forms the model has but no emulator can run, each said
      and counted, never passed (none by default);
  HARNESS: the assembly file of conformance_run (see conformance_main.c);
  SLOTS: the names of the harness's 64-bit slots, in its order; "exit" among them;
  rounding(inputs): the binary64 rounding mode (binary64's names) the inputs set;
  PLATFORM: the C file that writes the program's lines (conformance_linux.c by default);
  STATIC: whether the program is linked static (True by default; where the
      emulator cannot run a static program, False, and its -L finds the C library);
  FLAGS: extra compiler flags for the program (none by default);
  ENVIRONMENT: variables for the emulator's run (the processor QEMU emulates: QEMU_CPU);
  prologue(name[, case]): the assembly lines that open a snippet function;
  jump(label[, case]): the lines that leave a snippet for the harness's label (each
      given the case where it takes one: 32-bit Arm's snippets are A32 or Thumb);
  code_address_bit(case): what a code address of the case's snippet adds to its
      label, as a register holds it (1 for Thumb code; 0 by default);
  cases(form, rng, count): about count cases of one of the model's forms, each a Case
      whose inputs give every slot, whose setup lines, if any, run first (and
      "claims_nothing": True where the model must make no claim and refuse the
      case, which a model claiming a result fails, its result compared);
  enter(isa, state, inputs): the model's state before the snippet;
  observe(isa, state, real, inputs): the slots after it, as the model has them (real
      maps an Address to the number the processor holds for it);
  form_of(isa, instruction): the name of the form the model reads it as (the first
      instruction after the case's setup);
  BYTE_ADDRESSED: whether code lies at any byte, bit 0 of its addresses no
      Thumb bit (False by default).
  GAPS: {gap: (why, probe)} of what the processor or its emulator may not
      show (none by default): probe(rng) gives a Case and a test of its out
      slots, true where the effect shows; a gap whose probe finds it is
      named, and compared(case, want, gaps) then gives {slot: the bits
      compared} of each case (every bit of every slot by default).
Exits 1 on a difference, a form without cases, or a case the model refuses."""

import argparse
import collections
import importlib
import inspect
import os
import random
import shlex
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The prover held to the processor: the source tree's, or with --prover
# DIR the one in DIR/prover (a copy with a fault put in, check_model_faults.py).
PROVER_ROOT = sys.argv[sys.argv.index("--prover") + 1] if "--prover" in sys.argv else os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, PROVER_ROOT)

from elftools.elf.elffile import ELFFile  # noqa: E402
from elftools.elf.sections import SymbolTableSection  # noqa: E402

from prover.domain import Bits, ConcreteDomain  # noqa: E402
from prover.elf_object import function_objects  # noqa: E402
from prover.isa import isa_for  # noqa: E402
from prover.machine import Address, State, Unsupported  # noqa: E402

MEMORY_SIZE = 2048
# Where each base of the model's addresses lies in the buffer: *iptr's
# region, and a stack region with the stack pointer at its middle.
BASES = {"iptr": 512, "sp": 1536}

# A case: the form it tests, its assembly lines ({taken} names the label a
# branch takes), the slots it sets (values, Address for a pointer into the
# buffer, or Label for the address of one of the snippet's exits, or of
# another label snippet_N_<name> that the module's prologue defines), and the
# lines that set up what a register cannot give (a return address in
# memory), run before the form's.
Case = collections.namedtuple("Case", "form lines inputs setup", defaults=((),))
Label = collections.namedtuple("Label", "exit")  # "exit", "taken", or the name of the prologue's label

MASK64 = (1 << 64) - 1


def edge_values(width):
    """Values at the edges of a width-bit register: zero, one, all ones, the
    sign bit and its neighbours, the shift amounts around the width, and
    the 32-bit edges of a 64-bit register."""
    top = 1 << (width - 1)
    values = {0, 1, 2, (1 << width) - 1, top, top - 1, top + 1, 31, 32, 33, 63, 64, 65, 127, 128, 255}
    if width == 64:
        values |= {0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x100000000, 0xFFFFFFFF00000000}
    return sorted(v & ((1 << width) - 1) for v in values)


def value(rng, width=64):
    """A register's value: an edge half the time, else random bits."""
    if rng.random() < 0.5:
        return rng.choice(edge_values(width))
    return rng.getrandbits(width)


# binary64 patterns at the edges: zeros, subnormals, normals, infinities,
# quiet and signaling NaNs with payloads
DOUBLE_EDGES = (0, 1 << 63, 1, 0x000FFFFFFFFFFFFF, 0x0010000000000000, 0x3FF0000000000000, 0xBFF0000000000000,
                0x4330000000000000, 0x7FEFFFFFFFFFFFFF, 0x7FF0000000000000, 0xFFF0000000000000,
                0x7FF8000000000000, 0xFFF8000000000001, 0x7FF0000000000001, 0x7FF4000000000000,
                0xFFF7FFFFFFFFFFFF, 0x400C000000000000, 0xC00C000000000000)


def double(rng):
    if rng.random() < 0.5:
        return rng.choice(DOUBLE_EDGES)
    exponent = rng.choice((0, 1, 1022, 1023, 1050, 1074, 1075, 2046, 2047, rng.getrandbits(11)))
    return rng.getrandbits(1) << 63 | exponent << 52 | rng.getrandbits(52)


def fill(n):
    """The bytes conformance_main.c fills the buffer with before case n."""
    state, data = n, bytearray()
    for _ in range(MEMORY_SIZE // 8):
        state = (state + 0x9E3779B97F4A7C15) & MASK64
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        data += (z ^ (z >> 31)).to_bytes(8, "little")
    return bytes(data)


def with_case(function, argument, case):
    """A module's prologue or jump, given the case where it takes one."""
    return function(argument, case) if len(inspect.signature(function).parameters) > 1 else function(argument)


def generate(module, cases, work):
    """The snippets' assembly and the cases' tables, as files in work."""
    slots = module.SLOTS
    snippets = ["    .text"]
    for n, case in enumerate(cases):
        name = f"snippet_{n}"
        snippets += with_case(module.prologue, name, case)
        snippets += ["    " + line.format(taken=f"{name}_taken") for line in case.setup]
        snippets += [f"{name}_tested:"]
        snippets += ["    " + line.format(taken=f"{name}_taken") for line in case.lines]
        snippets += [f"    .globl {name}_exit", f"{name}_exit:"]
        snippets += ["    " + line for line in with_case(module.jump, "conformance_return", case)]
        snippets += [f"    .globl {name}_taken", f"{name}_taken:"]
        snippets += ["    " + line for line in with_case(module.jump, "conformance_taken", case)]
        snippets += [f"    .size {name}, .-{name}"]
    with open(os.path.join(work, "conformance_snippets.S"), "w") as f:
        f.write("\n".join(snippets) + "\n")
    values, pointers, labels, named = [], [], [], set()
    for n, case in enumerate(cases):
        for slot in slots:
            v = case.inputs[slot]
            if isinstance(v, Label):
                values.append(len(labels))
                pointers.append(2)
                bit = getattr(module, "code_address_bit", lambda case: 0)(case)
                label = f"snippet_{n}_{v.exit}"
                named.add(label)
                labels.append(f"(const char *){label} + {bit}" if bit else label)
            elif isinstance(v, Address):
                values.append(BASES[v.base] + v.offset)
                pointers.append(1)
            else:
                values.append(v & MASK64)
                pointers.append(0)
    c = ["#include <stdint.h>",
         f"const unsigned long conformance_case_count = {len(cases)}, conformance_slot_count = {len(slots)};"]
    c += [f"extern char snippet_{n}[], snippet_{n}_exit[], snippet_{n}_taken[];" for n in range(len(cases))]
    c += [f"extern char {label}[];" for label in sorted(named) if not label.endswith(("_exit", "_taken"))]
    c.append("const void *const conformance_snippets[] = {" +
             ", ".join(f"snippet_{n}" for n in range(len(cases))) + "};")
    c.append("const uint64_t conformance_inputs[] = {" + ", ".join(f"UINT64_C({v:#x})" for v in values) + "};")
    c.append("const unsigned char conformance_pointer_slots[] = {" + ", ".join(map(str, pointers)) + "};")
    c.append("const void *const conformance_labels[] = {" + (", ".join(labels) or "0") + "};")
    with open(os.path.join(work, "conformance_cases.c"), "w") as f:
        f.write("\n".join(c) + "\n")


def symbols(path):
    with open(path, "rb") as f:
        elf = ELFFile(f)
        found = {}
        for section in elf.iter_sections():
            if isinstance(section, SymbolTableSection):
                found.update((s.name, s["st_value"]) for s in section.iter_symbols() if s.name)
        return found


def run_model(module, isa, case, n, table, memory_base):
    """The slots and the changed bytes of memory, as the model has them after the snippet."""
    # bit 0 of an Arm Thumb snippet's code addresses is set; an ISA of code at
    # any byte (BYTE_ADDRESSED, x86) has no such bit
    thumb = 0 if getattr(module, "BYTE_ADDRESSED", False) else 1
    start = table[f"snippet_{n}"] & ~thumb
    exits = {table[f"snippet_{n}_exit"] - start: 0, table[f"snippet_{n}_taken"] - start: 1}
    initial = fill(n)

    def real(address):
        if address.base == "code":  # in the snippet's own code (a return address an x86 call pushes)
            return start + address.offset
        if address.base == "constant":  # a place of the linked program itself: its address
            return address.offset
        return memory_base + BASES[address.base] + address.offset

    def initial_byte(address, instruction=None):
        offset = BASES[address.base] + address.offset
        if not 0 <= offset < MEMORY_SIZE:
            raise Unsupported(f"a load outside the buffer at {address}: {instruction}")
        return Bits(initial[offset], 8)

    thumb = table[f"snippet_{n}"] & thumb
    inputs = {slot: Bits(table[f"snippet_{n}_{v.exit}"] | thumb, 64) if isinstance(v, Label) else v
              for slot, v in case.inputs.items()}
    state = State(ConcreteDomain(module.rounding(inputs)))
    state.initial = initial_byte
    module.enter(isa, state, inputs)
    steps = 0
    while state.pc not in exits:
        steps += 1
        if steps > 64 or state.pc not in isa.instructions:
            raise Unsupported(f"the model leaves the snippet at {state.pc:#x}")
        state.trace.append(state.pc)
        outcomes = isa.step(state, isa.instructions[state.pc])
        if outcomes is not None:
            state = next(branch for condition, branch in outcomes if condition)
        if state.returned:  # a return, to the address a register held: an exit's
            target = state.return_target
            reached = [e for e, k in exits.items() if isinstance(target, Bits) and target.v & ~thumb == start + e]
            if not reached:
                raise Unsupported(f"the model returns to {target}, which is no exit of the snippet")
            state.pc = reached[0]
    observed = module.observe(isa, state, real, inputs)
    observed["exit"] = exits[state.pc]
    changed = {}
    for address, byte in state.memory.items():
        offset = BASES[address.base] + address.offset
        if isinstance(byte, tuple):  # an address stored: its bytes as the processor holds them
            number = real(byte[1]).to_bytes(byte[3], "big" if isa.big_endian else "little")
            byte_value = number[byte[2]]
        else:
            byte_value = byte.v
        if not 0 <= offset < MEMORY_SIZE:
            raise Unsupported(f"a store outside the buffer at {address}")
        if byte_value != initial[offset]:
            changed[offset] = byte_value
    return observed, changed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--isa", required=True)
    parser.add_argument("--cc", required=True, type=shlex.split, help="the compiler and its flags, one argument")
    parser.add_argument("--emulator", default=[], type=shlex.split, help="the emulator and its flags, one argument")
    parser.add_argument("--seed", type=lambda text: int(text, 0), default=1)
    parser.add_argument("--cases", type=int, default=24, help="cases per form")
    parser.add_argument("--keep", help="a directory to keep the generated program in")
    parser.add_argument("--prover", help="the directory holding the prover/ to check (the source tree's by default)")
    args = parser.parse_args()

    sys.modules["check_conformance"] = sys.modules[__name__]  # the ISA's module takes Case and the rest from here
    module = importlib.import_module(args.isa)
    rng = random.Random(args.seed)
    model = importlib.import_module(f"prover.isa.{module.MODEL}")
    classes = module.classes(args.cc) if hasattr(module, "classes") else getattr(module, "CLASSES", None)
    forms = sorted({form for cls in vars(model).values()
                    if isinstance(cls, type) and cls.__module__ == model.__name__
                    and (classes is None or cls.__name__ in classes)
                    for form in getattr(cls, "forms", ())})
    if not forms:
        sys.exit(f"prover/isa/{module.MODEL}.py lists no forms: its classes must name them (forms)")
    unrun = getattr(module, "UNRUN", {})
    for form, why in sorted(unrun.items()):
        print(f"{form}: not run: {why}")
    forms = [form for form in forms if form not in unrun]
    cases, failures = [], []
    for form in forms:
        made = module.cases(form, rng, args.cases)
        if not made:
            failures.append(f"{form}: no conformance case")
        cases += made
    probes = []
    for gap, (why, probe) in sorted(getattr(module, "GAPS", {}).items()):
        case, shows = probe(rng)
        probes.append((gap, why, len(cases), shows))
        cases.append(case)

    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        return compare(module, forms, cases, probes, failures, args, args.keep)
    with tempfile.TemporaryDirectory(prefix="conformance-") as work:
        return compare(module, forms, cases, probes, failures, args, work)


def compare(module, forms, cases, probes, failures, args, work):
    """The cases run by the processor and by the model; 1 if any differs."""
    generate(module, cases, work)
    program = os.path.join(work, "conformance_runner")
    sources = [os.path.join(HERE, "conformance_main.c"), os.path.join(HERE, getattr(module, "PLATFORM",
                                                                                       "conformance_linux.c")),
               os.path.join(HERE, module.HARNESS), os.path.join(work, "conformance_snippets.S"),
               os.path.join(work, "conformance_cases.c")]
    linking = ["-static"] if getattr(module, "STATIC", True) else ["-no-pie"]
    build = args.cc + ["-O1"] + linking + ["-I", HERE] + list(getattr(module, "FLAGS", ())) + sources + ["-o", program]
    built = subprocess.run(build, capture_output=True, text=True)
    if built.returncode != 0:
        sys.exit(f"the conformance program does not build:\n{' '.join(build)}\n{built.stderr[-4000:]}")
    ran = subprocess.run(args.emulator + [program], capture_output=True, text=True,
                         env={**os.environ, **getattr(module, "ENVIRONMENT", {})})
    lines = [line.split() for line in ran.stdout.splitlines() if line.startswith("case ")]
    if ran.returncode != 0 or "cases: done" not in ran.stdout or len(lines) != len(cases):
        sys.exit(f"the conformance program failed (status {ran.returncode}, {len(lines)} of {len(cases)} "
                 f"cases):\n{ran.stderr[-2000:]}")

    table = symbols(program)
    memory_base = table["conformance_memory"]
    objects = dict(function_objects(program, lambda name: name.startswith("snippet_") and name[8:].isdigit()))
    slots = module.SLOTS
    by_form = collections.Counter()
    differing = collections.Counter()
    gaps = set()
    for gap, why, n, shows in probes:  # what the processor shows, before any comparison
        if not shows(dict(zip(slots, (int(v, 16) for v in lines[n][2:2 + len(slots)])))):
            gaps.add(gap)
            print(f"not shown here, so not compared: {gap}: {why}")
    left_out = refused = 0
    for n, (case, line) in enumerate(zip(cases, lines)):
        by_form[case.form] += 1
        got = dict(zip(slots, (int(v, 16) for v in line[2:2 + len(slots)])))
        got_memory = {int(item.split(":")[0], 16): int(item.split(":")[1], 16) for item in line[3 + len(slots):]}
        where = f"case {n} ({case.form}): " + "; ".join(case.lines)
        try:
            obj = objects[f"snippet_{n}"]
            isa = isa_for(obj)
            start = table[f"snippet_{n}"] & ~(0 if getattr(module, "BYTE_ADDRESSED", False) else 1)
            first = isa.instructions[table[f"snippet_{n}_tested"] - start]
            read_as = module.form_of(isa, first)
            if read_as != case.form:
                raise Unsupported(f"the model reads {first} as {read_as}, not as {case.form}")
            want, want_memory = run_model(module, isa, case, n, table, memory_base)
        except Unsupported as e:
            if case.inputs.get("claims_nothing"):
                refused += 1
                continue
            differing[case.form] += 1
            failures.append(f"{where}: the model refuses it: {e}")
            continue
        compared = module.compared(case, want, gaps) if gaps else {}
        left_out += any(compared.get(slot, MASK64) != MASK64 for slot in want)
        wrong = [f"{slot} {got[slot]:#x} where the model has {want[slot]:#x}"
                 for slot in slots if slot in want and (want[slot] ^ got[slot]) & compared.get(slot, MASK64)]
        if want_memory != got_memory:
            wrong.append(f"memory {sorted(got_memory.items())} where the model has {sorted(want_memory.items())}")
        if wrong:
            differing[case.form] += 1
            inputs = ", ".join(f"{k}={v}" if isinstance(v, (Address, Label)) else f"{k}={v:#x}"
                               for k, v in case.inputs.items() if k in want)
            failures.append(f"{where}: {'; '.join(wrong)} (inputs {inputs})")
    for failure in failures[:30]:
        print(f"FAILS: {failure}")
    if len(failures) > 30:
        print(f"... and {len(failures) - 30} more")
    for form in forms:
        print(f"{form}: {by_form[form]} cases, {differing[form]} differ")
    if gaps:
        print(f"{left_out} cases with bits left out for the gaps named above, the rest of them compared")
    if refused:
        print(f"{refused} cases on which the model claims nothing, as it must")
    unrun = len(getattr(module, "UNRUN", {}))
    print(f"{module.MODEL}: {len(forms)} forms, {len(cases)} cases run by the processor and by the model: "
          f"{len(failures)} failures" + (f"; {unrun} forms no emulator runs, named above" if unrun else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
