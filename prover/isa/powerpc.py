# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""What 32- and 64-bit PowerPC share: the instruction word's fields, the
decoding of each word to its form, and the semantics of the forms both
widths use, written once for the width of the general registers. Each ISA
class lists the forms it models (FORMS): those its compilers emit for modf,
and the control-register writes; any other form raises Unsupported, named.

Register values: general registers of the class's width (or an Address),
floating-point registers of 64 bits, and each condition register field as
(lt, gt, eq, so), four Booleans."""

import re

from ..domain import leading_zeros
from ..machine import Address, Event, Unsupported
from . import Isa

DEFAULT_NAN = 0x7FF8000000000000
NOP, GROUP_ENDING_NOP = 0x60000000, 0x60420000  # ori 0,0,0; ori 2,2,0 (GCC's POWER tuning)


def signed16(v):
    return v - 0x10000 if v & 0x8000 else v


def mask(mb, me, width):
    """IBM's mask from bit mb to bit me (bit 0 the most significant), wrapping."""
    bits = 0
    n = mb
    while True:
        bits |= 1 << (width - 1 - n)
        if n == me:
            return bits
        n = (n + 1) % width


# X-form extended opcodes of primary opcode 31 that the forms below decode.
X31 = {0: "cmp", 32: "cmpl", 28: "and", 60: "andc", 124: "nor", 444: "or", 316: "xor", 24: "slw", 536: "srw",
       27: "sld", 539: "srd", 266: "add", 40: "subf", 104: "neg", 26: "cntlzw"}  # add, subf, neg with OE clear
ARITHMETIC = ("add", "subf", "neg")
CR_BITS = ("lt", "gt", "eq", "so")
LOGICAL = ("and", "andc", "nor", "or", "xor", "slw", "srw", "sld", "srd")
D_FORMS = {32: "lwz", 36: "stw", 37: "stwu", 48: "lfs", 50: "lfd", 54: "stfd"}
FP_CONTROL = {38: "mtfsb1", 70: "mtfsb0", 134: "mtfsfi", 711: "mtfsf"}


def form(word):
    """The form of an instruction word, as its base mnemonic (record forms
    with a '.'), or None where no form below has the word."""
    op, rc, xo = word >> 26, word & 1, (word >> 1) & 0x3FF
    dot = "." if rc else ""
    l_bit = (word >> 21) & 1
    if op in (14, 15, 8, 24, 25):
        return {14: "addi", 15: "addis", 8: "subfic", 24: "ori", 25: "oris"}[op]
    if op == 29:
        return "andis."
    if op in (10, 11):
        return ("cmpl" if op == 10 else "cmp") + ("d" if l_bit else "w") + "i"
    if op == 16:
        return "bc" + ("l" if word & 1 else "") + ("a" if word & 2 else "")
    if op == 18:
        return "b" + ("l" if word & 1 else "") + ("a" if word & 2 else "")
    if op == 19 and xo == 16:
        return "bclr" + ("l" if word & 1 else "")
    if op == 19 and xo == 0 and not word & 0x0063F801:  # reserved fields zero
        return "mcrf"
    if op == 19 and xo == 417 and not rc:
        return "crorc"
    if op == 21:
        return "rlwinm" + dot
    if op == 30 and (word >> 2) & 7 < 4:  # MD-form rotates
        return ("rldicl", "rldicr", "rldic", "rldimi")[(word >> 2) & 7] + dot
    if op == 31:
        if (word >> 2) & 0x1FF == 413:
            return "sradi" + dot
        if xo == 51:
            return "mfvsrd"
        if xo == 179:
            return "mtvsrd"
        name = X31.get(xo)
        if name in ("cmp", "cmpl"):
            return name + ("d" if l_bit else "w")
        if name == "or" and (word >> 21) & 31 == (word >> 11) & 31 and not rc:
            return "mr"
        if name in ("neg", "cntlzw") and (word >> 11) & 31:  # rB field reserved
            return None
        return name + dot if name else None
    if op in D_FORMS:
        return D_FORMS[op]
    if op == 58:
        return ("ld", "ldu", "lwa", None)[word & 3]
    if op == 62:
        return ("std", "stdu", None, None)[word & 3]
    if op == 60:  # VSX XX3-form
        return {154: "xxlxor", 40: "xssubdp", 56: "xsdivdp"}.get((word >> 3) & 0xFF)
    if op == 63:
        a_form = (word >> 1) & 0x1F
        if a_form in (18, 20) and (word >> 6) & 31 == 0:  # frC field zero
            return ("fdiv" if a_form == 18 else "fsub") + dot
        if xo == 72:
            return "fmr" + dot
        if xo in FP_CONTROL:
            return FP_CONTROL[xo] + dot
    return None


class Word:
    """One instruction: its word, its form and fields, a text for messages,
    and the relocation (type, place) the linker still applies to it, if any."""

    def __init__(self, address, word, text, relocation=None):
        self.address, self.word = address, word
        self.form = form(word)
        self.text = text or f"{self.form or '(no mnemonic)'} {word:#010x}"
        self.relocation = relocation
        self.size = 4
        self.opcode = word >> 26
        self.rt = (word >> 21) & 31  # rD, rS, frD, BO, crfD << 2 | L
        self.ra = (word >> 16) & 31  # rA, frA, BI
        self.rb = (word >> 11) & 31  # rB, frB, SH
        self.mb = (word >> 6) & 31
        self.me = (word >> 1) & 31
        self.xo = (word >> 1) & 0x3FF
        self.rc = word & 1
        self.d = signed16(word & 0xFFFF)
        self.ui = word & 0xFFFF
        self.ds = signed16(word & 0xFFFC)  # a DS-form's displacement
        self.sh6 = self.rb | (word >> 1 & 1) << 5  # an MD- or XS-form's shift
        self.mb6 = self.mb | (word >> 5 & 1) << 5  # an MD-form's mask bound
        # VSX register numbers of six bits, the sixth bit at the end of the word
        self.xt = self.rt | (word & 1) << 5  # XT, XS
        self.xa = self.ra | (word >> 2 & 1) << 5
        self.xb = self.rb | (word >> 1 & 1) << 5
        offset = signed16(word & 0xFFFC) if self.opcode == 16 else ((word & 0x03FFFFFC) ^ 0x02000000) - 0x02000000
        self.target = address + offset  # a branch's

    def __str__(self):
        return f"{self.address:#x}: {self.text}"


class PowerPC(Isa):
    """The semantics common to the widths; a class sets WIDTH and FORMS."""
    WIDTH = 32
    FORMS = frozenset()

    @classmethod
    def accepts(cls, obj):
        raise NotImplementedError

    OBJDUMP = ("-m", "powerpc:common", "-M", "power8")  # for check_decoder.py

    def operands(self, i):
        return operands(i)

    def objdump_form(self, mnemonic, text):
        return objdump_form(mnemonic, text)

    def decode(self, code, texts, relocations=None):
        """The instructions of code, by address; texts are capstone's."""
        order = "big" if self.big_endian else "little"
        relocations = relocations or {}
        return {a: Word(a, int.from_bytes(code[a:a + 4], order), texts.get(a), relocations.get(a))
                for a in range(0, len(code) - len(code) % 4, 4)}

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

    # helpers
    def data(self, state, n, i):
        value = state.registers[f"r{n}"]
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def bv(self, state, value):
        return state.d.bv(value, self.WIDTH)

    def address(self, state, i, displacement=None):
        """The effective address d(rA) of a D-form (or DS-form) load or store."""
        if i.ra == 0:
            raise Unsupported(f"an absolute address: {i}")
        base = state.registers[f"r{i.ra}"]
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        return base.plus(i.d if displacement is None else displacement)

    def record(self, state, result):
        """cr0 of a record form: the result compared with zero, signed."""
        d = state.d
        zero = self.bv(state, 0)
        state.registers["cr0"] = (d.slt(result, zero), d.slt(zero, result), d.eq(result, zero),
                                  d.eq(zero, self.bv(state, 1)))

    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    def load(self, state, address, size, i):
        return state.load(address, size, self.big_endian, i, self.initial_byte(state, i))

    def store(self, state, address, value, size, i):
        state.store(address, value, size, self.big_endian, i)

    def compare(self, state, i, a, b, unsigned):
        """A compare into field crfD: of the low words where the L bit is clear."""
        d = state.d
        if not (i.rt & 1) and self.WIDTH == 64:
            a, b = d.extract(31, 0, a), d.extract(31, 0, b)
        less, greater = (d.ult(a, b), d.ult(b, a)) if unsigned else (d.slt(a, b), d.slt(b, a))
        state.registers[f"cr{i.rt >> 2}"] = (less, greater, d.eq(a, b), d.eq(d.bv(0, 1), d.bv(1, 1)))

    def step(self, state, i):
        if i.form not in self.FORMS:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        if i.relocation is not None and not self.relocated(state, i):
            raise Unsupported(f"a relocation the prover does not resolve on this instruction: {i}")
        state.pc = i.address + 4
        return getattr(self, "form_" + i.form.replace(".", "_record"))(state, i)

    def relocated(self, state, i):
        """Whether i's form resolves the relocation it has."""
        return False

    # the forms
    def form_addi(self, state, i, immediate=None):
        immediate = i.d if immediate is None else immediate
        if i.ra == 0:
            state.registers[f"r{i.rt}"] = self.bv(state, immediate)
        else:
            source = state.registers[f"r{i.ra}"]
            state.registers[f"r{i.rt}"] = source.plus(immediate) if isinstance(source, Address) else \
                source + self.bv(state, immediate)

    def form_addis(self, state, i):
        self.form_addi(state, i, signed16(i.ui) << 16)

    def form_subfic(self, state, i):  # SIMM - rA; the carry it sets no modelled form reads
        state.registers[f"r{i.rt}"] = self.bv(state, i.d) - self.data(state, i.ra, i)

    def form_cmplwi(self, state, i):
        self.compare(state, i, self.data(state, i.ra, i), self.bv(state, i.ui), True)

    def form_cmpwi(self, state, i):
        self.compare(state, i, self.data(state, i.ra, i), self.bv(state, i.d), False)

    form_cmpldi, form_cmpdi = form_cmplwi, form_cmpwi

    def form_cmpw(self, state, i):
        self.compare(state, i, self.data(state, i.ra, i), self.data(state, i.rb, i), False)

    def form_cmplw(self, state, i):
        self.compare(state, i, self.data(state, i.ra, i), self.data(state, i.rb, i), True)

    form_cmpd, form_cmpld = form_cmpw, form_cmplw

    def form_bc(self, state, i):
        d = state.d
        bo, bi = i.rt, i.ra
        if bo == 20:
            state.pc = i.target
            return None
        # Branch if the CR bit is set (12) or clear (4), no count register; the
        # two low bits are a static prediction hint, no part of the branch.
        if bo & ~3 not in (12, 4):
            raise Unsupported(f"a branch on the count register: {i}")
        bit = state.registers[f"cr{bi >> 2}"][bi & 3]
        condition = bit if bo & ~3 == 12 else d.not_(bit)
        taken, not_taken = state.copy(), state.copy()
        taken.pc = i.target
        return [(condition, taken), (d.not_(condition), not_taken)]

    def form_b(self, state, i):
        state.pc = i.target

    def form_bclr(self, state, i):
        if i.rt != 20:
            raise Unsupported(f"a conditional return: {i}")
        state.return_target = state.registers["lr"]
        state.returned = True

    def form_rlwinm(self, state, i):
        """In 64-bit mode the low word is rotated as if it filled both halves."""
        d = state.d
        source = self.data(state, i.rt, i)
        if self.WIDTH == 64:
            low = d.extract(31, 0, source)
            source = d.concat(low, low)
            m = mask(i.mb + 32, i.me + 32, 64)
        else:
            m = mask(i.mb, i.me, 32)
        result = d.rotl(source, i.rb) & self.bv(state, m)
        state.registers[f"r{i.ra}"] = result
        if i.rc:
            self.record(state, result)

    form_rlwinm_record = form_rlwinm

    def form_oris(self, state, i):
        state.registers[f"r{i.ra}"] = self.data(state, i.rt, i) | self.bv(state, i.ui << 16)

    def form_ori(self, state, i):  # nop among them
        source = state.registers[f"r{i.rt}"]
        if isinstance(source, Address) and i.ui == 0:
            state.registers[f"r{i.ra}"] = source
        else:
            state.registers[f"r{i.ra}"] = self.data(state, i.rt, i) | self.bv(state, i.ui)

    def form_mr(self, state, i):
        state.registers[f"r{i.ra}"] = state.registers[f"r{i.rt}"]

    def form_andis_record(self, state, i):
        result = self.data(state, i.rt, i) & self.bv(state, i.ui << 16)
        state.registers[f"r{i.ra}"] = result
        self.record(state, result)

    def arithmetic(self, state, i):
        """add (rA + rB), subf (rB - rA), neg (-rA); the carry and overflow
        they may set no modelled form reads."""
        a = self.data(state, i.ra, i)
        name = i.form.rstrip(".")
        result = -a if name == "neg" else a + self.data(state, i.rb, i) if name == "add" else \
            self.data(state, i.rb, i) - a
        state.registers[f"r{i.rt}"] = result
        if i.rc:
            self.record(state, result)

    def form_mcrf(self, state, i):
        state.registers[f"cr{i.rt >> 2}"] = state.registers[f"cr{i.ra >> 2}"]

    def form_crorc(self, state, i):  # BT = BA | ~BB
        d = state.d
        a = state.registers[f"cr{i.ra >> 2}"][i.ra & 3]
        b = state.registers[f"cr{i.rb >> 2}"][i.rb & 3]
        field = list(state.registers[f"cr{i.rt >> 2}"])
        field[i.rt & 3] = d.or_(a, d.not_(b))
        state.registers[f"cr{i.rt >> 2}"] = tuple(field)

    def logical(self, state, i):
        d = state.d
        s, b = self.data(state, i.rt, i), self.data(state, i.rb, i)
        name = i.form.rstrip(".")
        if name in ("slw", "srw", "sld", "srd"):
            # the shift amount is the low 6 bits (words) or 7 bits (doublewords) of rB
            width = 32 if name in ("slw", "srw") else 64
            shift = d.shl if name in ("slw", "sld") else d.lshr
            if width < self.WIDTH:
                raise Unsupported(f"a word shift in 64-bit mode: {i}")
            amount = b & self.bv(state, 2 * width - 1)
            result = d.ite(d.ult(amount, self.bv(state, width)), shift(s, amount & self.bv(state, width - 1)),
                           self.bv(state, 0))
        else:
            result = {"and": lambda: s & b, "andc": lambda: s & ~b, "nor": lambda: ~(s | b), "or": lambda: s | b,
                      "xor": lambda: s ^ b}[name]()
        state.registers[f"r{i.ra}"] = result
        if i.rc:
            self.record(state, result)

    def form_cntlzw(self, state, i):
        """The leading zeros of rS's low word, 32 for zero."""
        d = state.d
        word = self.data(state, i.rt, i)
        if self.WIDTH == 64:
            raise Unsupported(f"a word's leading zeros in 64-bit mode: {i}")
        result = leading_zeros(d, word)
        state.registers[f"r{i.ra}"] = result
        if i.rc:
            self.record(state, result)

    form_cntlzw_record = form_cntlzw

    def float_load(self, state, address, size, i):
        value = self.load(state, address, size, i)
        if isinstance(value, Address):
            raise Unsupported(f"an address loaded into a floating-point register: {i}")
        return value

    def form_lfd(self, state, i):
        state.registers[f"f{i.rt}"] = self.float_load(state, self.address(state, i), 8, i)

    def form_stfd(self, state, i):
        self.store(state, self.address(state, i), state.registers[f"f{i.rt}"], 8, i)

    def operation(self, state, i, name, target, a, b):
        """A binary64 subtraction or division, with its event."""
        d = state.d
        fa, fb = state.registers[a], state.registers[b]
        operation = d.fp_sub if name == "subtraction" else d.fp_div
        result, flags = operation(fa, fb, self.nan_rule)
        state.events.append(Event("fp", i, operation=name, operands=(fa, fb), result=result, flags=flags))
        state.registers[target] = result

    def form_fsub(self, state, i):
        self.operation(state, i, "subtraction", f"f{i.rt}", f"f{i.ra}", f"f{i.rb}")

    def form_fdiv(self, state, i):
        self.operation(state, i, "division", f"f{i.rt}", f"f{i.ra}", f"f{i.rb}")

    def form_fmr(self, state, i):
        state.registers[f"f{i.rt}"] = state.registers[f"f{i.rb}"]

    def control(self, state, i):
        state.events.append(Event("control", i))

    form_mtfsb0 = form_mtfsb1 = form_mtfsfi = form_mtfsf = control
    form_mtfsb0_record = form_mtfsb1_record = form_mtfsfi_record = form_mtfsf_record = control


for _name in LOGICAL:
    setattr(PowerPC, "form_" + _name, PowerPC.logical)
    setattr(PowerPC, "form_" + _name + "_record", PowerPC.logical)
for _name in ARITHMETIC:
    setattr(PowerPC, "form_" + _name, PowerPC.arithmetic)
    setattr(PowerPC, "form_" + _name + "_record", PowerPC.arithmetic)


# The decoder against binutils' objdump (check_decoder.py): each word's form
# and operands as the semantics take them, and as objdump's text gives them,
# its extended mnemonics written out.
def operands(i):
    """The operands of i's form, in the order of its base mnemonic's text."""
    f, w = (i.form or "").rstrip("."), i.word
    xx3 = (i.xt, i.xa, i.xb)
    table = {
        "addi": (i.rt, i.ra, i.d), "addis": (i.rt, i.ra, signed16(i.ui)), "subfic": (i.rt, i.ra, i.d),
        "ori": (i.ra, i.rt, i.ui), "oris": (i.ra, i.rt, i.ui), "andis": (i.ra, i.rt, i.ui),
        "add": (i.rt, i.ra, i.rb), "subf": (i.rt, i.ra, i.rb), "neg": (i.rt, i.ra), "cntlzw": (i.ra, i.rt),
        "mcrf": (i.rt >> 2, i.ra >> 2), "crorc": (i.rt, i.ra, i.rb),
        "cmplwi": (i.rt >> 2, i.ra, i.ui), "cmpldi": (i.rt >> 2, i.ra, i.ui),
        "cmpwi": (i.rt >> 2, i.ra, i.d), "cmpdi": (i.rt >> 2, i.ra, i.d),
        "bc": (i.rt if i.rt == 20 else i.rt & ~3, i.ra, i.target), "b": (i.target,), "bclr": (i.rt, i.ra),
        "rlwinm": (i.ra, i.rt, i.rb, i.mb, i.me), "sradi": (i.ra, i.rt, i.sh6), "mr": (i.ra, i.rt),
        "ld": (i.rt, i.ds, i.ra), "std": (i.rt, i.ds, i.ra), "mfvsrd": (i.ra, i.xt), "mtvsrd": (i.xt, i.ra),
        "xxlxor": xx3, "xssubdp": xx3, "xsdivdp": xx3,
        "fsub": (i.rt, i.ra, i.rb), "fdiv": (i.rt, i.ra, i.rb), "fmr": (i.rt, i.rb),
        "mtfsfi": (i.rt >> 2, w >> 12 & 15, w >> 16 & 1), "mtfsf": (w >> 17 & 255, i.rb, w >> 25 & 1, w >> 16 & 1),
        "mtfsb0": (i.rt,), "mtfsb1": (i.rt,)}
    if f in table:
        return table[f]
    if f in ("rldicl", "rldicr", "rldic", "rldimi"):
        return (i.ra, i.rt, i.sh6, i.mb6)
    if f in LOGICAL:
        return (i.ra, i.rt, i.rb)
    if f in ("cmpw", "cmplw", "cmpd", "cmpld"):
        return (i.rt >> 2, i.ra, i.rb)
    if f in D_FORMS.values():
        return (i.rt, i.d, i.ra)
    return ()


CONDITIONS = {"lt": (12, 0), "gt": (12, 1), "eq": (12, 2), "ge": (4, 0), "le": (4, 1), "ne": (4, 2)}


def objdump_form(mnemonic, text):
    """(form, operands) of objdump's mnemonic and operand text."""
    values = []
    for operand in filter(None, text.split(",")):
        operand = operand.strip()
        bit = re.fullmatch(r"(?:4\*cr(\d)\+)?(lt|gt|eq|so|un)", operand)  # a condition register bit
        if bit:
            values.append(4 * int(bit.group(1) or 0) + CR_BITS.index(bit.group(2).replace("un", "so")))
        elif "(" in operand:  # d(rA)
            displacement, base = operand.rstrip(")").split("(")
            values += [int(displacement, 0), int(base.lstrip("r"))]
        else:
            values.append(int(re.sub(r"^(vs|cr|r|f|v)(?=\d)", "", operand), 0))
    v = values
    name = mnemonic.rstrip(".")
    dot = "." if mnemonic.endswith(".") else ""
    field = (lambda n: (v[0], v[1:]) if len(v) == n + 1 else (0, v))  # an optional crN first
    if name == "li":
        return "addi", (v[0], 0, v[1])
    if name == "lis":
        return "addis", (v[0], 0, v[1])
    if name == "nop":
        return "ori", (0, 0, 0)
    if name == "not":
        return "nor" + dot, (v[0], v[1], v[1])
    if name == "sldi":
        return "rldicr" + dot, (v[0], v[1], v[2], 63 - v[2])
    if name == "clrrdi":
        return "rldicr" + dot, (v[0], v[1], 0, 63 - v[2])
    if name == "srdi":
        return "rldicl" + dot, (v[0], v[1], 64 - v[2], v[2])
    if name == "clrldi":
        return "rldicl" + dot, (v[0], v[1], 0, v[2])
    if name == "rotldi":
        return "rldicl" + dot, (v[0], v[1], v[2], 0)
    if name == "clrlwi":
        return "rlwinm" + dot, (v[0], v[1], 0, v[2], 31)
    if name == "clrrwi":
        return "rlwinm" + dot, (v[0], v[1], 0, 0, 31 - v[2])
    if name == "slwi":
        return "rlwinm" + dot, (v[0], v[1], v[2], 0, 31 - v[2])
    if name == "srwi":
        return "rlwinm" + dot, (v[0], v[1], 32 - v[2], v[2], 31)
    if name == "rotlwi":
        return "rlwinm" + dot, (v[0], v[1], v[2], 0, 31)
    if name == "mffprd":
        return "mfvsrd", tuple(v)
    if name == "mtfprd":
        return "mtvsrd", tuple(v)
    if name == "blr":
        return "bclr", (20, 0)
    if name in ("cmplwi", "cmpldi", "cmpwi", "cmpdi", "cmplw", "cmpld", "cmpw", "cmpd"):
        crf, rest = field(2)
        return name, (crf, *rest)
    if name[0] == "b" and name[1:3] in CONDITIONS and name[3:] in ("", "+", "-"):
        crf, rest = field(1)
        bo, bit = CONDITIONS[name[1:3]]
        return "bc", (bo, 4 * crf + bit, rest[0])
    if name == "mtfsfi" and len(v) == 2:
        return "mtfsfi" + dot, (v[0], v[1], 0)
    if name == "mtfsf" and len(v) == 2:
        return "mtfsf" + dot, (v[0], v[1], 0, 0)
    if name == ".long":
        return None, ()
    return mnemonic, tuple(v)
