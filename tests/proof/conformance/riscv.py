# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the RISC-V model (prover/isa/riscv.py) on RV64GC
with Zba, Zbb and Zbs (the class RiscV64): for each form, the instruction
with registers and immediates chosen at random and at the edges, run by the
harness riscv.S under qemu-riscv64 (see check_conformance.py). riscv32.py
holds the RV32 classes to the processor the same way, with these cases."""

from check_conformance import Case, Label, double, value

from prover import binary64
from prover.domain import Bits
from prover.isa.riscv import F_NAMES, X_NAMES
from prover.machine import Address

MODEL = "riscv"
CLASSES = ("RiscV64",)
HARNESS = "riscv.S"
FLAGS = ("-march=rv64gc_zba_zbb_zbs",)
SLOTS = [X_NAMES[n] for n in range(1, 31)] + [F_NAMES[n] for n in range(32)] + ["fcsr", "exit"]
XLEN = 64
MODES = {0: binary64.NEAREST, 1: binary64.TOWARD_ZERO, 2: binary64.DOWNWARD, 3: binary64.UPWARD}
FP_FLAGS = {"invalid": 4, "divide_by_zero": 3, "overflow": 2, "underflow": 1, "inexact": 0}
# Faults put into a copy of the model, each of which a check must catch (check_model_faults.py).
MODEL_FAULTS = [
    ("riscv.py", "return b & d.bv(w - 1, w)  # shifts take", "return b  # shifts take",
     "sll, srl and sra take all of rs2, not its low log2(XLEN) bits", "conformance"),
    ("riscv.py", '"sraiw": lambda s, d, a, k, w: d.sext(d.ashr(', '"sraiw": lambda s, d, a, k, w: d.sext(d.lshr(',
     "sraiw shifts in zeros", "conformance"),
    ("riscv.py", '"sltu": lambda s, d, a, b, w: d.ite(d.ult(a, b)', '"sltu": lambda s, d, a, b, w: d.ite(d.slt(a, b)',
     "sltu compares signed", "conformance"),
    ("riscv.py", '"andn": lambda s, d, a, b, w: a & ~b', '"andn": lambda s, d, a, b, w: ~a & b',
     "andn inverts the other operand", "conformance"),
    ("riscv.py", '"rev8": lambda s, d, a, w: d.concat(*bytes_of(d, a))',
     '"rev8": lambda s, d, a, w: d.concat(*reversed(bytes_of(d, a)))', "rev8 keeps the byte order", "conformance"),
    ("riscv.py", '"bge": lambda x, y: d.not_(d.slt(x, y))', '"bge": lambda x, y: d.not_(d.ult(x, y))',
     "bge compares unsigned", "conformance"),
    ("riscv.py", "value = (d.sext if sign else d.zext)(value, w - 8 * size)",
     "value = d.zext(value, w - 8 * size)", "lb, lh and lw extend with zeros", "conformance"),
    ("riscv.py", "value = d.extract(8 * size - 1, 0, value)\n            state.store(self.address(state, i), value, size, False, i)",
     "value = d.extract(8 * size - 1, 0, value)\n            state.store(self.address(state, i), value, size, size > 1, i)",
     "a store of the wrong bytes: sh, sw and sd in big-endian order", "conformance"),
    ("riscv.py", 'return make("c." + name, name, ("rd", "shamt")', 'return make("c." + name, "srli", ("rd", "shamt")',
     "c.srai expanded as c.srli", "conformance"),
    ("riscv.py", 'fsgnjn.d": lambda: ~d.extract(63, 63, b)', 'fsgnjn.d": lambda: d.extract(63, 63, b)',
     "fsgnjn.d (fneg.d) keeps the sign", "conformance"),
    ("riscv.py", 'signaling=op != "feq.d"', "signaling=False", "flt.d and fle.d quiet on a quiet NaN", "conformance"),
    ("riscv.py", "d.fp_sub(a, negated, self.nan_rule, MODES[i.rm])", "d.fp_sub(a, b, self.nan_rule, MODES[i.rm])",
     "fadd.d subtracts", "conformance"),
    ("riscv.py", "MODES = {0: binary64.NEAREST, 1: binary64.TOWARD_ZERO, 2: binary64.DOWNWARD, 3: binary64.UPWARD,",
     "MODES = {0: binary64.NEAREST, 1: binary64.TOWARD_ZERO, 2: binary64.UPWARD, 3: binary64.DOWNWARD,",
     "rdn and rup swapped", "conformance"),
    ("riscv.py", '(d.fp_sub if i.op == "fsub.d" else d.fp_div)(a, b, self.nan_rule',
     '(d.fp_sub if i.op == "fsub.d" else d.fp_div)(b, a, self.nan_rule', "fsub.d and fdiv.d take their operands swapped",
     "cross-validation"),
]
# Registers of data: x0 and the rest but sp, whose address no form takes as
# data, and t6, the harness's
DATA = [n for n in range(31) if n != 2]
SHORT = list(range(8, 16))  # the registers of the compressed forms' three-bit fields
SHIFT_EDGES = (0, 1, 2, 5, 15, 16, 31, 32, 33, 47, 63, 64, 65, 95, 127, 128, 255)
IMMEDIATE_EDGES = (-2048, -2047, -1024, -1023, -1, 0, 1, 2, 51, 52, 1023, 1024, 2046, 2047)
ROUNDINGS = ("", ", rne", ", rtz", ", rdn", ", rup")


def prologue(name):
    return ["    .option norelax", "    .option norvc", f"    .globl {name}", f"    .type {name}, @function",
            f"{name}:"]


def jump(label):
    return [".option norvc", f"j {label}"]


def rounding(inputs):
    return MODES[inputs["fcsr"] >> 5 & 7]


def defaults(rng, xlen):
    inputs = {X_NAMES[n]: value(rng, xlen) for n in range(1, 31)}
    inputs["sp"] = Address("sp", 0)
    for n in range(32):
        inputs[F_NAMES[n]] = double(rng) if xlen == 64 else single(rng)
    inputs.update(fcsr=rng.randrange(4) << 5, exit=0)
    return inputs


def single(rng):
    return rng.choice([0, 0x80000000, 0x3F800000, 0x7F800000, 0x7FC00000, 0x7F800001, rng.getrandbits(32)])


def register(rng, short=False, zero=True):
    choices = SHORT if short else [n for n in DATA if zero or n]
    return rng.choice(choices)


def x(n):
    return f"x{n}"


def cases_for(xlen, form, rng, count):
    made = []
    for k in range(count):
        inputs = defaults(rng, xlen)
        line = case_line(xlen, form, rng, inputs, k)
        if line is None:
            return []
        made.append(Case(form, line if isinstance(line, list) else [line], inputs))
    return made


def place(rng, inputs, base_register, size, limit=256):
    """An offset and a base register pointing into the buffer for an access of size bytes."""
    base = rng.choice(["iptr", "sp"])
    inputs[X_NAMES[base_register]] = Address(base, rng.randrange(-8, 8) * 8)
    return rng.randrange(-limit // size, limit // size) * size


def case_line(xlen, form, rng, inputs, k):
    d, s, t = register(rng), register(rng), register(rng)
    top = xlen - 1
    word = form.endswith("w") and form not in ("c.addw", "c.subw") or form in ("addw", "subw")
    if form in ("add", "sub", "sll", "slt", "sltu", "xor", "srl", "sra", "or", "and", "mul", "mulh", "mulhsu",
                "mulhu", "sh1add", "sh2add", "sh3add", "andn", "orn", "xnor", "min", "minu", "max", "maxu", "rol",
                "ror", "bclr", "bset", "binv", "bext", "addw", "subw", "sllw", "srlw", "sraw", "mulw", "add.uw",
                "sh1add.uw", "sh2add.uw", "sh3add.uw", "rolw", "rorw"):
        if t and rng.random() < 0.6:
            inputs[X_NAMES[t]] = rng.choice(SHIFT_EDGES) if rng.random() < 0.7 else value(rng, xlen)
        if s and t and rng.random() < 0.15:
            inputs[X_NAMES[t]] = inputs[X_NAMES[s]]
        return f"{form} {x(d)}, {x(s)}, {x(t)}"
    if form in ("clz", "ctz", "cpop", "sext.b", "sext.h", "zext.h", "orc.b", "rev8", "clzw", "ctzw", "cpopw"):
        if s and rng.random() < 0.3:
            inputs[X_NAMES[s]] = rng.choice([0, 1, 0x80, 0xFF00, 1 << 31, 1 << (xlen - 1), (1 << xlen) - 1])
        if form == "ctzw" and s and inputs[X_NAMES[s]] & 0xFFFFFFFF == 0:
            # qemu-riscv64 7.2 gives 63 for ctzw of a register whose low word alone is
            # zero (the ISA: 32): such operands cannot be shown, zero itself can
            inputs[X_NAMES[s]] = rng.choice([0, inputs[X_NAMES[s]] | 1 << rng.randrange(32)])
        return f"{form} {x(d)}, {x(s)}"
    if form in ("addi", "slti", "sltiu", "xori", "ori", "andi", "addiw"):
        imm = rng.choice(IMMEDIATE_EDGES) if rng.random() < 0.5 else rng.randrange(-2048, 2048)
        return f"{form} {x(d)}, {x(s)}, {imm}"
    if form in ("slli", "srli", "srai", "rori", "bclri", "bseti", "binvi", "bexti", "slliw", "srliw", "sraiw",
                "roriw", "slli.uw"):
        limit = 31 if word else top
        amount = rng.choice([0, 1, limit // 2, limit // 2 + 1, limit - 1, limit, rng.randrange(limit + 1)])
        return f"{form} {x(d)}, {x(s)}, {amount}"
    if form == "lui":
        return f"lui {x(d)}, {rng.choice([0, 1, 0x7FFFF, 0x80000, 0xFFFFF, rng.getrandbits(20)]):#x}"
    if form in ("beq", "bne", "blt", "bge", "bltu", "bgeu"):
        if s and t and rng.random() < 0.3:
            inputs[X_NAMES[t]] = inputs[X_NAMES[s]]
        return f"{form} {x(s)}, {x(t)}, {{taken}}"
    if form == "jal":
        return "jal x0, {taken}"
    if form == "jalr":
        target = register(rng, zero=False)
        inputs[X_NAMES[target]] = Label(rng.choice(["exit", "taken"]))
        return f"jalr x0, 0({x(target)})"
    if form in ("lb", "lh", "lw", "ld", "lbu", "lhu", "lwu"):
        size = {"b": 1, "h": 2, "w": 4, "d": 8}[form[1]]
        base = register(rng, zero=False)
        return f"{form} {x(d)}, {place(rng, inputs, base, size)}({x(base)})"
    if form in ("sb", "sh", "sw", "sd"):
        size = {"b": 1, "h": 2, "w": 4, "d": 8}[form[1]]
        base = register(rng, zero=False)
        while t == base:
            t = register(rng)
        return f"{form} {x(t)}, {place(rng, inputs, base, size)}({x(base)})"
    if form in ("csrrw", "csrrs", "csrrc"):
        source = register(rng, zero=False)
        inputs[X_NAMES[source]] = rng.randrange(256)
        return f"{form} x0, {rng.choice(['fflags', 'frm', 'fcsr'])}, {x(source)}"
    if form in ("csrrwi", "csrrsi", "csrrci"):
        return f"{form} x0, {rng.choice(['fflags', 'frm', 'fcsr'])}, {rng.randrange(1 if form != 'csrrwi' else 0, 32)}"
    fd, fs, ft = rng.randrange(32), rng.randrange(32), rng.randrange(32)
    if form in ("fld", "flw", "fsd", "fsw"):
        base = register(rng, zero=False)
        return f"{form} f{fd}, {place(rng, inputs, base, 8 if form[-1] == 'd' else 4)}({x(base)})"
    if form in ("fmv.x.d", "fmv.x.w", "fclass.d"):
        return f"{form} {x(d)}, f{fs}"
    if form in ("fmv.d.x", "fmv.w.x"):
        return f"{form} f{fd}, {x(s)}"
    if form in ("fsgnj.d", "fsgnjn.d", "fsgnjx.d"):
        return f"{form} f{fd}, f{fs}, f{ft}"
    if form in ("feq.d", "flt.d", "fle.d"):
        if rng.random() < 0.3:
            inputs[F_NAMES[ft]] = inputs[F_NAMES[fs]]
        return f"{form} {x(d)}, f{fs}, f{ft}"
    if form in ("fadd.d", "fsub.d", "fdiv.d"):
        return f"{form} f{fd}, f{fs}, f{ft}{rng.choice(ROUNDINGS)}"
    if form.startswith("c."):
        return [".option rvc", compressed(xlen, form, rng, inputs), ".option norvc"]
    return None


def compressed(xlen, form, rng, inputs):
    d, s = register(rng, short=True), register(rng, short=True)
    full, other = register(rng, zero=False), register(rng, zero=False)
    top = xlen - 1
    if form == "c.addi4spn":
        return f"c.addi4spn {x(d)}, sp, {rng.randrange(1, 256) * 4}"
    if form in ("c.lw", "c.sw", "c.flw", "c.fsw", "c.ld", "c.sd", "c.fld", "c.fsd"):
        size = 4 if form[-1] == "w" else 8
        inputs[X_NAMES[s]] = Address(rng.choice(["iptr", "sp"]), rng.randrange(-8, 8) * 8)
        offset = rng.randrange(32) * size
        operand = f"f{d}" if form.startswith("c.f") else x(d)
        if form in ("c.sw", "c.sd"):
            while d == s:
                d = register(rng, short=True)
            operand = x(d)
        return f"{form} {operand}, {offset}({x(s)})"
    if form in ("c.addi", "c.addiw"):
        return f"{form} {x(full)}, {rng.choice([-32, -1, 1, 31, rng.randrange(1, 32)])}"
    if form == "c.li":
        return f"c.li {x(full)}, {rng.randrange(-32, 32)}"
    if form == "c.addi16sp":
        return f"c.addi16sp sp, {rng.choice([-512, -16, 16, 496, rng.randrange(1, 32) * 16])}"
    if form == "c.lui":
        while full == 2:
            full = register(rng, zero=False)
        return f"c.lui {x(full)}, {rng.choice([1, 0x1F, 0xFFFE0, 0xFFFFF, rng.randrange(1, 32)]):#x}"
    if form in ("c.srli", "c.srai"):
        return f"{form} {x(d)}, {rng.choice([1, top // 2, top // 2 + 1, top, rng.randrange(1, top + 1)])}"
    if form == "c.andi":
        return f"c.andi {x(d)}, {rng.randrange(-32, 32)}"
    if form in ("c.sub", "c.xor", "c.or", "c.and", "c.subw", "c.addw"):
        return f"{form} {x(d)}, {x(s)}"
    if form == "c.j":
        return "c.j {taken}"
    if form in ("c.beqz", "c.bnez"):
        if rng.random() < 0.4:
            inputs[X_NAMES[s]] = 0
        return f"{form} {x(s)}, {{taken}}"
    if form == "c.slli":
        return f"c.slli {x(full)}, {rng.choice([1, top // 2, top, rng.randrange(1, top + 1)])}"
    if form in ("c.lwsp", "c.flwsp", "c.ldsp", "c.fldsp"):
        size = 4 if form in ("c.lwsp", "c.flwsp") else 8
        operand = f"f{rng.randrange(32)}" if form.startswith("c.f") else x(full)
        return f"{form} {operand}, {rng.randrange(64) * size}(sp)"
    if form in ("c.swsp", "c.fswsp", "c.sdsp", "c.fsdsp"):
        size = 4 if form in ("c.swsp", "c.fswsp") else 8
        operand = f"f{rng.randrange(32)}" if form.startswith("c.f") else x(full)
        return f"{form} {operand}, {rng.randrange(64) * size}(sp)"
    if form == "c.jr":
        inputs[X_NAMES[full]] = Label(rng.choice(["exit", "taken"]))
        return f"c.jr {x(full)}"
    if form in ("c.mv", "c.add"):
        return f"{form} {x(full)}, {x(other)}"
    raise ValueError(form)


def cases(form, rng, count):
    return cases_for(XLEN, form, rng, count)


def enter(isa, state, inputs):
    d, w = state.d, isa.xlen
    for n in range(1, 31):
        v = inputs[X_NAMES[n]]
        state.registers[X_NAMES[n]] = v if isinstance(v, Address) else d.bv(v.v if isinstance(v, Bits) else v, w)
    state.registers["t6"] = d.bv(0, w)
    flen = 64 if w == 64 else 32
    for n in range(32):
        state.registers[F_NAMES[n]] = d.bv(inputs[F_NAMES[n]], flen)


def observe(isa, state, real, inputs):
    def number(v):
        return real(v) if isinstance(v, Address) else v.v

    slots = {X_NAMES[n]: number(state.registers[X_NAMES[n]]) for n in range(1, 31)}
    for n in range(32):
        slots[F_NAMES[n]] = state.registers[F_NAMES[n]].v
    if not any(e.kind == "control" for e in state.events):  # a write of a CSR is no effect the model has
        fflags = 0
        for e in state.events:
            if e.kind == "fp":
                for flag, position in FP_FLAGS.items():
                    fflags |= bool(e.flags[flag]) << position
        slots["fcsr"] = inputs["fcsr"] & 0xE0 | fflags
    return slots


def form_of(isa, instruction):
    return instruction.form
