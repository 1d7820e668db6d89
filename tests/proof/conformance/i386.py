# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the i386 model (prover/isa/i386.py): the forms
it shares with x86-64 (x86.py's cases) and its own, the x87's and the call
that makes a code address, run natively by the harness i386.S (see
check_conformance.py).

The x87 holds its registers as 80-bit values, which the harness reads whole
(fnsave): the model's binary64 pattern of each register must be exactly
that value. The model gives an x87 subtraction or division only the result
that every precision control gives (a NaN, an infinity, a zero, or a
normal number of at most 24 significant bits), and refuses the rest; so its
cases take operands whose exact result is such, under a precision control
and a rounding mode chosen at random, besides NaNs, infinities and zeros.
The register forms are written as their bytes: GNU as and Intel name the
reversed ones the other way round. The model refuses EVEX in 32-bit code
(capstone 4 cannot decode all of it there), and no case has it."""

import struct

from check_conformance import Label, double, value

import x86
from prover.machine import Address

MODEL = "i386"
HARNESS = "i386.S"
GPRS = ["eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "esp"]
SLOTS = (GPRS + [f"xmm{n}_{half}" for n in range(8) for half in ("lo", "hi")] +
         ["eflags", "cf", "pf", "zf", "sf", "of", "mxcsr", "x87_cw", "x87_sw", "x87_depth"] +
         [f"st{n}_lo" for n in range(8)] + [f"st{n}_hi" for n in range(8)] + ["return", "exit"])
FLAGS = ["-fno-pie", "-no-pie"]  # the harness addresses its slots absolutely
BYTE_ADDRESSED = True
NAMES = {"eax": "ax al", "ebx": "bx bl", "ecx": "cx cl", "edx": "dx dl", "esi": "si", "edi": "di", "ebp": "bp"}
MACHINE = x86.Machine(32, {full: dict(zip((32, 16, 8), [full] + names.split())) for full, names in NAMES.items()},
                      "esp", 8, evex=False)
# The x87's arithmetic forms, as bytes: (first byte, ModRM base) of st(0) op st(i) into st(0), st(i) op
# st(0) into st(i), and that popping; the memory form's mnemonic; whether the other operand is the first.
X87_ARITHMETIC = {
    "fsub": ((0xD8, 0xE0), (0xDC, 0xE8), "fsubl", False), "fsubr": ((0xD8, 0xE8), (0xDC, 0xE0), "fsubrl", True),
    "fdiv": ((0xD8, 0xF0), (0xDC, 0xF8), "fdivl", False), "fdivr": ((0xD8, 0xF8), (0xDC, 0xF0), "fdivrl", True),
    "fsubp": (None, (0xDE, 0xE8), None, False), "fsubrp": (None, (0xDE, 0xE0), None, True),
    "fdivp": (None, (0xDE, 0xF8), None, False), "fdivrp": (None, (0xDE, 0xF0), None, True),
}
EXCEPTIONS = 0x7D  # the x87 status word's exception and stack-fault flags, without denormal-operand's
# Faults put into a copy of the model, each of which a check must catch (check_model_faults.py).
MODEL_FAULTS = [
    ("i386.py", "a, b = (other, mine) if reversed_ else (mine, other)", "a, b = (mine, other)",
     "the reversed x87 forms (fsubr, fdivr and their pops) not reversed", "conformance"),
    ("i386.py", 'state.registers["x87"] = stack[1:] if i.form.endswith("p") else stack',
     'state.registers["x87"] = stack', "fsubp and fdivp do not pop", "conformance"),
    ("i386.py", 'value = d.ite(rule.signaling(d, p), rule.quieted(d, p), p)', 'value = p',
     "fld keeps a signaling NaN signaling", "conformance"),
    ("x86.py", "return d.zext(d.extract(7, 0, count), width - 8) & d.bv(63 if width == 64 else 31, width)",
     "return d.zext(d.extract(7, 0, count), width - 8)", "shifts take all of their count, not its low 5 bits",
     "conformance"),
    ("x86.py", 'carry = d.ite(state.flags["cf"], d.bv(1, 1), d.bv(0, 1))', "carry = d.bv(0, 1)",
     "adc and sbb ignore the carry in", "conformance"),
    ("i386.py", 'self.push(state, i, state.d.bv(0x3FF0000000000000, 64))',
     'self.push(state, i, state.d.bv(0x3FF8000000000000, 64))', "fld1 loads 1.5", "conformance"),
    ("i386.py", "state.store(self.address_of(state, i, self.memory_operand(state, i, 8)), stack[0], 8, False, i)",
     "state.store(self.address_of(state, i, self.memory_operand(state, i, 8)), stack[0], 8, True, i)",
     "fst and fstp store the double's bytes in the wrong order", "conformance"),
    ("x86.py", "        following = Address(\"code\", i.address + i.size)\n",
     "        following = Address(\"code\", i.address + i.size + 1)\n", "a call pushes the wrong return address",
     "conformance"),
    # every i386 build returns its result through fld of a double
    ("i386.py", "return self.loaded(state, i, self.data(state, i, self.memory_operand(state, i, 8), 8))",
     "return self.loaded(state, i, self.data(state, i, self.memory_operand(state, i, 8), 8) ^ state.d.bv(1, 64))",
     "fld of a double flips its lowest bit", "cross-validation"),
]


def bits_of(v):
    return struct.unpack("<Q", struct.pack("<d", v))[0]


def small(rng, spread=20):
    """A double of at most 10 significant bits, its exponent near 1."""
    return rng.choice([1, -1]) * rng.randrange(1, 1024) * 2.0 ** rng.randrange(-spread, spread)


SPECIAL = (0, 1 << 63, 0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000, 0xFFF8000000000001,
           0x7FFC000000000123, 0x7FF8000000000001)


def exact_pair(rng, division):
    """(a, b) whose a - b or a / b is exact in 24 bits: a zero, an infinity
    or a NaN beside any operand, or two of few significant bits."""
    if rng.random() < 0.3:
        pair = [rng.choice(SPECIAL), rng.choice(SPECIAL + (bits_of(small(rng)),))]
        rng.shuffle(pair)
        return tuple(pair)
    if division:
        b, q = small(rng), small(rng, 8)
        return bits_of(q * b), bits_of(b)
    a = small(rng)
    b = a * rng.randrange(1, 256) * 2.0 ** rng.randrange(-4, 4) * rng.choice([1, -1])
    return (bits_of(a), bits_of(b)) if rng.random() < 0.5 else (bits_of(b), bits_of(a))


def quad(v):
    return [".pushsection .rodata", ".balign 8", f"1: .quad {v:#x}", ".popsection"]


def x87_depth(mk, at_least, at_most=8):
    depth = mk.rng.randint(at_least, at_most)
    mk.inputs["x87_depth"] = depth
    return depth


def own(mk, k):
    rng, form, inputs = mk.rng, mk.form, mk.inputs
    if form == "call":
        full, name = mk.register(32)
        how = rng.choice(["next", "thunk", "got"])
        if how == "next":
            return mk.case("call 1f", f"1: pop {name}")
        if how == "thunk":
            return mk.case("call 2f", "jmp 3f", f"2: movl (%esp), {name}", "ret", "3:")
        # the GOT's address from the next instruction's, and a constant through it
        return mk.case("call 1f", "1: pop %ebx", "addl $_GLOBAL_OFFSET_TABLE_+(.-1b), %ebx",
                       ".pushsection .rodata", ".balign 8", f"2: .quad {double(rng):#x}", ".popsection",
                       f"movl 2b@GOTOFF(%ebx), {mk.register(32, avoid=('ebx',))[1]}")
    if form in ("fld_m64", "fld_m32"):
        x87_depth(mk, 0, 7)
        if form == "fld_m32":
            single = rng.choice([0, 0x80000000, 0x3F800000, 0x7F800000, 0xFF800000, 0x7FC00000, 0x7F800001,
                                 0x7FA00123, 0xFFC00001, rng.getrandbits(1) << 31 | rng.randrange(1, 255) << 23 |
                                 rng.getrandbits(23)])
            return mk.case(".pushsection .rodata", ".balign 4", f"1: .long {single:#x}", ".popsection", "flds 1b")
        if rng.random() < 0.5:
            return mk.case(*quad(rng.choice(SPECIAL + (0x7FF0000000000001, 0xFFF4000000000000, double(rng)))),
                           "fldl 1b")
        return mk.case(f"fldl {mk.memory(8)}")
    if form in ("fld_st", "fxch", "fstp_st"):
        n = rng.randrange(8 if form != "fld_st" else 7)
        x87_depth(mk, n + 1, 8 if form != "fld_st" else 7)
        return mk.case({"fld_st": f"fld %st({n})", "fxch": f"fxch %st({n})", "fstp_st": f"fstp %st({n})"}[form])
    if form in ("fldz", "fld1"):
        x87_depth(mk, 0, 7)
        return mk.case(form)
    if form in ("fst_m64", "fstp_m64", "ffreep", "fchs", "fabs"):
        x87_depth(mk, 1)
        if form in ("fst_m64", "fstp_m64"):
            return mk.case(f"{form[:-4]}l {mk.memory(8)}")
        return mk.case("ffreep %st(0)" if form == "ffreep" else form)
    if form in X87_ARITHMETIC:
        to_top, to_other, memory, other_first = X87_ARITHMETIC[form]
        division = "div" in form
        variant = rng.choice([v for v in ("top", "other", "memory") if
                              {"top": to_top, "other": to_other, "memory": memory}[v]])
        n = rng.randrange(1 if variant != "top" else 0, 8)
        depth = x87_depth(mk, n + 1)
        a, b = exact_pair(rng, division)
        for m in range(depth):
            inputs[f"st{m}_lo"] = double(rng)
        if variant == "memory":
            # st(0) op m64, or m64 op st(0) where reversed
            mine, other = (b, a) if other_first else (a, b)
            inputs["st0_lo"] = mine
            return mk.case(*quad(other), f"{memory} 1b")
        if variant == "top":  # st(0) op st(i), or st(i) op st(0), into st(0)
            first, modrm = to_top
            if n == 0:
                a = b = rng.choice((a, b))
            inputs["st0_lo"], inputs[f"st{n}_lo"] = (b, a) if other_first else (a, b)
        else:  # st(i) op st(0), or st(0) op st(i), into st(i)
            first, modrm = to_other
            inputs[f"st{n}_lo"], inputs["st0_lo"] = (b, a) if other_first else (a, b)
        return mk.case(f".byte {first:#x}, {modrm + n:#x}")
    if form in ("fcomi", "fucomi"):
        n = rng.randrange(8)
        x87_depth(mk, n + 1)
        first = rng.choice([0xDB, 0xDF])
        modrm = (0xF0 if form == "fcomi" else 0xE8) + n
        if rng.random() < 0.3:
            inputs[f"st{n}_lo"] = inputs["st0_lo"]
        return mk.case(f".byte {first:#x}, {modrm:#x}")
    if form == "wait":
        return mk.case(rng.choice(["wait", "fwait"]))
    if form == "control":
        return mk.case(rng.choice(["fnclex", f"fldcw {mk.memory(2)}", "fninit"]))
    return None


def prologue(name):
    return [f"    .globl {name}", f"    .type {name}, @function", f"{name}:"]


def jump(label):
    return [f"jmp {label}"]


rounding = x86.rounding


def defaults(rng):
    inputs = {r: value(rng, 32) for r in GPRS if r != "esp"}
    x86.vector_defaults(inputs, rng, 8)
    mode = rng.randrange(4)
    inputs.update(esp=Address("sp", 0), eflags=rng.getrandbits(12) & x86.ARITHMETIC_FLAGS, mxcsr=mode << 13,
                  cf=0, pf=0, zf=0, sf=0, of=0, exit=0, x87_cw=0x7F | rng.choice([0, 2, 3]) << 8 | mode << 10,
                  x87_sw=0, x87_depth=rng.randrange(3), **{"return": Label("exit")})
    for n in range(8):
        inputs[f"st{n}_lo"], inputs[f"st{n}_hi"] = double(rng), 0
    return inputs


def cases(form, rng, count):
    return x86.cases(MACHINE, form, rng, count, defaults, own)


def enter(isa, state, inputs):
    d = state.d
    x86.enter_common(isa, state, inputs, GPRS, "esp")
    rule = isa.x87_nan_rule
    loaded = []
    for n in range(inputs["x87_depth"]):  # as fld loads them: a signaling NaN quieted
        p = d.bv(inputs[f"st{n}_lo"], 64)
        loaded.append(d.ite(rule.signaling(d, p), rule.quieted(d, p), p))
    state.registers["x87"] = tuple(loaded)


def extended(p):
    """The x87's 80-bit image of a binary64 pattern: (significand, sign and exponent)."""
    sign, exponent, fraction = p >> 63, p >> 52 & 0x7FF, p & ((1 << 52) - 1)
    if exponent == 0x7FF:
        return 1 << 63 | fraction << 11, sign << 15 | 0x7FFF
    if exponent == 0:
        if fraction == 0:
            return 0, sign << 15
        top = fraction.bit_length() - 1
        return fraction << (63 - top), sign << 15 | 16383 + top - 1074
    return 1 << 63 | fraction << 11, sign << 15 | exponent - 1023 + 16383


def observe(isa, state, real, inputs):
    slots = {r: x86.number(real, state.registers[r]) for r in GPRS}
    for n in range(8):
        v = state.registers[f"xmm{n}"].v
        slots[f"xmm{n}_lo"], slots[f"xmm{n}_hi"] = v & ((1 << 64) - 1), v >> 64
    x86.observe_flags(state, slots)
    if any(e.kind == "control" for e in state.events):  # a control write is no effect the model has
        return slots
    slots["mxcsr"] = inputs["mxcsr"] & 0x6000 | 0x1F80 | x86.raised(state, False)
    slots["x87_cw"] = inputs["x87_cw"]
    slots["x87_sw"] = x86.raised(state, True)
    stack = state.registers["x87"]
    slots["x87_depth"] = len(stack)
    for n, v in enumerate(stack):
        slots[f"st{n}_lo"], slots[f"st{n}_hi"] = extended(v.v)
    return slots


def form_of(isa, instruction):
    return instruction.form
