# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the Alpha model (prover/isa/alpha.py): for each
form, instructions with registers, literals and displacements chosen at
random and at the edges, run by the harness alpha.S under qemu-alpha (see
check_conformance.py). Every IEEE form is run with each of its qualifiers,
in each dynamic rounding mode, closed by a trapb.

What qemu-alpha cannot show, and the cases therefore leave out (the model
keeps the architecture's rule, which neither this test nor the
cross-validation can check): the default NaN of an invalid operation on
numbers (qemu gives 0x7ff8000000000000, the architecture its canonical
0xfff8000000000000); the choice between two NaN operands (qemu takes x87's
rule, the architecture Fb's)."""

from check_conformance import Case, Label, double, edge_values, value

from prover import binary64
from prover.domain import Bits
from prover.isa.alpha import CALLEE_SAVED, NAMES, OPERATE, UNARY
from prover.machine import Address

MODEL = "alpha"
HARNESS = "alpha.S"
STATIC = False  # qemu-alpha 7.2 runs no static program: it faults in the C library's start
INTEGER = [n for n in range(31) if n != 28]  # $28 is the harness's
SLOTS = [f"r{n}" for n in INTEGER] + [f"f{n}" for n in range(31)] + ["fpcr", "flags", "exit"]
MODES = {0: binary64.TOWARD_ZERO, 1: binary64.DOWNWARD, 2: binary64.NEAREST, 3: binary64.UPWARD}
# The FPCR's trap disables (invalid, division by zero, overflow, underflow, inexact), which Linux sets
TRAPS_DISABLED = (1 << 49) | (1 << 50) | (1 << 51) | (1 << 61) | (1 << 62)
SIZES = {"ldbu": 1, "ldwu": 2, "ldl": 4, "ldq": 8, "ldq_u": 8, "ldt": 8, "stb": 1, "stw": 2, "stl": 4, "stq": 8,
         "stq_u": 8, "stt": 8}
FP_FLAGS = {"invalid": 0, "divide_by_zero": 1, "overflow": 2, "underflow": 3, "inexact": 4}
# Faults put into a copy of the model, each of which a check must catch (check_model_faults.py).
MODEL_FAULTS = [
    ("alpha.py", "count = b & d.bv(63, 64)", "count = b & d.bv(127, 64)",
     "sll, srl and sra take seven bits of the amount, not six", "conformance"),
    ("alpha.py", 'value = long(scaled + b) if form.endswith("l") else scaled + b',
     'value = scaled + b', "addl leaves its sum unextended", "conformance"),
    ("alpha.py", '"blt": d.slt(value, zero)', '"blt": d.sle(value, zero)', "blt taken on zero", "conformance"),
    ("alpha.py", '"lt": d.and_(negative, d.not_(zero))', '"lt": negative',
     "fblt and fcmovlt take -0 as less than zero", "conformance"),
    ("alpha.py", "value = (d.sext if sign else d.zext)(value, 64 - 8 * size)",
     "value = d.sext(value, 64 - 8 * size)", "ldbu and ldwu sign-extend", "conformance"),
    ("alpha.py", "            value = d.extract(8 * size - 1, 0, value)\n        self.store",
     "            value = d.extract(8 * size + 7, 8, d.zext(value, 8))\n        self.store",
     "stb, stw and stl store the bytes one up", "conformance"),
    ("alpha.py", "address = Address(address.base, address.offset & ~7)", "address = address",
     "ldq_u and stq_u take the address unaligned", "conformance"),
    ("alpha.py", '"d": None}', '"d": binary64.NEAREST}', "/d rounds to nearest, not as the FPCR says",
     "conformance"),
    ("alpha.py", 'flags = {**flags, "inexact": d.eq(d.bv(0, 1), d.bv(1, 1))}', 'pass',
     "inexact raised without /i", "conformance"),
    ("alpha.py", 'signaling=i.operation in ("cmptlt", "cmptle")', 'signaling=False',
     "cmptlt and cmptle quiet on a quiet NaN", "conformance"),
    ("alpha.py", "value = d.concat(~sign, d.extract(62, 0, b))", "value = d.concat(sign, d.extract(62, 0, b))",
     "cpysn copies the sign unchanged", "conformance"),
    ("alpha.py", "a & ~byte_mask(d.extract(7, 0, mask) if form.endswith(\"l\") else d.extract(15, 8, mask))",
     "a & ~byte_mask(d.extract(7, 0, mask))", "mskwh and the like clear the low part's bytes", "conformance"),
    ("alpha.py", "self.put(state, i.rc, self.get_float(state, i.ra, i))",
     "self.put(state, i.rc, self.get_float(state, i.ra, i) & d.bv(0xFFFFFFFFFFFFF, 64))",
     "ftoit moves the fraction alone", "conformance"),
    ("alpha.py", "state.store(address, value, size, False, i)", "state.store(address, value, size, size == 8, i)",
     "a quadword stored in the wrong byte order", "conformance"),
    ("alpha.py", "state.store(address, value, size, False, i)", "state.store(address, value, size, size == 8, i)",
     "a quadword stored in the wrong byte order", "cross-validation"),
]


def prologue(name):
    return ["    .set noreorder", "    .set nomacro", "    .set noat", "    .arch ev67",
            f"    .globl {name}", f"    .type {name}, @function", f"{name}:"]


def jump(label):
    return [f"br $31, {label}"]


def rounding(inputs):
    return MODES[inputs["fpcr"] >> 58 & 3]


def defaults(rng):
    inputs = {f"r{n}": value(rng) for n in INTEGER}
    inputs.update({f"f{n}": double(rng) for n in range(31)})
    inputs.update(r30=Address("sp", 0), fpcr=TRAPS_DISABLED | rng.getrandbits(2) << 58, flags=0, exit=0)
    return inputs


def register(rng, zero=True):
    """An integer register's number, but $28 and sp; $31 where zero."""
    return rng.choice([n for n in INTEGER if n != 30] + ([31] if zero else []))


def float_register(rng, zero=True):
    return rng.randrange(32 if zero else 31)


def case(form, rng, line, **inputs):
    made = defaults(rng)
    made.update(inputs)
    return Case(form, line if isinstance(line, list) else [line], made)


def ieee_operands(rng, operation):
    """Two operands for an IEEE operation that qemu-alpha runs as the
    architecture does (see the module's description)."""
    while True:
        a, b = double(rng), double(rng)
        if rng.random() < 0.2:  # the same value, or its negation: zeros and exact differences
            b = a ^ (rng.getrandbits(1) << 63)
        nan_a, nan_b = binary64.is_nan(a), binary64.is_nan(b)
        if nan_a and nan_b:
            continue
        if not (nan_a or nan_b):
            if operation == "subt" and binary64.is_infinite(a) and binary64.is_infinite(b) and \
                    a >> 63 == b >> 63:
                continue
            if operation == "divt" and (binary64.is_zero(a) and binary64.is_zero(b) or
                                        binary64.is_infinite(a) and binary64.is_infinite(b)):
                continue
        return a, b


def shift_amount(rng):
    return rng.choice([0, 1, 7, 8, 31, 32, 33, 63, 64, 65, 127, 255, rng.getrandbits(64)])


def cases(form, rng, count):
    made = []
    operation = form.split("/")[0]
    for k in range(count):
        a, b, c = register(rng), register(rng), register(rng)
        literal = rng.random() < 0.4
        if form == "unop":
            made.append(case(form, rng, "ldq_u $31, 0($30)"))
        elif form == "trapb":
            made.append(case(form, rng, "trapb"))
        elif form in ("lda", "ldah"):
            displacement = rng.choice([0, 1, -1, 0x7FFF, -0x8000, rng.randrange(-0x8000, 0x8000)])
            base = register(rng) if rng.random() < 0.8 else 30
            made.append(case(form, rng, f"{form} ${a}, {displacement}(${base})"))
        elif form in ("ldbu", "ldwu", "ldl", "ldq", "ldq_u", "ldt", "stb", "stw", "stl", "stq", "stq_u", "stt"):
            size = SIZES[form]
            unaligned = form.endswith("_u")
            base_register = register(rng, zero=False) if rng.random() < 0.7 else 30
            while base_register == a:  # a base loaded over: no address left to compare
                base_register = register(rng, zero=False)
            where = "sp" if base_register == 30 else rng.choice(["iptr", "sp"])
            low = 0 if where == "sp" else -256  # nothing below sp, where a signal's frame may go
            displacement = rng.randrange(low, 256) if unaligned else rng.randrange(low // size, 256 // size) * size
            data = f"$f{float_register(rng)}" if form in ("ldt", "stt") else f"${a}"
            inputs = {} if base_register == 30 else {f"r{base_register}": Address(where, 0)}
            made.append(case(form, rng, f"{form} {data}, {displacement}(${base_register})", **inputs))
        elif form in OPERATE.values():
            if form in UNARY:
                line, literal = f"{form} ${b}, ${c}", False
            else:
                if literal:
                    operand = str(rng.choice([0, 1, 7, 8, 31, 32, 63, 0x7F, 0x80, 0xFF, rng.randrange(256)]))
                else:
                    operand = f"${b}"
                line = f"{form} ${a}, {operand}, ${c}"
            inputs = {}
            if form in ("sll", "srl", "sra") and not literal and b != 31:
                inputs[f"r{b}"] = shift_amount(rng)
            if form.startswith("cmov") and a != 31:
                inputs[f"r{a}"] = rng.choice([0, 1, 2, 1 << 63, (1 << 64) - 1, value(rng)])
            if form in ("cmpeq", "cmplt", "cmple", "cmpult", "cmpule") and a != 31 and b != 31 and \
                    rng.random() < 0.3:
                inputs[f"r{a}"] = inputs[f"r{b}"] = value(rng)
            made.append(case(form, rng, line, **inputs))
        elif form in ("br", "beq", "bne", "blt", "ble", "bgt", "bge", "blbc", "blbs"):
            tested = register(rng)
            line = "br $31, {taken}" if form == "br" else f"{form} ${tested}, {{taken}}"
            inputs = {f"r{tested}": rng.choice([0, 1, 2, 1 << 63, (1 << 64) - 1, value(rng)])} if tested != 31 else {}
            made.append(case(form, rng, line, **inputs))
        elif form.startswith("fb") or form.startswith("fcmov"):
            tested = float_register(rng)
            pattern = rng.choice([0, 1 << 63, 1 << 63, 1, (1 << 63) | 1, 0x7FF8000000000000, 0xFFF8000000000000,
                                  0x7FF0000000000000, 0xFFF0000000000000, double(rng)])
            inputs = {f"f{tested}": pattern} if tested != 31 else {}
            if form.startswith("fb"):
                line = f"{form} $f{tested}, {{taken}}"
            else:
                line = f"{form} $f{tested}, $f{float_register(rng)}, $f{float_register(rng)}"
            made.append(case(form, rng, line, **inputs))
        elif form in ("ret", "jmp"):
            target = register(rng, zero=False)
            hint = rng.choice([0, 1, 0x3FFF])
            line = f"ret $31, (${target}), {hint}" if form == "ret" else f"jmp $31, (${target}), 0"
            made.append(case(form, rng, line, **{f"r{target}": Label(rng.choice(["exit", "taken"]))}))
        elif form == "ftoit":
            made.append(case(form, rng, f"ftoit $f{float_register(rng)}, ${c}"))
        elif form == "itoft":
            made.append(case(form, rng, f"itoft ${a}, $f{float_register(rng)}"))
        elif form in ("cpys", "cpysn", "cpyse"):
            made.append(case(form, rng, f"{form} $f{float_register(rng)}, $f{float_register(rng)}, "
                                        f"$f{float_register(rng)}"))
        elif form == "mt_fpcr":
            source = float_register(rng, zero=False)
            made.append(case(form, rng, [f"mt_fpcr $f{source}", "trapb"],
                             **{f"f{source}": TRAPS_DISABLED | rng.getrandbits(2) << 58}))
        elif "/" in form:
            fa, fb, fc = (float_register(rng, zero=False) for _ in range(3))
            while fb == fa:
                fb = float_register(rng, zero=False)
            x, y = ieee_operands(rng, operation)
            made.append(case(form, rng, [f"{form} $f{fa}, $f{fb}, $f{fc}", "trapb"], **{f"f{fa}": x, f"f{fb}": y}))
        else:
            return []
    return made


def enter(isa, state, inputs):
    d = state.d
    for n in range(31):
        v = inputs.get(f"r{n}", 0)
        state.registers[NAMES[n]] = v if isinstance(v, (Address, Bits)) else d.bv(v, 64)
        state.registers[f"f{n}"] = d.bv(inputs[f"f{n}"], 64)
    state.registers["trap shadow"] = None
    state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}


def observe(isa, state, real, inputs):
    def number(v):
        return real(v) if isinstance(v, Address) else v.v

    slots = {f"r{n}": number(state.registers[NAMES[n]]) for n in INTEGER}
    slots.update({f"f{n}": state.registers[f"f{n}"].v for n in range(31)})
    if not any(e.kind == "control" for e in state.events):  # the FPCR written: no effect the model has
        slots["fpcr"] = inputs["fpcr"]
        flags = 0
        for e in state.events:
            if e.kind == "fp":
                for flag, bit in FP_FLAGS.items():
                    flags |= bool(e.flags[flag]) << bit
        slots["flags"] = flags
    return slots


def form_of(isa, instruction):
    return instruction.form
