# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the m68k model (prover/isa/m68k.py): for each
form, instructions with registers, sizes, addressing modes and immediates
chosen at random and at the edges, run by the harness m68k.S (see
check_conformance.py) under qemu-m68k.

The FPU's forms are given operands on which the model gives a result (a
binary64 value that every rounding precision the form allows keeps, or a
NaN): the model makes no claim elsewhere, and refuses such a case. The
rounding mode and precision of each case's FPCR are random, so that what
the model claims is held to every precision. The FPSR is compared in its
condition codes and its accrued exception byte (the harness leaves out the
exception status and quotient bytes, which the model does not keep).

What the emulator may not show is probed on each run (GAPS): qemu-m68k 7.2
keeps no exception flag in the FPSR, of any operation, so there the flags
the model raises are not compared (a flag it does not raise must still be
clear); one that shows flags but no invalid for a signaling NaN leaves out
invalid alone. frestore is privileged: no Linux program runs it."""

from check_conformance import Case, Label, double, value

from prover import binary64
from prover.domain import FLAGS as FP_FLAGS
from prover.domain import Bits, ConcreteDomain
from prover.isa.m68k import (CONDITION_NAMES, DEFAULT_NAN, FP_PREDICATES, image_of,
                             kept_by_every_precision)
from prover.machine import Address

MODEL = "m68k"
HARNESS = "m68k.S"
SLOTS = ([f"d{n}" for n in range(8)] + [f"a{n}" for n in range(7)] + ["sp"] +
         [f"fp{n}_{half}" for n in range(8) for half in ("a", "b")] +
         ["ccr", "fpcr", "fpsr", "m0", "m1", "m2", "pushed", "exit"])
# The 68040's and 68060's fs and fd forms are assembled beside the 68881's.
FLAGS = ("-m68040",)
UNRUN = {"frestore": "privileged: a Linux program cannot run it, and qemu-m68k's user mode refuses it"}
MODES = {0: binary64.NEAREST, 1: binary64.TOWARD_ZERO, 2: binary64.DOWNWARD, 3: binary64.UPWARD}
# The FPSR's accrued exception byte, by the domain's flag names; its condition codes N, Z, I, NaN.
ACCRUED = {"invalid": 0x80, "overflow": 0x40, "underflow": 0x20, "divide_by_zero": 0x10, "inexact": 0x08}
CONDITION_CODES = {"fn": 1 << 27, "fz": 1 << 26, "fi": 1 << 25, "fnan": 1 << 24}
# The condition codes an operation leaves: of a number, a zero, an infinity or a NaN of either sign.
RESULT_CONDITION_CODES = (0, 8, 4, 12, 2, 10, 1, 9)
CCR = {"x": 0x10, "n": 0x08, "z": 0x04, "v": 0x02, "c": 0x01}
SUFFIX = {1: "b", 2: "w", 4: "l"}
MASK64 = (1 << 64) - 1

# Faults put into a copy of the model, each of which a check must catch (check_model_faults.py).
MODEL_FAULTS = [
    ("m68k.py", "extra = d.zext(d.ite(carry_in, d.bv(1, 1), d.bv(0, 1)), width) if carry_in is not None",
     "extra = d.bv(0, width + 1) if carry_in is not None", "addx, subx and negx ignore the X flag in",
     "conformance"),
    ("m68k.py", "count = d.extract(width - 1, 0, self.data(state, f\"d{count_operand.reg}\", i)) & d.bv(63, width)",
     "count = d.extract(width - 1, 0, self.data(state, f\"d{count_operand.reg}\", i)) & d.bv(width - 1, width)",
     "a shift by a register takes the count modulo the width, not modulo 64", "conformance"),
    ("m68k.py", "mask = ~d.lshr(d.bv((1 << width) - 1, width), count + d.bv(1, width))",
     "mask = ~d.lshr(d.bv((1 << width) - 1, width), count)", "asl's overflow looks at one bit too few",
     "conformance"),
    ("m68k.py", "        step = 2 if size == 1 and op.reg == 7 else size\n",
     "        step = size\n", "a byte pushed or popped through a7 moves it by 1, not 2", "conformance"),
    ("m68k.py", "value = d.concat(d.extract(31, 8 * size, old), value)", "value = d.zext(value, 32 - 8 * size)",
     "a byte or word written to a data register clears its upper bits", "conformance"),
    ("m68k.py", "overflow = d.and_(sa != sb if subtraction else sa == sb, sr != sa)",
     "overflow = d.and_(sa == sb, sr != sa)", "a subtraction's overflow computed as an addition's", "conformance"),
    ("m68k.py", "index = d.sext(d.extract(15, 0, index), 16)", "index = index",
     "an index register's word taken whole", "conformance"),
    ("m68k.py", "\"hi\": (\"cz\", lambda d, f: d.and_(d.not_(f[\"c\"]), d.not_(f[\"z\"])))",
     "\"hi\": (\"cz\", lambda d, f: d.not_(f[\"c\"]))", "bhi and shi ignore Z", "conformance"),
    ("m68k.py", "position = d.bv(number.value % width, width)", "position = d.bv(number.value % 32 % 16, width)",
     "a bit number taken modulo 16", "conformance"),
    ("m68k.py", "overflow = d.not_(d.eq(wide, grow(result, 32)))", "overflow = never(d)",
     "mulu.l and muls.l never set V", "conformance"),
    ("m68k.py", "return d.ite(d.eq(magnitude, d.bv(0, 32)), d.bv(0, 64), pattern)",
     "return d.ite(d.eq(magnitude, d.bv(0, 32)), d.bv(1 << 63, 64), pattern)",
     "an integer zero moved into an FPU register as -0", "conformance"),
    ("m68k.py", "    return d.true() if rounding == \"d\" else kept_by_every_precision(d, p)",
     "    return d.true()", "a result of the 68881's own forms taken as rounded to double whatever the FPCR says",
     "conformance"),
    ("m68k.py", "result = d.ite(d.or_(is_nan(d, a), is_nan(d, b)), rule.result(d, a, b), result)", "",
     "an addition's NaN taken from the negated source", "conformance"),
    ("m68k.py", "state.flags.update(fn=relations[\"lt\"], fz=relations[\"eq\"]",
     "state.flags.update(fn=relations[\"gt\"], fz=relations[\"eq\"]", "fcmp's N set for greater", "conformance"),
    ("m68k.py", "d.or_(z, d.and_(n, d.not_(nan))), d.not_(d.or_(nan, z)), d.not_(nan)]",
     "d.or_(z, n), d.not_(d.or_(nan, z)), d.not_(nan)]", "ole, le, ugt and ngt ignore NaN", "conformance"),
    ("m68k.py", "state.store(self.place(state, i, op, size), value, size, True, i)",
     "state.store(self.place(state, i, op, size), value, size, size != 4, i)",
     "a long word stored in the wrong byte order", "conformance"),
    ("m68k.py", "significand = d.concat(d.bv(1, 1), f, d.bv(0, 11))",
     "significand = d.concat(d.bv(1, 1), d.bv(0, 1), d.extract(51, 1, f), d.bv(0, 11))",
     "a double's fraction moved one bit down in its register image", "conformance"),
    ("m68k.py", "carry = d.eq(d.extract(width, width, wide), d.bv(1, 1))",
     "carry = d.eq(d.extract(width, width, wide), d.bv(0, 1))",
     "the carry (borrow) of an addition or subtraction inverted", "conformance"),
    ("m68k.py", "carry = d.eq(d.extract(width, width, wide), d.bv(1, 1))",
     "carry = d.eq(d.extract(width, width, wide), d.bv(0, 1))",
     "the carry (borrow) of an addition or subtraction inverted", "cross-validation"),
]


def prologue(name):
    return [f"    .globl {name}", f"    .type {name}, @function", f"{name}:"]


def jump(label):
    return [f"jmp {label}"]


def rounding(inputs):
    return MODES[inputs["fpcr"] >> 4 & 3]


def image_slots(image):
    """An 80-bit image as the harness's two slots: the 12-byte image in the first 12 bytes."""
    significand = image & MASK64
    return (image >> 64) << 48 | significand >> 32, (significand & 0xFFFFFFFF) << 32


def slots_image(a, b):
    return (a >> 48) << 64 | (a & 0xFFFFFFFF) << 32 | b >> 32


def image(pattern):
    return image_of(ConcreteDomain(binary64.NEAREST), Bits(pattern, 64)).v


def defaults(rng):
    inputs = {f"d{n}": value(rng, 32) for n in range(8)}
    inputs.update({f"a{n}": value(rng, 32) for n in range(7)})
    for n in range(8):
        inputs[f"fp{n}_a"], inputs[f"fp{n}_b"] = image_slots(image(double(rng)))
    inputs.update(sp=Address("sp", 0), ccr=rng.getrandbits(5), fpcr=rng.randrange(3) << 6 | rng.getrandbits(2) << 4,
                  fpsr=rng.choice(RESULT_CONDITION_CODES) << 24, m0=value(rng), m1=value(rng), m2=value(rng),
                  pushed=Label("exit"), exit=0)
    return inputs


def case(form, rng, line, **inputs):
    made = defaults(rng)
    made.update(inputs)
    return Case(form, [line], made)


# Operands: each a function that gives the operand's text and sets the inputs it needs.

def data_register(rng, inputs, size, avoid=()):
    n = rng.choice([k for k in range(8) if f"d{k}" not in avoid])
    return f"%d{n}", f"d{n}"


def address_register(rng, inputs, avoid=()):
    n = rng.choice([k for k in range(7) if f"a{k}" not in avoid])
    return f"%a{n}", f"a{n}"


def immediate(rng, size):
    return signed_value(value(rng, 8 * size), 8 * size)


def signed_value(v, bits):
    return v - (1 << bits) if v >> (bits - 1) & 1 else v


def memory(rng, inputs, size, kind, avoid=()):
    """A memory operand of kind ind, postinc, predec or disp through an
    address register holding a place in the buffer, or through sp."""
    through_sp = rng.random() < 0.25
    if through_sp:
        register, name = "%sp", "a7"
    else:
        register, name = address_register(rng, inputs, avoid)
        inputs[name] = Address(rng.choice(["iptr", "sp"]), rng.randrange(-48, 48))
    if kind == "ind":
        return f"({register})", name
    if kind == "postinc":
        return f"({register})+", name
    if kind == "predec":
        return f"-({register})", name
    return f"({rng.randrange(-64, 64)},{register})", name


def operand(rng, inputs, size, kinds, avoid=()):
    """(text, register it uses or None) of one of kinds: d, a, imm, ind, postinc, predec, disp."""
    kind = rng.choice(kinds)
    if kind == "d":
        return data_register(rng, inputs, size, avoid)
    if kind == "a":
        text, name = address_register(rng, inputs, avoid)
        inputs[name] = value(rng, 32)
        return text, name
    if kind == "imm":
        return f"#{immediate(rng, size)}", None
    return memory(rng, inputs, size, kind, avoid)


ALL = ("d", "a", "imm", "ind", "postinc", "predec", "disp")
DATA = ("d", "imm", "ind", "postinc", "predec", "disp")
ALTERABLE = ("d", "a", "ind", "postinc", "predec", "disp")
DATA_ALTERABLE = ("d", "ind", "postinc", "predec", "disp")
MEMORY_ALTERABLE = ("ind", "postinc", "predec", "disp")


def sizes(rng, address=False):
    return rng.choice([2, 4] if address else [1, 2, 4])


def two_operands(rng, form, mnemonic, size, source_kinds, destination_kinds):
    inputs = {}
    destination, used = operand(rng, inputs, size, destination_kinds)
    if size == 1:
        source_kinds = tuple(k for k in source_kinds if k != "a")
    source, _ = operand(rng, inputs, size, source_kinds, avoid=(used,) if used else ())
    return f"{mnemonic}.{SUFFIX[size]} {source},{destination}", inputs


def register_list(mask, registers):
    """Motorola syntax: the registers of mask joined by /."""
    return "/".join(f"%{registers[n]}" for n in range(len(registers)) if mask >> n & 1)


# FPU operands: values on which the model gives a result.

NICE = (0, 1 << 63, 0x3FF0000000000000, 0xBFF0000000000000, 0x4000000000000000, 0x4008000000000000,
        0x3FE0000000000000, 0x4010000000000000, 0xC024000000000000, 0x4330000000000000, 0x4700000000000000,
        0x3810000000000000, 0x47EFFFFFE0000000, 0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000,
        0xFFF8000000000001, 0x7FF0000000000001, 0x7FF4000000000000, 0xFFF7FFFFE0000000, DEFAULT_NAN,
        0x000FFFFFFFFFFFFF, 0x0000000000000001, 0x7FEFFFFFFFFFFFFF, 0x0010000000000000, 0x3FF8000000000000)


def fp_value(rng, exact=False):
    """A binary64 pattern: a nice one, one of at most 24 significant bits,
    or any; where exact, one that every rounding precision keeps."""
    while True:
        k = rng.random()
        if k < 0.5:
            p = rng.choice(NICE)
        elif k < 0.8:
            exponent = rng.randrange(1023 - 126, 1023 + 128)
            p = rng.getrandbits(1) << 63 | exponent << 52 | rng.getrandbits(23) << 29
        else:
            p = double(rng)
        if not exact or kept(p, None):
            return p


def kept(p, rounding):
    d = ConcreteDomain(binary64.NEAREST)
    return rounding == "d" or bool(kept_by_every_precision(d, Bits(p, 64)))


def operation_known(operation, a, b, rounding):
    """Whether the model gives the result of a op b: a NaN, or exact and kept."""
    def nan(x, y):
        return DEFAULT_NAN, binary64.Flags()
    if operation == "fdiv":
        result, flags = binary64.divide(a, b, binary64.NEAREST, nan)
    elif operation == "fsub":
        result, flags = binary64.subtract(a, b, binary64.NEAREST, nan)
    else:
        result, flags = binary64.subtract(a, b ^ 1 << 63, binary64.NEAREST, nan)
    if binary64.is_nan(a) or binary64.is_nan(b) or binary64.is_nan(result):
        return True
    return not flags.inexact and kept(result, rounding)


def fp_pair(rng, operation, rounding):
    """Operands (a, b) of a op b on which the model gives a result."""
    for _ in range(200):
        a, b = fp_value(rng), fp_value(rng)
        if operation == "fdiv" and rng.random() < 0.4:  # an exact quotient: a multiple of b
            a = multiple(rng, b)
        if operation_known(operation, a, b, rounding):
            return a, b
    return 0, 0x3FF0000000000000


def multiple(rng, b):
    """b times a small power of two or a small integer, as a pattern (b itself where that is not exact)."""
    try:
        v = binary64.value_of(b) * rng.choice([1, 2, 3, 0.5, -4, 5, 0.25])
        import struct
        return struct.unpack(">Q", struct.pack(">d", float(v)))[0]
    except (OverflowError, ValueError, TypeError):
        return b


FORMATS = {"d": 8, "s": 4, "l": 4, "w": 2, "b": 1, "x": 12}


def single_of(p):
    """The binary32 pattern of a binary64 value with at most 24 significant bits in single's normal range."""
    import struct
    if binary64.is_nan(p):
        return (p >> 32 & 0x80000000) | 0x7F800000 | (p >> 29 & 0x7FFFFF)
    return struct.unpack(">I", struct.pack(">f", struct.unpack(">d", p.to_bytes(8, "big"))[0]))[0]


def fp_source(rng, inputs, fmt, pattern, rounding):
    """The text of a source of format fmt that holds pattern (or, for the
    integer formats, an integer), set in the inputs: an immediate, a data
    register or m0 through a memory operand."""
    if fmt == "x":
        inputs["m0"], inputs["m1"] = image_slots(image(pattern))
        return place_of_m0(rng, inputs)
    if fmt in "lwb":
        bits = 8 * FORMATS[fmt]
        limit = 24 if rounding != "d" and fmt == "l" else bits
        number = rng.choice([0, 1, -1, (1 << (min(limit, bits) - 1)) - 1, -(1 << (min(limit, bits) - 1)),
                             rng.randrange(-(1 << (min(limit, bits) - 1)), 1 << (min(limit, bits) - 1))])
        raw = number & ((1 << bits) - 1)
    elif fmt == "s":
        raw = single_of(pattern)
    else:
        raw = pattern
    where = rng.choice(["imm", "memory"] + (["d"] if fmt in "lwbs" else []))
    if where == "imm":
        return f"#{signed_value(raw, 8 * FORMATS[fmt]) if fmt in 'lwb' else hex(raw)}"
    if where == "d":
        n = rng.randrange(8)
        inputs[f"d{n}"] = raw
        return f"%d{n}"
    inputs["m0"] = raw << (64 - 8 * FORMATS[fmt])
    return place_of_m0(rng, inputs)


def place_of_m0(rng, inputs):
    """A memory operand that reads m0 (and on), at the stack pointer's slot: 4 above sp at entry."""
    if rng.random() < 0.5:
        return "(4,%sp)"
    register, name = address_register(rng, inputs)
    inputs[name] = Address("sp", 0)
    return f"({register})"


def fp_mnemonic(rng, base, rounding):
    return {None: base, "s": "fs" + base[1:], "d": "fd" + base[1:]}[rounding]


def set_fp(inputs, n, pattern):
    inputs[f"fp{n}_a"], inputs[f"fp{n}_b"] = image_slots(image(pattern))


def cases(form, rng, count):
    made = []
    for k in range(count):
        inputs = {}
        if form == "nop":
            made.append(case(form, rng, "nop"))
        elif form == "rts":
            made.append(case(form, rng, "rts", pushed=Label(rng.choice(["exit", "taken"]))))
        elif form == "bra":
            made.append(branch_case(rng, form, "bra", rng.choice("swl")))
        elif form == "bcc":  # each condition on every N, Z, V and C
            for condition in CONDITION_NAMES[2:]:
                for flags in range(16) if k == 0 else ():
                    made.append(branch_case(rng, form, f"b{condition}", rng.choice("swl"),
                                            ccr=rng.getrandbits(1) << 4 | flags))
        elif form == "scc":
            for flags in range(16):
                inputs = {}
                text, _ = operand(rng, inputs, 1, DATA_ALTERABLE)
                made.append(case(form, rng, f"s{CONDITION_NAMES[k % 16]} {text}", ccr=rng.getrandbits(1) << 4 | flags,
                                 **inputs))
        elif form == "move":
            size = sizes(rng)
            line, inputs = two_operands(rng, form, "move", size, ALL, DATA_ALTERABLE)
            if size == 4 and line.startswith("move.l #") and ",%d" in line:  # moveq's, the assembler's choice
                line = f"move.l #{rng.choice([128, -129, 0x12345678, -0x80000000])},{line.split(',')[-1]}"
            made.append(case(form, rng, line, **inputs))
        elif form == "movea":
            size = sizes(rng, True)
            source, used = operand(rng, inputs, size, ALL)
            target, _ = address_register(rng, inputs, (used,))
            made.append(case(form, rng, f"movea.{SUFFIX[size]} {source},{target}", **inputs))
        elif form == "moveq":
            made.append(case(form, rng, f"moveq #{rng.randrange(-128, 128)},%d{rng.randrange(8)}"))
        elif form in ("clr", "neg", "negx", "not", "tst"):
            size = sizes(rng)
            kinds = DATA_ALTERABLE + (("a",) if form == "tst" and size != 1 else ())
            text, _ = operand(rng, inputs, size, kinds)
            made.append(case(form, rng, f"{form}.{SUFFIX[size]} {text}", **inputs))
        elif form == "lea":  # of five kinds of address
            made.extend(lea_case(rng, form) for _ in range(4))
        elif form == "exg":
            kind = rng.choice(["dd", "aa", "da"])
            x = rng.randrange(8) if kind[0] == "d" else rng.randrange(7)
            y = rng.randrange(8) if kind[1] == "d" else rng.randrange(7)
            if kind[1] == "a" and rng.random() < 0.5:
                inputs[f"a{y}"] = Address("iptr", rng.randrange(16))
            made.append(case(form, rng, f"exg %{kind[0]}{x},%{kind[1]}{y}", **inputs))
        elif form == "swap":
            made.append(case(form, rng, f"swap %d{rng.randrange(8)}"))
        elif form == "ext":
            made.append(case(form, rng, f"{rng.choice(['ext.w', 'ext.l', 'extb.l'])} %d{rng.randrange(8)}"))
        elif form == "movem":
            made.append(movem_case(rng, form))
        elif form in ("add", "sub", "and", "or"):
            size = sizes(rng)
            if rng.random() < 0.5:  # (an immediate source is addi's and the like)
                kinds = ("d", "a", "ind", "postinc", "predec", "disp") if form in ("add", "sub") else \
                    ("d", "ind", "postinc", "predec", "disp")
                line, inputs = two_operands(rng, form, form, size, kinds, ("d",))
            else:
                line, inputs = two_operands(rng, form, form, size, ("d",), MEMORY_ALTERABLE)
            made.append(case(form, rng, line, **inputs))
        elif form in ("addi", "subi", "andi", "ori", "eori", "cmpi"):
            size = sizes(rng)
            line, inputs = two_operands(rng, form, form, size, ("imm",), DATA_ALTERABLE)
            made.append(case(form, rng, line, **inputs))
        elif form in ("addq", "subq"):
            size = sizes(rng)
            kinds = ALTERABLE if size != 1 else DATA_ALTERABLE
            text, used = operand(rng, inputs, size, kinds)
            if used and used.startswith("a") and text.startswith("%a") and rng.random() < 0.5:
                inputs[used] = Address("sp", rng.randrange(-16, 16))
            made.append(case(form, rng, f"{form}.{SUFFIX[size]} #{rng.randrange(1, 9)},{text}", **inputs))
        elif form in ("adda", "suba"):
            size = sizes(rng, True)
            target, name = address_register(rng, inputs)
            if rng.random() < 0.3:  # an address moved by a constant
                inputs[name] = Address("iptr", rng.randrange(-16, 16))
                source = f"#{immediate(rng, size)}"
            else:
                inputs[name] = value(rng, 32)
                source, _ = operand(rng, inputs, size, ALL, avoid=(name,))
            made.append(case(form, rng, f"{form}.{SUFFIX[size]} {source},{target}", **inputs))
        elif form in ("addx", "subx"):
            size = sizes(rng)
            made.append(case(form, rng, f"{form}.{SUFFIX[size]} %d{rng.randrange(8)},%d{rng.randrange(8)}"))
        elif form == "cmp":
            size = sizes(rng)
            line, inputs = two_operands(rng, form, form, size, ("d", "a", "ind", "postinc", "predec", "disp"), ("d",))
            made.append(case(form, rng, line, **inputs))
        elif form == "cmpa":
            size = sizes(rng, True)
            target, name = address_register(rng, inputs)
            inputs[name] = value(rng, 32)
            source, _ = operand(rng, inputs, size, ALL, avoid=(name,))
            made.append(case(form, rng, f"cmpa.{SUFFIX[size]} {source},{target}", **inputs))
        elif form == "mul":
            size = rng.choice([2, 4])
            source, _ = operand(rng, inputs, size, DATA)
            made.append(case(form, rng, f"mul{rng.choice('su')}.{SUFFIX[size]} {source},%d{rng.randrange(8)}",
                             **inputs))
        elif form == "eor":
            size = sizes(rng)
            line, inputs = two_operands(rng, form, form, size, ("d",), DATA_ALTERABLE)
            made.append(case(form, rng, line, **inputs))
        elif form == "shift":  # eight kinds, three sizes, by an immediate or a register
            made.extend(shift_case(rng, form) for _ in range(8))
        elif form in ("btst", "bset", "bclr", "bchg"):
            made.append(bit_case(rng, form))
        elif form == "bitfield":
            made.append(bitfield_case(rng, form))
        elif form == "fmove_in":  # of six formats
            for _ in range(4):
                made.extend(fp_cases(form, rng, 1, k))
        else:
            made.extend(fp_cases(form, rng, 1, k))
    return [c for c in made if c is not None]


def branch_case(rng, form, mnemonic, size, **inputs):
    """A branch to the snippet's taken exit; a short one through a local
    label, for the assembler cannot reach a global symbol in 8 bits."""
    if size != "s":
        return case(form, rng, f"{mnemonic}.{size} {{taken}}", **inputs)
    made = defaults(rng)
    made.update(inputs)
    return Case(form, [f"{mnemonic}.s 1f", "bra.w 2f", "1: bra.w {taken}", "2:"], made)


def lea_case(rng, form):
    inputs = {}
    target, name = address_register(rng, inputs)
    kind = rng.choice(["ind", "disp", "index", "abs.w", "abs.l"])
    if kind in ("ind", "disp"):
        base, base_name = address_register(rng, inputs)
        inputs[base_name] = Address("iptr", rng.randrange(-16, 16)) if rng.random() < 0.5 else value(rng, 32)
        source = f"({base})" if kind == "ind" else f"({rng.randrange(-32768, 32768)},{base})"
    elif kind == "index":
        base, base_name = address_register(rng, inputs)
        inputs[base_name] = value(rng, 32)
        index_kind = rng.choice("da")
        index = rng.randrange(8) if index_kind == "d" else rng.choice([k for k in range(7) if f"a{k}" != base_name])
        if index_kind == "a":
            inputs[f"a{index}"] = value(rng, 32)
        scale = rng.choice([1, 2, 4, 8])
        source = f"({rng.randrange(-128, 128)},{base},%{index_kind}{index}.{rng.choice('wl')}*{scale})"
    elif kind == "abs.w":
        source = f"({rng.randrange(-32768, 32768)}).w"
    else:
        source = f"({rng.getrandbits(32)}).l"
    return case(form, rng, f"lea {source},{target}", **inputs)


def movem_case(rng, form):
    inputs = {}
    base, name = address_register(rng, inputs)
    mask = rng.getrandbits(15) or 1  # d0 to d7, a0 to a6
    mask &= ~(1 << (8 + int(name[1])))  # not the base register itself
    mask = mask or 1
    for n in range(7):
        if mask >> (8 + n) & 1 and rng.random() < 0.3:
            inputs[f"a{n}"] = Address("iptr", rng.randrange(8))
    names = [f"d{n}" for n in range(8)] + [f"a{n}" for n in range(7)]
    listed = register_list(mask, names)
    kind = rng.choice(["store_predec", "store", "load_postinc", "load"])
    inputs[name] = Address(rng.choice(["iptr", "sp"]), rng.randrange(-16, 64) & ~1)
    if kind == "store_predec":
        line = f"movem.l {listed},-({base})"
    elif kind == "load_postinc":
        line = f"movem.l ({base})+,{listed}"
    else:
        place = rng.choice([f"({base})", f"({rng.randrange(-32, 32)},{base})"])
        line = f"movem.l {listed},{place}" if kind == "store" else f"movem.l {place},{listed}"
    return case(form, rng, line, **inputs)


SHIFT_COUNTS = (0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 62, 63, 64, 65, 127, 128, 0xFFFFFFFF)


def shift_case(rng, form):
    kind = rng.choice(["asl", "asr", "lsl", "lsr", "rol", "ror", "roxl", "roxr"])
    size = sizes(rng)
    target = rng.randrange(8)
    top = 1 << (8 * size - 1)
    inputs = {f"d{target}": rng.choice([value(rng, 32), top >> 1, top | top >> 1, top - 1, top >> 2,
                                        rng.getrandbits(32)]) | rng.getrandbits(32) & ~((top << 1) - 1)}
    if rng.random() < 0.4:
        count = f"#{rng.choice([1, 2, 3, 8, rng.randrange(1, 9)])}"
    else:
        n = rng.choice([k for k in range(8) if k != target])
        inputs[f"d{n}"] = rng.choice(SHIFT_COUNTS + (rng.getrandbits(32),))
        count = f"%d{n}"
    return case(form, rng, f"{kind}.{SUFFIX[size]} {count},%d{target}", **inputs)


def bit_case(rng, form):
    inputs = {}
    if rng.random() < 0.5:
        place, used = data_register(rng, inputs, 4)
    else:
        place, used = memory(rng, inputs, 1, rng.choice(["ind", "postinc", "predec", "disp"]))
    if rng.random() < 0.5:
        number = f"#{rng.choice([0, 7, 8, 15, 16, 31, 32, 63, 255, rng.randrange(256)])}"
    else:
        n = rng.choice([k for k in range(8) if f"d{k}" != used])
        inputs[f"d{n}"] = rng.choice([0, 7, 8, 31, 32, 33, 255, rng.getrandbits(32)])
        number = f"%d{n}"
    return case(form, rng, f"{form} {number},{place}", **inputs)


def bitfield_case(rng, form):
    inputs = {}
    kind = rng.choice(["bfextu", "bfexts", "bfffo", "bfins"])
    register = rng.randrange(8)
    other = rng.randrange(8)
    used = {register, other}
    if rng.random() < 0.5 or kind == "bfffo":  # (the model reads bfffo by an immediate offset alone)
        offset = f"#{rng.randrange(32)}"
    else:
        n = rng.choice([k for k in range(8) if k not in used])
        used.add(n)
        inputs[f"d{n}"] = rng.choice([0, 1, 31, 32, 33, 0xFFFFFFFF, rng.getrandbits(32)])
        offset = f"%d{n}"
    if rng.random() < 0.5:
        width = f"#{rng.randrange(32)}"
    else:
        n = rng.choice([k for k in range(8) if k not in used])
        inputs[f"d{n}"] = rng.choice([0, 1, 31, 32, 33, rng.getrandbits(32)])
        width = f"%d{n}"
    field = f"%d{register}{{{{{offset}:{width}}}}}"  # braces doubled: the line is a format string
    line = f"bfins %d{other},{field}" if kind == "bfins" else f"{kind} {field},%d{other}"
    return case(form, rng, line, **inputs)


def fp_cases(form, rng, count, k):
    inputs = {"fpcr": rng.randrange(3) << 6 | rng.getrandbits(2) << 4}
    single = inputs["fpcr"] >> 6 == 1
    rounding = rng.choice([None, None, "s", "d"])
    destination = rng.randrange(8)
    if form == "fmove_in":
        fmt = rng.choice("dslwbx")
        pattern = fp_value(rng, exact=rounding != "d" or fmt == "s")
        source = fp_source(rng, inputs, fmt, pattern, rounding)
        if fmt == "x" and binary64.is_nan(pattern):
            inputs["unshown_nan_move"] = destination
        if single and fmt in "dlx":  # more than 24 bits of a source, rounded by the emulator (GAPS)
            inputs["unshown_source_rounding"] = destination
        return [case(form, rng, f"{fp_mnemonic(rng, 'fmove', rounding)}.{fmt} {source},%fp{destination}", **inputs)]
    if form == "fmove_register":
        source = rng.randrange(8)
        pattern = fp_value(rng, exact=rounding != "d")
        set_fp(inputs, source, pattern)
        if binary64.is_nan(pattern):
            inputs["unshown_nan_move"] = destination
        return [case(form, rng, f"{fp_mnemonic(rng, 'fmove', rounding)}.x %fp{source},%fp{destination}", **inputs)]
    if form == "fmove_out":
        fmt = rng.choice("ds")
        pattern = fp_value(rng, exact=fmt == "s")
        if binary64.is_nan(pattern):  # a signaling NaN's store is no value the model gives
            pattern |= binary64.QUIET
            if fmt == "s":
                pattern &= ~((1 << 29) - 1)
        set_fp(inputs, destination, pattern)
        kinds = MEMORY_ALTERABLE if fmt == "d" else DATA_ALTERABLE
        place, _ = operand(rng, inputs, FORMATS[fmt], kinds)
        inputs["unshown_store"] = True
        return [case(form, rng, f"fmove.{fmt} %fp{destination},{place}", **inputs)]
    if form in ("fdiv", "fsub", "fadd") and k % 4 == 3:  # a result the FPCR's single precision rounds
        return [rounded_case(form, rng, inputs, destination)]
    if form in ("fdiv", "fsub", "fadd"):
        a, b = fp_pair(rng, form, rounding)
        set_fp(inputs, destination, a)
        if form == "fadd" and binary64.is_nan(a) and binary64.is_nan(b):
            inputs["unshown_nan_addition"] = destination
        mnemonic = fp_mnemonic(rng, form, rounding)
        if rng.random() < 0.5:
            source = rng.choice([n for n in range(8) if n != destination])
            set_fp(inputs, source, b)
            return [case(form, rng, f"{mnemonic}.x %fp{source},%fp{destination}", **inputs)]
        fmt = "d" if rng.random() < 0.6 else "x"
        if single and not kept(b, None):
            inputs["unshown_source_rounding"] = destination
        return [case(form, rng, f"{mnemonic}.{fmt} {fp_source(rng, inputs, fmt, b, rounding)},%fp{destination}",
                     **inputs)]
    if form == "fcmp":
        a, b = fp_value(rng), fp_value(rng)
        if rng.random() < 0.3:
            b = a
        set_fp(inputs, destination, a)
        if rng.random() < 0.5:
            source = rng.choice([n for n in range(8) if n != destination])
            set_fp(inputs, source, b)
            return [case(form, rng, f"fcmp.x %fp{source},%fp{destination}", **inputs)]
        if single and not kept(b, None):
            inputs["unshown_source_rounding"] = None
        return [case(form, rng, f"fcmp.d {fp_source(rng, inputs, 'd', b, 'd')},%fp{destination}", **inputs)]
    if form == "ftst":
        a = fp_value(rng)
        if rng.random() < 0.5:
            set_fp(inputs, destination, a)
            return [case(form, rng, f"ftst.x %fp{destination}", **inputs)]
        if single and not kept(a, None):
            inputs["unshown_source_rounding"] = None
        return [case(form, rng, f"ftst.d {fp_source(rng, inputs, 'd', a, 'd')}", **inputs)]
    if form == "fbcc":  # each predicate on every condition an operation leaves
        return [case(form, rng, f"fb{predicate}{rng.choice(['', '.l'])} {{taken}}", fpsr=codes << 24)
                for predicate in FP_PREDICATES for codes in RESULT_CONDITION_CODES] if k == 0 else []
    if form == "fscc":
        made = []
        for codes in RESULT_CONDITION_CODES:
            inputs = {}
            place, _ = operand(rng, inputs, 1, DATA_ALTERABLE)
            made.append(case(form, rng, f"fs{FP_PREDICATES[k % 32]} {place}", fpsr=codes << 24, **inputs))
        return made
    if form == "fmovem":
        mask = rng.getrandbits(8) or 1
        listed = "/".join(f"%fp{n}" for n in range(8) if mask >> n & 1)
        base, name = address_register(rng, inputs)
        inputs[name] = Address(rng.choice(["iptr", "sp"]), rng.randrange(-16, 64) & ~1)
        kind = rng.choice(["store_predec", "store", "load_postinc", "load"])
        if kind == "store_predec":
            line = f"fmovem.x {listed},-({base})"
        elif kind == "load_postinc":
            line = f"fmovem.x ({base})+,{listed}"
        else:
            place = rng.choice([f"({base})", f"({rng.randrange(-32, 32)},{base})"])
            line = f"fmovem.x {listed},{place}" if kind == "store" else f"fmovem.x {place},{listed}"
        return [case(form, rng, line, **inputs)]
    if form == "fmove_control":
        register = rng.choice(["%fpcr", "%fpsr", "%fpiar"])
        number = {"%fpcr": rng.randrange(3) << 6 | rng.getrandbits(2) << 4, "%fpsr": rng.getrandbits(4) << 24,
                  "%fpiar": rng.getrandbits(32)}[register]
        n = rng.randrange(8)
        inputs[f"d{n}"] = number
        source = rng.choice([f"%d{n}", f"#{signed_value(number, 32)}"])
        return [case(form, rng, f"fmove.l {source},{register}", **inputs)]
    return []


# Gaps: what the emulator may not show, probed on each run.

def rounded_case(form, rng, inputs, destination):
    """The 68881's own form, single precision, a result of more than 24
    bits: the processor rounds it, and the model must claim nothing."""
    a, b = {"fdiv": (0x3FF0000000000000, 0x4008000000000000), "fsub": (0x3FF0000000000000, 0x3E10000000000000),
            "fadd": (0x3FF0000000000000, 0x3E10000000000000)}[form]
    source = rng.choice([n for n in range(8) if n != destination])
    set_fp(inputs, destination, a)
    set_fp(inputs, source, b)
    inputs.update(fpcr=0x40 | rng.getrandbits(2) << 4, claims_nothing=True)
    return case(form, rng, f"{form}.x %fp{source},%fp{destination}", **inputs)


def probe_exception_flags(rng):
    """1 / 0: divide-by-zero, which the model raises."""
    inputs = {}
    set_fp(inputs, 0, 0x3FF0000000000000)
    set_fp(inputs, 1, 0)
    return case("fdiv", rng, "fdiv.x %fp1,%fp0", **inputs), lambda got: bool(got["fpsr"] & ACCRUED["divide_by_zero"])


def probe_invalid(rng):
    """A signaling NaN moved into a register: invalid, which the model raises."""
    inputs = {"m0": 0x7FF0000000000001}
    return (case("fmove_in", rng, "fmove.d (4,%sp),%fp0", fpcr=0, **inputs),
            lambda got: bool(got["fpsr"] & ACCRUED["invalid"]))


def probe_store_condition_codes(rng):
    """-1 stored by fmove.d, the condition codes clear: the manual leaves them so."""
    inputs = {"unshown_store": True}
    set_fp(inputs, 0, 0xBFF0000000000000)
    return (case("fmove_out", rng, "fmove.d %fp0,(4,%sp)", fpsr=0, **inputs),
            lambda got: not got["fpsr"] & sum(CONDITION_CODES.values()))


def probe_addition_nan(rng):
    """Two quiet NaNs added: the destination's is the result."""
    inputs = {"unshown_nan_addition": 0}
    set_fp(inputs, 0, 0x7FF8000000000001)
    set_fp(inputs, 1, 0x7FF8000000000002)
    want = image_slots(image(0x7FF8000000000001))
    return (case("fadd", rng, "fadd.x %fp1,%fp0", **inputs),
            lambda got: (got["fp0_a"], got["fp0_b"]) == want)


def probe_nan_moves(rng):
    """A signaling NaN moved from a register to another: quieted."""
    inputs = {"unshown_nan_move": 0}
    set_fp(inputs, 1, 0x7FF4000000000000)
    want = image_slots(image(0x7FFC000000000000))
    return (case("fmove_register", rng, "fmove.x %fp1,%fp0", fpcr=0, **inputs),
            lambda got: (got["fp0_a"], got["fp0_b"]) == want)


def probe_source_rounding(rng):
    """1 + 2^-52 compared with itself from memory, the FPCR's precision single: equal, for the source is exact."""
    inputs = {"unshown_source_rounding": None}
    set_fp(inputs, 0, 0x3FF0000000000001)
    return (case("fcmp", rng, "fcmp.d #0x3ff0000000000001,%fp0", fpcr=0x40, **inputs),
            lambda got: got["fpsr"] & sum(CONDITION_CODES.values()) == CONDITION_CODES["fz"])


GAPS = {
    "source-rounding": ("the emulator rounds a source operand from memory to the FPCR's precision before the "
                        "operation (qemu-m68k 7.2), which the manual converts exactly: the results and condition "
                        "codes of such cases under single precision are left out", probe_source_rounding),
    "exception-flags": ("the emulator keeps no exception flag in the FPSR (qemu-m68k 7.2): the flags the model "
                        "raises are left out, those it does not must still be clear", probe_exception_flags),
    "invalid-raised": ("the emulator raises no invalid for a signaling NaN: the invalid the model raises is left "
                       "out", probe_invalid),
    "store-condition-codes": ("the emulator sets the FPSR's condition codes on fmove to memory (qemu-m68k 7.2), "
                              "which the manual leaves as they are: those of fmove_out's cases are left out",
                              probe_store_condition_codes),
    "addition-nan": ("the emulator's fadd of two NaNs gives the source's (qemu-m68k 7.2), the manual the "
                     "destination's: the result of fadd's cases on two NaNs is left out", probe_addition_nan),
    "nan-moves": ("the emulator's fmove, fsmove and fdmove of a NaN from a register or as an extended value "
                  "neither quiet a signaling one nor, rounding to single or double, keep it a NaN (qemu-m68k 7.2): "
                  "the result of those cases is left out", probe_nan_moves),
}


def compared(case, want, gaps):
    """The bits of each slot compared under the gaps found: the flags the
    model raises, and the results and condition codes where the emulator
    departs from the manual, left out."""
    fpsr = MASK64
    if "exception-flags" in gaps:
        fpsr &= ~(want.get("fpsr", 0) & sum(ACCRUED.values()))
    elif "invalid-raised" in gaps:
        fpsr &= ~(want.get("fpsr", 0) & ACCRUED["invalid"])
    masks = {}
    if "store-condition-codes" in gaps and case.inputs.get("unshown_store"):
        fpsr &= ~sum(CONDITION_CODES.values())
    for gap, key in (("addition-nan", "unshown_nan_addition"), ("nan-moves", "unshown_nan_move"),
                     ("source-rounding", "unshown_source_rounding")):
        if gap in gaps and key in case.inputs:
            n = case.inputs[key]
            if n is not None:
                masks[f"fp{n}_a"] = masks[f"fp{n}_b"] = 0
            fpsr &= ~sum(CONDITION_CODES.values())
    masks["fpsr"] = fpsr
    return masks


def enter(isa, state, inputs):
    d = state.d
    for n in range(8):
        state.registers[f"d{n}"] = d.bv(inputs[f"d{n}"], 32)
        state.registers[f"fp{n}"] = d.bv(slots_image(inputs[f"fp{n}_a"], inputs[f"fp{n}_b"]), 80)
    for n in range(7):
        v = inputs[f"a{n}"]
        state.registers[f"a{n}"] = v if isinstance(v, Address) else d.bv(v, 32)
    sp = inputs["sp"]
    state.registers["a7"] = sp.plus(-4)
    for n, slot in enumerate(("m0", "m1", "m2")):
        for b in range(8):
            state.memory[sp.plus(8 * n + b)] = d.bv(inputs[slot] >> (56 - 8 * b) & 0xFF, 8)
    pushed = inputs["pushed"]
    pushed = pushed.v if isinstance(pushed, Bits) else pushed
    for b in range(4):
        state.memory[sp.plus(-4 + b)] = d.bv(pushed >> (24 - 8 * b) & 0xFF, 8)
    state.flags = {name: bool(inputs["ccr"] & bit) for name, bit in CCR.items()}
    state.flags.update({name: bool(inputs["fpsr"] & bit) for name, bit in CONDITION_CODES.items()})


def observe(isa, state, real, inputs):
    def number(v):  # a register's 32 bits: an address moved past the end wraps
        return real(v) & 0xFFFFFFFF if isinstance(v, Address) else v.v

    slots = {f"d{n}": number(state.registers[f"d{n}"]) for n in range(8)}
    slots.update({f"a{n}": number(state.registers[f"a{n}"]) for n in range(7)})
    slots["sp"] = number(state.registers["a7"])
    for n in range(8):
        slots[f"fp{n}_a"], slots[f"fp{n}_b"] = image_slots(state.registers[f"fp{n}"].v)
    f = state.flags
    if all(name in f for name in CCR):
        slots["ccr"] = sum(bit for name, bit in CCR.items() if f[name])
    written = [e for e in state.events if e.kind == "control"]
    if not written:  # a write of a control register is no effect the model has: every path with one fails
        slots["fpcr"] = inputs["fpcr"]
        fpsr = sum(bit for name, bit in CONDITION_CODES.items() if f[name])
        for e in state.events:
            if e.kind == "fp":
                for flag in FP_FLAGS:
                    fpsr |= ACCRUED[flag] if e.flags[flag] else 0
        slots["fpsr"] = fpsr
    return slots


def form_of(isa, instruction):
    return instruction.form
