# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the MIPS model (prover/isa/mips.py): for each
form, the instruction with registers and immediates chosen at random and at
the edges, a delay slot or forbidden slot filled where it has one, run by
the harness mips.S (see check_conformance.py) in each MIPS leg: o32 big and
little endian before release 6 (MipsO32), o32 release 6 (MipsO32Release6),
n64 (MipsN64), as the leg's compiler builds for."""

import subprocess

from check_conformance import Case, Label, double, value

from prover import binary64
from prover.domain import Bits
from prover.isa.mips import CMP_CONDITIONS, CONDITIONS, N64_NAMES, O32_NAMES, UpperUnpredictable
from prover.machine import Address

MODEL = "mips"
HARNESS = "mips.S"
GPRS = [n for n in range(1, 32) if n not in (26, 27)]  # k0 and k1 are the harness's
SLOTS = [f"r{n}" for n in GPRS] + [f"f{n}" for n in range(32)] + ["fcsr", "exit"]
MODES = {0: binary64.NEAREST, 1: binary64.TOWARD_ZERO, 2: binary64.UPWARD, 3: binary64.DOWNWARD}
FP_FLAGS = {"inexact": 2, "underflow": 3, "overflow": 4, "divide_by_zero": 5, "invalid": 6}
# Faults put into a copy of the model, each of which a check must catch (check_model_faults.py).
MODEL_FAULTS = [
    ("mips.py", "return s.low_word(st, i.rs, i) & d.bv(31, 32)", "return s.low_word(st, i.rs, i)",
     "srlv, srav and rotrv take all of rs, not its low five bits", "conformance"),
    ("mips.py", '"sra": lambda s, st, i, d: d.ashr(', '"sra": lambda s, st, i, d: d.lshr(', "sra shifts in zeros",
     "conformance"),
    ("mips.py", '"bltz": lambda: d.slt(a, zero)', '"bltz": lambda: d.ult(a, zero)', "bltz compares unsigned",
     "conformance"),
    ("mips.py", "if i.delayed and not i.likely:\n            self.run_slot(state, i)",
     "if i.delayed and not i.likely and False:\n            self.run_slot(state, i)",
     "a branch's delay slot not run", "conformance"),
    ("mips.py", "self.set_gpr(state, i.rt, (d.sext if sign else d.zext)(value, w - 8 * size))",
     "self.set_gpr(state, i.rt, d.zext(value, w - 8 * size))", "lb and lh extend with zeros", "conformance"),
    ("mips.py", "state.store(self.address(state, i), value, size, self.big_endian, i)",
     "state.store(self.address(state, i), value, size, not self.big_endian, i)",
     "a store of the wrong bytes: sh in the other byte order", "conformance"),
    ("mips.py", "for bit, name in ((4, \"lt\"), (2, \"eq\"), (1, \"unordered\"))",
     "for bit, name in ((2, \"lt\"), (4, \"eq\"), (1, \"unordered\"))", "a comparison's less and equal swapped",
     "conformance"),
    ("mips.py", '"addu": lambda s, st, i, d: s.word(st, i.rs, i) + s.word(st, i.rt, i),',
     '"addu": lambda s, st, i, d: s.word(st, i.rs, i) - s.word(st, i.rt, i),', "addu subtracts", "conformance"),
    ("mips.py", "low = d.extract(31, 0, value) if form == \"mfc1\" else d.extract(63, 32, value)",
     "low = d.extract(31, 0, value)", "mfhc1 moves the low word", "conformance"),
    ("mips.py", "result, flags = d.fp_sub(a, d.ite(nan, b, b ^ d.bv(1 << 63, 64)), self.nan_rule)",
     "result, flags = d.fp_sub(a, b, self.nan_rule)", "add.d subtracts", "conformance"),
    ("mips.py", "field = d.extract(i.position + i.width - 1, i.position, source)",
     "field = d.extract(i.position + i.width - 1, i.position, source + d.bv(1, source.size()))",
     "ext and dext take their field of the source plus one", "cross-validation"),
]


def classes(cc):
    """The model's class of the processor cc builds for, from its predefined macros."""
    macros = subprocess.run(cc + ["-dM", "-E", "-"], input="", capture_output=True, text=True, check=True).stdout
    defined = dict(line.split(" ", 2)[1:] for line in macros.splitlines() if line.count(" ") >= 2)
    if defined.get("_MIPS_SIM") == "_ABI64":
        return ("MipsN64",)
    return ("MipsO32Release6",) if int(defined.get("__mips_isa_rev", "1")) >= 6 else ("MipsO32",)


def prologue(name):
    return ["    .option pic0", "    .set noreorder", "    .set noat", f"    .globl {name}", f"    .type {name}, @function", f"{name}:"]


def jump(label):
    return [f"j {label}", "nop"]


def rounding(inputs):
    return MODES[inputs["fcsr"] & 3]


def cases(form, rng, count):
    return [c for c in (make_case(form, rng) for _ in range(count)) if c is not None]


def word_value(rng):
    """A 32-bit value, sign-extended as every 32-bit operation on MIPS64 needs it."""
    v = value(rng, 32)
    return v - (1 << 32) if v >> 31 else v


def defaults(rng, wide):
    inputs = {f"r{n}": (value(rng) if wide and rng.random() < 0.5 else word_value(rng)) & ((1 << 64) - 1)
              for n in GPRS}
    inputs["r29"] = Address("sp", 0)
    for n in range(32):
        inputs[f"f{n}"] = double(rng)
    fcc = rng.getrandbits(8)
    inputs["fcsr"] = rng.randrange(4) | (fcc & 1) << 23 | (fcc >> 1) << 25
    inputs["exit"] = 0
    return inputs


DATA = [n for n in GPRS if n != 29]  # sp holds the stack's address
WORD_FORMS = {"addiu", "addu", "subu", "sll", "srl", "sra", "rotr", "sllv", "srlv", "srav", "rotrv", "mul", "clz",
              "clo", "ext", "ins", "wsbh", "lsa", "aui"}


def make_case(form, rng):
    # the variant is not known here: each case is written for every one (o32's
    # even FPRs, n64's 64-bit and 32-bit operations alike), the wide values
    # only where a form takes every bit
    wide = form.startswith("d") and form not in ("div.d",) or form in ("ld", "sd", "lwu")
    inputs = defaults(rng, wide)
    d, s, t = rng.choice(DATA), rng.choice(DATA + [0]), rng.choice(DATA + [0])
    if form in WORD_FORMS or not wide:
        for n in (s, t):
            if n and rng.random() < 0.3:
                inputs[f"r{n}"] = rng.choice([0, 1, 31, 32, 33, 63, 64, 0x7FFFFFFF, -0x80000000, -1]) & ((1 << 64) - 1)
    fd, fs, ft = (rng.randrange(16) * 2 for _ in range(3))  # even: o32 with FR=0 takes them alone
    slot = rng.choice(DATA)
    delay = f"addiu ${slot}, ${slot}, 1" if not wide else f"daddiu ${slot}, ${slot}, 1"
    if form in ("addu", "subu", "and", "or", "xor", "nor", "slt", "sltu", "mul", "movz", "movn", "seleqz", "selnez",
                "daddu", "dsubu"):
        if t and rng.random() < 0.3:
            inputs[f"r{t}"] = 0
        return Case(form, [f"{form} ${d}, ${s}, ${t}"], inputs)
    if form in ("sllv", "srlv", "srav", "rotrv", "dsllv", "dsrlv", "dsrav", "drotrv"):
        if s:
            inputs[f"r{s}"] = rng.choice([0, 1, 31, 32, 33, 63, 64, 65, 127, 255, rng.getrandbits(32)])
        return Case(form, [f"{form} ${d}, ${t}, ${s}"], inputs)
    if form in ("sll", "srl", "sra", "rotr", "dsll", "dsrl", "dsra", "drotr", "dsll32", "dsrl32", "drotr32", "dsra32"):
        return Case(form, [f"{form} ${d}, ${t}, {rng.choice([0, 1, 15, 16, 31, rng.randrange(32)])}"], inputs)
    if form in ("addiu", "slti", "sltiu", "daddiu"):
        return Case(form, [f"{form} ${d}, ${s}, {rng.choice([-32768, -1023, -1, 0, 1, 1023, 32767, rng.randrange(-32768, 32768)])}"], inputs)
    if form in ("andi", "ori", "xori"):
        return Case(form, [f"{form} ${d}, ${s}, {rng.choice([0, 1, 0x7FF, 0x8000, 0xFFFF, rng.getrandbits(16)]):#x}"], inputs)
    if form == "lui":
        return Case(form, [f"lui ${d}, {rng.choice([0, 1, 0x7FFF, 0x8000, 0xFFFF, rng.getrandbits(16)]):#x}"], inputs)
    if form == "aui":
        return Case(form, [f"aui ${d}, ${s or 1}, {rng.getrandbits(16):#x}"], inputs)
    if form in ("clz", "clo", "dclz", "dclo", "wsbh", "seb", "seh", "dsbh", "dshd"):
        if s and rng.random() < 0.3:
            inputs[f"r{s}"] = rng.choice([0, 1, 0x80, 0xFFFF, -1, -0x80000000]) & ((1 << 64) - 1)
        operand = s if form in ("clz", "clo", "dclz", "dclo") else t
        return Case(form, [f"{form} ${d}, ${operand}"], inputs)
    if form in ("ext", "ins"):
        position = rng.randrange(32)
        size = rng.randrange(1, 33 - position)
        return Case(form, [f"{form} ${d}, ${s}, {position}, {size}"], inputs)
    if form in ("dext", "dins"):
        mnemonic = rng.choice(["", "m", "u"])
        position = rng.randrange(32, 64) if mnemonic == "u" else rng.randrange(32)
        size = rng.randrange(33, 65 - position) if mnemonic == "m" and position < 32 else \
            rng.randrange(1, min(32, 64 - position) + 1)
        if mnemonic == "m" and size <= 32:
            mnemonic = ""
        return Case(form, [f"{form}{mnemonic} ${d}, ${s}, {position}, {size}"], inputs)
    if form in ("lsa", "dlsa"):
        return Case(form, [f"{form} ${d}, ${s}, ${t}, {rng.randrange(1, 5)}"], inputs)
    if form in ("beq", "bne", "beql", "bnel", "beqc", "bnec", "bltuc", "bgeuc", "bltc", "bgec"):
        compact = form.endswith("c")
        if compact:  # distinct, nonzero, and for beqc and bnec in order
            s, t = rng.sample([n for n in DATA if n], 2)
            if form in ("beqc", "bnec") and s > t:
                s, t = t, s
        if rng.random() < 0.3:
            inputs[f"r{t}"] = inputs[f"r{s}"] if s else 0
        return Case(form, [f"{form} ${s}, ${t}, {{taken}}", delay], inputs)
    if form in ("blez", "bgtz", "bltz", "bgez", "blezl", "bgtzl", "bltzl", "bgezl", "blezc", "bgtzc", "bgezc",
                "bltzc", "beqzc", "bnezc"):
        n = s or 1
        if rng.random() < 0.3:
            inputs[f"r{n}"] = rng.choice([0, 1, (1 << 64) - 1])
        return Case(form, [f"{form} ${n}, {{taken}}", delay], inputs)
    if form == "bc":
        return Case(form, ["bc {taken}", delay], inputs)
    if form == "j":
        return Case(form, ["j {taken}", delay], inputs)
    if form in ("jr", "jic"):
        target = rng.choice([n for n in DATA if n and n != slot])
        inputs[f"r{target}"] = Label(rng.choice(["exit", "taken"]))
        return Case(form, [f"jr ${target}" if form == "jr" else f"jrc ${target}", delay if form == "jr" else "nop"],
                    inputs)
    if form in ("lb", "lh", "lw", "lbu", "lhu", "lwu", "ld", "sb", "sh", "sw", "sd", "ldc1", "sdc1"):
        size = {"b": 1, "h": 2, "w": 4, "d": 8}[form[1]] if form not in ("ldc1", "sdc1") else 8
        base = rng.choice([n for n in DATA if n])
        while base == t:
            t = rng.choice(DATA)
        inputs[f"r{base}"] = Address(rng.choice(["iptr", "sp"]), rng.randrange(-8, 8) * 8)
        offset = rng.randrange(-32, 32) * size
        operand = f"$f{fd}" if form.endswith("c1") else f"${t}"
        return Case(form, [f"{form} {operand}, {offset}(${base})"], inputs)
    if form in ("mfc1", "mfhc1", "dmfc1"):
        return Case(form, [f"{form} ${d}, $f{fs}"], inputs)
    if form in ("mtc1", "mthc1", "dmtc1"):
        return Case(form, [f"{form} ${s}, $f{fd}"], inputs)
    if form == "ctc1":
        inputs[f"r{d}"] = rng.randrange(0x80)  # the rounding mode and flags, no enable
        return Case(form, [f"ctc1 ${d}, $31"], inputs)
    if form in ("mov.d", "abs.d", "neg.d"):
        return Case(form, [f"{form} $f{fd}, $f{fs}"], inputs)
    if form in ("add.d", "sub.d", "div.d"):
        return Case(form, [f"{form} $f{fd}, $f{fs}, $f{ft}"], inputs)
    if form == "c.cond.d":
        cc = rng.randrange(8)
        where = f"$fcc{cc}, " if cc else ""
        if rng.random() < 0.3:
            inputs[f"f{ft}"] = inputs[f"f{fs}"]
        return Case(form, [f"c.{rng.choice(CONDITIONS)}.d {where}$f{fs}, $f{ft}"], inputs)
    if form == "cmp.cond.d":
        if rng.random() < 0.3:
            inputs[f"f{ft}"] = inputs[f"f{fs}"]
        return Case(form, [f"cmp.{rng.choice(list(CMP_CONDITIONS.values()))}.d $f{fd}, $f{fs}, $f{ft}"], inputs)
    if form in ("bc1t", "bc1f", "bc1tl", "bc1fl"):
        cc = rng.randrange(8)
        return Case(form, [f"{form} {f'$fcc{cc}, ' if cc else ''}{{taken}}", delay], inputs)
    if form in ("bc1eqz", "bc1nez"):
        inputs[f"f{ft}"] ^= rng.getrandbits(1)
        return Case(form, [f"{form} $f{ft}, {{taken}}", delay], inputs)
    if form == "nop":
        return Case(form, ["nop"], inputs)
    return None


def enter(isa, state, inputs):
    d, w = state.d, isa.width
    names = isa.names
    for n in GPRS:
        v = inputs[f"r{n}"]
        state.registers[names[n]] = v if isinstance(v, Address) else d.bv(v.v if isinstance(v, Bits) else v, w)
    for n in (26, 27):
        state.registers[names[n]] = d.bv(0, w)
    for n in range(32):
        state.registers[f"f{n}"] = d.bv(inputs[f"f{n}"], 64)
    if not isa.r6:
        fcsr = inputs["fcsr"]
        state.flags.update({f"fcc{k}": bool(fcsr >> (23 if k == 0 else 24 + k) & 1) for k in range(8)})


def observe(isa, state, real, inputs):
    def number(v):
        return (real(v) if isinstance(v, Address) else v.v) & ((1 << 64) - 1)

    names = isa.names
    slots = {}
    for n in GPRS:
        v = state.registers[names[n]]
        slots[f"r{n}"] = number(v) if isa.wide or isinstance(v, Address) else v.v
    for n in range(0, 32, 2 if isa.even_fprs_only else 1):
        v = state.registers[f"f{n}"]
        if not isinstance(v, UpperUnpredictable):  # mtc1 leaves the upper word to the processor
            slots[f"f{n}"] = v.v
    if not any(e.kind == "control" for e in state.events):  # a write of the FCSR is no effect the model has
        fcsr = inputs["fcsr"] & 3
        for e in state.events:
            if e.kind == "fp":
                for flag, position in FP_FLAGS.items():
                    fcsr |= bool(e.flags[flag]) << position
        if not isa.r6:
            for k in range(8):
                fcsr |= bool(state.flags[f"fcc{k}"]) << (23 if k == 0 else 24 + k)
        # cfc1 gives the FCSR as a word, sign-extended in a 64-bit GPR
        slots["fcsr"] = fcsr - (1 << 32) & ((1 << 64) - 1) if isa.wide and fcsr >> 31 else fcsr
    return slots


def form_of(isa, instruction):
    return instruction.form
