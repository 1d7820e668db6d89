# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the 64-bit SPARC model (prover/isa/sparc.py): for
each form, the instruction with registers and immediates chosen at random and
at the edges, a delay slot filled where it has one (a branch's slot adds one
to a register, so that whether it ran shows), run by the harness sparc.S
(see check_conformance.py) under qemu-sparc64 in the sparc64 leg.

The snippet runs in a register window of its own, one below a window of the
harness's (the model's window 0, whose locals and ins a restore or return
reaches), so save, restore and return are run as the processor runs them:
the registers compared are those of the window the snippet leaves in, and
how many windows it left below the harness's. The locals and outs of a
window that save opens hold what the processor left there, for the model
anything: those are not compared."""

from check_conformance import Case, Label, double, edge_values, value

from prover import binary64
from prover.domain import Bits
from prover.isa.sparc import CONDITIONS, FP_CONDITIONS, REGISTER_CONDITIONS, Codes
from prover.machine import Address

MODEL = "sparc"
HARNESS = "sparc.S"
# VIS 1's fzerod needs the assembler to take it; every global register is the cases' to use
FLAGS = ("-Wa,-Av9a", "-Wa,-undeclared-regs")
WINDOW = [f"{kind}{n}" for kind in "oli" for n in range(8)]
SLOTS = [f"g{n}" for n in range(1, 8)] + WINDOW + [f"hl{n}" for n in range(8)] + [f"hi{n}" for n in range(8)] + \
    [f"d{n}" for n in range(0, 64, 2)] + ["ccr", "fsr", "restores", "exit"]
# qemu-sparc64 7.2, the emulator of Debian 12, has neither VIS 3 nor the T4's
# compare-and-branch: it ends the program at each (an illegal instruction),
# with any -cpu it has.
UNRUN = {
    "cbcond": "qemu-sparc64 has no compare-and-branch (SPARC T4 on); no other emulator here runs it",
    "movdtox": "qemu-sparc64 7.2 has no VIS 3 (SPARC T4 on)",
    "movxtod": "qemu-sparc64 7.2 has no VIS 3 (SPARC T4 on)",
    "movstouw": "qemu-sparc64 7.2 has no VIS 3 (SPARC T4 on)",
    "movstosw": "qemu-sparc64 7.2 has no VIS 3 (SPARC T4 on)",
    "movwtos": "qemu-sparc64 7.2 has no VIS 3 (SPARC T4 on)",
}
MODES = {0: binary64.NEAREST, 1: binary64.TOWARD_ZERO, 2: binary64.UPWARD, 3: binary64.DOWNWARD}
# the accrued flags of the FSR, by bit
AEXC = {"invalid": 9, "overflow": 8, "underflow": 7, "divide_by_zero": 6, "inexact": 5}
# fcc's values: equal, less, greater, unordered
FCC = {"eq": 0, "lt": 1, "gt": 2, "unordered": 3}
FCC_SHIFT = (10, 32, 34, 36)
# Faults put into a copy of the model, each of which a check must catch (check_model_faults.py).
MODEL_FAULTS = [
    ("sparc.py", "c = d.ite(carry, d.bv(1, w), d.bv(0, w)) if carry is not None else d.bv(0, w)",
     "c = d.bv(0, w)", "addc, addccc, subc and subccc ignore the carry in", "conformance"),
    ("sparc.py", "mask = 0x3F if wide else 0x1F", "mask = 0x3F", "sll, srl and sra take six bits of the count",
     "conformance"),
    ("sparc.py", "result = d.zext(d.lshr(low, count), 32) if operation == \"srl\" else d.sext(d.ashr(low, count), 32)",
     "result = d.lshr(value, count) if operation == \"srl\" else d.ashr(value, count)",
     "srl and sra shift the whole register", "conformance"),
    ("sparc.py", "return top(r), d.eq(r, zero), top((a ^ b) & (a ^ r)), top((~a & b) | (~(a ^ b) & r))",
     "return top(r), d.eq(r, zero), top((a ^ b) & (a ^ r)), top((a & ~b) | (~(a ^ b) & r))",
     "a subtraction's carry (borrow) taken the wrong way", "conformance"),
    ("sparc.py", '"l": lambda: d.slt(a, b),', '"l": lambda: d.ult(a, b),', "bl after cmp compares unsigned",
     "conformance"),
    ("sparc.py", "if i.annul:  # the slot runs only if the branch is taken\n            self.delay_slot(taken, i)",
     "if i.annul:  # the slot runs only if the branch is taken\n            self.delay_slot(not_taken, i)",
     "an annulled branch runs its slot where it is not taken", "conformance"),
    ("sparc.py", "if not i.annul:  # the slot runs whichever way the branch goes, after the condition is read\n"
                 "            self.delay_slot(state, i)",
     "if False:\n            self.delay_slot(state, i)", "a branch's delay slot not run", "conformance"),
    ("sparc.py", '"z": lambda: d.eq(value, zero), "lez": lambda: d.sle(value, zero)',
     '"z": lambda: d.eq(value, zero), "lez": lambda: d.slt(value, zero)', "brlez and movrlez leave out zero",
     "conformance"),
    ("sparc.py", "value = (d.sext if sign else d.zext)(value, 64 - 8 * size)", "value = d.zext(value, 64 - 8 * size)",
     "ldsb, ldsh and ldsw extend with zeros", "conformance"),
    ("sparc.py", "value = d.extract(8 * size - 1, 0, self.data(state, i.rd, i))",
     "value = d.extract(63, 64 - 8 * size, self.data(state, i.rd, i))",
     "a store of the wrong bytes: stb, sth and stw store the top of the register", "conformance"),
    ("sparc.py", '"ne": "ULG", "lg": "LG"', '"ne": "LG", "lg": "LG"', "fbne and movne on fcc leave out unordered",
     "conformance"),
    ("sparc.py", "(self.set_single(state, i.rd, value) if single else self.set_double(state, i.rd, value))",
     "(self.set_single(state, i.rd ^ 1, value) if single else self.set_double(state, i.rd, value))",
     "a single register taken as the other half of its double", "conformance"),
    ("sparc.py", "relations, flags = d.fp_compare(a, b, self.nan_rule, signaling=i.form == \"fcmped\")",
     "relations, flags = d.fp_compare(a, b, self.nan_rule, signaling=False)",
     "fcmped raises nothing for a quiet NaN", "conformance"),
    ("sparc.py", "if kind == \"i\":\n        if depth == 0:\n            return name\n        kind, depth = \"o\", depth - 1",
     "if kind == \"i\":\n        if depth == 0:\n            return name\n        kind = \"l\"",
     "a window's ins taken as its locals, not its caller's outs", "conformance"),
    ("sparc.py", "if i.form == \"return\":  # restores the window before its delay slot runs\n"
                 "                self.leave_window(state, i)\n            self.delay_slot(state, i)",
     "self.delay_slot(state, i)\n            if i.form == \"return\":\n                self.leave_window(state, i)",
     "return runs its slot in the window it leaves", "conformance"),
    ("sparc.py", "self.put(state, i.rd, state.d.bv((i.word & 0x3FFFFF) << 10, 64))",
     "self.put(state, i.rd, state.d.bv((i.word & 0x3FFFFF) << 10 | 1 << 10, 64))", "sethi sets bit 10 too",
     "cross-validation"),
]


def prologue(name):
    return [f"    .globl {name}", f"    .type {name}, @function", "    .align 4", f"{name}:"]


def jump(label):
    return [f"ba,a %xcc, {label}", "nop"]


def rounding(inputs):
    return MODES[inputs["fsr"] >> 30 & 3]


# The registers a case may use as data: all but %sp and %fp, which hold addresses.
DATA = [n for n in range(1, 32) if n not in (14, 30)]
NAMES = ["g0"] + [f"g{n}" for n in range(1, 8)] + WINDOW


def slot_of(n):
    """The input slot of register n of the snippet's window."""
    return NAMES[n]


def name(n):
    return "%" + NAMES[n]


def defaults(rng):
    inputs = {slot: value(rng) for slot in SLOTS[:-4] if not slot.startswith("d")}
    inputs["o6"] = Address("sp", 0)  # the snippet's %sp
    inputs["i6"] = Address("sp", 256)
    inputs["hi6"] = Address("sp", 512)
    for n in range(0, 64, 2):
        inputs[f"d{n}"] = double(rng)
    inputs["ccr"] = rng.getrandbits(8)
    inputs["fsr"] = rng.randrange(4) << 30 | rng.randrange(4) << 10 | rng.getrandbits(6) << 32
    inputs["restores"] = 0
    inputs["exit"] = 0
    return inputs


def second_operand(rng, inputs, bits=13, edges=(0, 1, -1)):
    """A register or an immediate of bits bits, as text."""
    if rng.random() < 0.5:
        n = rng.choice(DATA)
        return name(n)
    low, high = -(1 << (bits - 1)), (1 << (bits - 1)) - 1
    return str(rng.choice(list(edges) + [low, high, rng.randint(low, high)]))


def slot_add(rng):
    n = rng.choice(DATA)
    return f"add {name(n)}, 1, {name(n)}"


def reading_the_codes(rng):
    """A branch or move on a condition of icc or xcc, after an instruction that set them."""
    condition, cc = rng.choice(CONDITIONS), rng.choice(["icc", "xcc"])
    if rng.random() < 0.5:
        return [f"b{'' if condition == 'a' else condition} %{cc}, {{taken}}", "nop"]
    return [f"mov{condition} %{cc}, {rng.randint(-1024, 1023)}, {name(rng.choice(DATA))}"]


def is_nan(bits):
    return bits >> 52 & 0x7FF == 0x7FF and bits & ((1 << 52) - 1)


def cases(form, rng, count):
    # a form of many conditions, or whose codes each condition reads: more cases
    many = count * 4 if form in ("bicc", "bpcc", "fbfcc", "fbpfcc", "movcc", "fmovdcc", "bpr", "movr") or \
        form in ARITHMETIC and form.endswith("cc") else count
    return [c for c in (make_case(form, rng) for _ in range(many)) if c is not None]


ARITHMETIC = ("add", "addcc", "addc", "addccc", "sub", "subcc", "subc", "subccc", "and", "andcc", "andn", "andncc",
              "or", "orcc", "orn", "orncc", "xor", "xorcc", "xnor", "xnorcc")
LOADS = {"ldub": 1, "ldsb": 1, "lduh": 2, "ldsh": 2, "lduw": 4, "ldsw": 4, "ldx": 8, "ldtw": 8, "ldf": 4, "lddf": 8,
         "ldfsr": 4, "ldxfsr": 8}
STORES = {"stb": 1, "sth": 2, "stw": 4, "stx": 8, "sttw": 8, "stf": 4, "stdf": 8}
MNEMONIC = {"lduw": "lduw", "ldtw": "ldtw", "sttw": "sttw", "ldf": "ld", "lddf": "ldd", "stf": "st", "stdf": "std",
            "ldfsr": "ld", "ldxfsr": "ldx"}


def make_case(form, rng):
    inputs = defaults(rng)
    d, s1 = rng.choice(DATA + [0]), rng.choice(DATA + [0])
    if form in ARITHMETIC:
        for n in (s1,):
            if n and rng.random() < 0.3:
                inputs[slot_of(n)] = rng.choice([0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 1 << 63, (1 << 63) - 1,
                                                 (1 << 64) - 1])
        second = second_operand(rng, inputs)
        if second.startswith("%") and rng.random() < 0.3:  # equal operands: zero, carries from equality
            inputs[second[1:]] = inputs[slot_of(s1)] if s1 else 0
        lines = [f"{form} {name(s1)}, {second}, {name(d)}"]
        if form.endswith("cc") and rng.random() < 0.8:  # the codes it set read by each condition
            lines += reading_the_codes(rng)
        return Case(form, lines, inputs)
    if form in ("sll", "srl", "sra", "sllx", "srlx", "srax"):
        limit = 63 if form.endswith("x") else 31
        if rng.random() < 0.5:
            count = str(rng.choice([0, 1, limit // 2, limit - 1, limit, rng.randint(0, limit)]))
        else:
            n = rng.choice(DATA)
            inputs[slot_of(n)] = rng.choice(edge_values(64) + [rng.getrandbits(64)])
            count = name(n)
        return Case(form, [f"{form} {name(s1)}, {count}, {name(d)}"], inputs)
    if form == "sethi":
        return Case(form, [f"sethi {rng.choice([0, 1, 0x200000, 0x3FFFFF, rng.getrandbits(22)])}, {name(d)}"],
                    inputs)
    if form in ("movcc", "fmovdcc"):
        cc = rng.choice(["icc", "xcc", "fcc0", "fcc1", "fcc2", "fcc3"])
        condition = rng.choice(FP_CONDITIONS if cc.startswith("fcc") else CONDITIONS)
        if form == "movcc":
            return Case(form, [f"mov{condition} %{cc}, {second_operand(rng, inputs, 11)}, {name(d)}"], inputs)
        return Case(form, [f"fmovd{condition} %{cc}, %f{rng.randrange(32) * 2}, %f{rng.randrange(32) * 2}"], inputs)
    if form in ("movr", "fmovrd"):
        condition = rng.choice(list(REGISTER_CONDITIONS.values()))
        n = rng.choice(DATA)
        if rng.random() < 0.4:
            inputs[slot_of(n)] = rng.choice([0, 1, (1 << 64) - 1, 1 << 63, (1 << 63) - 1])
        if form == "movr":
            return Case(form, [f"movr{condition} {name(n)}, {second_operand(rng, inputs, 10)}, {name(d)}"], inputs)
        return Case(form, [f"fmovrd{condition} {name(n)}, %f{rng.randrange(32) * 2}, %f{rng.randrange(32) * 2}"],
                    inputs)
    if form in ("bicc", "bpcc", "fbfcc", "fbpfcc", "bpr"):
        annul = rng.choice(["", ",a"])
        prediction = rng.choice(["", ",pt", ",pn"]) if form in ("bpcc", "fbpfcc", "bpr") else ""
        if form == "bpr":
            n = rng.choice(DATA)
            if rng.random() < 0.4:
                inputs[slot_of(n)] = rng.choice([0, 1, (1 << 64) - 1, 1 << 63])
            branch = f"br{rng.choice(list(REGISTER_CONDITIONS.values()))}{annul}{prediction} {name(n)}, {{taken}}"
        elif form in ("bicc", "bpcc"):
            condition = rng.choice(CONDITIONS)
            cc = "" if form == "bicc" else f"%{rng.choice(['icc', 'xcc'])}, "
            branch = f"b{'' if condition == 'a' else condition}{annul}{prediction} {cc}{{taken}}"
        else:
            condition = rng.choice(FP_CONDITIONS)
            cc = "" if form == "fbfcc" else f"%fcc{rng.randrange(4)}, "
            branch = f"fb{'' if condition == 'a' else condition}{annul}{prediction} {cc}{{taken}}"
        return Case(form, [branch, slot_add(rng)], inputs)
    if form == "jmpl":
        target = rng.choice([n for n in DATA if n != 15])  # not %o7: jmpl to %o7 + 8 is retl
        inputs[slot_of(target)] = Label(rng.choice(["exit", "taken"]))
        zero = rng.choice([n for n in DATA if n != target])
        inputs[slot_of(zero)] = 0
        jump = rng.choice([f"jmp {name(target)}", f"jmp {name(target)} + {name(zero)}", f"jmpl {name(target)} + 0, %g0"])
        return Case(form, [jump, slot_add(rng)], inputs)
    if form == "return":
        target = rng.choice(DATA)
        inputs[slot_of(target)] = Label(rng.choice(["exit", "taken"]))
        return Case(form, [f"return {name(target)}", slot_add(rng)], inputs)
    if form in ("save", "restore"):
        if rng.random() < 0.5:
            text = f"{form} %sp, -{rng.choice([176, 192, 208, rng.randrange(11, 64) * 16])}, %sp"
        elif rng.random() < 0.2:
            text = form
        else:
            text = f"{form} {name(s1)}, {second_operand(rng, inputs)}, {name(d)}"
        return Case(form, [text], inputs)
    if form in LOADS or form in STORES:
        size = LOADS.get(form) or STORES[form]
        base = rng.choice(DATA)
        inputs[slot_of(base)] = Address(rng.choice(["iptr", "sp"]), rng.randrange(-16, 16) * 8)
        if rng.random() < 0.5:
            offset = rng.randrange(-24, 24) * size
            where = f"[{name(base)} + {offset}]"
        else:
            index = rng.choice([n for n in DATA if n != base])
            inputs[slot_of(index)] = rng.randrange(-24, 24) * size & ((1 << 64) - 1)
            where = f"[{name(base)} + {name(index)}]"
        mnemonic = MNEMONIC.get(form, form)
        if form in ("ldfsr", "ldxfsr"):
            return Case(form, [f"{mnemonic} {where}, %fsr"], inputs)
        if form in ("ldtw", "sttw"):
            register = name(rng.choice([n for n in range(0, 32, 2) if n not in (14, 30) and n + 1 not in (14, 30)
                                        and base not in (n, n + 1)]))
        elif form in ("ldf", "stf"):
            register = f"%f{rng.randrange(32)}"
        elif form in ("lddf", "stdf"):
            register = f"%f{rng.randrange(32) * 2}"
        else:
            register = name(rng.choice([n for n in DATA + [0] if n != base]))
        if form in LOADS:
            return Case(form, [f"{mnemonic} {where}, {register}"], inputs)
        return Case(form, [f"{mnemonic} {register}, {where}"], inputs)
    if form in ("fmovs", "fnegs", "fabss"):
        return Case(form, [f"{form} %f{rng.randrange(32)}, %f{rng.randrange(32)}"], inputs)
    if form in ("fmovd", "fnegd", "fabsd"):
        return Case(form, [f"{form} %f{rng.randrange(32) * 2}, %f{rng.randrange(32) * 2}"], inputs)
    if form in ("faddd", "fsubd", "fdivd"):
        a, b = rng.randrange(32) * 2, rng.randrange(32) * 2
        # qemu-sparc64 chooses between two NaN operands by its own rule, not
        # the architecture's (see the model): never two NaNs
        if is_nan(inputs[f"d{a}"]):
            b = (a + 2) % 64 if b == a else b
            if is_nan(inputs[f"d{b}"]):
                inputs[f"d{b}"] ^= 1 << 62  # its exponent no longer all ones
        return Case(form, [f"{form} %f{a}, %f{b}, %f{rng.randrange(32) * 2}"], inputs)
    if form in ("fcmpd", "fcmped"):
        a, b = rng.randrange(32) * 2, rng.randrange(32) * 2
        if rng.random() < 0.3:
            inputs[f"d{b}"] = inputs[f"d{a}"]
        cc = rng.randrange(4)
        return Case(form, [f"{form} %fcc{cc}, %f{a}, %f{b}"], inputs)
    if form == "fzerod":
        return Case(form, [f"fzerod %f{rng.randrange(32) * 2}"], inputs)
    if form in ("movdtox", "movstouw", "movstosw"):
        source = rng.randrange(32) * 2 if form == "movdtox" else rng.randrange(32)
        return Case(form, [f"{form} %f{source}, {name(d)}"], inputs)
    if form in ("movxtod", "movwtos"):
        destination = rng.randrange(32) * 2 if form == "movxtod" else rng.randrange(32)
        return Case(form, [f"{form} {name(s1 or 1)}, %f{destination}"], inputs)
    if form == "cbcond":  # no delay slot; no transfer of control right after one
        condition = rng.choice([c for c in CONDITIONS if c not in ("a", "n")])
        n = rng.choice(DATA)
        second = name(rng.choice(DATA)) if rng.random() < 0.5 else str(rng.randint(-16, 15))
        if second.startswith("%") and rng.random() < 0.3:
            inputs[second[1:]] = inputs[slot_of(n)]
        width = rng.choice("wx")
        return Case(form, [f"c{width}b{condition} {name(n)}, {second}, {{taken}}", "nop"], inputs)
    return None


class Unknown:
    """A register of a window save opened: what the processor left there."""


def given_codes(bits):
    return Codes("given", nzvc=(bool(bits & 8), bool(bits & 4), bool(bits & 2), bool(bits & 1)))


def held_in(name, depth):
    """Where the model keeps the register of the given name in the window
    depth saves below its window 0 (the harness's H): the globals and the
    locals and ins of window 0 by their names, its outs (the ins of window
    1) as "o<n>", and those of a window below it as "<name> of window
    <depth>", the ins of each the outs of the window above. Stated here
    apart from the model, whose window arithmetic is under test."""
    kind, n = name[0], name[1:]
    if kind == "g" or depth == 0:
        return name
    if kind == "i":
        return f"o{n}" if depth == 1 else f"o{n} of window {depth - 1}"
    return f"{name} of window {depth}"


def enter(isa, state, inputs):
    d = state.d
    isa.free = lambda name, width: Unknown()

    def number(v):
        return v if isinstance(v, Address) else d.bv(v.v if isinstance(v, Bits) else v, 64)
    state.registers["window"] = 1  # the snippet's window is one below the harness's H
    state.registers["windows made"] = 0
    for n in range(1, 8):
        state.registers[f"g{n}"] = number(inputs[f"g{n}"])
    for name_ in WINDOW:
        state.registers[held_in(name_, 1)] = number(inputs[name_])
    for n in range(8):
        state.registers[f"l{n}"] = number(inputs[f"hl{n}"])
        state.registers[f"i{n}"] = number(inputs[f"hi{n}"])
    for n in range(0, 64, 2):
        state.registers[f"d{n}"] = d.bv(inputs[f"d{n}"], 64)
    ccr = inputs["ccr"]
    state.flags = {"icc": given_codes(ccr & 15), "xcc": given_codes(ccr >> 4 & 15)}
    fsr = inputs["fsr"]
    for k, shift in enumerate(FCC_SHIFT):
        fcc = fsr >> shift & 3
        state.flags[f"fcc{k}"] = {relation: fcc == code for relation, code in FCC.items()}


def observe(isa, state, real, inputs):
    d = state.d
    depth = state.registers["window"]
    slots = {}
    for name_ in [f"g{n}" for n in range(1, 8)] + WINDOW:
        v = state.registers.get(held_in(name_, depth))
        if v is None:  # the model has no such register: no value the processor can give
            slots[name_] = -1
            continue
        if isinstance(v, Unknown):
            continue
        slots[name_] = (real(v) if isinstance(v, Address) else v.v) & ((1 << 64) - 1)
    for n in range(0, 64, 2):
        slots[f"d{n}"] = state.registers[f"d{n}"].v
    ccr = 0
    for k, cc in enumerate(("icc", "xcc")):
        n_, z, v, c = state.flags[cc].nzvc(d)
        ccr |= (bool(n_) << 3 | bool(z) << 2 | bool(v) << 1 | bool(c)) << (4 * k)
    slots["ccr"] = ccr
    if not any(e.kind == "control" for e in state.events):  # a load of the FSR is no effect the model has
        fsr = inputs["fsr"] & (3 << 30)
        for e in state.events:
            if e.kind == "fp":
                for flag, bit in AEXC.items():
                    fsr |= bool(e.flags[flag]) << bit
        for k, shift in enumerate(FCC_SHIFT):
            relations = state.flags[f"fcc{k}"]
            fsr |= next(code for relation, code in FCC.items() if relations[relation]) << shift
        slots["fsr"] = fsr
    slots["restores"] = depth + 1
    return slots


def form_of(isa, instruction):
    return instruction.form
