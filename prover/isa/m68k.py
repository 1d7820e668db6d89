# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Motorola 68k, the 68020, 68030, 68040 and 68060 with their FPU (a 68881
or 68882 beside the 68020 and 68030, the 68040's and 68060's own), under the
Linux m68k ABI: the semantics of the instructions that GCC emits for this
kind of code at any optimisation level for each of them, and nothing else,
decoded from the bytes by a decoder of this module's own (capstone 4 reads
some FPU forms wrongly and prints no operand sizes); check_decoder.py holds
it to binutils' objdump, in objdump's MIT syntax. Each instruction is read
as a form (Instruction.form, the names in M68k.forms), on which step
dispatches.

The ABI: the return address at the entry stack pointer (a7), the double
argument as its 8 bytes above it (4 to 11, most significant first) and iptr
above that (12 to 15). The callee owns its incoming argument area, those 12
bytes, as C lets a function store to its parameters; everything above it is
the caller's frame. d2 to d7, a2 to a6 and fp2 to fp7 are the caller's, and
a7 comes back 4 higher; d0, d1, a0, a1, fp0 and fp1 are scratch. The result
goes back in fp0 alone (GCC's callers store it from there as a double).

The integer condition codes X, N, Z, V and C are kept exactly, as the
M68000 family's manual defines them for each instruction and size (byte,
word, long), shifts and rotations by any count included (a register's count
taken modulo 64), and a branch on one that nothing set is refused. A byte
pushed or popped through a7 moves it by 2. Addresses are kept apart from
data (machine.py): an address register may be copied, moved by a constant
(lea, addq, subq, adda of an immediate) and stored whole; any arithmetic on
it that cannot keep it so is refused, as are memory operands at absolute or
PC-relative addresses, and indexed ones whose base is an address.

The FPU's registers hold extended precision: each is modelled as its
80-bit image (sign, 15-bit exponent, 64-bit significand with an explicit
integer bit), which fmovem moves to and from memory unchanged as 12 bytes
(the 16 bits after the exponent are zero in memory and ignored on loading).
The 68881's own operations (fmove, fadd, fsub, fdiv into a register) round
their result to the precision that the caller's FPCR sets (single, double
or extended), which the proof leaves free; the 68040's and 68060's fs and
fd forms (fsmove, fdmove, fsdiv, fddiv, ...) round to single or double
whatever the FPCR says, which is why GCC emits them there. So a result is
given its value only where every precision that can apply, and every
rounding mode, gives it unrounded: a NaN (which no precision rounds: its
payload is kept whole), or an exact binary64 result that, unless the form
rounds to double, also has at most 24 significant bits within single
precision's normal range (a zero or an infinity always), whether or not a
precision narrows the exponent range too. Each operand is taken as the
binary64 value its register's image is exactly, where it is one. Elsewhere
the register's image is unknown (symbolically a fresh term, which no
obligation about it can pass; concretely the model stops), and so is
whether it raised a flag. A binary64 value leaves a register exactly
(fmove.d to memory, and the caller's store of fp0) where the image is
exactly one; fmove.d stores a quiet NaN with the top 51 bits of its
payload, but modf's result must be a binary64 value exactly, the payload of
a NaN too.

A move of a double, a single or an integer into a register quiets a
signaling NaN and raises invalid (SNAN), and raises nothing else where it
is exact: it is reported as a conversion. The arithmetic rounds in the
domain's rounding mode, the FPCR's (whose writes are control-register
events, as are those of FPSR and FPIAR, and frestore). Of two NaN operands
the destination's is taken (the dividend's, the minuend's), quieted; the
default NaN, of an invalid operation, has an all-ones significand
(0x7fffffffffffffff as a double). An addition is reported as the
operation it is, and so are fcmp and ftst, comparisons (fp_compare, quiet:
invalid for a signaling NaN only); the fbcc and fscc of a signaling
predicate report a comparison too, raising invalid (BSUN) on an unordered
condition. The FPSR's condition codes N, Z, I and NaN are kept as each
operation sets them (from its result; fcmp's N as "less than", its I
clear: N matters to no predicate where Z or NaN is set), and a branch on
them that nothing set is refused. qemu-m68k gives the same NaNs, and quiets
a signaling NaN on fmove.d, but keeps no exception flag in the FPSR: the
cross-validation skips only the invalid comparison, where the runner finds
that gap and the platform declares it; the conformance test probes it."""

from ..domain import leading_zeros
from ..machine import Address, Event, Unsupported
from ..nan_rules import FirstNanQuieted, is_nan
from . import Isa

DEFAULT_NAN = 0x7FFFFFFFFFFFFFFF
DEFAULT_NAN_IMAGE = 0x7FFF << 64 | 0xFFFFFFFFFFFFFFFF
EXTENDED_BIAS = 16383
CALLEE_SAVED = [f"d{n}" for n in range(2, 8)] + [f"a{n}" for n in range(2, 7)] + [f"fp{n}" for n in range(2, 8)]
# The condition field of Bcc, Scc and DBcc, in objdump's spelling; Bcc's 0 and 1 are bra and bsr.
CONDITION_NAMES = ("t", "f", "hi", "ls", "cc", "cs", "ne", "eq", "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le")
CONDITIONS = {
    "t": ("", lambda d, f: d.true()), "f": ("", lambda d, f: d.not_(d.true())),
    "hi": ("cz", lambda d, f: d.and_(d.not_(f["c"]), d.not_(f["z"]))), "ls": ("cz", lambda d, f: d.or_(f["c"], f["z"])),
    "cc": ("c", lambda d, f: d.not_(f["c"])), "cs": ("c", lambda d, f: f["c"]),
    "ne": ("z", lambda d, f: d.not_(f["z"])), "eq": ("z", lambda d, f: f["z"]),
    "vc": ("v", lambda d, f: d.not_(f["v"])), "vs": ("v", lambda d, f: f["v"]),
    "pl": ("n", lambda d, f: d.not_(f["n"])), "mi": ("n", lambda d, f: f["n"]),
    "ge": ("nv", lambda d, f: f["n"] == f["v"]), "lt": ("nv", lambda d, f: f["n"] != f["v"]),
    "gt": ("znv", lambda d, f: d.and_(d.not_(f["z"]), f["n"] == f["v"])),
    "le": ("znv", lambda d, f: d.or_(f["z"], f["n"] != f["v"])),
}
# The FPU's 32 conditional predicates (fbcc, fscc), in objdump's spelling and
# order; those from 16 on signal (BSUN) when NaN is set. Each is a function of
# the FPSR's condition codes N, Z and NaN.
FP_PREDICATES = ("f", "eq", "ogt", "oge", "olt", "ole", "ogl", "or", "un", "ueq", "ugt", "uge", "ult", "ule", "ne", "t",
                 "sf", "seq", "gt", "ge", "lt", "le", "gl", "gle", "ngle", "ngl", "nle", "nlt", "nge", "ngt", "sne",
                 "st")


def fp_predicate(d, code, n, z, nan):
    """The predicate code (0 to 31) of the FPSR's N, Z and NaN, as the manual writes each."""
    false = d.not_(d.true())
    base = [false, z, d.not_(d.or_(nan, z, n)), d.or_(z, d.not_(d.or_(nan, n))), d.and_(n, d.not_(d.or_(nan, z))),
            d.or_(z, d.and_(n, d.not_(nan))), d.not_(d.or_(nan, z)), d.not_(nan)]
    # from 8 on, each is the negation of the one it mirrors: un of or, ueq of ogl, ..., t of f
    return d.not_(base[7 - (code & 7)]) if code & 8 else base[code & 7]


FLOAT_FORMATS = {0: ("l", 4), 1: ("s", 4), 2: ("x", 12), 3: ("p", 12), 4: ("w", 2), 5: ("d", 8), 6: ("b", 1)}
# The arithmetic the FPU forms here have: opmode -> (form, mnemonic, rounding: None for the FPCR's
# precision, "s" or "d" for the 68040's and 68060's own).
FP_OPERATIONS = {0x00: ("fmove_in", "fmove", None), 0x40: ("fmove_in", "fsmove", "s"),
                 0x44: ("fmove_in", "fdmove", "d"),
                 0x20: ("fdiv", "fdiv", None), 0x60: ("fdiv", "fsdiv", "s"), 0x64: ("fdiv", "fddiv", "d"),
                 0x22: ("fadd", "fadd", None), 0x62: ("fadd", "fsadd", "s"), 0x66: ("fadd", "fdadd", "d"),
                 0x28: ("fsub", "fsub", None), 0x68: ("fsub", "fssub", "s"), 0x6C: ("fsub", "fdsub", "d"),
                 0x38: ("fcmp", "fcmp", None), 0x3A: ("ftst", "ftst", None)}
CONTROL_REGISTERS = ("%fpiar", "%fpsr", "%fpcr")  # bits 0, 1, 2 of the list field, as objdump orders them
INTEGER_REGISTERS = [f"%d{n}" for n in range(8)] + [f"%a{n}" for n in range(6)] + ["%fp", "%sp"]
FLOAT_REGISTERS = [f"%fp{n}" for n in range(8)]
SIZES = {0: 1, 1: 2, 2: 4}
SUFFIX = {1: "b", 2: "w", 4: "l"}


def signed(value, bits):
    return value - (1 << bits) if value >> (bits - 1) & 1 else value


def never(d):
    return d.eq(d.bv(0, 1), d.bv(1, 1))


# The decoder.

class Truncated(Exception):
    pass


class Reader:
    """The instruction's words, most significant byte first."""

    def __init__(self, code, at, base=0):
        self.code, self.at, self.base = code, at, base

    def word(self):
        if self.at + 2 > len(self.code):
            raise Truncated
        self.at += 2
        return int.from_bytes(self.code[self.at - 2:self.at], "big")

    def long(self):
        return self.word() << 16 | self.word()

    def data(self, size):
        """An immediate of size bytes as its extension words hold it (a byte in a word's low half)."""
        if size == 1:
            return self.word() & 0xFF
        value = 0
        for _ in range(size // 2):
            value = value << 16 | self.word()
        return value


def float_text(pattern, kind):
    """An FPU immediate as objdump prints it: 0e and the value as C's %g."""
    if kind == "s":
        sign, exponent, fraction, bias, width = pattern >> 31, pattern >> 23 & 0xFF, pattern & 0x7FFFFF, 127, 23
        special = exponent == 0xFF
    else:
        sign, exponent, fraction = pattern >> 63, pattern >> 52 & 0x7FF, pattern & ((1 << 52) - 1)
        bias, width = 1023, 52
        special = exponent == 0x7FF
    if special:
        text = "nan" if fraction else "inf"
    else:
        value = (fraction | (1 << width if exponent else 0)) * 2.0 ** ((exponent or 1) - bias - width)
        text = "%g" % value
    return f"#0e{'-' if sign else ''}{text}"


class Operand:
    """kind: d, a (registers), ind (An), postinc (An)+, predec -(An), disp
    d16(An), index d8(An,Xn.size*scale), absolute (xxx).W or .L (index: where
    the function lies), imm, fp,
    fimm (an FPU immediate: value, its format in fmt), list (integer
    registers, bit n for d0 to d7 and a0 to a7), fplist (bit n for fpn),
    control (bit 0 FPIAR, 1 FPSR, 2 FPCR), field (a bit field's offset and
    width, each a number or a data register), number (printed as it is)."""
    __slots__ = ("kind", "reg", "value", "index", "index_long", "scale", "fmt")

    def __init__(self, kind, reg=None, value=None, index=None, index_long=False, scale=1, fmt=None):
        self.kind, self.reg, self.value = kind, reg, value
        self.index, self.index_long, self.scale, self.fmt = index, index_long, scale, fmt

    def text(self):
        k = self.kind
        base = INTEGER_REGISTERS[8 + self.reg] if self.reg is not None and k not in ("d", "fp") else None
        if k == "d":
            return f"%d{self.reg}"
        if k == "a":
            return base
        if k == "ind":
            return f"{base}@"
        if k == "postinc":
            return f"{base}@+"
        if k == "predec":
            return f"{base}@-"
        if k == "disp":
            return f"{base}@({self.value})"
        if k == "index":  # objdump prints a brief extension word's displacement as a 64-bit hexadecimal number
            scale = {1: "", 2: ":2", 4: ":4", 8: ":8"}[self.scale]
            return (f"{base}@({self.value & 0xFFFFFFFFFFFFFFFF:x},{INTEGER_REGISTERS[self.index]}:"
                    f"{'l' if self.index_long else 'w'}{scale})")
        if k == "absolute":  # as objdump's address, which check_decoder.py reads less the function's own
            return f"{(self.value & 0xFFFFFFFF) - self.index:x}"
        if k == "imm":
            return f"#{self.value}"
        if k == "fimm":
            return float_text(self.value, self.fmt) if self.fmt in ("s", "d") else f"#{self.value}"
        if k == "fp":
            return f"%fp{self.reg}"
        if k in ("list", "fplist"):
            return register_list(self.value, INTEGER_REGISTERS if k == "list" else FLOAT_REGISTERS)
        if k == "control":
            return "/".join(name for n, name in enumerate(CONTROL_REGISTERS) if self.value >> n & 1)
        if k == "field":
            return ",".join(f"%d{v[1]}" if isinstance(v, tuple) else str(v) for v in self.value)
        if k == "number":
            return str(self.value)
        raise AssertionError(k)


def register_list(mask, names):
    """objdump's spelling: runs of consecutive registers as first-last, joined by /."""
    parts, n = [], 0
    while n < len(names):
        if mask >> n & 1:
            first = n
            while n + 1 < len(names) and mask >> (n + 1) & 1:
                n += 1
            parts.append(names[first] + (f"-{names[n]}" if n > first else ""))
        n += 1
    return "/".join(parts)


def reversed_bits(mask, width):
    return sum(1 << (width - 1 - n) for n in range(width) if mask >> n & 1)


# Sets of EA modes, 7 standing for absolute and immediate (which effective_address tells apart).
ALL = {0, 1, 2, 3, 4, 5, 6, 7}
DATA = {0, 2, 3, 4, 5, 6, 7}
MEMORY = {2, 3, 4, 5, 6, 7}
ALTERABLE = {0, 1, 2, 3, 4, 5, 6, "abs"}
DATA_ALTERABLE = {0, 2, 3, 4, 5, 6, "abs"}
MEMORY_ALTERABLE = {2, 3, 4, 5, 6, "abs"}
CONTROL = {2, 5, 6, "abs"}


def effective_address(r, mode, reg, size, allowed):
    """The operand an EA field names, its extension words read, or None
    where the mode is not among allowed or is one the decoder does not know
    (relative to the PC, a full-format index). In allowed, 7 admits every
    mode-7 form, "abs" the absolute ones alone."""
    if mode == 7:
        if reg in (0, 1) and (7 in allowed or "abs" in allowed):
            return Operand("absolute", value=signed(r.word(), 16) if reg == 0 else r.long(), index=r.base)
        if reg != 4 or 7 not in allowed or size not in (1, 2, 4):
            return None
        return Operand("imm", value=signed(r.data(size), 8 * size))
    if mode not in allowed:
        return None
    if mode < 5:
        return Operand(("d", "a", "ind", "postinc", "predec")[mode], reg)
    if mode == 5:
        return Operand("disp", reg, signed(r.word(), 16))
    extension = r.word()
    if extension & 0x100:
        return None
    return Operand("index", reg, signed(extension & 0xFF, 8), index=extension >> 12,
                   index_long=bool(extension & 0x800), scale=1 << (extension >> 9 & 3))


IMMEDIATE = {0x00: "ori", 0x02: "andi", 0x04: "subi", 0x06: "addi", 0x0A: "eori", 0x0C: "cmpi"}
BIT_OPERATIONS = ("btst", "bchg", "bclr", "bset")
SHIFTS = {(0, 1): "asl", (0, 0): "asr", (1, 1): "lsl", (1, 0): "lsr", (2, 1): "roxl", (2, 0): "roxr",
          (3, 1): "rol", (3, 0): "ror"}
BIT_FIELDS = {0xE9C0: "bfextu", 0xEBC0: "bfexts", 0xEDC0: "bfffo", 0xEFC0: "bfins"}


class Instruction:
    """One instruction: form (what step runs), its operands, data_size (of
    the data, in bytes), target (of a branch), condition (of Bcc, Scc: a
    name of CONDITIONS; of fbcc, fscc: a predicate's number), rounding (of
    an FPU operation: None, "s" or "d"), and its text as objdump prints it."""

    def __init__(self, address, code, base=0):
        self.address = address
        self.form, self.operands, self.data_size, self.target, self.condition, self.mnemonic = \
            None, [], 4, None, None, None
        self.rounding = None
        r = Reader(code, address, base)
        try:
            known = self.decode(r)
        except Truncated:
            known = False
        if not known:
            self.form, self.operands = None, []
            r.at = address + 2
        self.size = r.at - address
        self.raw = bytes(code[address:self.address + self.size])
        self.text = f"{self.mnemonic} {','.join(o.text() for o in self.operands)}".strip() if self.form else \
            f".short 0x{int.from_bytes(self.raw, 'big'):04x}"

    # the form's name, as older callers read it
    @property
    def op(self):
        return self.form

    def __str__(self):
        return f"{self.address:#x}: {self.text}"

    def known(self, form, mnemonic, *operands, data_size=4):
        if any(o is None for o in operands):
            return False
        self.form, self.mnemonic, self.operands, self.data_size = form, mnemonic, list(operands), data_size
        return True

    def decode(self, r):
        w = r.word()
        top, mode, reg, n = w >> 12, w >> 3 & 7, w & 7, w >> 9 & 7
        size = SIZES.get(w >> 6 & 3)
        if w == 0x4E75:
            return self.known("rts", "rts")
        if w == 0x4E71:
            return self.known("nop", "nop")
        if top == 0:
            return self.decode_group_0(r, w, mode, reg, n, size)
        if top in (1, 2, 3):  # move.b, move.l, move.w; movea.w and .l
            size = {1: 1, 2: 4, 3: 2}[top]
            source = effective_address(r, mode, reg, size, ALL if size != 1 else DATA)
            destination_mode = w >> 6 & 7
            if destination_mode == 1:
                return size != 1 and self.known("movea", f"movea{SUFFIX[size]}", source, Operand("a", n),
                                                data_size=size)
            return self.known("move", f"move{SUFFIX[size]}", source,
                              effective_address(r, destination_mode, n, size, DATA_ALTERABLE), data_size=size)
        if top == 4:
            return self.decode_group_4(r, w, mode, reg, n, size)
        if top == 5:
            if w >> 6 & 3 == 3:  # Scc (DBcc and TRAPcc are not read here)
                return mode != 1 and self.known("scc", f"s{self.set_condition(w >> 8 & 15)}",
                                                effective_address(r, mode, reg, 1, DATA_ALTERABLE), data_size=1)
            kind = "subq" if w & 0x100 else "addq"
            if mode == 1 and size == 1:
                return False
            return self.known(kind, f"{kind}{SUFFIX[size]}", Operand("imm", value=n or 8),
                              effective_address(r, mode, reg, size, ALTERABLE), data_size=size)
        if top == 6:
            condition = w >> 8 & 15
            if condition == 1:
                return False  # bsr, a call
            displacement, suffix = w & 0xFF, "s"
            if displacement == 0:
                displacement, suffix = signed(r.word(), 16), "w"
            elif displacement == 0xFF:
                displacement, suffix = signed(r.long(), 32), "l"
            else:
                displacement = signed(displacement, 8)
            self.target = self.address + 2 + displacement
            if condition == 0:
                self.form, self.mnemonic = "bra", f"bra{suffix}"
            else:
                self.form, self.mnemonic, self.condition = "bcc", f"b{CONDITION_NAMES[condition]}{suffix}", \
                    CONDITION_NAMES[condition]
            self.operands = [Target(self.target)]
            return True
        if top == 7:
            return not w & 0x100 and self.known("moveq", "moveq", Operand("imm", value=signed(w & 0xFF, 8)),
                                                Operand("d", n))
        if top in (0x8, 0x9, 0xB, 0xC, 0xD):
            return self.decode_two_operand(r, w, top, mode, reg, n)
        if top == 0xE:
            return self.decode_shift(r, w, mode, reg, n)
        if w & 0xFFC0 == 0xF200:
            return self.decode_floating_point(r, w, mode, reg)
        if w & 0xFFC0 in (0xF280, 0xF2C0):  # fbcc.w, fbcc.l
            predicate = w & 0x3F
            if predicate >= 32:
                return False
            displacement = signed(r.word(), 16) if w & 0x40 == 0 else signed(r.long(), 32)
            if predicate == 0 and displacement == 0 and w & 0x40 == 0:
                return self.known("nop", "fnop")
            self.target, self.condition = self.address + 2 + displacement, predicate
            self.form, self.mnemonic = "fbcc", f"fb{FP_PREDICATES[predicate]}{'l' if w & 0x40 else ''}"
            self.operands = [Target(self.target)]
            return True
        if w & 0xFFC0 == 0xF240 and mode not in (1, 7):  # fscc
            predicate = r.word()
            if predicate >= 32:
                return False
            self.condition = predicate
            return self.known("fscc", f"fs{FP_PREDICATES[predicate]}",
                              effective_address(r, mode, reg, 1, DATA_ALTERABLE), data_size=1)
        if w & 0xFFC0 == 0xF340:  # frestore
            return self.known("frestore", "frestore", effective_address(r, mode, reg, 4, {2, 3, 5}))
        return False

    def set_condition(self, condition):
        self.condition = CONDITION_NAMES[condition]
        return self.condition

    def decode_group_0(self, r, w, mode, reg, n, size):
        if w & 0x100 or w >> 8 == 0x08:  # bit operations, by a register or by an immediate
            kind = BIT_OPERATIONS[w >> 6 & 3]
            if mode == 1:
                return False  # movep
            if w & 0x100:
                bit = Operand("d", n)
            else:
                number = r.word()
                if number > 0xFF:
                    return False
                bit = Operand("imm", value=number)
            allowed = (DATA if bit.kind == "d" else DATA - {7} | {"abs"}) if kind == "btst" else DATA_ALTERABLE
            place = effective_address(r, mode, reg, 1, allowed)
            return self.known(kind, kind, bit, place, data_size=4 if mode == 0 else 1)
        kind = IMMEDIATE.get(w >> 8)
        if kind is None or size is None or w & 0x3F == 0x3C:  # to CCR or SR: not read here
            return False
        value = r.data(size)
        return self.known(kind, f"{kind}{SUFFIX[size]}", Operand("imm", value=signed(value, 8 * size)),
                          effective_address(r, mode, reg, size, DATA_ALTERABLE), data_size=size)

    def decode_group_4(self, r, w, mode, reg, n, size):
        if w & 0xFF00 in (0x4000, 0x4200, 0x4400, 0x4600, 0x4A00) and size is not None:
            kind = {0x4000: "negx", 0x4200: "clr", 0x4400: "neg", 0x4600: "not", 0x4A00: "tst"}[w & 0xFF00]
            allowed = (ALL if size != 1 else DATA) if kind == "tst" else DATA_ALTERABLE
            return self.known(kind, f"{kind}{SUFFIX[size]}", effective_address(r, mode, reg, size, allowed),
                              data_size=size)
        if w & 0xFFF8 == 0x4840:
            return self.known("swap", "swap", Operand("d", reg))
        if w & 0xFFF8 in (0x4880, 0x48C0, 0x49C0):
            mnemonic = {0x4880: "extw", 0x48C0: "extl", 0x49C0: "extbl"}[w & 0xFFF8]
            return self.known("ext", mnemonic, Operand("d", reg), data_size=2 if mnemonic == "extw" else 4)
        if w & 0xF1C0 == 0x41C0:
            return self.known("lea", "lea", effective_address(r, mode, reg, 4, CONTROL), Operand("a", n))
        if w & 0xFFC0 in (0x4C00, 0x4C40) and w & 0x40 == 0:  # muls.l, mulu.l: 32 bits of the product
            extension = r.word()
            if extension & 0x83F8 or extension & 0x400:
                return False  # a 64-bit product, or reserved bits
            kind = "muls" if extension & 0x800 else "mulu"
            return self.known("mul", f"{kind}l", effective_address(r, mode, reg, 4, DATA),
                              Operand("d", extension >> 12 & 7))
        if w & 0xFB80 == 0x4880 and mode >= 2 and w & 0x40:  # movem.l
            to_memory = not w & 0x400
            mask = r.word()
            if to_memory:
                place = effective_address(r, mode, reg, 4, CONTROL | {4})
                if mode == 4:  # the list of the predecrement form runs from a7 (bit 0) to d0 (bit 15)
                    mask = reversed_bits(mask, 16)
                return self.known("movem", "moveml", Operand("list", value=mask), place)
            place = effective_address(r, mode, reg, 4, CONTROL | {3})
            return self.known("movem", "moveml", place, Operand("list", value=mask))
        return False

    def decode_two_operand(self, r, w, top, mode, reg, n):
        opmode = w >> 6 & 7
        kind = {0x8: "or", 0x9: "sub", 0xB: "cmp", 0xC: "and", 0xD: "add"}[top]
        if opmode in (3, 7) and top in (0x8, 0xC):  # divu/divs, mulu.w/muls.w
            if top == 0x8:
                return False
            return self.known("mul", f"mul{'s' if opmode == 7 else 'u'}w", effective_address(r, mode, reg, 2, DATA),
                              Operand("d", n), data_size=2)
        if opmode in (3, 7):  # suba, cmpa, adda
            size = 2 if opmode == 3 else 4
            return self.known(f"{kind}a", f"{kind}a{SUFFIX[size]}", effective_address(r, mode, reg, size, ALL),
                              Operand("a", n), data_size=size)
        size = SIZES[opmode & 3]
        if opmode < 3:  # <ea> to Dn
            if kind == "cmp" or kind in ("add", "sub"):
                allowed = ALL if size != 1 else DATA
            else:
                allowed = DATA
            return self.known(kind, f"{kind}{SUFFIX[size]}", effective_address(r, mode, reg, size, allowed),
                              Operand("d", n), data_size=size)
        # Dn to <ea>; among the register forms, addx, subx, exg; cmp's is eor
        if mode in (0, 1) and kind in ("add", "sub"):
            return mode == 0 and self.known(f"{kind}x", f"{kind}x{SUFFIX[size]}", Operand("d", reg), Operand("d", n),
                                            data_size=size)
        if top == 0xC and mode in (0, 1) and opmode in (5, 6):  # exg
            pair = {(5, 0): ("d", "d"), (5, 1): ("a", "a"), (6, 1): ("d", "a")}.get((opmode, mode))
            if pair is None:
                return False
            return self.known("exg", "exg", Operand(pair[0], n), Operand(pair[1], reg))
        if kind == "cmp":
            if mode == 1:
                return False  # cmpm
            return self.known("eor", f"eor{SUFFIX[size]}", Operand("d", n),
                              effective_address(r, mode, reg, size, DATA_ALTERABLE), data_size=size)
        if mode in (0, 1):
            return False  # abcd, sbcd and the like
        return self.known(kind, f"{kind}{SUFFIX[size]}", Operand("d", n),
                          effective_address(r, mode, reg, size, MEMORY_ALTERABLE), data_size=size)

    def decode_shift(self, r, w, mode, reg, n):
        if w & 0xF8C0 == 0xE8C0:  # bit fields
            kind = BIT_FIELDS.get(w & 0xFFC0)
            if kind is None or mode != 0:
                return False  # bftst, bfchg, bfclr, bfset, or a field in memory
            extension = r.word()
            offset = ("d", extension >> 6 & 7) if extension & 0x800 else extension >> 6 & 31
            width = ("d", extension & 7) if extension & 0x20 else extension & 31
            if extension & 0x8000 or (extension & 0x800 and extension & 0x600) or \
                    (extension & 0x20 and extension & 0x18):
                return False
            if kind == "bfffo" and isinstance(offset, tuple):
                return False  # whether its result adds all of the register's offset or the offset modulo 32
            field = Operand("field", value=(offset, width))
            other = Operand("d", extension >> 12 & 7)
            if kind == "bfins":
                return self.known("bitfield", kind, other, Operand("d", reg), field)
            return self.known("bitfield", kind, Operand("d", reg), field, other)
        size = SIZES.get(w >> 6 & 3)
        if size is None:
            return False  # a shift of a word in memory
        kind = SHIFTS[(w >> 3 & 3, w >> 8 & 1)]
        count = Operand("d", n) if w & 0x20 else Operand("imm", value=n or 8)
        return self.known("shift", f"{kind}{SUFFIX[size]}", count, Operand("d", reg), data_size=size)

    def decode_floating_point(self, r, w, mode, reg):
        command = r.word()
        kind, source, fp, opmode = command >> 13, command >> 10 & 7, command >> 7 & 7, command & 0x7F
        if kind in (0, 2):  # FPm to FPn, <ea> to FPn
            known = FP_OPERATIONS.get(opmode)
            if known is None:
                return False
            form, mnemonic, self.rounding = known
            if kind == 0:
                if form == "fmove_in":
                    form = "fmove_register"
                operands = [Operand("fp", source)] + ([] if form == "ftst" else [Operand("fp", fp)])
                return self.known(form, f"{mnemonic}x", *operands, data_size=12)
            suffix, size = FLOAT_FORMATS[source]
            if suffix == "p" or (form == "ftst" and fp):
                return False
            if mode == 7 and reg == 4:  # an immediate of the format
                value = r.data(size)
                if suffix == "x":
                    return False
                place = Operand("fimm", value=signed(value, 8 * size) if suffix in "lwb" else value, fmt=suffix)
            else:
                allowed = DATA if suffix in "lwbs" else MEMORY
                place = effective_address(r, mode, reg, size, allowed - {7} | {"abs"})
            operands = [place] + ([] if form == "ftst" else [Operand("fp", fp)])
            return self.known(form, f"{mnemonic}{suffix}", *operands, data_size=size)
        if kind == 3:  # FPn to <ea>: fmove.d and fmove.s, no k-factor
            if opmode or source not in (1, 5):
                return False
            suffix, size = FLOAT_FORMATS[source]
            allowed = MEMORY_ALTERABLE if source == 5 else DATA_ALTERABLE
            return self.known("fmove_out", f"fmove{suffix}", Operand("fp", fp),
                              effective_address(r, mode, reg, size, allowed), data_size=size)
        if kind == 4:  # <ea> to control registers
            registers = command >> 10 & 7
            if not registers or command & 0x3FF:
                return False
            single = registers in (1, 2, 4)
            allowed = MEMORY_ALTERABLE | ({0, 7} if single else set()) | ({1} if registers == 1 else set())
            source = effective_address(r, mode, reg, 4, allowed)
            return self.known("fmove_control", "fmovel" if single else "fmoveml", source,
                              Operand("control", value=registers), data_size=4 * bin(registers).count("1"))
        if kind in (6, 7):  # fmovem.x of a static list
            to_memory, list_mode, mask = kind == 7, command >> 11 & 3, command & 0xFF
            # the predecrement form (list mode 0) stores only; the others (2) are loads and control stores
            if command & 0x700 or list_mode not in (0, 2) or list_mode == 0 and not to_memory:
                return False
            if list_mode == 2:  # the control and postincrement forms' list runs from fp0 (bit 7) to fp7 (bit 0)
                mask = reversed_bits(mask, 8)
            if to_memory:
                place = effective_address(r, mode, reg, 12, {4} if list_mode == 0 else CONTROL)
                return self.known("fmovem", "fmovemx", Operand("fplist", value=mask), place, data_size=12)
            place = effective_address(r, mode, reg, 12, CONTROL | {3})
            return self.known("fmovem", "fmovemx", place, Operand("fplist", value=mask), data_size=12)
        return False


class Target:
    """A branch's target, printed as objdump prints it less the symbol: an offset in the function."""

    def __init__(self, address):
        self.address = address

    def text(self):
        return f"{self.address:x}"


def decode(code, base=0):
    """The instructions of code, by offset; base: where the function lies in
    its section, which objdump's text of an absolute address is relative to."""
    instructions, at = {}, 0
    while at < len(code):
        i = Instruction(at, code, base)
        instructions[at] = i
        at += i.size
    return instructions


# Extended and binary64 values.

def image_of(d, p):
    """The FPU register image of the binary64 value p, exactly; a
    subnormal's leading one becomes the integer bit. (An infinity's integer
    bit is immaterial; it is clear here, as in qemu-m68k's.)"""
    sign, e, f = d.extract(63, 63, p), d.extract(62, 52, p), d.extract(51, 0, p)
    special, zero_exponent = d.eq(e, d.bv(0x7FF, 11)), d.eq(e, d.bv(0, 11))
    zero_fraction = d.eq(f, d.bv(0, 52))
    significand = d.concat(d.bv(1, 1), f, d.bv(0, 11))
    exponent = d.zext(e, 4) + d.bv(EXTENDED_BIAS - 1023, 15)
    leading, count = d.zext(f, 12), d.bv(0, 15)  # normalised: count is the number of leading zeros
    for step in (32, 16, 8, 4, 2, 1):
        shift = d.eq(d.lshr(leading, d.bv(64 - step, 64)), d.bv(0, 64))
        leading = d.ite(shift, d.shl(leading, d.bv(step, 64)), leading)
        count = d.ite(shift, count + d.bv(step, 15), count)
    subnormal_exponent = d.bv(EXTENDED_BIAS - 1011, 15) - count  # 2^(63 - 1074 - count)
    exponent = d.ite(special, d.bv(0x7FFF, 15), d.ite(zero_exponent, d.ite(zero_fraction, d.bv(0, 15),
                                                                            subnormal_exponent), exponent))
    significand = d.ite(zero_fraction, d.ite(d.or_(special, zero_exponent), d.bv(0, 64), significand),
                        d.ite(zero_exponent, leading, significand))
    return d.concat(sign, exponent, significand)


def double_of(d, x):
    """The binary64 pattern of the image x, and whether x is exactly that
    value: a zero, an infinity (its integer bit aside), a NaN whose payload
    fits, or a normalised value in the range and precision of binary64.
    Denormal and unnormal images are taken as none."""
    sign, exponent, significand = d.extract(79, 79, x), d.extract(78, 64, x), d.extract(63, 0, x)
    normalised = d.eq(d.extract(63, 63, significand), d.bv(1, 1))
    low_clear = d.eq(d.extract(10, 0, significand), d.bv(0, 11))
    fraction = d.extract(62, 11, significand)
    special = d.eq(exponent, d.bv(0x7FFF, 15))
    infinite = d.eq(d.extract(62, 0, significand), d.bv(0, 63))
    zero = d.and_(d.eq(exponent, d.bv(0, 15)), d.eq(significand, d.bv(0, 64)))
    normal = d.and_(d.ule(d.bv(15361, 15), exponent), d.ule(exponent, d.bv(17406, 15)))  # biased 1 to 2046
    subnormal = d.and_(d.ule(d.bv(15309, 15), exponent), d.ule(exponent, d.bv(15360, 15)))
    shift = d.zext(d.bv(EXTENDED_BIAS - 1011, 15) - exponent, 49)  # 12 to 63 places to the subnormal's fraction
    subnormal_exact = d.eq(d.shl(significand, d.bv(64, 64) - shift), d.bv(0, 64))
    pattern = d.ite(special, d.concat(sign, d.bv(0x7FF, 11), d.ite(infinite, d.bv(0, 52), fraction)),
                    d.ite(zero, d.concat(sign, d.bv(0, 63)),
                          d.ite(normal, d.concat(sign, d.extract(10, 0, exponent - d.bv(15360, 15)), fraction),
                                d.concat(sign, d.bv(0, 11), d.extract(51, 0, d.lshr(significand, shift))))))
    exact = d.or_(d.and_(special, d.or_(infinite, low_clear)), zero, d.and_(normalised, normal, low_clear),
                  d.and_(normalised, subnormal, subnormal_exact))
    return pattern, exact


def double_of_single(d, s):
    """The binary64 pattern of the binary32 pattern s, exactly (a NaN's payload in the top bits)."""
    sign, e, f = d.extract(31, 31, s), d.extract(30, 23, s), d.extract(22, 0, s)
    special, zero_exponent = d.eq(e, d.bv(0xFF, 8)), d.eq(e, d.bv(0, 8))
    fraction = d.concat(f, d.bv(0, 29))
    # a subnormal single is a normal double: its leading one moved out of the fraction
    count = leading_zeros(d, d.concat(f, d.bv(0, 9)))  # of the 23 bits, as 32
    normalised = d.shl(fraction, d.zext(count, 20) + d.bv(1, 52))
    exponent = d.ite(special, d.bv(0x7FF, 11), d.ite(zero_exponent, d.bv(1023 - 127, 11) - d.extract(10, 0, count),
                                                      d.zext(e, 3) + d.bv(1023 - 127, 11)))
    zero = d.and_(zero_exponent, d.eq(f, d.bv(0, 23)))
    return d.ite(zero, d.concat(sign, d.bv(0, 63)),
                 d.concat(sign, exponent, d.ite(zero_exponent, normalised, fraction)))


def double_of_integer(d, v, bits):
    """The binary64 pattern of the signed integer v of bits bits, exactly."""
    wide = d.sext(v, 32 - bits) if bits < 32 else v
    negative = d.eq(d.extract(31, 31, wide), d.bv(1, 1))
    magnitude = d.ite(negative, d.bv(0, 32) - wide, wide)
    count = leading_zeros(d, magnitude)
    significand = d.shl(magnitude, count + d.bv(1, 32))  # the leading one shifted out
    exponent = d.bv(1023 + 31, 11) - d.extract(10, 0, count)
    pattern = d.concat(d.extract(31, 31, wide), exponent, significand, d.bv(0, 20))
    return d.ite(d.eq(magnitude, d.bv(0, 32)), d.bv(0, 64), pattern)


def kept_by_every_precision(d, p):
    """Whether the binary64 value p is unrounded in single, double and
    extended precision: a zero, an infinity, a NaN, or a number of at most
    24 significant bits from 2^-126 to below 2^128, single's normal range."""
    e = d.extract(62, 52, p)
    return d.or_(d.eq(e, d.bv(0x7FF, 11)), d.eq(d.extract(62, 0, p), d.bv(0, 63)),
                 d.and_(d.ule(d.bv(1023 - 126, 11), e), d.ule(e, d.bv(1023 + 127, 11)),
                        d.eq(d.extract(28, 0, p), d.bv(0, 29))))


def kept_by_the_rounding(d, p, rounding):
    """Whether every precision the form's rounding allows leaves the binary64 value p as it is."""
    return d.true() if rounding == "d" else kept_by_every_precision(d, p)


def unknown(d, name, width, why):
    if d.symbolic:
        return d.fresh(name, width)
    raise Unsupported(why)


def unknown_flag(d, name, why):
    return d.eq(unknown(d, name, 1, why), d.bv(1, 1))


class M68k(Isa):
    name = "Motorola 68k with a 68881, Linux ABI"
    # Every form step runs, by the name the decoder gives it.
    forms = ("nop", "rts", "bra", "bcc", "scc", "move", "movea", "moveq", "clr", "lea", "exg", "swap", "ext",
             "movem", "add", "addi", "addq", "adda", "addx", "sub", "subi", "subq", "suba", "subx", "neg", "negx",
             "cmp", "cmpi", "cmpa", "tst", "mul", "and", "andi", "or", "ori", "eor", "eori", "not", "shift",
             "btst", "bset", "bclr", "bchg", "bitfield",
             "fmove_in", "fmove_register", "fmove_out", "fdiv", "fsub", "fadd", "fcmp", "ftst", "fbcc", "fscc",
             "fmovem", "fmove_control", "frestore")
    big_endian = True
    nan_rule = FirstNanQuieted(DEFAULT_NAN)
    # the 68881 rounds to the caller's precision: the library builds the fraction with integer operations
    fraction_by_integer_operations = True
    callee_area = ((4, 8, "the argument, the callee's own parameter"),
                   (12, 4, "iptr, the callee's own parameter"))
    float_callee_saved = tuple(f"fp{n}" for n in range(2, 8))

    @classmethod
    def accepts(cls, obj):
        # e_flags 0: the 68020 and later (not the 68000, CPU32, Fido or ColdFire)
        return obj.machine == "EM_68K" and obj.elf_class == 32 and obj.big_endian and obj.flags == 0

    def __init__(self, obj):
        self.instructions = decode(obj.code, obj.entry)
        self.handlers = {form: getattr(self, f"form_{form}") for form in self.forms}

    def is_padding(self, i):
        return i.form == "nop"

    def mutant(self, code):
        """The first lea of -1023(An), the exponent's bias, made -1022."""
        for at, i in sorted(decode(code).items()):
            if i.form == "lea" and i.operands[0].kind == "disp" and i.operands[0].value == -1023:
                return f"{at:#x}: lea -1023 made -1022", code[:at + 2] + (-1022 & 0xFFFF).to_bytes(2, "big") + \
                    code[at + 4:]
        raise Unsupported("no lea of -1023(An) in the code to change")

    # the ABI
    def enter(self, state, argument, free):
        d = state.d
        for n in range(8):
            state.registers[f"d{n}"] = free(f"d{n}", 32)
            state.registers[f"a{n}"] = free(f"a{n}", 32)
            state.registers[f"fp{n}"] = free(f"fp{n}", 80)
        sp = Address("sp", 0)
        state.registers["a7"] = sp
        for n in range(4):
            state.memory[sp.plus(n)] = ("address", Address("return", 0), n, 4)
            state.memory[sp.plus(12 + n)] = ("address", Address("iptr", 0), n, 4)
        for n in range(8):
            state.memory[sp.plus(4 + n)] = d.extract(63 - 8 * n, 56 - 8 * n, argument)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's frame at {address}, above the arguments")

    def returned_value(self, state):
        """fp0 as the caller stores it as a double, where it holds one exactly."""
        d = state.d
        pattern, exact = double_of(d, state.registers["fp0"])
        exact = d.and_(exact, d.not_(self.nan_rule.signaling(d, pattern)))
        if d.decide(exact) is True:
            return pattern
        return d.ite(exact, pattern, unknown(d, "fp0", 64, "a return with no binary64 value in fp0"))

    def frame_restored(self, state):
        # Address first: a register that holds data holds a domain value, which compares as a term
        return Address("sp", 4) == state.registers["a7"] and Address("return", 0) == state.return_target

    # operands
    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    @staticmethod
    def data(state, name, i):
        value = state.registers[name]
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def place(self, state, i, op, size):
        """The address of a memory operand, with (An)+ and -(An) applied (a
        byte through a7 moves it by 2, keeping the stack pointer even)."""
        if op.kind == "absolute":
            raise Unsupported(f"memory at an absolute address: {i}")
        name = f"a{op.reg}"
        base = state.registers[name]
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        step = 2 if size == 1 and op.reg == 7 else size
        if op.kind == "ind":
            return base
        if op.kind == "disp":
            return base.plus(op.value)
        if op.kind == "postinc":
            state.registers[name] = base.plus(step)
            return base
        if op.kind == "predec":
            state.registers[name] = base.plus(-step)
            return base.plus(-step)
        raise Unsupported(f"an indexed address the prover cannot place: {i}")

    def read(self, state, i, op, size):
        """An operand's value, size bytes; a whole register may hold an address."""
        d = state.d
        if op.kind == "imm":
            return d.bv(op.value & ((1 << 8 * size) - 1), 8 * size)
        if op.kind in ("d", "a"):
            value = state.registers[f"{op.kind}{op.reg}"]
            if size == 4:
                return value
            if isinstance(value, Address):
                raise Unsupported(f"part of an address read: {i}")
            return d.extract(8 * size - 1, 0, value)
        return state.load(self.place(state, i, op, size), size, True, i, self.initial_byte(state, i))

    def read_data(self, state, i, op, size):
        value = self.read(state, i, op, size)
        if isinstance(value, Address):
            raise Unsupported(f"arithmetic on an address: {i}")
        return value

    def write(self, state, i, op, value, size):
        """A data register keeps its bits above a byte or word written."""
        d = state.d
        if op.kind in ("d", "a"):
            name = f"{op.kind}{op.reg}"
            if size != 4:
                old = self.data(state, name, i)
                value = d.concat(d.extract(31, 8 * size, old), value)
            state.registers[name] = value
        else:
            state.store(self.place(state, i, op, size), value, size, True, i)

    def modify(self, state, i, op, size):
        """A read-modify-write operand: (its value, a function that writes the result back)."""
        if op.kind in ("d", "a"):
            return self.read_data(state, i, op, size), lambda v: self.write(state, i, op, v, size)
        address = self.place(state, i, op, size)
        value = state.load(address, size, True, i, self.initial_byte(state, i))
        if isinstance(value, Address):
            raise Unsupported(f"arithmetic on an address: {i}")
        return value, lambda v: state.store(address, v, size, True, i)

    # condition codes
    @staticmethod
    def sign(d, value, width):
        return d.eq(d.extract(width - 1, width - 1, value), d.bv(1, 1))

    def logic_flags(self, state, result, width):
        """N and Z of the result, V and C cleared, X kept."""
        d = state.d
        if isinstance(result, Address):
            for flag in "nzvc":
                state.flags.pop(flag, None)
            return
        state.flags.update(n=self.sign(d, result, width), z=d.eq(result, d.bv(0, width)), v=never(d), c=never(d))

    def arithmetic_flags(self, state, a, b, result, carry, subtraction, extend=True, keep_zero=False):
        """a + b or a - b of the width of result; keep_zero (addx, subx,
        negx): Z cleared by a nonzero result, else kept."""
        d = state.d
        width = result.size()
        sa, sb, sr = self.sign(d, a, width), self.sign(d, b, width), self.sign(d, result, width)
        overflow = d.and_(sa != sb if subtraction else sa == sb, sr != sa)
        zero = d.eq(result, d.bv(0, width))
        f = state.flags
        f.update(n=sr, v=overflow, c=carry, z=d.and_(self.flag(state, "z", None), zero) if keep_zero else zero)
        if extend:
            f["x"] = carry

    def flag(self, state, name, i):
        if name not in state.flags:
            raise Unsupported(f"a condition code that nothing set: {i}")
        return state.flags[name]

    def condition(self, state, i, name):
        needed, test = CONDITIONS[name]
        return test(state.d, {flag: self.flag(state, flag, i) for flag in needed})

    # instructions
    def step(self, state, i):
        state.pc = i.address + i.size
        if i.form is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        return self.handlers[i.form](state, i)

    def form_nop(self, state, i):
        return None

    def form_rts(self, state, i):
        sp = state.registers["a7"]
        if not isinstance(sp, Address):
            raise Unsupported(f"a return with a stack pointer that holds data: {i}")
        state.return_target = state.load(sp, 4, True, i, self.initial_byte(state, i))
        state.registers["a7"] = sp.plus(4)
        state.returned = True
        return None

    def form_bra(self, state, i):
        state.pc = i.target
        return None

    def branch(self, state, i, condition):
        taken, not_taken = state.copy(), state.copy()
        taken.pc = i.target
        return [(condition, taken), (state.d.not_(condition), not_taken)]

    def form_bcc(self, state, i):
        return self.branch(state, i, self.condition(state, i, i.condition))

    def form_scc(self, state, i):
        d = state.d
        set_ = self.condition(state, i, i.condition)
        self.write(state, i, i.operands[0], d.ite(set_, d.bv(0xFF, 8), d.bv(0, 8)), 1)
        return None

    def form_move(self, state, i):
        size = i.data_size
        value = self.read(state, i, i.operands[0], size)
        self.write(state, i, i.operands[1], value, size)
        self.logic_flags(state, value, 8 * size)
        return None

    form_moveq = form_move

    def form_movea(self, state, i):
        value = self.read(state, i, i.operands[0], i.data_size)
        if i.data_size == 2:
            value = state.d.sext(value, 16)
        state.registers[f"a{i.operands[1].reg}"] = value
        return None

    def form_clr(self, state, i):
        d, size = state.d, i.data_size
        self.write(state, i, i.operands[0], d.bv(0, 8 * size), size)
        self.logic_flags(state, d.bv(0, 8 * size), 8 * size)
        return None

    def effective_address(self, state, i, op):
        """The address lea computes: an address kept as one, or data."""
        d = state.d
        if op.kind == "absolute":
            return d.bv(op.value & 0xFFFFFFFF, 32)
        base = state.registers[f"a{op.reg}"]
        if op.kind == "ind":
            return base
        if op.kind == "disp":
            return base.plus(op.value) if isinstance(base, Address) else base + d.bv(op.value, 32)
        if op.kind != "index":
            raise Unsupported(f"an effective address of {i}")
        index = state.registers[f"{'da'[op.index >> 3]}{op.index & 7}"]
        if isinstance(base, Address) or isinstance(index, Address):
            raise Unsupported(f"an indexed address the prover cannot place: {i}")
        if not op.index_long:
            index = d.sext(d.extract(15, 0, index), 16)
        scaled = d.shl(index, d.bv({1: 0, 2: 1, 4: 2, 8: 3}[op.scale], 32))
        return base + scaled + d.bv(op.value, 32)

    def form_lea(self, state, i):
        state.registers[f"a{i.operands[1].reg}"] = self.effective_address(state, i, i.operands[0])
        return None

    def form_exg(self, state, i):
        a, b = (f"{o.kind}{o.reg}" for o in i.operands)
        state.registers[a], state.registers[b] = state.registers[b], state.registers[a]
        return None

    def form_swap(self, state, i):
        d = state.d
        name = f"d{i.operands[0].reg}"
        value = self.data(state, name, i)
        result = d.concat(d.extract(15, 0, value), d.extract(31, 16, value))
        state.registers[name] = result
        self.logic_flags(state, result, 32)
        return None

    def form_ext(self, state, i):
        d = state.d
        op = i.operands[0]
        value = self.data(state, f"d{op.reg}", i)
        from_bits = 16 if i.mnemonic == "extl" else 8
        to_bits = 16 if i.mnemonic == "extw" else 32
        result = d.sext(d.extract(from_bits - 1, 0, value), to_bits - from_bits)
        self.write(state, i, op, result, to_bits // 8)
        self.logic_flags(state, result, to_bits)
        return None

    def form_tst(self, state, i):
        self.logic_flags(state, self.read_data(state, i, i.operands[0], i.data_size), 8 * i.data_size)
        return None

    # arithmetic
    def add_or_subtract(self, state, i, a, b, subtraction, carry_in=None, keep_zero=False, extend=True):
        """a + b (+ X) or a - b (- X), with its flags; the result."""
        d = state.d
        width = a.size()
        extra = d.zext(d.ite(carry_in, d.bv(1, 1), d.bv(0, 1)), width) if carry_in is not None else d.bv(0, width + 1)
        if subtraction:
            wide = d.zext(a, 1) - d.zext(b, 1) - extra
        else:
            wide = d.zext(a, 1) + d.zext(b, 1) + extra
        result = d.extract(width - 1, 0, wide)
        carry = d.eq(d.extract(width, width, wide), d.bv(1, 1))
        self.arithmetic_flags(state, a, b, result, carry, subtraction, extend=extend, keep_zero=keep_zero)
        return result

    def form_add(self, state, i):
        """add and sub, <ea> to Dn or Dn to <ea>."""
        size, (source, destination) = i.data_size, i.operands
        b = self.read_data(state, i, source, size)
        a, write = self.modify(state, i, destination, size)
        write(self.add_or_subtract(state, i, a, b, i.form in ("sub", "subi", "subq")))
        return None

    form_sub = form_addi = form_subi = form_add

    def form_addq(self, state, i):
        """addq, subq: to an address register whole, without flags; else as add."""
        destination = i.operands[1]
        if destination.kind != "a":
            return self.form_add(state, i)
        name = f"a{destination.reg}"
        amount = i.operands[0].value if i.form == "addq" else -i.operands[0].value
        base = state.registers[name]
        state.registers[name] = base.plus(amount) if isinstance(base, Address) else base + state.d.bv(amount, 32)
        return None

    form_subq = form_addq

    def form_adda(self, state, i):
        """adda, suba: the source (a word sign-extended) to all of An, without
        flags; an address moved by a constant stays one, and the difference
        of two of one base (suba.l %a0,%a0 clears a0) is a number."""
        d = state.d
        name = f"a{i.operands[1].reg}"
        source = i.operands[0]
        if source.kind == "imm" and isinstance(state.registers[name], Address):
            amount = source.value if i.form == "adda" else -source.value
            state.registers[name] = state.registers[name].plus(amount)
            return None
        if i.form == "suba" and source.kind == "a" and i.data_size == 4:  # two places of one base: a number
            a, b = state.registers[name], state.registers[f"a{source.reg}"]
            if isinstance(a, Address) and isinstance(b, Address) and a.base == b.base:
                state.registers[name] = d.bv((a.offset - b.offset) & 0xFFFFFFFF, 32)
                return None
        b = self.read_data(state, i, source, i.data_size)
        if i.data_size == 2:
            b = d.sext(b, 16)
        a = self.data(state, name, i)
        state.registers[name] = a + b if i.form == "adda" else a - b
        return None

    form_suba = form_adda

    def form_addx(self, state, i):
        size, (source, destination) = i.data_size, i.operands
        b, a = self.read_data(state, i, source, size), self.read_data(state, i, destination, size)
        result = self.add_or_subtract(state, i, a, b, i.form == "subx", carry_in=self.flag(state, "x", i),
                                      keep_zero=True)
        self.write(state, i, destination, result, size)
        return None

    form_subx = form_addx

    def form_neg(self, state, i):
        """neg, negx: 0 less the operand (less X)."""
        d, size = state.d, i.data_size
        value, write = self.modify(state, i, i.operands[0], size)
        carry_in = self.flag(state, "x", i) if i.form == "negx" else None
        write(self.add_or_subtract(state, i, d.bv(0, 8 * size), value, True, carry_in=carry_in,
                                   keep_zero=i.form == "negx"))
        return None

    form_negx = form_neg

    def form_cmp(self, state, i):
        """cmp, cmpi: the destination less the source, flags only, X kept."""
        size, (source, destination) = i.data_size, i.operands
        b = self.read_data(state, i, source, size)
        a = self.read_data(state, i, destination, size)
        self.add_or_subtract(state, i, a, b, True, extend=False)
        return None

    form_cmpi = form_cmp

    def form_cmpa(self, state, i):
        """cmpa: the source (a word sign-extended) compared with all of An."""
        d = state.d
        b = self.read_data(state, i, i.operands[0], i.data_size)
        if i.data_size == 2:
            b = d.sext(b, 16)
        a = self.data(state, f"a{i.operands[1].reg}", i)
        self.add_or_subtract(state, i, a, b, True, extend=False)
        return None

    def form_mul(self, state, i):
        """mulu.w, muls.w: 16 by 16 bits to 32; mulu.l, muls.l: the low 32
        bits of the product, V set where it does not fit them. C cleared."""
        d = state.d
        name = f"d{i.operands[1].reg}"
        signed_ = i.mnemonic.startswith("muls")
        source = self.read_data(state, i, i.operands[0], i.data_size)
        value = self.data(state, name, i)
        grow = d.sext if signed_ else d.zext
        if i.data_size == 2:
            result = grow(source, 16) * grow(d.extract(15, 0, value), 16)
            overflow = never(d)
        else:
            wide = grow(source, 32) * grow(value, 32)
            result = d.extract(31, 0, wide)
            overflow = d.not_(d.eq(wide, grow(result, 32)))
        state.registers[name] = result
        self.logic_flags(state, result, 32)
        state.flags["v"] = overflow
        return None

    # logic
    def form_and(self, state, i):
        """and, or, eor and their immediate forms: <ea> to Dn or Dn to <ea>."""
        size, (source, destination) = i.data_size, i.operands
        b = self.read_data(state, i, source, size)
        a, write = self.modify(state, i, destination, size)
        kind = i.form.rstrip("i")
        result = a & b if kind == "and" else a | b if kind == "or" else a ^ b
        write(result)
        self.logic_flags(state, result, 8 * size)
        return None

    form_andi = form_or = form_ori = form_eor = form_eori = form_and

    def form_not(self, state, i):
        size = i.data_size
        value, write = self.modify(state, i, i.operands[0], size)
        write(~value)
        self.logic_flags(state, ~value, 8 * size)
        return None

    def form_shift(self, state, i):
        """asl, asr, lsl, lsr, rol, ror, roxl, roxr of a data register by
        1 to 8 or by a register's count modulo 64, as the manual has each:
        C the last bit shifted out (rotated through X for roxl and roxr), X
        too but for rol and ror; a count of zero clears C (roxl and roxr:
        sets it to X) and keeps X; asl sets V where the sign changed at any
        step, the others clear it."""
        d, size = state.d, i.data_size
        width = 8 * size
        kind = i.mnemonic[:-1]
        count_operand, register = i.operands
        value = self.read_data(state, i, register, size)
        if count_operand.kind == "imm":
            count = d.bv(count_operand.value, width)
        else:
            count = d.extract(width - 1, 0, self.data(state, f"d{count_operand.reg}", i)) & d.bv(63, width)
        zero = d.eq(count, d.bv(0, width))
        false = never(d)
        overflow = false
        if kind in ("roxl", "roxr"):
            result, carry = self.rotated_through_x(d, kind, value, width, count, count_operand,
                                                   self.flag(state, "x", i))
        elif kind in ("rol", "ror"):
            k = count & d.bv(width - 1, width)
            left = k if kind == "rol" else (d.bv(width, width) - k) & d.bv(width - 1, width)
            result = d.shl(value, left) | d.lshr(value, d.bv(width, width) - left)
            top = width - 1 if kind == "ror" else 0
            carry = d.and_(d.not_(zero), d.eq(d.extract(top, top, result), d.bv(1, 1)))
        else:
            one_less = count - d.bv(1, width)
            if kind in ("lsl", "asl"):
                result, out = d.shl(value, count), d.extract(width - 1, width - 1, d.shl(value, one_less))
                if kind == "asl":  # the top count + 1 bits not all alike; past the width, any bit set
                    mask = ~d.lshr(d.bv((1 << width) - 1, width), count + d.bv(1, width))
                    field = value & mask
                    overflow = d.ite(d.ule(d.bv(width, width), count), d.not_(d.eq(value, d.bv(0, width))),
                                     d.not_(d.or_(d.eq(field, d.bv(0, width)), d.eq(field, mask))))
            elif kind == "lsr":
                result, out = d.lshr(value, count), d.extract(0, 0, d.lshr(value, one_less))
            else:
                result, out = d.ashr(value, count), d.extract(0, 0, d.ashr(value, one_less))
            carry = d.and_(d.not_(zero), d.eq(out, d.bv(1, 1)))
        self.write(state, i, register, result, size)
        old_x = state.flags.get("x")
        self.logic_flags(state, result, width)
        state.flags["c"], state.flags["v"] = carry, overflow
        if kind in ("rol", "ror"):
            return None
        if count_operand.kind == "imm":
            state.flags["x"] = carry
        elif old_x is not None:
            state.flags["x"] = d.ite(zero, old_x, carry)
        else:
            state.flags.pop("x", None)
        return None

    @staticmethod
    def rotated_through_x(d, kind, value, width, count, count_operand, extend):
        """(result, C) of roxl or roxr: a rotation of the width + 1 bits of X
        above the operand, by the count modulo width + 1; C is X for a count
        of zero. A register's count is taken case by case."""
        counts = [count_operand.value] if count_operand.kind == "imm" else range(64)
        wide = d.concat(d.ite(extend, d.bv(1, 1), d.bv(0, 1)), value)
        result = carry = None
        for n in counts:
            k = n % (width + 1)
            rotated = d.rotl(wide, k if kind == "roxl" else (width + 1 - k) % (width + 1))
            r, c = d.extract(width - 1, 0, rotated), d.eq(d.extract(width, width, rotated), d.bv(1, 1))
            if result is None:
                result, carry = r, c
            else:
                hit = d.eq(count, d.bv(n, width))
                result, carry = d.ite(hit, r, result), d.ite(hit, c, carry)
        return result, carry

    def form_btst(self, state, i):
        """btst, bset, bclr, bchg: Z the bit's inverse; of a register, the
        bit number modulo 32, of a byte in memory modulo 8."""
        d = state.d
        number, place = i.operands
        width = 32 if place.kind == "d" else 8
        if number.kind == "imm":
            position = d.bv(number.value % width, width)
        else:
            position = d.extract(width - 1, 0, self.data(state, f"d{number.reg}", i)) & d.bv(width - 1, width)
        mask = d.shl(d.bv(1, width), position)
        if i.form == "btst":
            value = self.read_data(state, i, place, width // 8)
            write = None
        else:
            value, write = self.modify(state, i, place, width // 8)
        state.flags["z"] = d.eq(value & mask, d.bv(0, width))
        if write is not None:
            write(value | mask if i.form == "bset" else value & ~mask if i.form == "bclr" else value ^ mask)
        return None

    form_bset = form_bclr = form_bchg = form_btst

    def form_bitfield(self, state, i):
        """bfextu, bfexts, bfffo, bfins of a data register: the field of
        width bits (0 for 32) from offset (counted from the top bit, modulo
        32), wrapping around; N the field's top bit, Z whether it is zero, V
        and C cleared."""
        d = state.d
        if i.mnemonic == "bfins":
            source, register, field = i.operands
        else:
            register, field, other = i.operands
        offset_value, width_value = field.value

        def number(v):
            return d.bv(v, 32) if not isinstance(v, tuple) else self.data(state, f"d{v[1]}", i)

        offset = number(offset_value) & d.bv(31, 32)
        width = number(width_value) & d.bv(31, 32)
        width = d.ite(d.eq(width, d.bv(0, 32)), d.bv(32, 32), width)
        name = f"d{register.reg}"
        value = self.data(state, name, i)
        # the field moved to the top: rotate left by offset
        rotated = d.shl(value, offset) | d.ite(d.eq(offset, d.bv(0, 32)), d.bv(0, 32),
                                               d.lshr(value, d.bv(32, 32) - offset))
        field_mask = d.ite(d.eq(width, d.bv(32, 32)), d.bv(0xFFFFFFFF, 32),
                           ~d.lshr(d.bv(0xFFFFFFFF, 32), width))  # the top width bits
        top = rotated & field_mask
        shift = d.bv(32, 32) - width
        unsigned_field = d.ite(d.eq(width, d.bv(32, 32)), top, d.lshr(top, shift))
        if i.mnemonic == "bfins":
            inserted = d.ite(d.eq(width, d.bv(32, 32)), self.data(state, f"d{source.reg}", i),
                             d.shl(self.data(state, f"d{source.reg}", i), shift)) & field_mask
            new_rotated = (rotated & ~field_mask) | inserted
            # rotate back right by offset
            state.registers[name] = d.lshr(new_rotated, offset) | d.ite(
                d.eq(offset, d.bv(0, 32)), d.bv(0, 32), d.shl(new_rotated, d.bv(32, 32) - offset))
            flags_of = inserted
        else:
            if i.mnemonic == "bfextu":
                result = unsigned_field
            elif i.mnemonic == "bfexts":
                result = d.ite(d.eq(width, d.bv(32, 32)), top, d.ashr(top, shift))
            else:  # bfffo (an immediate offset): the offset of the field's first one bit, or offset + width
                count = leading_zeros(d, top)
                result = offset + d.ite(d.eq(top, d.bv(0, 32)), width, count)
            state.registers[f"d{other.reg}"] = result
            flags_of = top
        state.flags.update(n=self.sign(d, flags_of, 32), z=d.eq(flags_of, d.bv(0, 32)), v=never(d), c=never(d))
        return None

    def form_movem(self, state, i):
        """movem.l: the registers from d0 to a7 at increasing addresses; the
        predecrement form stores them downward from a7, the postincrement one
        loads them upward."""
        ops = i.operands
        to_memory = ops[0].kind == "list"
        mask = ops[0].value if to_memory else ops[1].value
        place = ops[1] if to_memory else ops[0]
        names = [f"{'da'[n >> 3]}{n & 7}" for n in range(16) if mask >> n & 1]
        if to_memory and place.kind == "predec":
            for name in reversed(names):
                state.store(self.place(state, i, place, 4), state.registers[name], 4, True, i)
            return None
        if place.kind not in ("postinc", "ind", "disp"):
            raise Unsupported(f"a form of movem the prover has no semantics for: {i}")
        start = self.place(state, i, Operand("ind" if place.kind == "postinc" else place.kind, place.reg, place.value),
                           4)
        for n, name in enumerate(names):
            if to_memory:
                state.store(start.plus(4 * n), state.registers[name], 4, True, i)
            else:
                state.registers[name] = state.load(start.plus(4 * n), 4, True, i, self.initial_byte(state, i))
        if place.kind == "postinc":
            state.registers[f"a{place.reg}"] = start.plus(4 * len(names))
        return None

    # the FPU
    def fp_condition_codes(self, state, image):
        """N, Z, I and NaN of the FPSR from a result's image."""
        d = state.d
        exponent, significand = d.extract(78, 64, image), d.extract(62, 0, image)
        special = d.eq(exponent, d.bv(0x7FFF, 15))
        empty = d.eq(significand, d.bv(0, 63))
        state.flags.update(fn=d.eq(d.extract(79, 79, image), d.bv(1, 1)), fnan=d.and_(special, d.not_(empty)),
                           fi=d.and_(special, empty),
                           fz=d.and_(d.eq(exponent, d.bv(0, 15)), d.eq(d.extract(63, 0, image), d.bv(0, 64))))

    def fp_source(self, state, i, op):
        """A source operand as (binary64 pattern, whether it is exactly that
        value): a register's image, or memory or an immediate in its format."""
        d = state.d
        if op.kind == "fp":
            return double_of(d, state.registers[f"fp{op.reg}"])
        fmt = op.fmt if op.kind == "fimm" else i.mnemonic[-1]
        size = i.data_size
        if op.kind == "fimm":
            raw = d.bv(op.value & ((1 << 8 * size) - 1), 8 * size)
        elif op.kind == "d":
            raw = d.extract(8 * size - 1, 0, self.data(state, f"d{op.reg}", i))
        else:
            raw = state.load(self.place(state, i, op, size), size, True, i, self.initial_byte(state, i))
            if isinstance(raw, Address):
                raise Unsupported(f"an address taken as a number by the FPU: {i}")
        if fmt == "d":
            return raw, d.true()
        if fmt == "s":
            return double_of_single(d, raw), d.true()
        if fmt == "x":
            return double_of(d, d.concat(d.extract(95, 80, raw), d.extract(63, 0, raw)))
        return double_of_integer(d, raw, 8 * size), d.true()

    def fp_result(self, state, i, name, value, known, flags, made_default):
        """Writes an operation's binary64 result to a register as its image
        where known, an unknown image (and flags) elsewhere; sets the FPSR's
        condition codes."""
        d = state.d
        image = image_of(d, value)
        if made_default is not None:
            image = d.ite(made_default, d.bv(DEFAULT_NAN_IMAGE, 80), image)
        if d.decide(known) is not True:
            why = f"a result that the rounding precision may round, or of no binary64 values: {i}"
            image = d.ite(known, image, unknown(d, name, 80, why))
            flags = {f: d.ite(known, c, unknown_flag(d, f"{name}_{f}", why)) for f, c in flags.items()}
        state.registers[f"fp{i.operands[-1].reg}"] = image
        self.fp_condition_codes(state, image)
        return flags

    def form_fmove_in(self, state, i):
        """fmove, fsmove, fdmove of memory, a data register or an
        immediate into a register: a conversion, a signaling NaN quieted
        with invalid; known where the rounding keeps the value."""
        d, rule = state.d, self.nan_rule
        p, exact = self.fp_source(state, i, i.operands[0])
        signaling = rule.signaling(d, p)
        value = d.ite(signaling, rule.quieted(d, p), p)
        known = d.and_(exact, kept_by_the_rounding(d, p, i.rounding))
        flags = {"invalid": signaling, "divide_by_zero": never(d), "overflow": never(d), "underflow": never(d),
                 "inexact": never(d)}
        flags = self.fp_result(state, i, "fmove_in", value, known, flags, None)
        state.events.append(Event("fp", i, operation="conversion", operands=(p,), result=value, flags=flags))
        return None

    def form_fmove_register(self, state, i):
        """fmove, fsmove, fdmove of a register to a register: its value
        rounded as the form rounds, a signaling NaN quieted with invalid."""
        return self.form_fmove_in(state, i)

    def form_fmove_out(self, state, i):
        """fmove.d to memory: exact where the register holds a binary64
        value exactly; a quiet NaN keeps the 51 bits of its payload that a
        double has (the default NaN's all ones); unknown elsewhere. fmove.s
        only where the register holds a value that binary32 has exactly."""
        d = state.d
        pattern, exact = double_of(d, state.registers[f"fp{i.operands[0].reg}"])
        exact = d.and_(d.or_(exact, is_nan(d, pattern)), d.not_(self.nan_rule.signaling(d, pattern)))
        if i.data_size == 4:
            exact = d.and_(exact, single_exactly(d, pattern))
            pattern = single_of(d, pattern)
        if d.decide(exact) is True:
            value = pattern
        else:
            why = f"a store of a register that holds no value of the format exactly: {i}"
            value = d.ite(exact, pattern, unknown(d, "fmove_out", 8 * i.data_size, why))
            flags = {f: d.and_(d.not_(exact), unknown_flag(d, f"fmove_out_{f}", why))
                     for f in ("invalid", "divide_by_zero", "overflow", "underflow", "inexact")}
            state.events.append(Event("fp", i, operation="conversion", operands=(pattern,), result=value,
                                      flags=flags))
        self.write(state, i, i.operands[1], value, i.data_size)
        return None

    def arithmetic(self, state, i, operation):
        """fdiv, fsub, fadd and their fs and fd forms: the destination by
        the source, known where both are binary64 values and the result is
        one that the rounding keeps (or a NaN); the default NaN's image has
        an all-ones significand."""
        d, rule = state.d, self.nan_rule
        b, b_exact = self.fp_source(state, i, i.operands[0])
        a, a_exact = double_of(d, state.registers[f"fp{i.operands[1].reg}"])
        if operation == "division":
            result, flags = d.fp_div(a, b, rule)
        elif operation == "subtraction":
            result, flags = d.fp_sub(a, b, rule)
        else:  # an addition is a subtraction of the negated source, the NaN as the operands make it
            negated = d.concat(~d.extract(63, 63, b), d.extract(62, 0, b))
            result, flags = d.fp_sub(a, negated, rule)
            result = d.ite(d.or_(is_nan(d, a), is_nan(d, b)), rule.result(d, a, b), result)
        nan = is_nan(d, result)
        known = d.and_(a_exact, b_exact, d.or_(nan, d.and_(d.not_(flags["inexact"]),
                                                            kept_by_the_rounding(d, result, i.rounding))))
        made = d.and_(nan, d.not_(is_nan(d, a)), d.not_(is_nan(d, b)))
        raised = {"invalid": flags["invalid"], "divide_by_zero": flags["divide_by_zero"],
                  "overflow": never(d), "underflow": never(d), "inexact": never(d)}
        raised = self.fp_result(state, i, operation, result, known, raised, made)
        state.events.append(Event("fp", i, operation=operation, operands=(a, b), result=result, flags=raised))
        return None

    def form_fdiv(self, state, i):
        return self.arithmetic(state, i, "division")

    def form_fsub(self, state, i):
        return self.arithmetic(state, i, "subtraction")

    def form_fadd(self, state, i):
        return self.arithmetic(state, i, "addition")

    def form_fcmp(self, state, i):
        """fcmp: the destination with the source, a quiet comparison; N
        where less, Z where equal, NaN where unordered, I clear."""
        d = state.d
        b, b_exact = self.fp_source(state, i, i.operands[0])
        a, a_exact = double_of(d, state.registers[f"fp{i.operands[1].reg}"])
        self.compare(state, i, a, b, d.and_(a_exact, b_exact))
        return None

    def form_ftst(self, state, i):
        """ftst: the operand's N, Z, I and NaN; invalid for a signaling NaN."""
        d = state.d
        a, exact = self.fp_source(state, i, i.operands[0])
        _, flags = d.fp_compare(a, d.bv(0, 64), self.nan_rule, False)
        flags = self.known_flags(d, i, exact, flags)
        image = image_of(d, a)
        if d.decide(exact) is not True:
            image = d.ite(exact, image, unknown(d, "ftst", 80, f"a test of no binary64 value: {i}"))
        self.fp_condition_codes(state, image)
        state.events.append(Event("fp", i, operation="comparison", operands=(a, d.bv(0, 64)), result=None,
                                  flags=flags))
        return None

    @staticmethod
    def known_flags(d, i, exact, flags):
        if d.decide(exact) is True:
            return flags
        why = f"a comparison of no binary64 values: {i}"
        return {f: d.ite(exact, c, unknown_flag(d, f"compare_{f}", why)) for f, c in flags.items()}

    def compare(self, state, i, a, b, exact):
        d = state.d
        relations, flags = d.fp_compare(a, b, self.nan_rule, False)
        flags = self.known_flags(d, i, exact, flags)
        if d.decide(exact) is not True:
            why = f"a comparison of no binary64 values: {i}"
            relations = {k: d.ite(exact, v, unknown_flag(d, f"compare_{k}", why)) for k, v in relations.items()}
        state.flags.update(fn=relations["lt"], fz=relations["eq"], fnan=relations["unordered"], fi=never(d))
        state.events.append(Event("fp", i, operation="comparison", operands=(a, b), result=None, flags=flags))

    def fp_predicate(self, state, i):
        """The predicate's value; a signaling one reports a comparison, invalid where NaN is set (BSUN)."""
        d = state.d
        codes = {}
        for name in ("fn", "fz", "fnan"):
            if name not in state.flags:
                raise Unsupported(f"a floating-point condition that nothing set: {i}")
            codes[name] = state.flags[name]
        if i.condition >= 16:
            flags = {f: (codes["fnan"] if f == "invalid" else never(d))
                     for f in ("invalid", "divide_by_zero", "overflow", "underflow", "inexact")}
            state.events.append(Event("fp", i, operation="comparison", operands=(), result=None, flags=flags))
        return fp_predicate(d, i.condition, codes["fn"], codes["fz"], codes["fnan"])

    def form_fbcc(self, state, i):
        return self.branch(state, i, self.fp_predicate(state, i))

    def form_fscc(self, state, i):
        d = state.d
        set_ = self.fp_predicate(state, i)
        self.write(state, i, i.operands[0], d.ite(set_, d.bv(0xFF, 8), d.bv(0, 8)), 1)
        return None

    def form_fmovem(self, state, i):
        """fmovem.x: each register as its 12-byte image, fp0 at the lowest
        address; the predecrement form stores downward from fp7."""
        d, ops = state.d, i.operands
        to_memory = ops[0].kind == "fplist"
        mask = ops[0].value if to_memory else ops[1].value
        place = ops[1] if to_memory else ops[0]
        names = [f"fp{n}" for n in range(8) if mask >> n & 1]
        if to_memory and place.kind == "predec":
            for name in reversed(names):
                state.store(self.place(state, i, place, 12), self.memory_image(d, state.registers[name]), 12, True, i)
            return None
        start = self.place(state, i, Operand("ind" if place.kind == "postinc" else place.kind, place.reg, place.value),
                           12)
        for n, name in enumerate(names):
            if to_memory:
                state.store(start.plus(12 * n), self.memory_image(d, state.registers[name]), 12, True, i)
            else:
                data = state.load(start.plus(12 * n), 12, True, i, self.initial_byte(state, i))
                if isinstance(data, Address):
                    raise Unsupported(f"an address loaded into a floating-point register: {i}")
                state.registers[name] = d.concat(d.extract(95, 80, data), d.extract(63, 0, data))
        if place.kind == "postinc":
            state.registers[f"a{place.reg}"] = start.plus(12 * len(names))
        return None

    def form_fmove_control(self, state, i):
        op = i.operands[0]
        if op.kind not in ("d", "a", "imm"):  # a state frame begins with a long word
            self.read(state, i, op, i.data_size)
        state.events.append(Event("control", i))
        return None

    def form_frestore(self, state, i):
        self.read(state, i, i.operands[0], 4)
        state.events.append(Event("control", i))
        return None

    @staticmethod
    def memory_image(d, image):
        return d.concat(d.extract(79, 64, image), d.bv(0, 16), d.extract(63, 0, image))


def single_exactly(d, p):
    """Whether the binary64 value p is a binary32 value exactly (a NaN: its payload fits)."""
    e = d.extract(62, 52, p)
    normal = d.and_(d.ule(d.bv(1023 - 126, 11), e), d.ule(e, d.bv(1023 + 127, 11)),
                    d.eq(d.extract(28, 0, p), d.bv(0, 29)))
    special = d.and_(d.eq(e, d.bv(0x7FF, 11)), d.eq(d.extract(28, 0, p), d.bv(0, 29)))
    return d.or_(special, d.eq(d.extract(62, 0, p), d.bv(0, 63)), normal)


def single_of(d, p):
    """The binary32 pattern of a binary64 value that single_exactly accepts."""
    e = d.extract(62, 52, p)
    special = d.eq(e, d.bv(0x7FF, 11))
    zero = d.eq(d.extract(62, 0, p), d.bv(0, 63))
    exponent = d.ite(special, d.bv(0xFF, 8), d.ite(zero, d.bv(0, 8), d.extract(7, 0, e - d.bv(1023 - 127, 11))))
    return d.concat(d.extract(63, 63, p), exponent, d.extract(51, 29, p))
