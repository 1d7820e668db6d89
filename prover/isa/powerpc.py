# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""What 32- and 64-bit PowerPC share: the instruction word's fields, the
decoding of each word (or prefixed pair of words) to its form, and the
semantics of every form, written once for the width of the general
registers. A class lists the forms it models (forms); any other word, and
any use of a form its semantics leave out (an address where data must be, a
reserved field set), raises Unsupported, named. The forms are those GCC and
Clang emit for code of this kind for any processor of the ISA: integer
arithmetic with and without the carry, logic, shifts and rotates, counts
and extensions, compares, conditional selects and sets, the condition
register's logic and moves, every branch condition, the link and count
registers, loads and stores of every width with update and indexed forms,
byte-reversed and multiple, floating-point and VSX moves, loads and stores,
the subtraction, division and addition, and the comparisons (as events the
contract counts), and the writes of the FPSCR (as events the contract
refuses).

Register values: general registers of the class's width (or an Address),
each VSX register as its two doublewords (registers 0-31: "f<n>", the
floating-point register, and "f<n>_1"; 32-63: "v<n>_0" and "v<n>_1", the
vector register v<n>), a doubleword an instruction leaves undefined
UNDEFINED, which no form reads; each condition register field as (lt, gt,
eq, so), four Booleans; XER's summary overflow "so" and carry "ca" (and on
64-bit processors POWER9's "ca32", the carry out of the low words) as
Booleans; the link and count registers "lr" and "ctr".

Addresses: Address("sp", n) and Address("iptr", n) as the machine keeps
them; code and the object's data as Address("constant", place), where place
is elf_object's (an address of a linked file, or a section's index times
2^40 plus an offset in a relocatable one), so that an address computed
from the program counter and a relocation (the PIC base of 32-bit code, the
ELFv2 global entry's TOC, POWER10's PC-relative loads) points where the
linker would make it point; Address("toc", 0) is a relocatable object's TOC
pointer, to which the TOC16 relocations are offsets."""

import re

from ..domain import leading_zeros
from ..machine import Address, Event, Unsupported
from . import Isa

DEFAULT_NAN = 0x7FF8000000000000
NOP, GROUP_ENDING_NOP = 0x60000000, 0x60420000  # ori 0,0,0; ori 2,2,0 (GCC's POWER tuning)
UNDEFINED = "undefined"  # a doubleword of a VSX register that the last write left undefined
CR_BITS = ("lt", "gt", "eq", "so")
SPRS = {1: "xer", 8: "lr", 9: "ctr"}


def signed16(v):
    return v - 0x10000 if v & 0x8000 else v


def signed34(v):
    return v - (1 << 34) if v & (1 << 33) else v


def mask(mb, me, width):
    """IBM's mask from bit mb to bit me (bit 0 the most significant), wrapping."""
    bits = 0
    n = mb
    while True:
        bits |= 1 << (width - 1 - n)
        if n == me:
            return bits
        n = (n + 1) % width


# D-forms by primary opcode (stfs and stfsu, which round, are left out).
D_FORMS = {7: "mulli", 8: "subfic", 12: "addic", 13: "addic.", 14: "addi", 15: "addis", 24: "ori", 25: "oris",
           26: "xori", 27: "xoris", 28: "andi.", 29: "andis.", 32: "lwz", 33: "lwzu", 34: "lbz", 35: "lbzu",
           36: "stw", 37: "stwu", 38: "stb", 39: "stbu", 40: "lhz", 41: "lhzu", 42: "lha", 43: "lhau", 44: "sth",
           45: "sthu", 46: "lmw", 47: "stmw", 48: "lfs", 49: "lfsu", 50: "lfd", 51: "lfdu", 54: "stfd", 55: "stfdu"}
# XO-forms of primary opcode 31 by their 9-bit extended opcode, OE clear.
XO31 = {266: "add", 10: "addc", 138: "adde", 234: "addme", 202: "addze", 40: "subf", 8: "subfc", 136: "subfe",
        232: "subfme", 200: "subfze", 104: "neg", 235: "mullw", 75: "mulhw", 11: "mulhwu", 233: "mulld",
        73: "mulhd", 9: "mulhdu"}
XO_WITHOUT_RB = ("addme", "addze", "subfme", "subfze", "neg")
# X-forms (and XX1-forms) of primary opcode 31 by their 10-bit extended opcode.
X31 = {0: "cmp", 32: "cmpl", 28: "and", 60: "andc", 124: "nor", 284: "eqv", 316: "xor", 412: "orc", 444: "or",
       476: "nand", 24: "slw", 536: "srw", 792: "sraw", 824: "srawi", 27: "sld", 539: "srd", 794: "srad",
       26: "cntlzw", 58: "cntlzd", 538: "cnttzw", 570: "cnttzd", 122: "popcntb", 378: "popcntw", 506: "popcntd",
       954: "extsb", 922: "extsh", 986: "extsw", 508: "cmpb", 128: "setb", 384: "setbc", 416: "setbcr",
       448: "setnbc", 480: "setnbcr", 19: "mfcr", 144: "mtcrf", 339: "mfspr", 467: "mtspr",
       23: "lwzx", 55: "lwzux", 87: "lbzx", 119: "lbzux", 279: "lhzx", 311: "lhzux", 343: "lhax", 375: "lhaux",
       341: "lwax", 373: "lwaux", 21: "ldx", 53: "ldux", 534: "lwbrx", 790: "lhbrx", 532: "ldbrx",
       151: "stwx", 183: "stwux", 215: "stbx", 247: "stbux", 407: "sthx", 439: "sthux", 149: "stdx", 181: "stdux",
       662: "stwbrx", 918: "sthbrx", 660: "stdbrx",
       535: "lfsx", 567: "lfsux", 599: "lfdx", 631: "lfdux", 727: "stfdx", 759: "stfdux", 855: "lfiwax",
       887: "lfiwzx", 983: "stfiwx",
       588: "lxsdx", 716: "stxsdx", 12: "lxsiwzx", 76: "lxsiwax", 140: "stxsiwx",
       51: "mfvsrd", 115: "mfvsrwz", 179: "mtvsrd", 211: "mtvsrwa", 243: "mtvsrwz", 307: "mfvsrld",
       435: "mtvsrdd", 403: "mtvsrws", 187: "brd", 155: "brw", 219: "brh"}
RECORDABLE = {"and", "andc", "nor", "eqv", "xor", "orc", "or", "nand", "slw", "srw", "sraw", "srawi", "sld", "srd",
              "srad", "cntlzw", "cntlzd", "cnttzw", "cnttzd", "extsb", "extsh", "extsw"}
# XL-forms of primary opcode 19.
X19 = {0: "mcrf", 16: "bclr", 528: "bcctr", 33: "crnor", 129: "crandc", 193: "crxor", 225: "crnand", 257: "crand",
       289: "creqv", 417: "crorc", 449: "cror"}
CR_LOGIC = {"crand": lambda d, a, b: d.and_(a, b), "crandc": lambda d, a, b: d.and_(a, d.not_(b)),
            "cror": lambda d, a, b: d.or_(a, b), "crorc": lambda d, a, b: d.or_(a, d.not_(b)),
            "crxor": lambda d, a, b: d.not_(a == b), "crnand": lambda d, a, b: d.not_(d.and_(a, b)),
            "crnor": lambda d, a, b: d.not_(d.or_(a, b)), "creqv": lambda d, a, b: a == b}
# VSX XX3-forms of primary opcode 60 by their 8-bit extended opcode.
XX3 = {32: "xsadddp", 40: "xssubdp", 56: "xsdivdp", 35: "xscmpudp", 43: "xscmpodp", 176: "xscpsgndp",
       130: "xxland", 138: "xxlandc", 146: "xxlor", 154: "xxlxor", 162: "xxlnor", 170: "xxlorc", 178: "xxlnand",
       186: "xxleqv"}
XX2 = {345: "xsabsdp", 361: "xsnabsdp", 377: "xsnegdp"}
# The floating-point forms of primary opcode 63: A-forms by their 5-bit
# extended opcode (frC clear), X-forms by their 10-bit one.
FP_A = {18: "fdiv", 20: "fsub", 21: "fadd"}
FP_X = {0: "fcmpu", 32: "fcmpo", 72: "fmr", 40: "fneg", 264: "fabs", 136: "fnabs", 8: "fcpsgn", 12: "frsp",
        38: "mtfsb1", 70: "mtfsb0", 134: "mtfsfi", 711: "mtfsf"}
FP_CONTROL = ("mtfsb1", "mtfsb0", "mtfsfi", "mtfsf")
# POWER10's prefixed forms: (prefix type, suffix opcode).
PREFIXED = {(2, 14): "paddi", (2, 32): "plwz", (2, 34): "plbz", (2, 40): "plhz", (2, 42): "plha", (2, 36): "pstw",
            (2, 38): "pstb", (2, 44): "psth", (2, 48): "plfs", (2, 50): "plfd", (2, 54): "pstfd",
            (0, 41): "plwa", (0, 57): "pld", (0, 61): "pstd", (0, 42): "plxsd", (0, 46): "pstxsd"}
# Loads and stores: form -> (size, kind), kind "zero", "sign" (extended), "store"; "float" for an FPR's double,
# "single" for a single widened, "reversed" bytes, and the address's mode: D (displacement), DS, X (indexed),
# U (with update), P (prefixed), by the form's name.
ACCESS = {}
for _forms, _size, _kind in (
        (("lbz", "lbzu", "lbzx", "lbzux", "plbz"), 1, "zero"), (("lhz", "lhzu", "lhzx", "lhzux", "plhz"), 2, "zero"),
        (("lha", "lhau", "lhax", "lhaux", "plha"), 2, "sign"), (("lwz", "lwzu", "lwzx", "lwzux", "plwz"), 4, "zero"),
        (("lwa", "lwax", "lwaux", "plwa"), 4, "sign"), (("ld", "ldu", "ldx", "ldux", "pld"), 8, "zero"),
        (("stb", "stbu", "stbx", "stbux", "pstb"), 1, "store"), (("sth", "sthu", "sthx", "sthux", "psth"), 2, "store"),
        (("stw", "stwu", "stwx", "stwux", "pstw"), 4, "store"), (("std", "stdu", "stdx", "stdux", "pstd"), 8, "store"),
        (("lhbrx",), 2, "reversed"), (("lwbrx",), 4, "reversed"), (("ldbrx",), 8, "reversed"),
        (("sthbrx",), 2, "store reversed"), (("stwbrx",), 4, "store reversed"), (("stdbrx",), 8, "store reversed"),
        (("lfd", "lfdu", "lfdx", "lfdux", "plfd", "lxsdx", "lxsd", "plxsd"), 8, "float"),
        (("lfs", "lfsu", "lfsx", "lfsux", "plfs"), 4, "single"),
        (("lfiwax", "lxsiwax"), 4, "float sign"), (("lfiwzx", "lxsiwzx"), 4, "float zero"),
        (("stfd", "stfdu", "stfdx", "stfdux", "pstfd", "stxsdx", "stxsd", "pstxsd"), 8, "store float"),
        (("stfiwx", "stxsiwx"), 4, "store float")):
    for _form in _forms:
        ACCESS[_form] = (_size, _kind)
VSX_ACCESS = ("lxsdx", "lxsd", "plxsd", "lxsiwax", "lxsiwzx", "stxsdx", "stxsd", "pstxsd", "stxsiwx")


def prefixed_form(prefix, suffix):
    kind = prefix >> 24 & 3
    if kind == 1 and suffix >> 26 == 32 and not prefix >> 18 & 0x3F:  # 8RR:D-form splats
        return {2: "xxspltidp", 3: "xxspltiw"}.get(suffix >> 17 & 15) or \
            ("xxsplti32dx" if not suffix >> 18 & 7 else None)
    if kind in (0, 2) and not prefix >> 21 & 7 and not prefix >> 18 & 3:
        return PREFIXED.get((kind, suffix >> 26))
    return None


def form(word):
    """The form of a (non-prefixed) instruction word, as its base mnemonic
    (a record form with '.'), or None where no form below has the word."""
    op, rc = word >> 26, word & 1
    dot = "." if rc else ""
    xo = word >> 1 & 0x3FF
    ra, rb = word >> 16 & 31, word >> 11 & 31
    if op in D_FORMS:
        return D_FORMS[op]
    if op in (10, 11):
        if word >> 22 & 1:  # reserved bit of the BF field
            return None
        return ("cmpl" if op == 10 else "cmp") + ("d" if word >> 21 & 1 else "w") + "i"
    if op == 16:
        return "bc" + ("l" if rc else "") + ("a" if word & 2 else "")
    if op == 18:
        return "b" + ("l" if rc else "") + ("a" if word & 2 else "")
    if op == 19:
        name = X19.get(xo)
        if name == "mcrf":
            return name if not word & 0x0063F801 else None
        if name in ("bclr", "bcctr"):
            return name + ("l" if rc else "") if not word >> 13 & 7 else None
        return name if name and not rc else None
    if op in (20, 21, 23):
        return {20: "rlwimi", 21: "rlwinm", 23: "rlwnm"}[op] + dot
    if op == 30:
        if word >> 2 & 7 < 4:
            return ("rldicl", "rldicr", "rldic", "rldimi")[word >> 2 & 7] + dot
        return {8: "rldcl", 9: "rldcr"}.get(word >> 1 & 15, "") + dot if word >> 1 & 15 in (8, 9) else None
    if op == 31:
        if word >> 1 & 31 == 15:
            return "isel"
        if word >> 2 & 0x1FF == 413:
            return "sradi" + dot
        if word >> 2 & 0x1FF == 445:
            return "extswsli" + dot
        name = X31.get(xo)
        if name is None:
            name = XO31.get(xo & 0x1FF) if not word >> 10 & 1 else None
            if name is None or (name in XO_WITHOUT_RB and rb):
                return None
            return name + dot
        if name in ("cmp", "cmpl"):
            return None if word >> 22 & 1 or rc else name + ("d" if word >> 21 & 1 else "w")
        if name == "or" and word >> 21 & 31 == rb and not rc:
            return "mr"
        if name in ("cntlzw", "cntlzd", "cnttzw", "cnttzd", "popcntb", "popcntw", "popcntd", "extsb", "extsh",
                    "extsw", "brd", "brw", "brh") and rb:  # rB reserved
            return None
        if name == "mfcr":
            if word >> 20 & 1:  # mfocrf: one field
                return "mfocrf" if not word & 0x00000801 and bin(word >> 12 & 0xFF).count("1") == 1 else None
            return "mfcr" if not word & 0x001FF801 else None
        if name == "mtcrf":
            if word & 0x00000801 or word >> 20 & 1 and bin(word >> 12 & 0xFF).count("1") != 1:
                return None
            return "mtocrf" if word >> 20 & 1 else "mtcrf"
        if name == "setb":
            return name if not word & 0x0003F801 else None
        if name.startswith("set"):
            return name if not rb and not rc else None
        if name in ("mfvsrd", "mfvsrwz", "mfvsrld", "mtvsrd", "mtvsrwa", "mtvsrwz", "mtvsrws"):
            return name if not rb else None
        if name in RECORDABLE:
            return name + dot
        return name if not rc or name in ("mfvsrd", "mtvsrd", "lxsdx", "stxsdx", "lxsiwzx", "lxsiwax", "stxsiwx",
                                          "mfvsrwz", "mtvsrwa", "mtvsrwz", "mfvsrld", "mtvsrdd", "mtvsrws") else None
    if op == 57:
        return "lxsd" if word & 3 == 2 else None
    if op == 58:
        return ("ld", "ldu", "lwa", None)[word & 3]
    if op == 61:
        return "stxsd" if word & 3 == 2 else None
    if op == 62:
        return ("std", "stdu", None, None)[word & 3]
    if op == 60:
        if word >> 4 & 3 == 3:
            return "xxsel"
        if xo == 360 and not word >> 19 & 3:
            return "xxspltib"
        if word >> 2 & 0x1FF in XX2:
            return XX2[word >> 2 & 0x1FF] if not ra else None
        x = word >> 3 & 0xFF
        if x & 0x9F == 0x0A:
            return "xxpermdi"
        name = XX3.get(x)
        if name in ("xscmpudp", "xscmpodp") and (word >> 21 & 3 or rc):
            return None
        return name
    if op == 63:
        if word >> 1 & 31 in FP_A and not word >> 6 & 31:
            return FP_A[word >> 1 & 31] + dot
        name = FP_X.get(xo)
        if name in FP_CONTROL:
            return name + dot
        if name in ("fcmpu", "fcmpo"):
            return name if not word & 0x00600001 else None
        if name in ("fmr", "fneg", "fabs", "fnabs"):
            return name + dot if not ra else None
        if name == "frsp":
            return name if not ra and not rc else None
        if name == "fcpsgn":
            return name + dot
    return None


class Word:
    """One instruction: its word (and a prefixed one's suffix), its form and
    fields, a text for messages, and the relocation (type, target, place)
    the linker still applies to it, if any."""

    def __init__(self, address, word, text, relocation=None, suffix=None):
        self.address, self.word, self.suffix = address, word, suffix
        self.form = form(word) if suffix is None else prefixed_form(word, suffix)
        self.text = text or f"{self.form or '(no mnemonic)'} {word:#010x}" + ("" if suffix is None else f" {suffix:#010x}")
        self.relocation = relocation
        self.size = 4 if suffix is None else 8
        body = word if suffix is None else suffix
        self.opcode = word >> 26
        self.rt = (body >> 21) & 31  # rD, rS, frD, BO, crfD << 2 | L
        self.ra = (body >> 16) & 31  # rA, frA, BI
        self.rb = (body >> 11) & 31  # rB, frB, SH
        self.rc_field = (body >> 6) & 31  # an A-form's fifth field (isel's BC)
        self.mb = (body >> 6) & 31
        self.me = (body >> 1) & 31
        self.xo = (body >> 1) & 0x3FF
        self.rc = body & 1
        self.d = signed16(body & 0xFFFF)
        self.ui = body & 0xFFFF
        self.ds = signed16(body & 0xFFFC)  # a DS-form's displacement
        self.sh6 = self.rb | (body >> 1 & 1) << 5  # an MD- or XS-form's shift
        self.mb6 = self.mb | (body >> 5 & 1) << 5  # an MD-form's mask bound
        # VSX register numbers of six bits, the sixth bit at the end of the word
        self.xt = self.rt | (body & 1) << 5  # XT, XS of the XX1-, XX2-, XX3-forms
        self.xa = self.ra | (body >> 2 & 1) << 5
        self.xb = self.rb | (body >> 1 & 1) << 5
        self.xc = self.rc_field | (body >> 3 & 1) << 5
        if suffix is not None:
            self.r_bit = word >> 20 & 1
            self.d = signed34((word & 0x3FFFF) << 16 | suffix & 0xFFFF)
            self.imm32 = (word & 0xFFFF) << 16 | suffix & 0xFFFF
            self.xt = self.rt | (suffix >> 16 & 1) << 5  # the 8RR-forms' XT
        offset = signed16(word & 0xFFFC) if self.opcode == 16 else ((word & 0x03FFFFFC) ^ 0x02000000) - 0x02000000
        self.target = address + offset  # a branch's

    def __str__(self):
        return f"{self.address:#x}: {self.text}"


# Relocations by type number, those of both widths alike.
ADDR32, ADDR16_LO, ADDR16_HA, RELATIVE, REL32 = 1, 4, 6, 22, 26
ADDR64, TOC16, TOC16_LO, TOC16_HA, TOC16_DS, TOC16_LO_DS, PCREL34 = 38, 47, 48, 50, 63, 64, 132
REL16_LO, REL16_HA = 250, 252
HIGH_PARTS = {ADDR16_HA: "absolute", TOC16_HA: "toc", REL16_HA: "pc"}
LOW_PARTS = {ADDR16_LO: "absolute", TOC16_LO: "toc", TOC16_LO_DS: "toc", REL16_LO: "pc"}


class Pending(Address):
    """A part of a relocated address, which only the other part completes:
    the high part (an addis of sym@ha) that the low part's form (sym@l)
    completes, or an absolute address's low part (li of sym@l, Clang's
    order) that an addis of sym@ha completes; its kind ("absolute", "toc",
    "pc"), the address it was added to (for "pc"), the relocation's value,
    and which part it is."""

    def __init__(self, kind, base, value, part="high"):
        super().__init__("pending", 0)
        self.kind, self.base_address, self.value, self.part = kind, base, value, part

    def plus(self, n):
        raise Unsupported(f"the high part of a relocated address used as an address: {self}")

    def __eq__(self, other):
        return isinstance(other, Pending) and (self.kind, self.base_address, self.value, self.part) == \
            (other.kind, other.base_address, other.value, other.part)

    def __hash__(self):
        return hash((self.kind, self.value))

    def __repr__(self):
        return f"high part of {self.kind} {self.value}"


class PowerPC(Isa):
    """The semantics common to the widths; a class sets WIDTH and forms."""
    WIDTH = 32
    forms = ()
    VSX = False  # whether the processor's floating-point registers are VSX registers 0-31

    @classmethod
    def accepts(cls, obj):
        raise NotImplementedError

    # objdump's options for check_powerpc_decoding.py, by processor: POWER10's
    # reading, and for the branch hints of the first PowerPCs (the y bit, whose
    # encodings POWER4 on reserve) the generic one's
    OBJDUMP = (("-m", "powerpc:common", "-M", "raw,power10"), ("-m", "powerpc:common", "-M", "raw,ppc"))

    def operands(self, i):
        return operands(i)

    def objdump_form(self, mnemonic, text):
        return objdump_form(mnemonic, text)

    def decode(self, code, texts, relocations=None):
        """The instructions of code, by address, a prefixed one's suffix in
        it; texts are capstone's, where it reads the word."""
        order = "big" if self.big_endian else "little"
        relocations = relocations or {}
        instructions, a = {}, 0
        end = len(code) - len(code) % 4
        while a < end:
            word = int.from_bytes(code[a:a + 4], order)
            if word >> 26 == 1 and a + 8 <= end:  # a prefix, its suffix the next word
                suffix = int.from_bytes(code[a + 4:a + 8], order)
                instructions[a] = Word(a, word, None, relocations.get(a), suffix)
                a += 8
                continue
            instructions[a] = Word(a, word, texts.get(a), relocations.get(a))
            a += 4
        return instructions

    def read_relocations(self, obj):
        """The relocations of the function, by the address of the instruction
        each applies to: (type number, target, the place it points to (S + A)
        or None, the place it patches (P)). Each must patch a D-form's 16-bit
        field (the word's low half) or a prefixed instruction's 34 bits."""
        found = {}
        for r in obj.relocations:
            if r.number not in self.relocation_types:
                raise Unsupported(f"a relocation the prover does not resolve: {r.kind} of {r.target} at {r.offset:#x}")
            at = r.offset & ~3
            if r.number != PCREL34 and r.offset & 3 != (2 if self.big_endian else 0) or \
                    r.number == PCREL34 and r.offset & 3:
                raise Unsupported(f"a relocation of {r.target} at {r.offset:#x}, not of an instruction's immediate")
            if at in found:
                raise Unsupported(f"two relocations on the instruction at {at:#x}")
            found[at] = (r.number, r.target, r.address, obj.place + r.offset)
        return found

    def mutant(self, code):
        """The first addi with -1023 (0xfc01) made -1022."""
        order = "big" if self.big_endian else "little"
        for at in range(0, len(code) - 3, 4):
            word = int.from_bytes(code[at:at + 4], order)
            if word >> 26 == 14 and word & 0xFFFF == 0xFC01:
                patched = (word & ~0xFFFF | 0xFC02).to_bytes(4, order)
                return f"{at:#x}: addi -1023 made -1022", code[:at] + patched + code[at + 4:]
        raise Unsupported("no addi of -1023 in the code to change")

    def returned_value(self, state):
        return state.registers["f1"]

    def frame_restored(self, state):
        return state.registers["r1"] == Address("sp", 0) and state.return_target == Address("return", 0)

    def enter_common(self, state, free):
        """Every register free, as the ABI leaves them."""
        d = state.d
        for n in range(32):
            state.registers[f"r{n}"] = free(f"r{n}", self.WIDTH)
            state.registers[f"f{n}"] = free(f"f{n}", 64)
            if self.VSX:
                state.registers[f"f{n}_1"] = free(f"f{n}_1", 64)
                state.registers[f"v{n}_0"] = free(f"v{n}_0", 64)
                state.registers[f"v{n}_1"] = free(f"v{n}_1", 64)
        for n in range(8):
            state.registers[f"cr{n}"] = tuple(d.eq(free(f"cr{n}{b}", 1), d.bv(1, 1)) for b in "lges")
        state.registers["so"] = d.eq(free("xer_so", 1), d.bv(1, 1))
        state.registers["ca"] = d.eq(free("xer_ca", 1), d.bv(1, 1))
        if self.WIDTH == 64:
            state.registers["ca32"] = d.eq(free("xer_ca32", 1), d.bv(1, 1))
        state.registers["ctr"] = free("ctr", self.WIDTH)

    # helpers
    def data(self, state, n, i):
        value = state.registers[f"r{n}"]
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def data_or_zero(self, state, n, i):
        return self.bv(state, 0) if n == 0 else self.data(state, n, i)

    def bv(self, state, value):
        return state.d.bv(value & ((1 << self.WIDTH) - 1), self.WIDTH)

    def boolean_bits(self, state, c, width=None):
        return state.d.ite(c, state.d.bv(1, width or self.WIDTH), state.d.bv(0, width or self.WIDTH))

    def set(self, state, i, result, record=None):
        """rA (or rT, for the XO-forms) set to result; cr0 where the form records."""
        state.registers[f"r{i.ra}"] = result
        if i.rc if record is None else record:
            self.record(state, result)

    def record(self, state, result):
        """cr0 of a record form: the result compared with zero, signed, and XER's SO."""
        d = state.d
        if isinstance(result, Address):
            raise Unsupported("an address compared with zero")
        zero = self.bv(state, 0)
        state.registers["cr0"] = (d.slt(result, zero), d.slt(zero, result), d.eq(result, zero), state.registers["so"])

    def constant(self, state, value):
        """A data value's number, where it has one on every path, else None."""
        return state.d.value(value)

    def plus(self, state, base, offset, i):
        """base + offset, either an Address and the other a number."""
        if isinstance(offset, Address):
            base, offset = offset, base
        if isinstance(base, Address):
            if isinstance(offset, Address):
                # a place and a difference of places: a PIC base from the program counter
                if offset.base == "offset" and base.base == "constant":
                    return base.plus(offset.offset)
                if base.base == "offset" and offset.base == "constant":
                    return offset.plus(base.offset)
                raise Unsupported(f"the sum of two addresses: {i}")
            n = self.constant(state, offset)
            if n is None:
                raise Unsupported(f"an address plus a number that differs from path to path: {i}")
            return base.plus(n - (1 << self.WIDTH) if n >> (self.WIDTH - 1) else n)
        return base + offset

    def effective_address(self, state, i):
        """A load's or store's address: d(rA|0), DS-form, indexed (rA|0)+rB, or
        prefixed (R: from the instruction's own address)."""
        name = i.form
        if i.relocation is not None:
            return self.relocated_address(state, i)
        if i.size == 8:
            if i.r_bit:
                if i.ra:
                    raise Unsupported(f"a PC-relative address with a base register: {i}")
                return Address("constant", self.code_place + i.address + i.d)
            displacement = i.d
        elif name.endswith("x"):
            displacement = None
        elif name in ("ld", "ldu", "lwa", "std", "stdu", "lxsd", "stxsd"):
            displacement = i.ds
        else:
            displacement = i.d
        if displacement is None:  # indexed
            base = state.registers[f"r{i.rb}"] if i.ra == 0 else self.plus(state, state.registers[f"r{i.ra}"],
                                                                             state.registers[f"r{i.rb}"], i)
        elif i.ra == 0:
            raise Unsupported(f"an absolute address: {i}")
        else:
            base = self.plus(state, state.registers[f"r{i.ra}"], self.bv(state, displacement), i)
        if not isinstance(base, Address):
            raise Unsupported(f"an address from registers that hold data: {i}")
        return base

    def relocated_address(self, state, i):
        """The address a relocated low part (or a PC-relative or TOC-relative
        displacement) gives with the register it is added to, as the linker
        makes it."""
        number, target, address, place = i.relocation
        if i.size == 8:
            if number != PCREL34 or not i.r_bit or address is None:
                raise Unsupported(f"a relocation of {target} the prover does not resolve here: {i}")
            return Address("constant", address)
        base = state.registers[f"r{i.ra}"]
        if number in (TOC16, TOC16_DS):
            if i.ra != 2 or base != Address("toc", 0) or address is None:
                raise Unsupported(f"a TOC offset of {target} added to what is not the TOC pointer: {i}")
            return Address("constant", address)
        kind = LOW_PARTS.get(number)
        if kind == "absolute" and i.ra == 0 and i.form == "addi" and address is not None:
            return Pending(kind, None, address, "low")  # li of sym@l: the high part follows
        if kind is None or not isinstance(base, Pending) or base.kind != kind or base.part != "high":
            raise Unsupported(f"a low part of {target}'s address added to what is not its high part: {i}")
        if kind == "pc":
            if address is None and target.startswith(".TOC.") and base.value == ".TOC.":
                return Address("toc", 0)
            if address is None or address - place != base.value:
                raise Unsupported(f"a low part of {target}'s address not of its high part's: {i}")
            return base.base_address.plus(base.value)
        if address is None or address != base.value:
            raise Unsupported(f"a low part of {target}'s address not of its high part's: {i}")
        return Address("constant", address)

    def high_part(self, state, i):
        """An addis of sym@ha: the high part of sym's address, as a Pending."""
        number, target, address, place = i.relocation
        kind = HIGH_PARTS.get(number)
        base = state.registers[f"r{i.ra}"] if i.ra else None
        if kind == "absolute" and i.ra == 0 and address is not None:
            return Pending(kind, None, address)
        if kind == "absolute" and isinstance(base, Pending) and base == Pending(kind, None, address, "low"):
            return Address("constant", address)
        if kind == "toc" and i.ra == 2 and base == Address("toc", 0) and address is not None:
            return Pending(kind, None, address)
        if kind == "pc" and isinstance(base, Address) and base.base == "constant":
            if address is None and target.startswith(".TOC."):
                if base != Address("constant", self.code_place):
                    raise Unsupported(f"the TOC computed from what is not the function's entry address: {i}")
                return Pending(kind, base, ".TOC.")
            if address is not None:
                return Pending(kind, base, address - place)
        raise Unsupported(f"a high part of {target}'s address the prover does not resolve: {i}")

    def data_word(self, address, size, i):
        """A word the linker or the loader fills (data_relocations), as what it holds."""
        r = self.data_relocations[address.offset]
        if r.number in (ADDR32, ADDR64) and r.address is not None and 8 * size == self.WIDTH:
            return Address("constant", r.address)
        if r.number == RELATIVE and r.address is not None and 8 * size == self.WIDTH:
            return Address("constant", r.address)
        if r.number == REL32 and r.address is not None and size == 4:
            return Address("offset", r.address - r.offset)
        raise Unsupported(f"a load of a word the linker fills with {r.target} ({r.kind}): {i}")

    def initial_byte(self, state, i):
        return lambda a: self.constant_byte(state, a, i) if a.base == "constant" else state.initial(a, i)

    def constant_byte(self, state, a, i):
        for start, data in self.constants.items():
            if 0 <= a.offset - start < len(data):
                return state.d.bv(data[a.offset - start], 8)
        raise Unsupported(f"a load of {a.offset:#x}, which is no read-only data of the object: {i}")

    def load(self, state, address, size, i):
        if address.base == "toc":  # a relocatable object's TOC pointer plus a number: only relocations place it
            raise Unsupported(f"a load through the TOC that no relocation places: {i}")
        if address.base == "constant" and address.offset in self.data_relocations:
            return self.data_word(address, size, i)
        return state.load(address, size, self.big_endian, i, self.initial_byte(state, i))

    def store(self, state, address, value, size, i):
        if isinstance(value, Address) and size != self.WIDTH // 8:
            raise Unsupported(f"a store of part of an address: {i}")
        if address.base in ("constant", "toc"):
            raise Unsupported(f"a store to the object's own code or data: {i}")
        state.store(address, value, size, self.big_endian, i)

    def low(self, state, value, size):
        return value if isinstance(value, Address) else state.d.extract(8 * size - 1, 0, value)

    def extend(self, state, value, size, signed):
        d = state.d
        if isinstance(value, Address):
            return value
        if 8 * size == self.WIDTH:
            return value
        return (d.sext if signed else d.zext)(value, self.WIDTH - 8 * size)

    def reverse_bytes(self, state, value, size):
        d = state.d
        return d.concat(*[d.extract(8 * n + 7, 8 * n, value) for n in range(size)])

    def compare(self, state, i, a, b, unsigned):
        """A compare into field crfD: of the low words where the L bit is clear."""
        d = state.d
        if not (i.rt & 1) and self.WIDTH == 64:
            a, b = d.extract(31, 0, a), d.extract(31, 0, b)
        less, greater = (d.ult(a, b), d.ult(b, a)) if unsigned else (d.slt(a, b), d.slt(b, a))
        state.registers[f"cr{i.rt >> 2}"] = (less, greater, d.eq(a, b), state.registers["so"])

    def cr_bit(self, state, n):
        return state.registers[f"cr{n >> 2}"][n & 3]

    def set_cr_bit(self, state, n, value):
        field = list(state.registers[f"cr{n >> 2}"])
        field[n & 3] = value
        state.registers[f"cr{n >> 2}"] = tuple(field)

    # VSX registers: (dw0 name, dw1 name) of VSR n
    def vsr(self, n):
        return (f"f{n}", f"f{n}_1") if n < 32 else (f"v{n - 32}_0", f"v{n - 32}_1")

    def read(self, state, name, i):
        value = state.registers[name]
        if isinstance(value, str):
            raise Unsupported(f"a read of a doubleword that the last write left undefined ({name}): {i}")
        return value

    def write_scalar(self, state, n, value):
        """A scalar result into VSR n's doubleword 0 (an FPR), doubleword 1 left undefined."""
        first, second = self.vsr(n)
        state.registers[first] = value
        if self.VSX:
            state.registers[second] = UNDEFINED

    def step(self, state, i):
        if i.form not in self.forms:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        if i.relocation is not None and i.form not in self.RELOCATED_FORMS:
            raise Unsupported(f"a relocation the prover does not resolve on this instruction: {i}")
        state.pc = i.address + i.size
        name = i.form.rstrip(".")
        return getattr(self, "form_" + name)(state, i)

    RELOCATED_FORMS = ("addi", "addis", "paddi") + tuple(ACCESS)

    # integer arithmetic
    def form_addi(self, state, i, immediate=None):
        immediate = i.d if immediate is None else immediate
        if i.relocation is not None:
            if i.form == "addis":
                state.registers[f"r{i.rt}"] = self.high_part(state, i)
            else:
                state.registers[f"r{i.rt}"] = self.relocated_address(state, i)
        elif i.ra == 0:
            state.registers[f"r{i.rt}"] = self.bv(state, immediate)
        else:
            state.registers[f"r{i.rt}"] = self.plus(state, state.registers[f"r{i.ra}"], self.bv(state, immediate), i)

    def form_addis(self, state, i):
        self.form_addi(state, i, signed16(i.ui) << 16)

    def form_paddi(self, state, i):
        if i.relocation is not None:
            state.registers[f"r{i.rt}"] = self.relocated_address(state, i)
        elif i.r_bit:
            if i.ra:
                raise Unsupported(f"a PC-relative address with a base register: {i}")
            state.registers[f"r{i.rt}"] = self.effective_address(state, i)
        else:
            self.form_addi(state, i, i.d)

    def carry(self, state, a, b, carry_in):
        """a + b + carry_in, and the carry out of the register's width."""
        d = state.d
        w = self.WIDTH
        total = d.zext(a, 1) + d.zext(b, 1) + d.zext(self.boolean_bits(state, carry_in, 1), w)
        if w == 64:  # POWER9's CA32: the carry out of the low words
            low = d.zext(d.extract(31, 0, a), 1) + d.zext(d.extract(31, 0, b), 1) + \
                d.zext(self.boolean_bits(state, carry_in, 1), 32)
            state.registers["ca32"] = d.eq(d.extract(32, 32, low), d.bv(1, 1))
        return d.extract(w - 1, 0, total), d.eq(d.extract(w, w, total), d.bv(1, 1))

    def form_addic(self, state, i):
        result, state.registers["ca"] = self.carry(state, self.data(state, i.ra, i), self.bv(state, i.d), False)
        state.registers[f"r{i.rt}"] = result
        if i.form == "addic.":
            self.record(state, result)

    def form_subfic(self, state, i):  # SIMM - rA = ~rA + SIMM + 1
        result, state.registers["ca"] = self.carry(state, ~self.data(state, i.ra, i), self.bv(state, i.d), True)
        state.registers[f"r{i.rt}"] = result

    def form_mulli(self, state, i):
        state.registers[f"r{i.rt}"] = self.data(state, i.ra, i) * self.bv(state, i.d)

    def xo(self, state, i):
        """The XO-forms: rT from rA and rB (and XER's carry)."""
        d = state.d
        name = i.form.rstrip(".")
        zero, ones = self.bv(state, 0), self.bv(state, -1)
        if name in ("add", "subf"):
            a, b = state.registers[f"r{i.ra}"], state.registers[f"r{i.rb}"]
            if name == "add":
                result = self.plus(state, a, b, i)
            elif isinstance(a, Address) and isinstance(b, Address) and a.base == b.base:
                result = self.bv(state, b.offset - a.offset)
            elif isinstance(b, Address) and not isinstance(a, Address):
                n = self.constant(state, a)
                if n is None:
                    raise Unsupported(f"an address less a number that differs from path to path: {i}")
                result = b.plus(-(n - (1 << self.WIDTH) if n >> (self.WIDTH - 1) else n))
            else:
                result = self.data(state, i.rb, i) - self.data(state, i.ra, i)
        elif name == "neg":
            result = -self.data(state, i.ra, i)
        elif name in ("addc", "adde", "addme", "addze", "subfc", "subfe", "subfme", "subfze"):
            a = self.data(state, i.ra, i)
            if name.startswith("subf"):
                a = ~a
            b = {"addme": ones, "addze": zero, "subfme": ones, "subfze": zero}.get(name)
            b = self.data(state, i.rb, i) if b is None else b
            carry_in = {"addc": False, "subfc": True}.get(name, state.registers["ca"])
            result, state.registers["ca"] = self.carry(state, a, b, carry_in)
        else:
            a, b = self.data(state, i.ra, i), self.data(state, i.rb, i)
            w = self.WIDTH
            if name in ("mullw", "mulhw", "mulhwu"):
                if w == 64:
                    a, b = d.extract(31, 0, a), d.extract(31, 0, b)
                extend = d.zext if name == "mulhwu" else d.sext
                product = extend(a, 32) * extend(b, 32)
                if name == "mullw":
                    result = product if w == 64 else d.extract(31, 0, product)
                elif w == 64:
                    raise Unsupported(f"a word's high product in 64-bit mode (its upper word undefined): {i}")
                else:
                    result = d.extract(63, 32, product)
            elif name == "mulld":
                result = a * b
            else:
                extend = d.zext if name == "mulhdu" else d.sext
                result = d.extract(127, 64, extend(a, 64) * extend(b, 64))
        state.registers[f"r{i.rt}"] = result
        if i.rc:
            self.record(state, result)

    # logic
    def form_ori(self, state, i):  # nop among them
        source = state.registers[f"r{i.rt}"]
        if isinstance(source, Address) and i.ui == 0:
            state.registers[f"r{i.ra}"] = source
        else:
            state.registers[f"r{i.ra}"] = self.data(state, i.rt, i) | self.bv(state, i.ui)

    def form_oris(self, state, i):
        state.registers[f"r{i.ra}"] = self.data(state, i.rt, i) | self.bv(state, i.ui << 16)

    def form_xori(self, state, i):
        state.registers[f"r{i.ra}"] = self.data(state, i.rt, i) ^ self.bv(state, i.ui)

    def form_xoris(self, state, i):
        state.registers[f"r{i.ra}"] = self.data(state, i.rt, i) ^ self.bv(state, i.ui << 16)

    def form_andi(self, state, i):
        self.set(state, i, self.data(state, i.rt, i) & self.bv(state, i.ui), True)

    def form_andis(self, state, i):
        self.set(state, i, self.data(state, i.rt, i) & self.bv(state, i.ui << 16), True)

    def form_mr(self, state, i):
        state.registers[f"r{i.ra}"] = state.registers[f"r{i.rt}"]

    def logical(self, state, i):
        s, b = self.data(state, i.rt, i), self.data(state, i.rb, i)
        result = {"and": lambda: s & b, "andc": lambda: s & ~b, "nor": lambda: ~(s | b), "or": lambda: s | b,
                  "xor": lambda: s ^ b, "orc": lambda: s | ~b, "nand": lambda: ~(s & b),
                  "eqv": lambda: ~(s ^ b)}[i.form.rstrip(".")]()
        self.set(state, i, result)

    def form_extsb(self, state, i, bits=8):
        d = state.d
        self.set(state, i, d.sext(d.extract(bits - 1, 0, self.data(state, i.rt, i)), self.WIDTH - bits))

    def form_extsh(self, state, i):
        self.form_extsb(state, i, 16)

    def form_extsw(self, state, i):
        self.form_extsb(state, i, 32)

    def form_cntlzw(self, state, i):
        """The leading zeros of rS's low word, 32 for zero."""
        d = state.d
        count = leading_zeros(d, d.extract(31, 0, self.data(state, i.rt, i)))
        self.set(state, i, d.zext(count, self.WIDTH - 32) if self.WIDTH == 64 else count)

    def form_cntlzd(self, state, i):
        self.set(state, i, leading_zeros(state.d, self.data(state, i.rt, i)))

    def trailing_zeros(self, state, x):
        """The trailing zeros of x, its width for zero: the leading zeros of
        the ones below its lowest set bit, less from the width."""
        d = state.d
        w = x.size()
        return d.bv(w, w) - leading_zeros(d, ~x & (x - d.bv(1, w)))

    def form_cnttzw(self, state, i):
        d = state.d
        count = self.trailing_zeros(state, d.extract(31, 0, self.data(state, i.rt, i)))
        self.set(state, i, d.zext(count, self.WIDTH - 32) if self.WIDTH == 64 else count)

    def form_cnttzd(self, state, i):
        self.set(state, i, self.trailing_zeros(state, self.data(state, i.rt, i)))

    def population(self, state, x, field):
        """Each field-bit part of x replaced by the number of its set bits."""
        d = state.d
        parts = []
        for top in range(x.size() - 1, 0, -field):
            count = d.bv(0, field)
            for bit in range(top - field + 1, top + 1):
                count = count + d.zext(d.extract(bit, bit, x), field - 1)
            parts.append(count)
        return d.concat(*parts)

    def form_popcntb(self, state, i):
        state.registers[f"r{i.ra}"] = self.population(state, self.data(state, i.rt, i), 8)

    def form_popcntw(self, state, i):
        state.registers[f"r{i.ra}"] = self.population(state, self.data(state, i.rt, i), 32)

    def form_popcntd(self, state, i):
        state.registers[f"r{i.ra}"] = self.population(state, self.data(state, i.rt, i), 64)

    def form_cmpb(self, state, i):
        d = state.d
        s, b = self.data(state, i.rt, i), self.data(state, i.rb, i)
        state.registers[f"r{i.ra}"] = d.concat(*[
            d.ite(d.eq(d.extract(n + 7, n, s), d.extract(n + 7, n, b)), d.bv(0xFF, 8), d.bv(0, 8))
            for n in range(self.WIDTH - 8, -1, -8)])

    def form_brw(self, state, i, size=4):
        d = state.d
        s = self.data(state, i.rt, i)
        parts = [self.reverse_bytes(state, d.extract(n + 8 * size - 1, n, s), size)
                 for n in range(self.WIDTH - 8 * size, -1, -8 * size)]
        state.registers[f"r{i.ra}"] = d.concat(*parts)

    def form_brh(self, state, i):
        self.form_brw(state, i, 2)

    def form_brd(self, state, i):
        self.form_brw(state, i, 8)

    # shifts and rotates
    def shift(self, state, i):
        """slw, srw (the low word, by rB's low 6 bits: 32 to 63 give zero),
        sld, srd (by rB's low 7 bits), in a register of the class's width."""
        d = state.d
        name = i.form.rstrip(".")
        s, b = self.data(state, i.rt, i), self.data(state, i.rb, i)
        width = 32 if name in ("slw", "srw") else 64
        if width > self.WIDTH:
            raise Unsupported(f"a doubleword shift in 32-bit mode: {i}")
        if width < self.WIDTH:
            s = d.extract(31, 0, s)
        bits = 6 if width == 32 else 7
        amount = d.zext(d.extract(bits - 1, 0, b), width - bits)
        shifted = (d.shl if name in ("slw", "sld") else d.lshr)(s, amount)
        result = d.ite(d.ult(amount, d.bv(width, width)), shifted, d.bv(0, width))
        self.set(state, i, d.zext(result, self.WIDTH - width) if width < self.WIDTH else result)

    def algebraic(self, state, i, source, amount, width):
        """sraw, srawi, srad, sradi: source (width bits) shifted right by amount
        (0 to 2 * width - 1), the sign filling in; CA set where the source is
        negative and a one bit is shifted out."""
        d = state.d
        limited = d.ite(d.ult(amount, d.bv(width, width)), amount, d.bv(width - 1, width))
        result = d.ashr(source, limited)
        lost = d.ite(d.ult(amount, d.bv(width, width)), ~d.shl(d.bv(-1 % (1 << width), width), amount),
                     d.bv(-1 % (1 << width), width)) & source
        state.registers["ca"] = d.and_(d.slt(source, d.bv(0, width)), d.not_(d.eq(lost, d.bv(0, width))))
        if self.WIDTH == 64:
            state.registers["ca32"] = state.registers["ca"]
        self.set(state, i, d.sext(result, self.WIDTH - width) if width < self.WIDTH else result)

    def form_sraw(self, state, i):
        d = state.d
        b = self.data(state, i.rb, i)
        self.algebraic(state, i, d.extract(31, 0, self.data(state, i.rt, i)),
                       d.zext(d.extract(5, 0, b), 26), 32)

    def form_srawi(self, state, i):
        d = state.d
        self.algebraic(state, i, d.extract(31, 0, self.data(state, i.rt, i)), d.bv(i.rb, 32), 32)

    def form_srad(self, state, i):
        d = state.d
        self.algebraic(state, i, self.data(state, i.rt, i), d.zext(d.extract(6, 0, self.data(state, i.rb, i)), 57), 64)

    def form_sradi(self, state, i):
        self.algebraic(state, i, self.data(state, i.rt, i), state.d.bv(i.sh6, 64), 64)

    def form_extswsli(self, state, i):
        d = state.d
        extended = d.sext(d.extract(31, 0, self.data(state, i.rt, i)), 32)
        self.set(state, i, d.shl(extended, d.bv(i.sh6, 64)))

    def rotate_word(self, state, source, amount):
        """rS's low word rotated left by amount (a number or 5-bit value), as if it
        filled both halves of a 64-bit register in 64-bit mode."""
        d = state.d
        low = d.extract(31, 0, source)
        if isinstance(amount, int):
            rotated = d.rotl(low, amount)
        else:
            rotated = d.shl(low, amount) | d.lshr(low, d.bv(32, 32) - amount)
            rotated = d.ite(d.eq(amount, d.bv(0, 32)), low, rotated)
        return d.concat(rotated, rotated) if self.WIDTH == 64 else rotated

    def word_mask(self, i):
        return mask(i.mb + 32, i.me + 32, 64) if self.WIDTH == 64 else mask(i.mb, i.me, 32)

    def form_rlwinm(self, state, i):
        self.set(state, i, self.rotate_word(state, self.data(state, i.rt, i), i.rb) & self.bv(state, self.word_mask(i)))

    def form_rlwnm(self, state, i):
        d = state.d
        amount = d.zext(d.extract(4, 0, self.data(state, i.rb, i)), 27)
        self.set(state, i, self.rotate_word(state, self.data(state, i.rt, i), amount) & self.bv(state, self.word_mask(i)))

    def form_rlwimi(self, state, i):
        m = self.word_mask(i)
        rotated = self.rotate_word(state, self.data(state, i.rt, i), i.rb)
        self.set(state, i, (rotated & self.bv(state, m)) | (self.data(state, i.ra, i) & self.bv(state, ~m)))

    def rotate_doubleword(self, state, i, amount=None):
        d = state.d
        s = self.data(state, i.rt, i)
        if amount is None:
            return d.rotl(s, i.sh6)
        rotated = d.shl(s, amount) | d.lshr(s, d.bv(64, 64) - amount)
        return d.ite(d.eq(amount, d.bv(0, 64)), s, rotated)

    def form_rldicl(self, state, i):
        self.set(state, i, self.rotate_doubleword(state, i) & self.bv(state, mask(i.mb6, 63, 64)))

    def form_rldicr(self, state, i):
        self.set(state, i, self.rotate_doubleword(state, i) & self.bv(state, mask(0, i.mb6, 64)))

    def form_rldic(self, state, i):
        self.set(state, i, self.rotate_doubleword(state, i) & self.bv(state, mask(i.mb6, 63 - i.sh6, 64)))

    def form_rldimi(self, state, i):
        m = mask(i.mb6, 63 - i.sh6, 64)
        self.set(state, i, (self.rotate_doubleword(state, i) & self.bv(state, m)) |
                 (self.data(state, i.ra, i) & self.bv(state, ~m)))

    def form_rldcl(self, state, i, left=True):
        d = state.d
        amount = d.zext(d.extract(5, 0, self.data(state, i.rb, i)), 58)
        m = mask(i.mb6, 63, 64) if left else mask(0, i.mb6, 64)
        self.set(state, i, self.rotate_doubleword(state, i, amount) & self.bv(state, m))

    def form_rldcr(self, state, i):
        self.form_rldcl(state, i, left=False)

    # compares, selects and sets
    def form_cmpwi(self, state, i):
        self.compare(state, i, self.data(state, i.ra, i), self.bv(state, i.d), False)

    def form_cmplwi(self, state, i):
        self.compare(state, i, self.data(state, i.ra, i), self.bv(state, i.ui), True)

    def form_cmpw(self, state, i):
        self.compare(state, i, self.data(state, i.ra, i), self.data(state, i.rb, i), False)

    def form_cmplw(self, state, i):
        self.compare(state, i, self.data(state, i.ra, i), self.data(state, i.rb, i), True)

    form_cmpdi, form_cmpldi, form_cmpd, form_cmpld = form_cmpwi, form_cmplwi, form_cmpw, form_cmplw

    def form_isel(self, state, i):
        d = state.d
        a = self.bv(state, 0) if i.ra == 0 else state.registers[f"r{i.ra}"]
        b = state.registers[f"r{i.rb}"]
        condition = self.cr_bit(state, i.rc_field)
        decided = d.decide(condition)
        if decided is not None:
            state.registers[f"r{i.rt}"] = a if decided else b
        elif a is b:
            state.registers[f"r{i.rt}"] = a
        elif isinstance(a, Address) or isinstance(b, Address):
            raise Unsupported(f"a choice of an address on a condition: {i}")
        else:
            state.registers[f"r{i.rt}"] = d.ite(condition, a, b)

    def form_setb(self, state, i):
        d = state.d
        lt, gt, _, _ = state.registers[f"cr{i.ra >> 2}"]
        state.registers[f"r{i.rt}"] = d.ite(lt, self.bv(state, -1), d.ite(gt, self.bv(state, 1), self.bv(state, 0)))

    def form_setbc(self, state, i):
        d = state.d
        name = i.form
        bit = self.cr_bit(state, i.ra)
        bit = d.not_(bit) if name.endswith("r") else bit
        value = self.bv(state, -1 if name.startswith("setn") else 1)
        state.registers[f"r{i.rt}"] = d.ite(bit, value, self.bv(state, 0))

    form_setbcr = form_setnbc = form_setnbcr = form_setbc

    # the condition register
    def form_mcrf(self, state, i):
        state.registers[f"cr{i.rt >> 2}"] = state.registers[f"cr{i.ra >> 2}"]

    def cr_logic(self, state, i):
        d = state.d
        self.set_cr_bit(state, i.rt, CR_LOGIC[i.form](d, self.cr_bit(state, i.ra), self.cr_bit(state, i.rb)))

    def form_mfcr(self, state, i):
        d = state.d
        bits = [self.boolean_bits(state, self.cr_bit(state, n), 1) for n in range(32)]
        word = d.concat(*bits)
        state.registers[f"r{i.rt}"] = d.zext(word, 32) if self.WIDTH == 64 else word

    def form_mfocrf(self, state, i):
        """One field into its place in rT; the other bits undefined: in the
        proof free, so nothing rests on them, and zero where the model runs
        (as the processors give them)."""
        d = state.d
        n = 7 - (i.word >> 12 & 0xFF).bit_length() + 1
        field = d.concat(*[self.boolean_bits(state, self.cr_bit(state, 4 * n + k), 1) for k in range(4)])
        other = d.fresh("mfocrf", self.WIDTH) if d.symbolic else d.bv(0, self.WIDTH)
        place = 28 - 4 * n
        keep = ((1 << self.WIDTH) - 1) ^ (0xF << place)
        state.registers[f"r{i.rt}"] = (other & d.bv(keep, self.WIDTH)) | d.shl(d.zext(field, self.WIDTH - 4),
                                                                               d.bv(place, self.WIDTH))

    def form_mtcrf(self, state, i):
        d = state.d
        fields = i.word >> 12 & 0xFF
        s = self.data(state, i.rt, i)
        for n in range(8):
            if fields >> (7 - n) & 1:
                state.registers[f"cr{n}"] = tuple(d.eq(d.extract(31 - 4 * n - k, 31 - 4 * n - k, s), d.bv(1, 1))
                                                  for k in range(4))

    form_mtocrf = form_mtcrf

    def spr(self, i):
        number = i.ra | i.rb << 5
        if SPRS.get(number) not in ("lr", "ctr"):
            raise Unsupported(f"a special-purpose register the prover does not model: {i}")
        return SPRS[number]

    def form_mfspr(self, state, i):
        state.registers[f"r{i.rt}"] = state.registers[self.spr(i)]

    def form_mtspr(self, state, i):
        state.registers[self.spr(i)] = state.registers[f"r{i.rt}"]

    # branches
    def branch_condition(self, state, i):
        """A bc's, bclr's or bcctr's condition, the count register decremented
        where BO says so; None where it always branches."""
        d = state.d
        bo, bi = i.rt, i.ra
        conditions = []
        if not bo & 4:
            if i.form.startswith("bcctr"):
                raise Unsupported(f"a bcctr that decrements the count register, an invalid form: {i}")
            ctr = state.registers["ctr"]
            if isinstance(ctr, Address):
                raise Unsupported(f"a count register that holds an address, decremented: {i}")
            ctr = ctr - self.bv(state, 1)
            state.registers["ctr"] = ctr
            zero = d.eq(ctr, self.bv(state, 0))
            conditions.append(zero if bo & 2 else d.not_(zero))
        if not bo & 16:
            bit = self.cr_bit(state, bi)
            conditions.append(bit if bo & 8 else d.not_(bit))
        return d.and_(*conditions) if conditions else None

    def fork(self, state, condition, taken):
        """(condition, the state taken(state) makes of a copy), (not condition, the state going on)."""
        d = state.d
        if condition is None:
            taken(state)
            return None
        branch, going_on = state.copy(), state.copy()
        taken(branch)
        return [(condition, branch), (d.not_(condition), going_on)]

    def form_bc(self, state, i):
        def taken(s):
            s.pc = i.target
        return self.fork(state, self.branch_condition(state, i), taken)

    def form_b(self, state, i):
        state.pc = i.target

    def return_to(self, state, target, i):
        if target == Address("return", 0) or not isinstance(target, Address) and not state.d.symbolic:
            state.return_target = target
            state.returned = True
        elif isinstance(target, Address) and target.base == "constant" and \
                target.offset - self.code_place in self.instructions:
            state.pc = target.offset - self.code_place
        else:
            raise Unsupported(f"a jump to an address the prover cannot place: {i}")

    def form_bclr(self, state, i):
        target = state.registers["lr"]
        return self.fork(state, self.branch_condition(state, i), lambda s: self.return_to(s, target, i))

    def form_bcctr(self, state, i):
        target = state.registers["ctr"]
        return self.fork(state, self.branch_condition(state, i), lambda s: self.return_to(s, target, i))

    def form_bcl(self, state, i):
        """bcl 20,31,$+4: the program counter into the link register, no call."""
        if i.rt & ~1 != 20 or i.target != i.address + 4:
            raise Unsupported(f"a call: {i}")
        state.registers["lr"] = Address("constant", self.code_place + i.address + 4)

    def form_bl(self, state, i):
        """bl $+4: the program counter into the link register, no call."""
        if i.target != i.address + 4:
            raise Unsupported(f"a call: {i}")
        state.registers["lr"] = Address("constant", self.code_place + i.address + 4)

    # loads and stores
    def access(self, state, i):
        d = state.d
        name = i.form
        size, kind = ACCESS[name]
        update = name[-1] == "u" or name.endswith("ux")
        address = self.effective_address(state, i)
        if update and (i.ra == 0 or (kind in ("zero", "sign") and i.ra == i.rt)):
            raise Unsupported(f"an update form with rA 0 or rA the target, an invalid form: {i}")
        if name in VSX_ACCESS:
            register = i.xt if name not in ("lxsd", "stxsd", "plxsd", "pstxsd") else 32 + i.rt
        else:
            register = i.rt
        if kind.startswith("store"):
            if kind == "store float":
                value = self.read(state, self.vsr(register)[0], i) if name in VSX_ACCESS else \
                    state.registers[f"f{register}"]
                value = value if size == 8 else d.extract(31, 0, value)
            else:
                value = self.low(state, state.registers[f"r{register}"], size)
                if kind == "store reversed":
                    value = self.reverse_bytes(state, self.data(state, register, i) if size * 8 == self.WIDTH
                                               else value, size)
            self.store(state, address, value, size, i)
        else:
            value = self.load(state, address, size, i)
            if kind in ("zero", "sign", "reversed"):
                if kind == "reversed":
                    value = self.reverse_bytes(state, self.as_data(value, i), size)
                state.registers[f"r{register}"] = self.extend(state, value, size, kind == "sign")
            else:
                value = self.as_data(value, i)
                if kind == "single":
                    value = single_to_double(d, value)
                elif kind == "float sign":
                    value = d.sext(value, 32)
                elif kind == "float zero":
                    value = d.zext(value, 32)
                self.write_scalar(state, register, value)
        if update:
            state.registers[f"r{i.ra}"] = address

    def as_data(self, value, i):
        if isinstance(value, Address):
            raise Unsupported(f"an address loaded as data: {i}")
        return value

    def form_lmw(self, state, i):
        address = self.effective_address(state, i)
        if i.ra >= i.rt:
            raise Unsupported(f"an lmw that loads its own base register, an invalid form: {i}")
        for n in range(i.rt, 32):
            state.registers[f"r{n}"] = self.load(state, address.plus(4 * (n - i.rt)), 4, i)

    def form_stmw(self, state, i):
        address = self.effective_address(state, i)
        for n in range(i.rt, 32):
            self.store(state, address.plus(4 * (n - i.rt)), state.registers[f"r{n}"], 4, i)

    # floating point
    def operation(self, state, i, name, a, b):
        """A binary64 subtraction, division or addition, with its event; the
        addition as the subtraction of the negated addend, which gives the
        same bits and flags (a NaN addend, kept as it is, included)."""
        d = state.d
        fa, fb = self.read(state, a, i), self.read(state, b, i)
        if name == "division":
            result, flags = d.fp_div(fa, fb, self.nan_rule)
        elif name == "subtraction":
            result, flags = d.fp_sub(fa, fb, self.nan_rule)
        else:
            nan = d.and_(d.eq(d.extract(62, 52, fb), d.bv(0x7FF, 11)), d.not_(d.eq(d.extract(51, 0, fb), d.bv(0, 52))))
            result, flags = d.fp_sub(fa, d.ite(nan, fb, fb ^ d.bv(1 << 63, 64)), self.nan_rule)
        state.events.append(Event("fp", i, operation=name, operands=(fa, fb), result=result, flags=flags))
        return result

    def comparison(self, state, i, a, b, signaling, field):
        d = state.d
        fa, fb = self.read(state, a, i), self.read(state, b, i)
        relations, flags = d.fp_compare(fa, fb, self.nan_rule, signaling)
        state.events.append(Event("fp", i, operation="comparison", operands=(fa, fb), result=None, flags=flags))
        state.registers[f"cr{field}"] = (relations["lt"], relations["gt"], relations["eq"], relations["unordered"])

    def form_fsub(self, state, i):
        self.write_scalar(state, i.rt, self.operation(state, i, "subtraction", f"f{i.ra}", f"f{i.rb}"))

    def form_fdiv(self, state, i):
        self.write_scalar(state, i.rt, self.operation(state, i, "division", f"f{i.ra}", f"f{i.rb}"))

    def form_fadd(self, state, i):
        self.write_scalar(state, i.rt, self.operation(state, i, "addition", f"f{i.ra}", f"f{i.rb}"))

    def form_fcmpu(self, state, i):
        self.comparison(state, i, f"f{i.ra}", f"f{i.rb}", i.form == "fcmpo", i.rt >> 2)

    form_fcmpo = form_fcmpu

    def sign_operation(self, state, i, name, source, sign_source=None):
        """fmr, fneg, fabs, fnabs, fcpsgn: the sign bit alone changed, no flag, a NaN kept."""
        d = state.d
        value = self.read(state, source, i)
        top = d.extract(63, 63, value)
        top = {"move": top, "negate": ~top, "absolute": d.bv(0, 1), "negative": d.bv(1, 1)}.get(name)
        if sign_source is not None:
            top = d.extract(63, 63, self.read(state, sign_source, i))
        return d.concat(top, d.extract(62, 0, value))

    def form_fmr(self, state, i):
        self.write_scalar(state, i.rt, self.sign_operation(state, i, "move", f"f{i.rb}"))

    def form_fneg(self, state, i):
        self.write_scalar(state, i.rt, self.sign_operation(state, i, "negate", f"f{i.rb}"))

    def form_fabs(self, state, i):
        self.write_scalar(state, i.rt, self.sign_operation(state, i, "absolute", f"f{i.rb}"))

    def form_fnabs(self, state, i):
        self.write_scalar(state, i.rt, self.sign_operation(state, i, "negative", f"f{i.rb}"))

    def form_fcpsgn(self, state, i):
        self.write_scalar(state, i.rt, self.sign_operation(state, i, "copy", f"f{i.rb}", f"f{i.ra}"))

    def form_frsp(self, state, i):
        """A double rounded to single precision: of a constant a single holds
        exactly (a zero, an infinity, a normal single), as GCC makes a
        constant loaded as a single, the same bits with no flag, and so no
        operation; of anything else an operation the prover refuses."""
        value = self.read(state, f"f{i.rb}", i)
        bits = state.d.value(value)
        exponent, fraction = None if bits is None else bits >> 52 & 0x7FF, None if bits is None else bits & (1 << 52) - 1
        exact = bits is not None and (exponent == 0 and fraction == 0 or exponent == 0x7FF and fraction == 0 or
                                      1023 - 126 <= exponent <= 1023 + 127 and not fraction & (1 << 29) - 1)
        if not exact:
            raise Unsupported(f"a rounding to single precision of what may not be a single: {i}")
        self.write_scalar(state, i.rt, value)

    def control(self, state, i):
        state.events.append(Event("control", i))

    form_mtfsb0 = form_mtfsb1 = form_mtfsfi = form_mtfsf = control

    # VSX
    def form_xssubdp(self, state, i):
        self.write_scalar(state, i.xt, self.operation(state, i, "subtraction", self.vsr(i.xa)[0], self.vsr(i.xb)[0]))

    def form_xsdivdp(self, state, i):
        self.write_scalar(state, i.xt, self.operation(state, i, "division", self.vsr(i.xa)[0], self.vsr(i.xb)[0]))

    def form_xsadddp(self, state, i):
        self.write_scalar(state, i.xt, self.operation(state, i, "addition", self.vsr(i.xa)[0], self.vsr(i.xb)[0]))

    def form_xscmpudp(self, state, i):
        self.comparison(state, i, self.vsr(i.xa)[0], self.vsr(i.xb)[0], i.form == "xscmpodp", i.rt >> 2)

    form_xscmpodp = form_xscmpudp

    def form_xscpsgndp(self, state, i):
        self.write_scalar(state, i.xt, self.sign_operation(state, i, "copy", self.vsr(i.xb)[0], self.vsr(i.xa)[0]))

    def form_xsabsdp(self, state, i):
        name = {"xsabsdp": "absolute", "xsnabsdp": "negative", "xsnegdp": "negate"}[i.form]
        self.write_scalar(state, i.xt, self.sign_operation(state, i, name, self.vsr(i.xb)[0]))

    form_xsnabsdp = form_xsnegdp = form_xsabsdp

    def vector_logic(self, state, i):
        """The 128-bit logical forms, doubleword by doubleword; xxlor of a
        register with itself a move (of undefined doublewords too), xxlxor of
        one with itself zero."""
        d = state.d
        t, a, b = self.vsr(i.xt), self.vsr(i.xa), self.vsr(i.xb)
        name = i.form
        for half in (0, 1):
            if name in ("xxlor", "xxland") and a == b:
                value = state.registers[a[half]]
            elif name in ("xxlxor", "xxlandc") and a == b:
                value = d.bv(0, 64)
            elif name in ("xxlorc", "xxleqv") and a == b:
                value = d.bv(-1 % (1 << 64), 64)
            else:
                x, y = self.read(state, a[half], i), self.read(state, b[half], i)
                value = {"xxland": lambda: x & y, "xxlandc": lambda: x & ~y, "xxlor": lambda: x | y,
                         "xxlxor": lambda: x ^ y, "xxlnor": lambda: ~(x | y), "xxlorc": lambda: x | ~y,
                         "xxlnand": lambda: ~(x & y), "xxleqv": lambda: ~(x ^ y)}[name]()
            state.registers[t[half]] = value

    def form_xxpermdi(self, state, i):
        selector = i.word >> 8 & 3
        a, b, t = self.vsr(i.xa), self.vsr(i.xb), self.vsr(i.xt)
        first, second = state.registers[a[selector >> 1]], state.registers[b[selector & 1]]
        state.registers[t[0]], state.registers[t[1]] = first, second

    def form_xxsel(self, state, i):
        a, b, c, t = self.vsr(i.xa), self.vsr(i.xb), self.vsr(i.xc), self.vsr(i.xt)
        values = []
        for half in (0, 1):
            x, y, z = (self.read(state, r[half], i) for r in (a, b, c))
            values.append((x & ~z) | (y & z))
        state.registers[t[0]], state.registers[t[1]] = values

    def splat(self, state, i, doubleword):
        t = self.vsr(i.xt)
        state.registers[t[0]] = state.registers[t[1]] = state.d.bv(doubleword, 64)

    def form_xxspltib(self, state, i):
        self.splat(state, i, int.from_bytes(bytes([i.word >> 11 & 0xFF]) * 8, "big"))

    def form_xxspltiw(self, state, i):
        self.splat(state, i, i.imm32 << 32 | i.imm32)

    def form_xxspltidp(self, state, i):
        d = state.d
        if i.imm32 >> 23 & 0xFF == 0 and i.imm32 & 0x7FFFFF:
            raise Unsupported(f"an xxspltidp of a subnormal single, whose result is undefined: {i}")
        self.splat(state, i, d.value(single_to_double(d, d.bv(i.imm32, 32))))

    def form_xxsplti32dx(self, state, i):
        d = state.d
        t = self.vsr(i.xt)
        index = i.suffix >> 17 & 1
        for half in (0, 1):
            old = self.read(state, t[half], i)
            word = d.bv(i.imm32, 32)
            state.registers[t[half]] = d.concat(word, d.extract(31, 0, old)) if index == 0 else \
                d.concat(d.extract(63, 32, old), word)

    def gpr_doubleword(self, state, n, i):
        value = self.data(state, n, i)
        return value if self.WIDTH == 64 else state.d.zext(value, 32)

    def form_mfvsrd(self, state, i):
        value = self.read(state, self.vsr(i.xt)[0], i)
        state.registers[f"r{i.ra}"] = value if self.WIDTH == 64 else state.d.extract(31, 0, value)

    def form_mfvsrwz(self, state, i):
        d = state.d
        word = d.extract(31, 0, self.read(state, self.vsr(i.xt)[0], i))
        state.registers[f"r{i.ra}"] = d.zext(word, 32) if self.WIDTH == 64 else word

    def form_mfvsrld(self, state, i):
        state.registers[f"r{i.ra}"] = self.read(state, self.vsr(i.xt)[1], i)

    def form_mtvsrd(self, state, i):
        self.write_scalar(state, i.xt, self.gpr_doubleword(state, i.ra, i))

    def form_mtvsrwz(self, state, i):
        d = state.d
        self.write_scalar(state, i.xt, d.zext(d.extract(31, 0, self.data(state, i.ra, i)), 32))

    def form_mtvsrwa(self, state, i):
        d = state.d
        self.write_scalar(state, i.xt, d.sext(d.extract(31, 0, self.data(state, i.ra, i)), 32))

    def form_mtvsrdd(self, state, i):
        t = self.vsr(i.xt)
        state.registers[t[0]] = self.bv(state, 0) if i.ra == 0 else self.data(state, i.ra, i)
        state.registers[t[1]] = self.data(state, i.rb, i)

    def form_mtvsrws(self, state, i):
        d = state.d
        word = d.extract(31, 0, self.data(state, i.ra, i))
        self.splat_value(state, i, d.concat(word, word))

    def splat_value(self, state, i, doubleword):
        t = self.vsr(i.xt)
        state.registers[t[0]] = state.registers[t[1]] = doubleword


def single_to_double(d, word):
    """A single's bits widened to a double's, exactly: a NaN unquieted, a
    subnormal single normalized (its leading one made the implicit bit)."""
    sign, exponent, fraction = d.extract(31, 31, word), d.extract(30, 23, word), d.extract(22, 0, word)
    zero_exponent, zero_fraction = d.eq(exponent, d.bv(0, 8)), d.eq(fraction, d.bv(0, 23))
    zeros = leading_zeros(d, d.concat(fraction, d.bv(0, 9)))  # of the fraction's 23 bits
    normalized = d.shl(d.zext(fraction, 41), d.zext(zeros, 32) + d.bv(30, 64))
    widened = d.ite(d.eq(exponent, d.bv(255, 8)), d.bv(0x7FF, 11),
                    d.ite(zero_exponent, d.ite(zero_fraction, d.bv(0, 11), d.bv(896, 11) - d.extract(10, 0, zeros)),
                          d.zext(exponent, 3) + d.bv(1023 - 127, 11)))
    mantissa = d.ite(d.and_(zero_exponent, d.not_(zero_fraction)), d.extract(51, 0, normalized),
                     d.concat(fraction, d.bv(0, 29)))
    return d.concat(sign, widened, mantissa)


for _name in ("and", "andc", "nor", "or", "xor", "orc", "nand", "eqv"):
    setattr(PowerPC, "form_" + _name, PowerPC.logical)
for _name in XO31.values():
    setattr(PowerPC, "form_" + _name, PowerPC.xo)
for _name in ("slw", "srw", "sld", "srd"):
    setattr(PowerPC, "form_" + _name, PowerPC.shift)
for _name in CR_LOGIC:
    setattr(PowerPC, "form_" + _name, PowerPC.cr_logic)
for _name in ("xxland", "xxlandc", "xxlor", "xxlxor", "xxlnor", "xxlorc", "xxlnand", "xxleqv"):
    setattr(PowerPC, "form_" + _name, PowerPC.vector_logic)
for _name in ACCESS:
    setattr(PowerPC, "form_" + _name, PowerPC.access)


# The decoder against binutils' objdump -M raw (check_powerpc_decoding.py):
# each word's form and operands as the semantics take them, in the order of
# objdump's text of the base mnemonic.
def operands(i):
    """The operands of i's form, in the order of objdump's raw text."""
    f = (i.form or "").rstrip(".")
    if i.size == 8:
        if f in ("xxspltidp", "xxspltiw"):
            return (i.xt, i.imm32)
        if f == "xxsplti32dx":
            return (i.xt, i.suffix >> 17 & 1, i.imm32)
        if f == "paddi":
            return (i.rt, i.ra, i.d, i.r_bit)
        return (i.rt, i.d, i.ra, i.r_bit)
    if f in ("addi", "addis", "addic", "subfic", "mulli"):
        return (i.rt, i.ra, signed16(i.ui) if f == "addis" else i.d)
    if f in ("ori", "oris", "xori", "xoris", "andi", "andis"):
        return (i.ra, i.rt, i.ui)
    if f in ("cmpwi", "cmpdi", "cmplwi", "cmpldi"):
        return (i.rt >> 2, i.rt & 1, i.ra, i.ui if "l" in f[3:] else i.d)
    if f in ("cmpw", "cmpd", "cmplw", "cmpld"):
        return (i.rt >> 2, i.rt & 1, i.ra, i.rb)
    if f in ("bc", "bcl"):
        return (i.rt, i.ra, i.target)
    if f in ("b", "bl"):
        return (i.target,)
    if f in ("bclr", "bcctr"):
        return (i.rt, i.ra, i.word >> 11 & 3)
    if f == "mcrf":
        return (i.rt >> 2, i.ra >> 2)
    if f in CR_LOGIC:
        return (i.rt, i.ra, i.rb)
    if f in ("rlwinm", "rlwimi", "rlwnm"):
        return (i.ra, i.rt, i.rb, i.mb, i.me)
    if f in ("rldicl", "rldicr", "rldic", "rldimi"):
        return (i.ra, i.rt, i.sh6, i.mb6)
    if f in ("rldcl", "rldcr"):
        return (i.ra, i.rt, i.rb, i.mb6)
    if f == "isel":
        return (i.rt, i.ra, i.rb, i.rc_field)
    if f in ("sradi", "extswsli"):
        return (i.ra, i.rt, i.sh6)
    if f in XO31.values():
        return (i.rt, i.ra) if f in XO_WITHOUT_RB else (i.rt, i.ra, i.rb)
    if f == "mr":
        return (i.ra, i.rt)
    if f in ("and", "andc", "nor", "eqv", "xor", "orc", "or", "nand", "slw", "srw", "sraw", "sld", "srd", "srad",
             "cmpb"):
        return (i.ra, i.rt, i.rb)
    if f == "srawi":
        return (i.ra, i.rt, i.rb)
    if f in ("cntlzw", "cntlzd", "cnttzw", "cnttzd", "popcntb", "popcntw", "popcntd", "extsb", "extsh", "extsw",
             "brd", "brw", "brh"):
        return (i.ra, i.rt)
    if f == "setb":
        return (i.rt, i.ra >> 2)
    if f in ("setbc", "setbcr", "setnbc", "setnbcr"):
        return (i.rt, i.ra)
    if f == "mfcr":
        return (i.rt,)
    if f == "mfocrf":
        return (i.rt, i.word >> 12 & 0xFF)
    if f in ("mtcrf", "mtocrf"):
        return (i.word >> 12 & 0xFF, i.rt)
    if f == "mfspr":
        return (i.rt, i.ra | i.rb << 5)
    if f == "mtspr":
        return (i.ra | i.rb << 5, i.rt)
    if f in ("lxsd", "stxsd"):
        return (i.rt, i.ds, i.ra)
    if f in VSX_ACCESS:
        return (i.xt, i.ra, i.rb)
    if f in ACCESS or f in ("lmw", "stmw"):
        if f.endswith("x"):
            return (i.rt, i.ra, i.rb)
        return (i.rt, i.ds if f in ("ld", "ldu", "lwa", "std", "stdu") else i.d, i.ra)
    if f in ("mfvsrd", "mfvsrwz", "mfvsrld"):
        return (i.ra, i.xt)
    if f in ("mtvsrd", "mtvsrwz", "mtvsrwa", "mtvsrws"):
        return (i.xt, i.ra)
    if f == "mtvsrdd":
        return (i.xt, i.ra, i.rb)
    if f in FP_A.values() or f == "fcpsgn":
        return (i.rt, i.ra, i.rb)
    if f in ("fcmpu", "fcmpo"):
        return (i.rt >> 2, i.ra, i.rb)
    if f in ("fmr", "fneg", "fabs", "fnabs", "frsp"):
        return (i.rt, i.rb)
    if f == "mtfsfi":
        return (i.rt >> 2, i.word >> 12 & 15, i.word >> 16 & 1)
    if f == "mtfsf":
        return (i.word >> 17 & 255, i.rb, i.word >> 25 & 1, i.word >> 16 & 1)
    if f in ("mtfsb0", "mtfsb1"):
        return (i.rt,)
    if f in ("xscmpudp", "xscmpodp"):
        return (i.rt >> 2, i.xa, i.xb)
    if f == "xxpermdi":
        return (i.xt, i.xa, i.xb, i.word >> 8 & 3)
    if f == "xxsel":
        return (i.xt, i.xa, i.xb, i.xc)
    if f == "xxspltib":
        return (i.xt, i.word >> 11 & 0xFF)
    if f in XX2.values():
        return (i.xt, i.xb)
    if f in XX3.values():
        return (i.xt, i.xa, i.xb)
    return ()


def objdump_operand(text):
    """A number of objdump's operand text: a register's, a condition register
    bit's (4*crN+bit) or field's, an immediate, a displacement and its base."""
    bit = re.fullmatch(r"(?:4\*cr(\d)\+)?(lt|gt|eq|so|un)", text)
    if bit:
        return [4 * int(bit.group(1) or 0) + CR_BITS.index(bit.group(2).replace("un", "so"))]
    if "(" in text:
        displacement, base = text.rstrip(")").split("(")
        return [int(displacement, 0), int(base.lstrip("r"))]
    return [int(re.sub(r"^(vs|cr|r|f|v)(?=\d)", "", text), 0)]


def objdump_form(mnemonic, text):
    """(form, operands) of objdump's raw mnemonic and operand text."""
    values = []
    for operand in filter(None, text.split(",")):
        values += objdump_operand(operand.strip())
    v = values
    if mnemonic in ("cmpi", "cmpli", "cmp", "cmpl"):
        kind = "d" if v[1] else "w"
        return {"cmpi": "cmp" + kind + "i", "cmpli": "cmpl" + kind + "i", "cmp": "cmp" + kind,
                "cmpl": "cmpl" + kind}[mnemonic], tuple(v)
    if mnemonic == "or" and len(v) == 3 and v[1] == v[2]:
        return "mr", (v[0], v[1])
    if mnemonic == "mfcr":
        return "mfcr", (v[0],)
    if mnemonic == ".long":
        return None, ()
    return mnemonic, tuple(v)
