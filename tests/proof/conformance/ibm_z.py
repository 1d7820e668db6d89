# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the IBM Z model (prover/isa/ibm_z.py): for each
form, instructions with registers, masks and immediates chosen at random
and at the edges, run by the harness ibm_z.S (see check_conformance.py)
under qemu-s390x, which runs every form the model has (z15's among them).
The test-only forms of rnsbg, rosbg and rxsbg, which qemu-s390x 7.2 cannot
run (its code generator fails on many), the model refuses. qemu-s390x loads a
signaling NaN by LOAD AND TEST (ltdbr) as it is and raises nothing, where the
architecture quiets it and raises invalid, as the model does: that case of
ltdbr is left unchecked by emulation, every other is checked."""

from check_conformance import Case, Label, double, value

from prover import binary64
from prover.domain import Bits
from prover.isa.ibm_z import LOADS, OPCODES, STORES, UNSIGNED
from prover.machine import Address

MODEL = "ibm_z"
HARNESS = "ibm_z.S"
# z15's instructions in the snippets: the assembler takes them at that level
FLAGS = ("-Wa,-march=z15",)
DATA = [n for n in range(15) if n != 13]  # r13 is the harness's; r15 the stack pointer
SLOTS = [f"f{n}" for n in range(16)] + [f"r{n}" for n in range(13)] + ["r14", "r15", "cc", "fpc", "exit"]
MODES = {0: binary64.NEAREST, 1: binary64.TOWARD_ZERO, 2: binary64.UPWARD, 3: binary64.DOWNWARD}
# The FPC's flags byte: invalid, divide by zero, overflow, underflow, inexact
FP_FLAGS = {"invalid": 0x800000, "divide_by_zero": 0x400000, "overflow": 0x200000, "underflow": 0x100000,
            "inexact": 0x080000}
FORMATS = {name: fmt for name, fmt in OPCODES.values()}
# Faults put into a copy of the model, each of which a check must catch
# (check_model_faults.py): one or more for each kind of form.
MODEL_FAULTS = [
    ("ibm_z.py", "carry_in = d.ite(d.or_(cc[2], cc[3]), d.bv(1, 1), d.bv(0, 1))", "carry_in = d.bv(0, 1)",
     "alcgr and slbgr ignore the carry in", "conformance"),
    ("ibm_z.py", "overflow = d.and_(d.eq(sign(a), sign(y)), d.not_(d.eq(sign(result), sign(a))))",
     "overflow = self.never(d)", "no signed overflow ever", "conformance"),
    ("ibm_z.py", "return (d.and_(zero, d.not_(carry)), d.and_(d.not_(zero), d.not_(carry)), d.and_(zero, carry),",
     "return (d.and_(zero, carry), d.and_(d.not_(zero), carry), d.and_(zero, d.not_(carry)),",
     "a logical addition's carry inverted in the condition code", "conformance"),
    ("ibm_z.py", '"sll": d.shl, "srl": d.lshr', '"sll": d.shl, "srl": d.ashr', "srl shifts in the sign", "conformance"),
    ("ibm_z.py", "amount = d.bv(f[\"d2\"] & 0x3F, 64)", "amount = d.bv(f[\"d2\"] & 0x1F, 64)",
     "a shift's amount taken modulo 32", "conformance"),
    ("ibm_z.py", "state.store(self.address(state, i), value, size, True, i)",
     "state.store(self.address(state, i), value, size, size != 8, i)", "a store of the wrong bytes", "conformance"),
    ("ibm_z.py", "state.store(self.address(state, i), r[f\"f{f['r1']}\"], 8, True, i)",
     "state.store(self.address(state, i), r[f\"f{f['r1']}\"], 8, False, i)", "std stores its bytes reversed",
     "conformance"),
    ("ibm_z.py", "state.store(self.address(state, i), r[f\"f{f['r1']}\"], 8, True, i)",
     "state.store(self.address(state, i), r[f\"f{f['r1']}\"], 8, False, i)", "std stores its bytes reversed",
     "cross-validation"),
    ("ibm_z.py", "value = (d.sext if extension[0] == \"s\" else d.zext)(value, grow) if grow else value",
     "value = d.zext(value, grow) if grow else value", "a signed load extended with zeros", "conformance"),
    ("ibm_z.py", "kept = d.bv(0, 64) if f[\"i4\"] & 0x80 else self.data(state, f[\"r1\"], i) & ~mask",
     "kept = self.data(state, f[\"r1\"], i) & ~mask", "risbg keeps the other bits with Z", "conformance"),
    ("ibm_z.py", "rotated = d.rotl(self.data(state, f[\"r2\"], i), f[\"i5\"])",
     "rotated = d.rotl(self.data(state, f[\"r2\"], i), 64 - f[\"i5\"] if f[\"i5\"] else 0)",
     "the selected bits rotated right", "conformance"),
    ("ibm_z.py", "mixed = d.and_(d.not_(zeros), d.not_(all_ones))", "mixed = d.not_(zeros)",
     "test under mask never all ones", "conformance"),
    ("ibm_z.py", "state.flags[\"cc\"] = self.nonzero_cc(d, field, width)",
     "state.flags[\"cc\"] = self.nonzero_cc(d, immediate, width)", "an immediate's logical operation sets the "
     "condition code by the immediate", "conformance"),
    ("ibm_z.py", "chosen = [c for bit, c in ((8, d.eq(a, b)), (4, less), (2, greater)) if mask & bit]",
     "chosen = [c for bit, c in ((8, d.eq(a, b)), (2, less), (4, greater)) if mask & bit]",
     "compare and branch takes low for high", "conformance"),
    ("ibm_z.py", "self.put(state, f[\"r1\"], width, d.ite(holds, chosen, other), i)",
     "self.put(state, f[\"r1\"], width, d.ite(holds, other, chosen), i)", "load on condition the other way",
     "conformance"),
    ("ibm_z.py", "\"nc\": a & ~b, \"oc\": a | ~b", "\"nc\": ~a & b, \"oc\": a | ~b", "ncgrk complements the "
     "first operand", "conformance"),
    ("ibm_z.py", "n, k = (n + 1) % 16, k + 1", "n, k = (n + 1) % 16, k + 2", "stmg and lmg skip a doubleword",
     "conformance"),
    ("ibm_z.py", "state.flags[\"cc\"] = (relations[\"eq\"], relations[\"lt\"], relations[\"gt\"], relations[\"unordered\"])",
     "state.flags[\"cc\"] = (relations[\"eq\"], relations[\"gt\"], relations[\"lt\"], relations[\"unordered\"])",
     "a comparison of doubles takes low for high", "conformance"),
    ("ibm_z.py", "result = {\"lc\": value ^ sign, \"lp\": value & ~sign, \"ln\": value | sign}[n[:2]]",
     "result = {\"lc\": value ^ sign, \"lp\": value | sign, \"ln\": value | sign}[n[:2]]",
     "load positive sets the sign", "conformance"),
    ("ibm_z.py", "_, flags = d.fp_compare(value, d.bv(0, 64), self.nan_rule, signaling=False)",
     "_, flags = d.fp_compare(value, d.bv(0, 64), self.nan_rule, signaling=True)",
     "load and test signals on a quiet NaN", "conformance"),
    ("ibm_z.py", "return Address(\"constant\", self.entry + i.target(signed(i.fields[\"i2\"], 32)))",
     "return Address(\"constant\", self.entry + i.target(signed(i.fields[\"i2\"], 32)) + 2)",
     "a relative place two bytes off", "conformance"),
]


def prologue(name):
    return [f"    .globl {name}", f"    .type {name}, @function", f"{name}:"]


def jump(label):
    return [f"jg {label}"]


def rounding(inputs):
    return MODES[inputs["fpc"] & 3]


def defaults(rng):
    inputs = {f"r{n}": value(rng) for n in DATA}
    inputs.update({f"f{n}": double(rng) for n in range(16)})
    inputs.update(r15=Address("sp", 0), cc=rng.randrange(4), fpc=rng.randrange(4), exit=0)
    return inputs


def case(form, rng, lines, **inputs):
    made = defaults(rng)
    made.update(inputs)
    return Case(form, lines if isinstance(lines, list) else [lines], made)


def register(rng, avoid=()):
    return rng.choice([n for n in DATA if n not in avoid])


def base_register(rng, avoid=()):
    """A register that holds an address into the buffer, and its input; r15 the stack pointer itself."""
    if rng.random() < 0.25 and 15 not in avoid:
        return 15, {}
    b = rng.choice([n for n in DATA if n and n not in avoid])
    return b, {f"r{b}": Address(rng.choice(["iptr", "sp"]), rng.randrange(-8, 9) * 8)}


def place(rng, size, signed_displacement, index=True, avoid=()):
    """D(X,B) within the buffer: (text, inputs, registers used)."""
    b, inputs = base_register(rng, avoid)
    d = rng.randrange(0, 32) * size if not signed_displacement else rng.randrange(-32, 32) * size
    if index and rng.random() < 0.3:
        x = rng.choice([n for n in DATA if n and n != b and n not in avoid])
        inputs[f"r{x}"] = rng.randrange(0, 8) * size
        return f"{d}(%r{x},%r{b})", inputs, {b, x}
    return f"{d}(%r{b})", inputs, {b}


def immediate(rng, bits, signed):
    edges = [0, 1, (1 << bits) - 1, 1 << (bits - 1), (1 << (bits - 1)) - 1, rng.getrandbits(bits)]
    v = rng.choice(edges)
    return v - (1 << bits) if signed and v >> (bits - 1) else v


def cases(form, rng, count):
    made = []
    for _ in range(count):
        one = make(form, rng)
        if one is None:
            return []
        made.append(one)
    return made


def make(form, rng):
    fmt = FORMATS[form]
    a, b, c = register(rng), register(rng), register(rng)
    shift_edges = [0, 1, 31, 32, 33, 63, 64, 65, 127, rng.getrandbits(12)]
    if form == "bcr":
        k = rng.choice([14, register(rng, avoid=(0,))])  # bcr 15,%r0 serializes, branching nowhere
        return case(form, rng, f"bcr 15,%r{k}", **{f"r{k}": Label(rng.choice(["exit", "taken"]))})
    if form == "bc":
        return case(form, rng, f"bc 0,{rng.randrange(4096)}(%r{a})")
    if form in ("brc", "brcl"):
        return case(form, rng, f"{form} {rng.randrange(16)},{{taken}}")
    if fmt in ("RIE-b", "RIE-c"):
        mask = rng.randrange(16)
        if fmt == "RIE-b":
            inputs = {f"r{b}": rng.choice([value(rng), 0])} if rng.random() < 0.3 else {}
            return case(form, rng, f"{form} %r{a},%r{b},{mask},{{taken}}", **inputs)
        imm = immediate(rng, 8, not form.startswith("cl"))
        inputs = {f"r{a}": rng.choice([imm & ((1 << 64) - 1), value(rng)])}
        return case(form, rng, f"{form} %r{a},{imm},{mask},{{taken}}", **inputs)
    if form in ("sfpc", "sfasr"):
        return case(form, rng, f"{form} %r{a}", **{f"r{a}": rng.randrange(4)})
    if form in ("srnm", "srnmb"):
        return case(form, rng, f"{form} {rng.randrange(4)}")
    if form == "srnmt":
        return case(form, rng, f"srnmt {rng.randrange(8)}")
    if form == "larl":
        t = register(rng, avoid=(a,))
        return case(form, rng, [".pushsection .rodata", ".balign 8", f"1: .quad {value(rng):#x}", ".popsection",
                                f"larl %r{a},1b", f"lg %r{t},0(%r{a})"] if a else [f"larl %r{a},{{taken}}"])
    if form in ("lgrl", "lgfrl", "lrl", "llgfrl"):
        return case(form, rng, [".pushsection .rodata", ".balign 8", f"1: .quad {value(rng):#x}", ".popsection",
                                f"{form} %r{a},1b"])
    if form == "ltdbr":  # qemu-s390x loads a signaling NaN as it is, raising nothing: no case of one
        source = rng.randrange(16)
        operand = rng.choice([double(rng), 0x7FF8000000000000, 0xFFF8000000000001, 0x7FFFFFFFFFFFFFFF])
        while operand & 0x7FF8000000000000 == 0x7FF0000000000000 and operand & 0xFFFFFFFFFFFFF:
            operand = double(rng)
        return case(form, rng, f"ltdbr %f{rng.randrange(16)},%f{source}", **{f"f{source}": operand})
    if form in ("ldr", "lpdbr", "lndbr", "lcdbr", "kdbr", "cdbr", "sdbr", "ddbr", "lpdfr", "lndfr", "lcdfr"):
        return case(form, rng, f"{form} %f{rng.randrange(16)},%f{rng.randrange(16)}")
    if fmt in ("RR", "RRE") and form not in ("lzdr", "lgdr", "ldgr"):
        inputs = {}
        if rng.random() < 0.3:  # the edges of the sign operations and of the carries
            inputs[f"r{b}"] = rng.choice([1 << 63, 1 << 31, (1 << 64) - (1 << 31), 0, (1 << 64) - 1])
        return case(form, rng, f"{form} %r{a},%r{b}", **inputs)
    if form == "lzdr":
        return case(form, rng, f"lzdr %f{rng.randrange(16)}")
    if form == "lgdr":
        return case(form, rng, f"lgdr %r{a},%f{rng.randrange(16)}")
    if form == "ldgr":
        return case(form, rng, f"ldgr %f{rng.randrange(16)},%r{b}")
    if form == "cpsdr":
        return case(form, rng, f"cpsdr %f{rng.randrange(16)},%f{rng.randrange(16)},%f{rng.randrange(16)}")
    if fmt == "RRF":
        return case(form, rng, f"{form} %r{a},%r{b},%r{c}")
    if fmt == "RRF-c":
        return case(form, rng, f"{form} %r{a},%r{b},{rng.randrange(16)}")
    if fmt == "RRF-s":
        return case(form, rng, f"{form} %r{a},%r{b},%r{c},{rng.randrange(16)}")
    if fmt == "RIE-g":
        return case(form, rng, f"{form} %r{a},{immediate(rng, 16, True)},{rng.randrange(16)}")
    if fmt == "RIE-d":
        return case(form, rng, f"{form} %r{a},%r{b},{immediate(rng, 16, True)}")
    if fmt == "RIE-f":
        i3, i4, i5 = rng.randrange(64), rng.randrange(64), rng.choice([0, 1, 12, 32, 52, 63, rng.randrange(64)])
        if form.startswith("risbg"):
            i4 |= 0x80 if rng.random() < 0.5 else 0
        return case(form, rng, f"{form} %r{a},%r{b},{i3},{i4},{i5}")
    if form in ("sll", "srl", "sra"):
        if rng.random() < 0.5:
            return case(form, rng, f"{form} %r{a},{rng.choice(shift_edges) & 0xFFF}")
        k = register(rng, avoid=(0,))
        return case(form, rng, f"{form} %r{a},{rng.randrange(64)}(%r{k})", **{f"r{k}": rng.choice(shift_edges)})
    if form in ("sllg", "srlg", "srag", "sllk", "srlk", "srak", "rll", "rllg"):
        if rng.random() < 0.5:
            return case(form, rng, f"{form} %r{a},%r{b},{rng.choice(shift_edges) % 4096}")
        k = register(rng, avoid=(0,))
        return case(form, rng, f"{form} %r{a},%r{b},{rng.randrange(-64, 64)}(%r{k})",
                    **{f"r{k}": rng.choice(shift_edges + [value(rng)])})
    if fmt == "RI" or fmt == "RIL":
        bits = 16 if fmt == "RI" else 32
        return case(form, rng, f"{form} %r{a},{immediate(rng, bits, form not in UNSIGNED)}")
    if form in ("la", "lay"):
        if rng.random() < 0.5:  # arithmetic on numbers
            d = rng.randrange(4096) if form == "la" else rng.randrange(-(1 << 19), 1 << 19)
            return case(form, rng, f"{form} %r{a},{d}(%r{b},%r{c})" if b and c else f"{form} %r{a},{d}(%r{c or 1})")
        text, inputs, _ = place(rng, 8, form == "lay")
        return case(form, rng, f"{form} %r{a},{text}", **inputs)
    if form in LOADS or form in STORES or form in ("ld", "ldy", "std", "stdy"):
        size = LOADS[form][0] if form in LOADS else STORES.get(form, 8)
        text, inputs, used = place(rng, size, fmt == "RXY")
        keeps_high_half = form in LOADS and LOADS[form][1] in (None, "s32", "z32")  # of an address: refused
        target = f"%f{rng.randrange(16)}" if form in ("ld", "ldy", "std", "stdy") else \
            f"%r{register(rng, avoid=used if form in STORES or keeps_high_half else ())}"
        return case(form, rng, f"{form} {target},{text}", **inputs)
    if form in ("sdb", "ddb", "cdb", "kdb"):
        text, inputs, _ = place(rng, 8, False)
        return case(form, rng, f"{form} %f{rng.randrange(16)},{text}", **inputs)
    if form in ("stmg", "lmg"):
        first, last = rng.randrange(16), rng.randrange(16)
        b, inputs = base_register(rng)
        inputs[f"r{b}"] = inputs.get(f"r{b}", Address("sp", 0))
        if b == 15:
            inputs.pop("r15")
        covered = {(first + k) % 16 for k in range((last - first) % 16 + 1)}
        if form == "lmg":  # no load over the base, the stack pointer or r13 (the harness's)
            if covered & {b, 13, 15}:
                first = last = rng.choice([n for n in DATA if n != b])
        elif 13 in covered:
            first, last = 14, 15
        return case(form, rng, f"{form} %r{first},%r{last},{rng.randrange(-4, 5) * 8}(%r{b})", **inputs)
    if form in ("mvhhi", "mvhi", "mvghi", "mvi"):
        size = {"mvhhi": 2, "mvhi": 4, "mvghi": 8, "mvi": 1}[form]
        text, inputs, _ = place(rng, size, False, index=False)
        return case(form, rng, f"{form} {text},{immediate(rng, 8 if form == 'mvi' else 16, form != 'mvi')}", **inputs)
    if fmt == "VRR-c":
        return case(form, rng, f"{form} %v{rng.randrange(16)},%v{rng.randrange(16)},%v{rng.randrange(16)}")
    if fmt == "VRR-a":
        return case(form, rng, f"{form} %v{rng.randrange(16)},%v{rng.randrange(16)}")
    return None


def enter(isa, state, inputs):
    d = state.d
    for n in range(16):
        v = inputs.get(f"r{n}", 0)
        state.registers[f"r{n}"] = v if isinstance(v, (Address, Bits)) else d.bv(v, 64)
        state.registers[f"f{n}"] = d.bv(inputs[f"f{n}"], 64)
    state.flags = {"cc": tuple(inputs["cc"] == k for k in range(4))}


def observe(isa, state, real, inputs):
    def number(v):
        if isinstance(v, Address):  # a read-only place is the address itself
            return v.offset if v.base == "constant" else real(v) & ((1 << 64) - 1)
        return v.v

    slots = {f"r{n}": number(state.registers[f"r{n}"]) for n in range(16) if n != 13}
    slots.update({f"f{n}": number(state.registers[f"f{n}"]) for n in range(16)})
    if "cc" in state.flags:  # after arithmetic on an address the model has no condition code
        values = [k for k, c in enumerate(state.flags["cc"]) if c]
        slots["cc"] = values[0] if len(values) == 1 else 0xFF  # none or several: no value the processor has
    if not any(e.kind == "control" for e in state.events):  # a write of the FPC is no effect the model has
        fpc = inputs["fpc"]
        for e in state.events:
            if e.kind == "fp":
                for flag, bit in FP_FLAGS.items():
                    fpc |= bit if e.flags[flag] else 0
        slots["fpc"] = fpc
    return slots


def form_of(isa, instruction):
    return instruction.name
