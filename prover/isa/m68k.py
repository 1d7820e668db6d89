# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Motorola 68k, the 68020 and later with a 68881 or 68882 FPU, under the
Linux m68k ABI: the semantics of the instructions that GCC emits for modf,
and nothing else, decoded from the bytes by a decoder of this module's own
(capstone 4 reads some FPU forms wrongly and prints no operand sizes);
check_decoder.py holds it to binutils' objdump, in objdump's MIT syntax.

The ABI: the return address at the entry stack pointer (a7), the double
argument as its 8 bytes above it (4 to 11, most significant first) and iptr
above that (12 to 15). The callee owns its incoming argument area, those 12
bytes, as C lets a function store to its parameters; everything above it is
the caller's frame. d2 to d7, a2 to a6 and fp2 to fp7 are the caller's, and
a7 comes back 4 higher; d0, d1, a0, a1, fp0 and fp1 are scratch. The result
goes back in fp0 alone (GCC's callers store it from there as a double).

The integer condition codes X, N, Z, V and C are kept exactly for every
instruction that sets them here, and a branch on one that nothing set is
refused.

The 68881's registers hold extended precision: each is modelled as its
80-bit image (sign, 15-bit exponent, 64-bit significand with an explicit
integer bit), which fmovem moves to and from memory unchanged as 12 bytes
(the 16 bits after the exponent are zero in memory and ignored on loading).
Every arithmetic result, and every double that fmove.d moves into a
register, is rounded to the precision that the caller's FPCR sets (single,
double or extended); the proof leaves that precision free. So such a result
is given its value only where every precision, and every rounding mode,
gives it unrounded: a zero, an infinity, a NaN (which no precision rounds:
its payload is kept whole), or a number of at most 24 significant bits
within single precision's normal range (whether or not a precision narrows
the exponent range too), each exactly a binary64 value. Elsewhere the register's image is unknown (symbolically a
fresh term, which no obligation about it can pass; concretely the model
stops), and so is whether it raised a flag. A binary64 value leaves a
register exactly (fmove.d to memory, and the caller's store of fp0) where
the image is exactly one; fmove.d stores a quiet NaN with the top 51 bits of
its payload, but modf's result must be a binary64 value exactly, the
payload of a NaN too.

fmove.d of a double into a register quiets a signaling NaN and raises
invalid (SNAN), and raises nothing else where it is exact: it is reported as
a conversion. The division rounds in the domain's rounding mode, the FPCR's
(whose writes are control-register events, as are those of FPSR and FPIAR,
and frestore). Of two NaN operands the destination's is taken (the
dividend's), quieted; the default NaN, of an invalid operation, has an
all-ones significand (0x7fffffffffffffff as a double). qemu-m68k gives the
same NaNs, and quiets a signaling NaN on fmove.d, but raises no invalid for
it: the cross-validation skips only that comparison, where the runner finds
that gap and the platform declares it."""

from ..machine import Address, Event, Unsupported
from ..nan_rules import FirstNanQuieted, is_nan
from . import Isa

DEFAULT_NAN = 0x7FFFFFFFFFFFFFFF
DEFAULT_NAN_IMAGE = 0x7FFF << 64 | 0xFFFFFFFFFFFFFFFF
EXTENDED_BIAS = 16383
CALLEE_SAVED = [f"d{n}" for n in range(2, 8)] + [f"a{n}" for n in range(2, 7)] + [f"fp{n}" for n in range(2, 8)]
# Bcc's condition field, in objdump's spelling; 0 is bra, 1 bsr (a call, not decoded).
CONDITION_NAMES = ("ra", None, "hi", "ls", "cc", "cs", "ne", "eq", "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le")
CONDITIONS = {
    "hi": lambda d, f: d.and_(d.not_(f["c"]), d.not_(f["z"])), "ls": lambda d, f: d.or_(f["c"], f["z"]),
    "cc": lambda d, f: d.not_(f["c"]), "cs": lambda d, f: f["c"],
    "ne": lambda d, f: d.not_(f["z"]), "eq": lambda d, f: f["z"],
    "vc": lambda d, f: d.not_(f["v"]), "vs": lambda d, f: f["v"],
    "pl": lambda d, f: d.not_(f["n"]), "mi": lambda d, f: f["n"],
    "ge": lambda d, f: f["n"] == f["v"], "lt": lambda d, f: f["n"] != f["v"],
    "gt": lambda d, f: d.and_(d.not_(f["z"]), f["n"] == f["v"]),
    "le": lambda d, f: d.or_(f["z"], f["n"] != f["v"]),
}
CONTROL_REGISTERS = ("%fpiar", "%fpsr", "%fpcr")  # bits 0, 1, 2 of the list field, as objdump orders them
INTEGER_REGISTERS = [f"%d{n}" for n in range(8)] + [f"%a{n}" for n in range(6)] + ["%fp", "%sp"]
FLOAT_REGISTERS = [f"%fp{n}" for n in range(8)]


def signed(value, bits):
    return value - (1 << bits) if value >> (bits - 1) & 1 else value


def never(d):
    return d.eq(d.bv(0, 1), d.bv(1, 1))


# The decoder.

class Truncated(Exception):
    pass


class Reader:
    """The instruction's words, most significant byte first."""

    def __init__(self, code, at):
        self.code, self.at = code, at

    def word(self):
        if self.at + 2 > len(self.code):
            raise Truncated
        self.at += 2
        return int.from_bytes(self.code[self.at - 2:self.at], "big")

    def long(self):
        return self.word() << 16 | self.word()


class Operand:
    """kind: d, a (registers), ind (An), postinc (An)+, predec -(An), disp
    d16(An), index d8(An,Xn.size*scale), imm, fp, list (integer registers,
    bit n for d0 to d7 and a0 to a7), fplist (bit n for fpn), control (bit 0
    FPIAR, 1 FPSR, 2 FPCR)."""
    __slots__ = ("kind", "reg", "value", "index", "index_long", "scale")

    def __init__(self, kind, reg=None, value=None, index=None, index_long=False, scale=1):
        self.kind, self.reg, self.value = kind, reg, value
        self.index, self.index_long, self.scale = index, index_long, scale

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
        if k == "imm":
            return f"#{self.value}"
        if k == "fp":
            return f"%fp{self.reg}"
        if k in ("list", "fplist"):
            return register_list(self.value, INTEGER_REGISTERS if k == "list" else FLOAT_REGISTERS)
        if k == "control":
            return "/".join(name for n, name in enumerate(CONTROL_REGISTERS) if self.value >> n & 1)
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


def effective_address(r, mode, reg, size, allowed):
    """The operand an EA field names, its extension words read, or None
    where the mode is not among allowed (a set of mode numbers, 7 for an
    immediate) or is one the decoder does not know: absolute, relative to
    the PC, a full-format index."""
    if mode == 7:
        if reg != 4 or 7 not in allowed or size not in (1, 2, 4):
            return None
        value = r.long() if size == 4 else r.word() & (0xFF if size == 1 else 0xFFFF)
        return Operand("imm", value=signed(value, 8 * size))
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


ALL = {0, 1, 2, 3, 4, 5, 6, 7}
DATA = {0, 2, 3, 4, 5, 6, 7}
DATA_ALTERABLE = {0, 2, 3, 4, 5, 6}
MEMORY_ALTERABLE = {2, 3, 4, 5, 6}
CONTROL = {2, 5, 6}
LOGIC = {0x8: "or", 0x9: "sub", 0xB: "cmp", 0xC: "and", 0xD: "add"}
IMMEDIATE = {0x02: "andi", 0x06: "addi", 0x0C: "cmpi"}


class Instruction:
    """One instruction: op (the operation), its operands, size (of the
    data, in bytes), target (of a branch), and its text as objdump prints it."""

    def __init__(self, address, code):
        self.address = address
        self.op, self.operands, self.data_size, self.target, self.condition, self.mnemonic = \
            None, [], 4, None, None, None
        r = Reader(code, address)
        try:
            known = self.decode(r)
        except Truncated:
            known = False
        if not known:
            self.op, self.operands = None, []
            r.at = address + 2
        self.size = r.at - address
        self.raw = bytes(code[address:self.address + self.size])
        self.text = f"{self.mnemonic} {','.join(o.text() for o in self.operands)}".strip() if self.op else \
            f".short 0x{int.from_bytes(self.raw, 'big'):04x}"

    def __str__(self):
        return f"{self.address:#x}: {self.text}"

    def known(self, op, mnemonic, *operands, data_size=4):
        if any(o is None for o in operands):
            return False
        self.op, self.mnemonic, self.operands, self.data_size = op, mnemonic, list(operands), data_size
        return True

    def decode(self, r):
        w = r.word()
        top, mode, reg, n = w >> 12, w >> 3 & 7, w & 7, w >> 9 & 7
        if w == 0x4E75:
            return self.known("rts", "rts")
        if w == 0x4E71:
            return self.known("nop", "nop")
        if top == 7 and not w & 0x100:
            return self.known("moveq", "moveq", Operand("imm", value=signed(w & 0xFF, 8)), Operand("d", n))
        if top in (2, 3):  # move.l; move.w only to an address register
            size = 4 if top == 2 else 2
            source = effective_address(r, mode, reg, size, ALL)
            destination_mode = w >> 6 & 7
            if destination_mode == 1:
                return self.known("movea", f"movea{'l' if size == 4 else 'w'}", source, Operand("a", n),
                                  data_size=size)
            if size != 4:
                return False
            return self.known("move", "movel", source, effective_address(r, destination_mode, n, 4, DATA_ALTERABLE))
        if top == 0:
            if w & 0xFFC0 == 0x08C0 and mode == 0:  # bset #bit,Dn
                bit = r.word()
                return bit < 0x100 and self.known("bset", "bset", Operand("imm", value=bit), Operand("d", reg))
            kind = IMMEDIATE.get(w >> 8)
            if kind and w >> 6 & 3 == 2 and mode == 0:
                return self.known(kind, f"{kind}l", Operand("imm", value=signed(r.long(), 32)), Operand("d", reg))
            return False
        if top == 4:
            return self.decode_group_4(r, w, mode, reg, n)
        if top == 5 and w >> 6 & 3 == 2 and mode == 1:  # addq.l, subq.l to an address register
            kind = "subq" if w & 0x100 else "addq"
            return self.known(kind, f"{kind}l", Operand("imm", value=n or 8), Operand("a", reg))
        if top == 6:
            condition = CONDITION_NAMES[w >> 8 & 15]
            if condition is None:
                return False
            displacement, suffix = w & 0xFF, "s"
            if displacement == 0:
                displacement, suffix = signed(r.word(), 16), "w"
            elif displacement == 0xFF:
                displacement, suffix = signed(r.long(), 32), "l"
            else:
                displacement = signed(displacement, 8)
            self.target, self.condition = self.address + 2 + displacement, condition
            self.op, self.mnemonic = "branch", f"b{condition}{suffix}"
            self.operands = [Target(self.target)]
            return True
        if top in LOGIC:
            opmode, kind = w >> 6 & 7, LOGIC[top]
            if opmode == 2:
                source = effective_address(r, mode, reg, 4, DATA if kind in ("or", "and") else ALL)
                return self.known(kind, f"{kind}l", source, Operand("d", n))
            if opmode == 3 and kind == "cmp":  # cmpa.w: the word sign-extended, compared with all of An
                return self.known("cmpa", "cmpaw", effective_address(r, mode, reg, 2, ALL), Operand("a", n),
                                  data_size=2)
            if opmode == 7 and kind in ("add", "sub"):
                return self.known(f"{kind}a", f"{kind}al", effective_address(r, mode, reg, 4, ALL), Operand("a", n))
            if opmode == 6 and kind == "add" and mode == 0:
                return self.known("addx", "addxl", Operand("d", reg), Operand("d", n))
            return False
        if top == 0xE and w >> 6 & 3 == 2 and mode & 3 == 1:  # lsl.l, lsr.l on a data register
            kind = "lsl" if w & 0x100 else "lsr"
            count = Operand("d", n) if w & 0x20 else Operand("imm", value=n or 8)
            return self.known(kind, f"{kind}l", count, Operand("d", reg))
        if w & 0xFFC0 == 0xF200:
            return self.decode_floating_point(r, w, mode, reg)
        if w & 0xFFC0 == 0xF340:  # frestore
            return self.known("frestore", "frestore", effective_address(r, mode, reg, 4, {2, 5}))
        return False

    def decode_group_4(self, r, w, mode, reg, n):
        if w & 0xF1C0 == 0x41C0:
            return self.known("lea", "lea", effective_address(r, mode, reg, 4, CONTROL), Operand("a", n))
        if w & 0xFF00 in (0x4200, 0x4400, 0x4600):
            kind = {0x4200: "clr", 0x4400: "neg", 0x4600: "not"}[w & 0xFF00]
            size = {1: 2, 2: 4}.get(w >> 6 & 3)
            if size is None or kind != "clr" and (size != 4 or mode != 0):
                return False
            return self.known(kind, f"{kind}{'l' if size == 4 else 'w'}",
                              effective_address(r, mode, reg, size, DATA_ALTERABLE), data_size=size)
        if w & 0xFFF8 == 0x4840:
            return self.known("swap", "swap", Operand("d", reg))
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

    def decode_floating_point(self, r, w, mode, reg):
        command = r.word()
        kind, fp = command >> 13, command >> 7 & 7
        if kind == 0:  # FPm to FPn
            if w & 0x3F or command & 0x7F != 0x20:
                return False
            return self.known("fdiv", "fdivx", Operand("fp", command >> 10 & 7), Operand("fp", fp))
        if kind == 2:  # <ea> to FPn: fmove.d only
            if command >> 10 & 7 != 5 or command & 0x7F:
                return False
            return self.known("fmove_in", "fmoved", effective_address(r, mode, reg, 8, MEMORY_ALTERABLE),
                              Operand("fp", fp), data_size=8)
        if kind == 3:  # FPn to <ea>: fmove.d only, no k-factor
            if command >> 10 & 7 != 5 or command & 0x7F:
                return False
            return self.known("fmove_out", "fmoved", Operand("fp", fp),
                              effective_address(r, mode, reg, 8, MEMORY_ALTERABLE), data_size=8)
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


def decode(code):
    instructions, at = {}, 0
    while at < len(code):
        i = Instruction(at, code)
        instructions[at] = i
        at += i.size
    return instructions


# Extended and binary64 values.

def image_of(d, p):
    """The 68881 register image of the binary64 value p, exactly; a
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


def kept_by_every_precision(d, p):
    """Whether the binary64 value p is unrounded in single, double and
    extended precision: a zero, an infinity, a NaN, or a number of at most
    24 significant bits from 2^-126 to below 2^128, single's normal range."""
    e = d.extract(62, 52, p)
    return d.or_(d.eq(e, d.bv(0x7FF, 11)), d.eq(d.extract(62, 0, p), d.bv(0, 63)),
                 d.and_(d.ule(d.bv(1023 - 126, 11), e), d.ule(e, d.bv(1023 + 127, 11)),
                        d.eq(d.extract(28, 0, p), d.bv(0, 29))))


def unknown(d, name, width, why):
    if d.symbolic:
        return d.fresh(name, width)
    raise Unsupported(why)


def unknown_flag(d, name, why):
    return d.eq(unknown(d, name, 1, why), d.bv(1, 1))


class M68k(Isa):
    name = "Motorola 68k with a 68881, Linux ABI"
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
        self.instructions = decode(obj.code)

    def is_padding(self, i):
        return i.op == "nop"

    def mutant(self, code):
        """The first lea of -1023(An), the exponent's bias, made -1022."""
        for at, i in sorted(decode(code).items()):
            if i.op == "lea" and i.operands[0].kind == "disp" and i.operands[0].value == -1023:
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
        """The address of a memory operand, with (An)+ and -(An) applied."""
        name = f"a{op.reg}"
        base = state.registers[name]
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        if op.kind == "ind":
            return base
        if op.kind == "disp":
            return base.plus(op.value)
        if op.kind == "postinc":
            state.registers[name] = base.plus(size)
            return base
        if op.kind == "predec":
            state.registers[name] = base.plus(-size)
            return base.plus(-size)
        raise Unsupported(f"an indexed address the prover cannot place: {i}")

    def read(self, state, i, op, size):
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

    def write(self, state, i, op, value, size):
        d = state.d
        if op.kind in ("d", "a"):
            name = f"{op.kind}{op.reg}"
            if size != 4:
                old = self.data(state, name, i)
                value = d.concat(d.extract(31, 8 * size, old), value)
            state.registers[name] = value
        else:
            state.store(self.place(state, i, op, size), value, size, True, i)

    # condition codes
    @staticmethod
    def sign(d, value, width):
        return d.extract(width - 1, width - 1, value)

    def logic_flags(self, state, result, width):
        """N and Z of the result, V and C cleared, X kept."""
        d = state.d
        if isinstance(result, Address):
            for flag in "nzvc":
                state.flags.pop(flag, None)
            return
        state.flags.update(n=d.eq(self.sign(d, result, width), d.bv(1, 1)), z=d.eq(result, d.bv(0, width)),
                           v=never(d), c=never(d))

    def arithmetic_flags(self, state, a, b, result, carry, subtraction, extend=True, keep_zero=False):
        d = state.d
        sa, sb, sr = self.sign(d, a, 32), self.sign(d, b, 32), self.sign(d, result, 32)
        same = d.eq(sa, sb)
        overflow = d.and_(d.not_(same) if subtraction else same, d.not_(d.eq(sr, sa)))
        zero = d.eq(result, d.bv(0, 32))
        f = state.flags
        f.update(n=d.eq(sr, d.bv(1, 1)), v=overflow, c=carry,
                 z=d.and_(f["z"], zero) if keep_zero else zero)
        if extend:
            f["x"] = carry

    def flag(self, state, name, i):
        if name not in state.flags:
            raise Unsupported(f"a condition code that nothing set: {i}")
        return state.flags[name]

    # instructions
    def step(self, state, i):
        d, op, ops = state.d, i.op, i.operands
        state.pc = i.address + i.size
        if op is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        if op == "nop":
            return None
        if op == "rts":
            sp = state.registers["a7"]
            if not isinstance(sp, Address):
                raise Unsupported(f"a return with a stack pointer that holds data: {i}")
            state.return_target = state.load(sp, 4, True, i, self.initial_byte(state, i))
            state.registers["a7"] = sp.plus(4)
            state.returned = True
            return None
        if op == "branch":
            if i.condition == "ra":
                state.pc = i.target
                return None
            needed = {"hi": "cz", "ls": "cz", "cc": "c", "cs": "c", "ne": "z", "eq": "z", "vc": "v", "vs": "v",
                      "pl": "n", "mi": "n", "ge": "nv", "lt": "nv", "gt": "znv", "le": "znv"}[i.condition]
            condition = CONDITIONS[i.condition](d, {name: self.flag(state, name, i) for name in needed})
            taken, not_taken = state.copy(), state.copy()
            taken.pc = i.target
            return [(condition, taken), (d.not_(condition), not_taken)]
        if op in ("moveq", "move"):
            value = self.read(state, i, ops[0], 4)
            self.write(state, i, ops[1], value, 4)
            self.logic_flags(state, value, 32)
        elif op == "movea":
            value = self.read(state, i, ops[0], i.data_size)
            if i.data_size == 2:
                value = d.sext(value, 16)
            state.registers[f"a{ops[1].reg}"] = value
        elif op == "lea":
            state.registers[f"a{ops[1].reg}"] = self.effective_address(state, i, ops[0])
        elif op in ("addq", "subq"):
            name = f"a{ops[1].reg}"
            amount = ops[0].value if op == "addq" else -ops[0].value
            base = state.registers[name]
            state.registers[name] = base.plus(amount) if isinstance(base, Address) else base + d.bv(amount, 32)
        elif op in ("adda", "suba"):
            name = f"a{ops[1].reg}"
            a, b = self.data(state, name, i), self.read(state, i, ops[0], 4)
            if isinstance(b, Address):
                raise Unsupported(f"address arithmetic the prover cannot follow: {i}")
            state.registers[name] = a + b if op == "adda" else a - b
        elif op == "cmpa":  # X stays
            a = self.data(state, f"a{ops[1].reg}", i)
            b = self.read(state, i, ops[0], 2)
            if isinstance(b, Address):
                raise Unsupported(f"arithmetic on an address: {i}")
            b = d.sext(b, 16)
            self.arithmetic_flags(state, a, b, a - b, d.ult(a, b), True, extend=False)
        elif op == "clr":
            size = i.data_size
            self.write(state, i, ops[0], d.bv(0, 8 * size), size)
            self.logic_flags(state, d.bv(0, 8 * size), 8 * size)
        elif op in ("not", "swap", "or", "and", "andi", "bset"):
            self.logic(state, i)
        elif op in ("add", "addi", "sub", "cmp", "cmpi", "neg", "addx"):
            self.integer_arithmetic(state, i)
        elif op in ("lsl", "lsr"):
            self.shift(state, i)
        elif op == "movem":
            self.move_multiple(state, i)
        elif op in ("fmove_in", "fmove_out", "fdiv", "fmovem"):
            self.floating_point(state, i)
        elif op in ("fmove_control", "frestore"):
            if op == "frestore" or ops[0].kind not in ("d", "a", "imm"):  # a state frame begins with a long word
                self.read(state, i, ops[0], i.data_size)
            state.events.append(Event("control", i))
        else:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        return None

    def effective_address(self, state, i, op):
        d = state.d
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

    def logic(self, state, i):
        d, op, ops = state.d, i.op, i.operands
        name = f"d{ops[-1].reg}"
        value = self.data(state, name, i)
        if op == "not":
            result = ~value
        elif op == "swap":
            result = d.concat(d.extract(15, 0, value), d.extract(31, 16, value))
        elif op == "bset":  # Z tells whether the bit was clear; the others stay
            bit = d.bv(1 << (ops[0].value & 31), 32)
            state.flags["z"] = d.eq(value & bit, d.bv(0, 32))
            state.registers[name] = value | bit
            return
        else:
            source = self.read(state, i, ops[0], 4)
            if isinstance(source, Address):
                raise Unsupported(f"logic on an address: {i}")
            result = value | source if op == "or" else value & source
        state.registers[name] = result
        self.logic_flags(state, result, 32)

    def integer_arithmetic(self, state, i):
        d, op, ops = state.d, i.op, i.operands
        name = f"d{ops[-1].reg}"
        value = self.data(state, name, i)
        if op == "neg":
            result = d.bv(0, 32) - value
            self.arithmetic_flags(state, d.bv(0, 32), value, result, d.not_(d.eq(value, d.bv(0, 32))), True)
            state.registers[name] = result
            return
        source = self.read(state, i, ops[0], 4)
        if isinstance(source, Address):
            raise Unsupported(f"arithmetic on an address: {i}")
        if op in ("add", "addi"):
            result = value + source
            self.arithmetic_flags(state, value, source, result, d.ult(result, value), False)
        elif op == "addx":
            extend = d.ite(self.flag(state, "x", i), d.bv(1, 33), d.bv(0, 33))
            self.flag(state, "z", i)
            wide = d.zext(value, 1) + d.zext(source, 1) + extend
            result = d.extract(31, 0, wide)
            self.arithmetic_flags(state, value, source, result, d.eq(d.extract(32, 32, wide), d.bv(1, 1)), False,
                                  keep_zero=True)
        else:  # sub, cmp, cmpi: the register less the source
            result = value - source
            self.arithmetic_flags(state, value, source, result, d.ult(value, source), True, extend=op == "sub")
            if op != "sub":
                return
        state.registers[name] = result

    def shift(self, state, i):
        """lsl.l, lsr.l: C and X the last bit shifted out, V clear; by a
        register, the count is its value modulo 64, and a count of zero
        clears C and keeps X."""
        d, ops = state.d, i.operands
        name = f"d{ops[1].reg}"
        value = self.data(state, name, i)
        if ops[0].kind == "imm":
            count, known_nonzero = d.bv(ops[0].value, 32), True
        else:
            count, known_nonzero = self.data(state, f"d{ops[0].reg}", i) & d.bv(63, 32), False
        one_less = count - d.bv(1, 32)
        if i.op == "lsl":
            result, out = d.shl(value, count), d.extract(31, 31, d.shl(value, one_less))
        else:
            result, out = d.lshr(value, count), d.extract(0, 0, d.lshr(value, one_less))
        nothing = d.eq(count, d.bv(0, 32))
        carry = d.and_(d.not_(nothing), d.eq(out, d.bv(1, 1)))
        state.registers[name] = result
        extend = state.flags.get("x")
        self.logic_flags(state, result, 32)
        state.flags["c"] = carry
        if known_nonzero:
            state.flags["x"] = carry
        elif extend is not None:
            state.flags["x"] = d.ite(nothing, extend, carry)
        else:
            state.flags.pop("x", None)

    def move_multiple(self, state, i):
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
            return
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

    # the 68881
    def floating_point(self, state, i):
        d, op, ops = state.d, i.op, i.operands
        r = state.registers
        if op == "fmove_in":
            p = self.read(state, i, ops[0], 8)
            r[f"fp{ops[1].reg}"] = self.converted_in(state, i, p)
        elif op == "fmove_out":
            self.write(state, i, ops[1], self.converted_out(state, i, r[f"fp{ops[0].reg}"]), 8)
        elif op == "fdiv":
            r[f"fp{ops[1].reg}"] = self.division(state, i, r[f"fp{ops[1].reg}"], r[f"fp{ops[0].reg}"])
        else:
            self.move_extended(state, i)

    def converted_in(self, state, i, p):
        """fmove.d into a register: a signaling NaN quieted, with invalid;
        rounded to the caller's precision, so known only where none rounds it."""
        d, rule = state.d, self.nan_rule
        signaling = rule.signaling(d, p)
        value = d.ite(signaling, rule.quieted(d, p), p)
        known = kept_by_every_precision(d, p)
        why = f"a double that the caller's rounding precision may round: {i}"
        image = image_of(d, value)
        flags = {"invalid": signaling, "divide_by_zero": never(d)}
        if d.decide(known) is not True:
            image = d.ite(known, image, unknown(d, "fmove_in", 80, why))
            for f in ("overflow", "underflow", "inexact"):
                flags[f] = d.and_(d.not_(known), unknown_flag(d, f"fmove_in_{f}", why))
        for f in ("overflow", "underflow", "inexact"):
            flags.setdefault(f, never(d))
        state.events.append(Event("fp", i, operation="conversion", operands=(p,), result=value, flags=flags))
        return image

    def converted_out(self, state, i, image):
        """fmove.d to memory: exact where the register holds a binary64 value
        exactly; a quiet NaN keeps the 51 bits of its payload that a double
        has (the default NaN's all ones); unknown elsewhere."""
        d = state.d
        pattern, exact = double_of(d, image)
        exact = d.and_(d.or_(exact, is_nan(d, pattern)), d.not_(self.nan_rule.signaling(d, pattern)))
        if d.decide(exact) is True:
            return pattern
        why = f"a store of a register that holds no binary64 value exactly: {i}"
        value = d.ite(exact, pattern, unknown(d, "fmove_out", 64, why))
        flags = {f: d.and_(d.not_(exact), unknown_flag(d, f"fmove_out_{f}", why))
                 for f in ("invalid", "divide_by_zero", "overflow", "underflow", "inexact")}
        state.events.append(Event("fp", i, operation="conversion", operands=(pattern,), result=value, flags=flags))
        return value

    def division(self, state, i, dividend, divisor):
        """fdiv.x: the quotient of two binary64 values, known where every
        precision and rounding mode gives it unrounded; the default NaN's
        image has an all-ones significand."""
        d, rule = state.d, self.nan_rule
        a, a_exact = double_of(d, dividend)
        b, b_exact = double_of(d, divisor)
        quotient, flags = d.fp_div(a, b, rule)
        known = d.and_(a_exact, b_exact, d.or_(is_nan(d, quotient), d.and_(
            d.not_(flags["inexact"]), kept_by_every_precision(d, quotient))))
        made = d.and_(is_nan(d, quotient), d.not_(is_nan(d, a)), d.not_(is_nan(d, b)))
        image = d.ite(made, d.bv(DEFAULT_NAN_IMAGE, 80), image_of(d, quotient))
        raised = {"invalid": flags["invalid"], "divide_by_zero": flags["divide_by_zero"],
                  "overflow": never(d), "underflow": never(d), "inexact": never(d)}
        if d.decide(known) is not True:
            why = f"a quotient that the caller's rounding precision may round, or of no binary64 values: {i}"
            image = d.ite(known, image, unknown(d, "quotient", 80, why))
            raised = {f: d.ite(known, c, unknown_flag(d, f"quotient_{f}", why)) for f, c in raised.items()}
        state.events.append(Event("fp", i, operation="division", operands=(a, b), result=quotient, flags=raised))
        return image

    def move_extended(self, state, i):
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
            return
        start = self.place(state, i, Operand("ind" if place.kind == "postinc" else place.kind, place.reg, place.value),
                           12)
        for n, name in enumerate(names):
            if to_memory:
                state.store(start.plus(12 * n), self.memory_image(d, state.registers[name]), 12, True, i)
            else:
                data = state.load(start.plus(12 * n), 12, True, i, self.initial_byte(state, i))
                state.registers[name] = d.concat(d.extract(95, 80, data), d.extract(63, 0, data))
        if place.kind == "postinc":
            state.registers[f"a{place.reg}"] = start.plus(12 * len(names))

    @staticmethod
    def memory_image(d, image):
        return d.concat(d.extract(79, 64, image), d.bv(0, 16), d.extract(63, 0, image))
