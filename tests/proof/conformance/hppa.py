# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the PA-RISC model (prover/isa/hppa.py): for each
form, instructions with registers, immediates, positions and lengths chosen
at random and at the edges, and each condition the form has, run by the
harness hppa.S under qemu-hppa (see check_conformance.py). A form that
nullifies is followed by an instruction it may nullify; a branch by its
delay slot, which it may nullify too.

What the cases cannot show: a branch's target lies after it, so the
nullification of the delay slot of a backward branch (taken: run; not
taken: skipped) is held to the processor by the fixtures alone
(fixtures/hppa.S, each of whose wrong functions a model that got it wrong
would prove); qemu-hppa 7.2 is a PA-RISC 1.1 processor that also runs 2.0's
bve and mtsarcm, which the cases include."""

from check_conformance import Case, Label, double, value

from prover import binary64
from prover.domain import Bits
from prover.isa.hppa import ADD, COMPARE, FLOAT_CONDITIONS, LOGICAL, SHIFT
from prover.machine import Address

MODEL = "hppa"
HARNESS = "hppa.S"
SLOTS = [f"r{n}" for n in range(1, 31)] + [f"fr{n}" for n in range(4, 32)] + ["sar", "carry", "fpsr", "exit"]
MODES = {0: binary64.NEAREST, 1: binary64.TOWARD_ZERO, 2: binary64.UPWARD, 3: binary64.DOWNWARD}
COMPARE_BIT = 1 << 26
# the status register's flags, invalid to inexact, from its leftmost bit
FP_FLAGS = {"invalid": 31, "divide_by_zero": 30, "overflow": 29, "underflow": 28, "inexact": 27}
# Faults put into a copy of the model, each of which a check must catch (check_model_faults.py).
MODEL_FAULTS = [
    ("hppa.py", '(carry_in if form == "add,c" else d.bv(0, 33))', 'd.bv(0, 33)', "add,c ignores the carry in",
     "conformance"),
    ("hppa.py", '(carry_in if form == "sub,b" else d.bv(1, 33))', 'd.bv(1, 33)', "sub,b ignores the borrow",
     "conformance"),
    ("hppa.py", '"<<": d.ult(a, b)', '"<<": d.slt(a, b)', "<< compares signed", "conformance"),
    ("hppa.py", '"nuv": d.not_(carry)', '"nuv": carry', "nuv taken for an unsigned overflow", "conformance"),
    ("hppa.py", 'state.registers["sar"] = self.data(state, i.r, i) & d.bv(31, 32)',
     'state.registers["sar"] = self.data(state, i.r, i) & d.bv(63, 32)', "mtsar keeps six bits", "conformance"),
    ("hppa.py", "result = d.extract(31, 0, d.lshr(pair, d.zext(amount, 32)))",
     "result = d.extract(31, 0, d.lshr(pair, d.zext(amount & d.bv(15, 32), 32)))",
     "shrpw shifts by the amount modulo 16", "conformance"),
    ("hppa.py", "result = self.data(state, i.t, i) & ~d.shl(mask, shift) | placed",
     "result = self.data(state, i.t, i) | placed", "depw keeps the field's old bits", "conformance"),
    ("hppa.py", "value = d.zext(value, 32 - 8 * size)", "value = d.sext(value, 32 - 8 * size)",
     "ldb and ldh sign-extend", "conformance"),
    ("hppa.py", "value = d.extract(8 * size - 1, 0, value)", "value = d.extract(31, 32 - 8 * size, value)",
     "stb and sth store the register's high bytes", "conformance"),
    ("hppa.py", 'address = base if i.modify == "after" else base.plus(offset)', 'address = base.plus(offset)',
     "a store or load that moves its base after uses the moved address", "conformance"),
    ("hppa.py", "if not (i.nullify and i.backward):", "if not i.nullify:",
     "a forward branch with ,n skips its slot where not taken too", "conformance"),
    ("hppa.py", 'signaling=bool(c & 1)', 'signaling=False', "fcmp never signals on a quiet NaN",
     "conformance"),
    ("hppa.py", 'return state.flags["compare"]', 'return state.d.not_(state.flags["compare"])',
     "ftest nullifies where the compare bit is clear", "conformance"),
    ("hppa.py", "state.store(address, value, size, True, i)", "state.store(address, value, size, size != 4, i)",
     "a doubleword or halfword stored in the wrong byte order", "conformance"),
    ("hppa.py", "state.store(address, value, size, True, i)", "state.store(address, value, size, size != 8, i)",
     "a doubleword stored in the wrong byte order", "cross-validation"),
]
GENERAL = [n for n in range(1, 30)]  # r30 is sp, r31 the harness's


def prologue(name):
    return ["    .level 2.0", f"    .globl {name}", f"    .type {name}, @function", f"{name}:"]


def jump(label):
    return [f"b,n {label}", "nop"]


def rounding(inputs):
    return MODES[inputs["fpsr"] >> 9 & 3]


def defaults(rng):
    inputs = {f"r{n}": value(rng, 32) for n in range(1, 30)}
    inputs.update({f"fr{n}": double(rng) for n in range(4, 32)})
    inputs.update(r30=Address("sp", 0), sar=rng.randrange(32), carry=rng.getrandbits(1),
                  fpsr=rng.getrandbits(2) << 9 | rng.getrandbits(1) * COMPARE_BIT, exit=0)
    return inputs


def register(rng, zero=True):
    return rng.choice(GENERAL + ([0] if zero else []))


def case(form, rng, lines, **inputs):
    made = defaults(rng)
    made.update(inputs)
    return Case(form, lines, made)


def condition(rng, table):
    return rng.choice([c for c in table if c is not None])


def completer(text):
    return f",{text}" if text else ""


def nullified(rng):
    """An instruction for a form to nullify, or a branch's slot: it moves a register."""
    n = register(rng, False)
    return f"ldo {rng.choice([1, -1, 0x100])}(%r{n}),%r{n}"


def immediate(rng, bits):
    top = 1 << (bits - 1)
    return rng.choice([0, 1, -1, top - 1, -top, rng.randrange(-top, top)])


def memory_operands(rng, size, short):
    """A base register holding an address into the buffer, a displacement
    aligned to the size, and the inputs that set them."""
    base = register(rng, False) if rng.random() < 0.8 else 30
    where = "sp" if base == 30 else rng.choice(["iptr", "sp"])
    if short:
        displacement = rng.randrange(-16 // size, 16 // size) * size
    else:
        displacement = rng.randrange(-256 // size, 256 // size) * size
    return base, displacement, ({} if base == 30 else {f"r{base}": Address(where, 0)})


def cases(form, rng, count):
    made = []
    for k in range(count):
        a, b, t = register(rng), register(rng), register(rng)
        if form in ("add", "add,l", "sub", "or", "xor", "and", "andcm", "cmpclr"):
            table = {"add": ADD, "add,l": ADD, "sub": COMPARE, "cmpclr": COMPARE}.get(form, LOGICAL)
            text = condition(rng, table)
            inputs = {}
            if rng.random() < 0.2 and a and b:
                inputs[f"r{a}"] = inputs[f"r{b}"] = value(rng, 32)
            made.append(case(form, rng, [f"{form}{completer(text)} %r{a},%r{b},%r{t}", nullified(rng)], **inputs))
        elif form in ("add,c", "sub,b", "uaddcm"):
            made.append(case(form, rng, [f"{form} %r{a},%r{b},%r{t}"]))
        elif form in ("shladd", "shladd,l"):
            made.append(case(form, rng, [f"{form} %r{a},{rng.choice([1, 2, 3])},%r{b},%r{t}"]))
        elif form == "ldo":
            base = register(rng) if rng.random() < 0.8 else 30
            made.append(case(form, rng, [f"ldo {immediate(rng, 14)}(%r{base}),%r{t}"]))
        elif form == "ldil":
            made.append(case(form, rng, [f"ldil L%{rng.getrandbits(21) << 11:#x},%r{t}"]))
        elif form == "addil":
            made.append(case(form, rng, [f"addil L%{rng.getrandbits(21) << 11:#x},%r{b}"]))
        elif form in ("addi", "subi", "cmpiclr"):
            text = condition(rng, ADD if form == "addi" else COMPARE)
            made.append(case(form, rng, [f"{form}{completer(text)} {immediate(rng, 11)},%r{b},%r{t}",
                                         nullified(rng)]))
        elif form.startswith(("ld", "st", "fld", "fst")):
            made.append(memory_case(form, rng))
        elif form in ("shrpw", "shrpw/sar"):
            amount = "%sar" if form.endswith("/sar") else rng.choice([0, 1, 15, 16, 31, rng.randrange(32)])
            made.append(case(form, rng, [f"shrpw{completer(condition(rng, SHIFT))} %r{a},%r{b},{amount},%r{t}",
                                         nullified(rng)]))
        elif form.startswith("extrw"):
            kind = form[6]
            if form.endswith("/sar"):
                place, length = "%sar", rng.choice([1, 8, 31, 32, rng.randrange(1, 33)])
            else:
                position = rng.choice([0, 31, rng.randrange(32)])
                length = rng.randrange(1, position + 2)
                place = f"{position}"
            made.append(case(form, rng, [f"extrw,{kind}{completer(condition(rng, SHIFT))} %r{a},{place},{length},"
                                         f"%r{t}", nullified(rng)]))
        elif form.startswith("depw"):
            base = form.split("/")[0]
            mnemonic = base.split(",")[0]
            zero = ",z" if ",z" in base else ""
            if form.endswith("/sar"):
                place, length = "%sar", rng.choice([1, 5, 31, 32, rng.randrange(1, 33)])
            else:
                position = rng.choice([0, 31, rng.randrange(32)])
                length = rng.randrange(1, position + 2)
                place = f"{position}"
            source = f"{immediate(rng, 5)}" if mnemonic == "depwi" else f"%r{a}"
            made.append(case(form, rng, [f"{mnemonic}{zero}{completer(condition(rng, SHIFT))} {source},{place},"
                                         f"{length},%r{t}", nullified(rng)]))
        elif form in ("mtsar", "mtsarcm"):
            made.append(case(form, rng, [f"{form} %r{a}"]))
        elif form == "mfsar":
            made.append(case(form, rng, [f"mfctl %sar,%r{t}"]))
        elif form == "fcpy":
            made.append(case(form, rng, [f"fcpy,dbl %fr{rng.randrange(4, 32)},%fr{rng.randrange(4, 32)}"]))
        elif form in ("fsub", "fdiv"):
            x, y, z = (rng.randrange(4, 32) for _ in range(3))
            inputs = {f"fr{y}": rng.choice([double(rng), 0, 1 << 63])} if form == "fdiv" else {}
            made.append(case(form, rng, [f"{form},dbl %fr{x},%fr{y},%fr{z}"], **inputs))
        elif form == "fcmp":
            x, y = rng.randrange(4, 32), rng.randrange(4, 32)
            inputs = {f"fr{y}": rng.choice([double(rng), 0x7FF4000000000000, 0x7FF0000000000001])}
            if rng.random() < 0.3:
                inputs[f"fr{x}"] = inputs[f"fr{y}"]
            made.append(case(form, rng, [f"fcmp,dbl,{rng.choice(FLOAT_CONDITIONS)} %fr{x},%fr{y}"], **inputs))
        elif form == "ftest":
            made.append(case(form, rng, ["ftest", nullified(rng)]))
        elif form in ("cmpb", "cmpib", "addb", "addib", "movb", "movib"):
            table = {"cmpb": COMPARE, "cmpib": COMPARE, "addb": ADD, "addib": ADD}.get(form, SHIFT)
            n = rng.choice(["", ",n"])
            first = f"{immediate(rng, 5)}" if form.endswith("ib") else f"%r{a}"
            second = register(rng, False)
            inputs = {}
            if form == "cmpb" and rng.random() < 0.2 and a:
                inputs[f"r{a}"] = inputs[f"r{second}"] = value(rng, 32)
            made.append(case(form, rng, [f"{form}{completer(condition(rng, table))}{n} {first},%r{second},{{taken}}",
                                         nullified(rng)], **inputs))
        elif form in ("bb", "bb/sar"):
            place = "%sar" if form == "bb/sar" else f"{rng.randrange(32)}"
            made.append(case(form, rng, [f"bb,{rng.choice(['<', '>='])}{rng.choice(['', ',n'])} %r{a},{place},"
                                         f"{{taken}}", nullified(rng)]))
        elif form == "b":
            made.append(case(form, rng, [f"b{rng.choice(['', ',n'])} {{taken}}", nullified(rng)]))
        elif form in ("bv", "bve"):
            target = register(rng, False)
            slot = nullified(rng)
            while slot.endswith(f"%r{target}"):  # the slot runs after the target is read: keep it apart
                slot = nullified(rng)
            n = rng.choice(["", ",n"])
            line = f"bv{n} %r0(%r{target})" if form == "bv" else f"bve{n} (%r{target})"
            made.append(case(form, rng, [line, slot], **{f"r{target}": Label(rng.choice(["exit", "taken"]))}))
        else:
            return []
    return made


def memory_case(form, rng):
    """A load or store of one of the memory forms: displacement, base moved
    before or after (,m), or indexed with ,s and ,m."""
    operation = form.split(",")[0].rstrip("x")
    indexed, modify = form.endswith("x"), ",m" in form
    floating = operation.startswith("f")
    size = {"b": 1, "h": 2, "w": 4, "d": 8}[operation[-1]]
    # (only ldw and stw move their base by a 14-bit displacement)
    short = floating or (modify and (operation not in ("ldw", "stw") or rng.random() < 0.5))
    base, displacement, inputs = memory_operands(rng, size, short)
    register_number = register(rng, False)
    while register_number == base:  # a base loaded over, or stored as data: no address left to compare
        register_number = register(rng, False)
    if floating:
        data = f"%fr{rng.randrange(4, 32)}" + ("R" if size == 4 and rng.random() < 0.5 else "")
    else:
        data = f"%r{register_number}"
    store = operation.startswith(("st", "fst"))
    if indexed:
        index = register(rng, False)
        while index in (base, register_number):
            index = register(rng, False)
        scaled = rng.random() < 0.5
        inputs[f"r{index}"] = rng.randrange(-16, 16) * (1 if scaled else size) & 0xFFFFFFFF
        completers = ("," + "s" * scaled + "m" * modify) if scaled or modify else ""
        place = f"%r{index}(%r{base})"
    else:
        if modify:
            completers = ",mb" if displacement < 0 else ",ma" if displacement or rng.random() < 0.5 else ",mb"
        else:
            completers = ""
        place = f"{displacement}(%r{base})"
    line = f"{operation}{completers} {data},{place}" if store else f"{operation}{completers} {place},{data}"
    return case(form, rng, [line], **inputs)


def enter(isa, state, inputs):
    d = state.d
    state.registers["r31"] = d.bv(0, 32)
    for n in range(1, 31):
        v = inputs[f"r{n}"]
        state.registers[f"r{n}"] = v if isinstance(v, (Address, Bits)) else d.bv(v, 32)
    for n in range(32):
        state.registers[f"fr{n}"] = d.bv(inputs.get(f"fr{n}", 0), 64)
    state.registers["sar"] = d.bv(inputs["sar"], 32)
    state.flags = {"carry": bool(inputs["carry"]), "compare": bool(inputs["fpsr"] & COMPARE_BIT)}


def observe(isa, state, real, inputs):
    def number(v):
        if isinstance(v, Bits) and v.w == 64:
            return v.v
        return real(v) if isinstance(v, Address) else v.v

    slots = {f"r{n}": number(state.registers[f"r{n}"]) for n in range(1, 31)}
    slots.update({f"fr{n}": state.registers[f"fr{n}"].v for n in range(4, 32)})
    slots["sar"] = state.registers["sar"].v
    slots["carry"] = int(bool(state.flags["carry"]))
    if not any(e.kind == "control" for e in state.events):
        fpsr = inputs["fpsr"] & ~COMPARE_BIT | (COMPARE_BIT if state.flags["compare"] else 0)
        for e in state.events:
            if e.kind == "fp":
                for flag, bit in FP_FLAGS.items():
                    fpsr |= bool(e.flags[flag]) << bit
        slots["fpsr"] = fpsr
    return slots


def form_of(isa, instruction):
    return instruction.form
