# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""64-bit SPARC (V9) under the Linux 64-bit ABI: the semantics of the
instructions that GCC and Clang emit for modf and for the prover's wrong
functions on any V9 processor (UltraSPARC to SPARC M8: VIS 3's moves between
register files and the compare-and-branch of the SPARC T4 on), decoded from
the instruction words by a decoder of its own (capstone 4 names V9's return
rett and stops at some V9 branches); check_decoder.py holds its reading to
binutils' objdump. Anything else stops the proof, named.

The double argument arrives in %d0 (%f0:%f1), iptr in %o1, the address of
the call in %o7, so the function returns to %o7 + 8; the result goes back in
%d0. The stack pointer is biased: the frame it points to begins 2047 bytes
above it, and there the caller's frame begins with the 16-doubleword save
area of its register window, then the six doublewords of the parameter
array, where a callee may store its register arguments. Every branch, jump
and return has a delay slot, run after the branch has read the condition
codes, on the way it takes, unless an annulled branch skips it: an annulled
conditional branch runs it only where it is taken, ba,a and bn,a never; a
compare-and-branch (cwb, cxb) has none. save and restore shift the register
window: a function's ins are its caller's outs, and the caller's locals and
ins are out of its reach until it restores; return restores before its slot
runs. The caller keeps %o6, its locals and ins, %g2 and %g3 (the
application's) and %g6 and %g7 (the system's); %g1, %g4, %g5 and the outs
are scratch in the 64-bit ABI, and so are all floating-point registers.

The condition codes are icc, of the low words, and xcc, of all 64 bits, each
N, Z, V and C, set by the cc forms of the arithmetic and logic; fcc0 to fcc3
are set by fcmpd and fcmped, each a comparison event (an operation of no case
of the contract). The FPU rounds in the domain's rounding mode; its default
NaN is 0x7fffffffffffffff, and of NaN operands a signaling one takes
precedence, the second operand's where both are of a kind. (qemu-sparc64 7.2
picks between two NaN operands by x87's rule instead; modf's operations never
have two, so the cross-validation cannot tell, and the rule is the
architecture's.) A load of the FSR (ld or ldx to %fsr) is a control-register
event."""

import capstone

from ..machine import Address, Event, Unsupported
from ..nan_rules import SignalingFirstSecondOperandFirst
from . import Isa

BIAS = 2047
DEFAULT_NAN = 0x7FFFFFFFFFFFFFFF
NOP = 0x01000000  # sethi 0, %g0
CALLEE_SAVED = ["g2", "g3", "g6", "g7"] + [f"{kind}{n}" for kind in "li" for n in range(8)]
REGISTERS = [f"{kind}{n}" for kind in "goli" for n in range(8)]
# The conditions of Bicc, BPcc, MOVcc, FMOVcc and CBcond on integer codes, and of
# FBfcc, FBPfcc and MOVcc on floating-point ones, by their 4-bit field
CONDITIONS = ("n", "e", "le", "l", "leu", "cs", "neg", "vs", "a", "ne", "g", "ge", "gu", "cc", "pos", "vc")
FP_CONDITIONS = ("n", "ne", "lg", "ul", "l", "ug", "g", "u", "a", "e", "ue", "ge", "uge", "le", "ule", "o")
# The relations of two values each floating-point condition holds for:
# E(qual), L(ess), G(reater), U(nordered)
FP_RELATIONS = {"n": "", "ne": "ULG", "lg": "LG", "ul": "UL", "l": "L", "ug": "UG", "g": "G", "u": "U", "a": "ELGU",
                "e": "E", "ue": "UE", "ge": "GE", "uge": "UGE", "le": "LE", "ule": "ULE", "o": "ELG"}
RELATION = {"E": "eq", "L": "lt", "G": "gt", "U": "unordered"}
# The conditions of BPr, MOVr and FMOVr on a register, by their 3-bit field
REGISTER_CONDITIONS = {1: "z", 2: "lez", 3: "lz", 5: "nz", 6: "gz", 7: "gez"}
# The arithmetic and logic of format 3 (op 2), by op3
ARITHMETIC = {0x00: "add", 0x01: "and", 0x02: "or", 0x03: "xor", 0x04: "sub", 0x05: "andn", 0x06: "orn",
              0x07: "xnor", 0x08: "addc", 0x0C: "subc", 0x10: "addcc", 0x11: "andcc", 0x12: "orcc",
              0x13: "xorcc", 0x14: "subcc", 0x15: "andncc", 0x16: "orncc", 0x17: "xnorcc", 0x18: "addccc",
              0x1C: "subccc"}
# Loads and stores (op 3), by op3: (form, bytes, signed, register file)
MEMORY = {0x00: ("lduw", 4, False, "r"), 0x01: ("ldub", 1, False, "r"), 0x02: ("lduh", 2, False, "r"),
          0x03: ("ldtw", 8, False, "r"), 0x04: ("stw", 4, False, "r"), 0x05: ("stb", 1, False, "r"),
          0x06: ("sth", 2, False, "r"), 0x07: ("sttw", 8, False, "r"), 0x08: ("ldsw", 4, True, "r"),
          0x09: ("ldsb", 1, True, "r"), 0x0A: ("ldsh", 2, True, "r"), 0x0B: ("ldx", 8, False, "r"),
          0x0E: ("stx", 8, False, "r"), 0x20: ("ldf", 4, False, "f"), 0x23: ("lddf", 8, False, "d"),
          0x24: ("stf", 4, False, "f"), 0x27: ("stdf", 8, False, "d")}
# objdump's mnemonics of them
MEMORY_TEXT = {"lduw": "ld", "stw": "st", "ldf": "ld", "stf": "st", "lddf": "ldd", "stdf": "std"}
# FPop1 (op3 0x34) and the VIS instructions (IMPDEP1, op3 0x36), by opf
FPOP1 = {0x001: "fmovs", 0x002: "fmovd", 0x005: "fnegs", 0x006: "fnegd", 0x009: "fabss", 0x00A: "fabsd",
         0x042: "faddd", 0x046: "fsubd", 0x04E: "fdivd"}
VIS = {0x060: "fzerod", 0x110: "movdtox", 0x111: "movstouw", 0x113: "movstosw", 0x118: "movxtod", 0x119: "movwtos"}
# Each operand of a floating-point form: "d" a double register, "f" a single,
# "r" an integer register; (first source, second source, destination)
FP_OPERANDS = {"fmovs": (None, "f", "f"), "fmovd": (None, "d", "d"), "fnegs": (None, "f", "f"),
               "fnegd": (None, "d", "d"), "fabss": (None, "f", "f"), "fabsd": (None, "d", "d"),
               "faddd": ("d", "d", "d"), "fsubd": ("d", "d", "d"), "fdivd": ("d", "d", "d"),
               "fzerod": (None, None, "d"), "movdtox": (None, "d", "r"), "movstouw": (None, "f", "r"),
               "movstosw": (None, "f", "r"), "movxtod": (None, "r", "d"), "movwtos": (None, "r", "f")}


def signed(value, bits):
    return value - (1 << bits) if value >> (bits - 1) & 1 else value


def register_name(n):
    name = REGISTERS[n]
    return {"o6": "sp", "i6": "fp"}.get(name, name)


def double_register(field):
    """A double register's number from its 5-bit field: bit 0 is bit 5 of the number."""
    return (field & 0x1E) | (field & 1) << 5


def immediate(value):
    """As objdump prints an immediate: in decimal up to 9, else in hex."""
    return str(value) if value <= 9 else f"{value:#x}"


class Instruction:
    """One instruction word: its fields, the name of its form (None where the
    semantics have none) and its text as objdump prints it."""

    def __init__(self, address, word):
        self.address, self.word, self.size = address, word, 4
        self.op = word >> 30
        self.rd = (word >> 25) & 31
        self.op2 = (word >> 22) & 7
        self.op3 = (word >> 19) & 0x3F
        self.rs1 = (word >> 14) & 31
        self.i = (word >> 13) & 1
        self.simm13 = signed(word & 0x1FFF, 13)
        self.rs2 = word & 31
        self.opf = (word >> 5) & 0x1FF
        self.annul = (word >> 29) & 1
        self.form, self.target, self.cc, self.condition, self.text = None, None, None, None, None
        self.decode()
        if self.text is None:
            self.text = f".word {word:#010x}"

    def __str__(self):
        return f"{self.address:#x}: {self.text}"

    @property
    def operation(self):
        return self.form

    @property
    def delayed(self):
        """Whether the instruction transfers control after a delay slot."""
        return self.form in ("bicc", "bpcc", "bpr", "fbfcc", "fbpfcc", "jmpl", "return")

    @property
    def transfers_control(self):
        """Whether it may transfer control (so may not lie in a delay slot),
        modelled or not: every branch, call, jump and trap."""
        return self.op == 1 or (self.op == 0 and self.op2 in (1, 2, 3, 5, 6)) or \
            (self.op == 2 and self.op3 in (0x38, 0x39, 0x3A))

    # the operands as objdump writes them
    def second(self):
        return immediate(self.simm13) if self.i else "%" + register_name(self.rs2)

    def address_text(self):
        base = "%" + register_name(self.rs1)
        if self.i:
            return f"[ {base} + {immediate(self.simm13)} ]" if self.simm13 else f"[ {base} ]"
        return f"[ {base} + %{register_name(self.rs2)} ]" if self.rs2 else f"[ {base} ]"

    def jump_text(self):
        base = "%" + register_name(self.rs1)
        if self.i:
            return f"{base} + {immediate(self.simm13)}" if self.simm13 else base
        return f"{base} + %{register_name(self.rs2)}" if self.rs2 else base

    def decode(self):
        if self.op == 0:
            self.decode_branch_or_sethi()
        elif self.op == 2:
            self.decode_arithmetic()
        elif self.op == 3:
            self.decode_memory()

    def branch(self, form, name, target, cc=None, prediction=True):
        """A branch: its form, mnemonic, target, and the codes it reads (shown where the form names them)."""
        self.form, self.target, self.cc = form, target, cc
        suffix = (",a" if self.annul else "") + ("" if prediction else ",pn")
        shown = f"%{cc}, " if cc is not None and form not in ("bicc", "fbfcc") else ""
        self.text = f"{name}{suffix} {shown}{target:x}"

    def decode_branch_or_sethi(self):
        w = self.word
        cond = (w >> 25) & 15
        if self.op2 == 4:  # sethi
            value = (w & 0x3FFFFF) << 10
            self.form = "sethi"
            self.text = "nop" if w == NOP else \
                f"sethi %hi({value:#x}), %{register_name(self.rd)}".replace("%hi(0x0)", "%hi(0)")
        elif self.op2 == 2:  # Bicc: on icc, 22-bit displacement
            self.condition = CONDITIONS[cond]
            name = "b" if self.condition == "a" else "b" + self.condition
            self.branch("bicc", name, self.address + 4 * signed(w & 0x3FFFFF, 22), "icc")
        elif self.op2 == 1:  # BPcc: on icc or xcc, 19-bit displacement
            cc = (w >> 20) & 3
            if cc in (1, 3):
                return
            self.condition = CONDITIONS[cond]
            name = "b" if self.condition == "a" else "b" + self.condition
            self.branch("bpcc", name, self.address + 4 * signed(w & 0x7FFFF, 19), "icc" if cc == 0 else "xcc",
                        (w >> 19) & 1)
            if self.condition == "n" and cc == 2 and not self.annul and (w >> 19) & 1:
                self.text = f"iprefetch {self.target:x}"
        elif self.op2 == 6:  # FBfcc: on fcc0, 22-bit displacement
            self.condition = FP_CONDITIONS[cond]
            name = "fb" if self.condition == "a" else "fb" + self.condition
            self.branch("fbfcc", name, self.address + 4 * signed(w & 0x3FFFFF, 22), "fcc0")
        elif self.op2 == 5:  # FBPfcc: on fcc0 to fcc3, 19-bit displacement
            self.condition = FP_CONDITIONS[cond]
            name = "fb" if self.condition == "a" else "fb" + self.condition
            self.branch("fbpfcc", name, self.address + 4 * signed(w & 0x7FFFF, 19), f"fcc{(w >> 20) & 3}",
                        (w >> 19) & 1)
        elif self.op2 == 3 and not (w >> 28) & 1:  # BPr: on a register against zero
            rcond = (w >> 25) & 7
            if rcond not in REGISTER_CONDITIONS:
                return
            self.condition = REGISTER_CONDITIONS[rcond]
            displacement = signed(((w >> 20) & 3) << 14 | (w & 0x3FFF), 16)
            self.branch("bpr", "br" + self.condition, self.address + 4 * displacement, prediction=(w >> 19) & 1)
            self.text = self.text.replace(" ", f" %{register_name(self.rs1)}, ", 1)
        elif self.op2 == 3:  # CBcond: compare and branch, no delay slot
            cond = ((w >> 29) & 1) << 3 | (w >> 25) & 7
            if cond in (0, 8):
                return
            self.condition = CONDITIONS[cond]
            self.cc = "xcc" if (w >> 21) & 1 else "icc"
            self.form = "cbcond"
            self.target = self.address + 4 * signed(((w >> 19) & 3) << 8 | (w >> 5) & 0xFF, 10)
            self.simm5 = signed(w & 31, 5)
            second = immediate(w & 31) if self.i else "%" + register_name(self.rs2)
            self.text = f"c{'x' if self.cc == 'xcc' else 'w'}b{self.condition} %{register_name(self.rs1)}, " \
                        f"{second}, {self.target:x}"

    def decode_arithmetic(self):
        op3, rd, rs1, w = self.op3, self.rd, self.rs1, self.word
        reserved = (w >> 5) & 0xFF  # the unused bits of the register forms
        d, s1 = "%" + register_name(rd), "%" + register_name(rs1)
        if op3 in ARITHMETIC:
            if not self.i and reserved:
                return
            self.form = ARITHMETIC[op3]
            self.text = self.arithmetic_text(d, s1)
        elif op3 in (0x25, 0x26, 0x27):  # sll, srl, sra; with x (bit 12), sllx, srlx, srax
            x = (w >> 12) & 1
            if ((w >> 6) & 0x3F if self.i and x else (w >> 5) & 0x7F):
                return  # the reserved bits set
            self.form = {0x25: "sll", 0x26: "srl", 0x27: "sra"}[op3] + ("x" if x else "")
            count = immediate(w & (0x3F if x else 0x1F)) if self.i else "%" + register_name(self.rs2)
            if not self.i and self.rs2 == 0 and self.form in ("srl", "sra"):
                self.text = f"{'clruw' if self.form == 'srl' else 'signx'} {s1}, {d}"
            else:
                self.text = f"{self.form} {s1}, {count}, {d}"
        elif op3 == 0x2C:  # MOVcc: on icc, xcc or fcc0 to fcc3
            if (w >> 18) & 1:
                cc = {0: "icc", 2: "xcc"}.get((w >> 11) & 3)
            else:
                cc = f"fcc{(w >> 11) & 3}"
            if cc is None or (not self.i and (w >> 5) & 0x3F):
                return
            self.form, self.cc = "movcc", cc
            self.condition = (FP_CONDITIONS if cc.startswith("fcc") else CONDITIONS)[(w >> 14) & 15]
            self.simm11 = signed(w & 0x7FF, 11)
            second = immediate(self.simm11) if self.i else "%" + register_name(self.rs2)
            self.text = f"mov{self.condition} %{cc}, {second}, {d}"
        elif op3 == 0x2F:  # MOVr: on a register against zero
            rcond = (w >> 10) & 7
            if rcond not in REGISTER_CONDITIONS or (not self.i and (w >> 5) & 0x1F):
                return
            self.form, self.condition = "movr", REGISTER_CONDITIONS[rcond]
            self.simm10 = signed(w & 0x3FF, 10)
            second = immediate(self.simm10) if self.i else "%" + register_name(self.rs2)
            self.text = f"movr{ {'z': 'e', 'nz': 'ne'}.get(self.condition, self.condition)} {s1}, {second}, {d}"
        elif op3 == 0x34:  # FPop1
            self.decode_fp(FPOP1)
        elif op3 == 0x35:  # FPop2: comparisons and conditional moves
            self.decode_fpop2()
        elif op3 == 0x36:  # IMPDEP1: the VIS instructions
            self.decode_fp(VIS)
        elif op3 == 0x38:
            if not self.i and reserved:
                return
            self.form = "jmpl"
            if rd == 0 and self.i and self.simm13 == 8 and rs1 in (15, 31):
                self.text = "retl" if rs1 == 15 else "ret"
            else:
                self.text = f"jmp {self.jump_text()}" if rd == 0 else f"call {self.jump_text()}" if rd == 15 else \
                    f"jmpl {self.jump_text()}, {d}"
        elif op3 == 0x39:
            if rd == 0 and not (not self.i and reserved):
                self.form = "return"
                self.text = f"return {self.jump_text()}"
        elif op3 in (0x3C, 0x3D):
            if not self.i and reserved:
                return
            self.form = "save" if op3 == 0x3C else "restore"
            plain = rd == 0 and rs1 == 0 and not self.i and self.rs2 == 0
            self.text = self.form if plain else f"{self.form} {s1}, {self.second()}, {d}"

    def arithmetic_text(self, d, s1):
        """The text of an arithmetic or logic instruction, with objdump's aliases."""
        form, rd, rs1, rs2, i, simm = self.form, self.rd, self.rs1, self.rs2, self.i, self.simm13
        if form == "or" and rs1 == 0:
            return f"clr {d}" if i and simm == 0 else f"mov {self.second()}, {d}"
        if form == "or" and ((i and simm == 0) or (not i and rs2 == 0)):
            return f"mov {s1}, {d}"
        if form == "subcc" and rd == 0:
            return f"cmp {s1}, {self.second()}"
        if form == "orcc" and rd == 0 and (rs1 == 0 or (i and simm == 0) or (not i and rs2 == 0)):
            return f"tst {'%' + register_name(rs2) if rs1 == 0 and not i else s1}"
        if form == "andcc" and rd == 0:
            return f"btst {simm if i else s1}, {s1 if i else '%' + register_name(rs2)}".replace(
                f"btst {simm},", f"btst {immediate(simm)},")
        if form in ("add", "addcc", "sub", "subcc") and i and simm == 1 and rs1 == rd:
            return {"add": "inc", "addcc": "inccc", "sub": "dec", "subcc": "deccc"}[form] + f" {d}"
        if form == "sub" and rs1 == 0 and not i:
            return f"neg {'%' + register_name(rs2)}" + ("" if rs2 == rd else f", {d}")
        return f"{form} {s1}, {self.second()}, {d}"

    def fp_register(self, kind, field):
        if kind == "d":
            return f"%f{double_register(field)}"
        return f"%f{field}" if kind == "f" else "%" + register_name(field)

    def decode_fp(self, table):
        form = table.get(self.opf)
        if form is None:
            return
        first, second, destination = FP_OPERANDS[form]
        if (first is None and self.rs1) or (second is None and self.rs2):
            return
        self.form = form
        operands = [self.fp_register(kind, field) for kind, field in
                    ((first, self.rs1), (second, self.rs2), (destination, self.rd)) if kind]
        self.text = f"{form} {', '.join(operands)}"

    def decode_fpop2(self):
        w, opf = self.word, self.opf
        if opf in (0x052, 0x056) and not self.rd >> 2:  # fcmpd, fcmped into fcc0 to fcc3
            self.form, self.cc = "fcmpd" if opf == 0x052 else "fcmped", f"fcc{self.rd & 3}"
            where = f"%{self.cc}, " if self.cc != "fcc0" else ""
            self.text = f"{self.form} {where}%f{double_register(self.rs1)}, %f{double_register(self.rs2)}"
        elif (w >> 5) & 0x3F == 0x02 and not (w >> 18) & 1:  # fmovd on icc, xcc or fcc0 to fcc3
            cc = {0: "fcc0", 1: "fcc1", 2: "fcc2", 3: "fcc3", 4: "icc", 6: "xcc"}.get((w >> 11) & 7)
            if cc is None:
                return
            self.form, self.cc = "fmovdcc", cc
            self.condition = (FP_CONDITIONS if cc.startswith("fcc") else CONDITIONS)[(w >> 14) & 15]
            self.text = f"fmovd{self.condition} %{cc}, %f{double_register(self.rs2)}, %f{double_register(self.rd)}"
        elif (w >> 5) & 0x1F == 0x06 and not (w >> 13) & 1:  # fmovrd on a register against zero
            rcond = (w >> 10) & 7
            if rcond not in REGISTER_CONDITIONS:
                return
            self.form, self.condition = "fmovrd", REGISTER_CONDITIONS[rcond]
            name = {"z": "e", "nz": "ne"}.get(self.condition, self.condition)
            self.text = f"fmovrd{name} %{register_name(self.rs1)}, %f{double_register(self.rs2)}, " \
                        f"%f{double_register(self.rd)}"

    def decode_memory(self):
        op3, rd = self.op3, self.rd
        if not self.i and (self.word >> 5) & 0xFF:
            return  # an address space given: the alternate-space forms are other instructions
        address = self.address_text()
        if op3 in MEMORY:
            form, _, _, kind = MEMORY[op3]
            if form in ("ldtw", "sttw") and rd & 1:
                return  # an odd register pair is an illegal instruction
            self.form = form
            register = self.fp_register(kind, rd)
            mnemonic = MEMORY_TEXT.get(form, form)
            if form.startswith("ld"):
                self.text = f"{mnemonic} {address}, {register}"
            elif rd == 0 and kind == "r":
                self.text = f"{ {'stb': 'clrb', 'sth': 'clrh', 'stw': 'clr', 'stx': 'clrx'}.get(form, form)} {address}" \
                    if form != "sttw" else f"sttw %g0, {address}"
            else:
                self.text = f"{mnemonic} {register}, {address}"
        elif op3 == 0x21 and rd in (0, 1):
            self.form = "ldfsr" if rd == 0 else "ldxfsr"
            self.text = f"{'ld' if rd == 0 else 'ldx'} {address}, %fsr"


def decode(data, address):
    """The instruction of four bytes of code at address."""
    return Instruction(address, int.from_bytes(data, "big"))


def physical(name, depth):
    """The register the name means in the window depth saves below the
    caller's (0): the name itself in the caller's window; the ins of a window
    are the outs of the one above it."""
    kind, n = name[0], name[1:]
    if kind == "g":
        return name
    if kind == "i":
        if depth == 0:
            return name
        kind, depth = "o", depth - 1
    return f"{kind}{n}" if depth == 0 else f"{kind}{n} of window {depth}"


class Codes:
    """The condition codes of one width (icc: of the low words; xcc: of the
    whole registers), as the operation that set them gives them: "sub" and
    "add" (a, b, the carry in, the result), "logic" (the result), "given"
    (N, Z, V and C themselves). A subtraction's conditions are the
    comparisons they stand for, as the solver takes them best."""

    def __init__(self, kind, a=None, b=None, carry=None, result=None, nzvc=None):
        self.kind, self.a, self.b, self.carry, self.result, self.given = kind, a, b, carry, result, nzvc

    def nzvc(self, d):
        if self.kind == "given":
            return self.given
        r = self.result
        w = r.size()
        zero = d.bv(0, w)

        def top(x):
            return d.slt(x, zero)
        if self.kind == "logic":
            false = d.not_(d.true())
            return top(r), d.eq(r, zero), false, false
        a, b = self.a, self.b
        if self.kind == "add":
            return top(r), d.eq(r, zero), top(~(a ^ b) & (a ^ r)), top((a & b) | ((a | b) & ~r))
        return top(r), d.eq(r, zero), top((a ^ b) & (a ^ r)), top((~a & b) | (~(a ^ b) & r))

    def holds(self, d, condition):
        """Whether the integer condition (a name of CONDITIONS) holds."""
        if condition == "a":
            return d.true()
        if condition == "n":
            return d.not_(d.true())
        if self.kind == "sub" and self.carry is None:
            a, b = self.a, self.b
            direct = {"e": lambda: d.eq(a, b), "le": lambda: d.sle(a, b), "l": lambda: d.slt(a, b),
                      "leu": lambda: d.ule(a, b), "cs": lambda: d.ult(a, b)}
            negated = {"ne": "e", "g": "le", "ge": "l", "gu": "leu", "cc": "cs"}
            if condition in direct:
                return direct[condition]()
            if condition in negated:
                return d.not_(direct[negated[condition]]())
        n, z, v, c = self.nzvc(d)
        n_xor_v = d.not_(d.eq(d.ite(n, d.bv(1, 1), d.bv(0, 1)), d.ite(v, d.bv(1, 1), d.bv(0, 1))))
        table = {"e": lambda: z, "le": lambda: d.or_(z, n_xor_v), "l": lambda: n_xor_v, "leu": lambda: d.or_(c, z),
                 "cs": lambda: c, "neg": lambda: n, "vs": lambda: v}
        negated = {"ne": "e", "g": "le", "ge": "l", "gu": "leu", "cc": "cs", "pos": "neg", "vc": "vs"}
        if condition in table:
            return table[condition]()
        return d.not_(table[negated[condition]]())


def fp_holds(d, relations, condition):
    """Whether the floating-point condition (a name of FP_CONDITIONS) holds of fcc's relations."""
    if condition == "a":
        return d.true()
    if condition == "n":
        return d.not_(d.true())
    held = [relations[RELATION[r]] for r in FP_RELATIONS[condition]]
    return held[0] if len(held) == 1 else d.or_(*held)


def register_holds(d, value, condition):
    """Whether the register condition (a name of REGISTER_CONDITIONS) holds of value against zero."""
    zero = d.bv(0, 64)
    return {"z": lambda: d.eq(value, zero), "lez": lambda: d.sle(value, zero), "lz": lambda: d.slt(value, zero),
            "nz": lambda: d.not_(d.eq(value, zero)), "gz": lambda: d.not_(d.sle(value, zero)),
            "gez": lambda: d.not_(d.slt(value, zero))}[condition]()


class Sparc64(Isa):
    name = "64-bit SPARC V9, Linux ABI"
    big_endian = True
    nan_rule = SignalingFirstSecondOperandFirst(DEFAULT_NAN)
    # Offsets from where the caller's frame begins (the entry %sp + 2047): the
    # save area of the caller's window at 0 to 127 is the caller's, for the
    # system writes the window there when it spills it.
    callee_area = ((128, 48, "the parameter array: six doublewords where a callee may store its register arguments"),)
    float_callee_saved = ()
    forms = ("sethi", "add", "addcc", "addc", "addccc", "sub", "subcc", "subc", "subccc", "and", "andcc", "andn",
             "andncc", "or", "orcc", "orn", "orncc", "xor", "xorcc", "xnor", "xnorcc", "sll", "srl", "sra", "sllx",
             "srlx", "srax", "movcc", "movr", "bicc", "bpcc", "bpr", "cbcond", "fbfcc", "fbpfcc", "jmpl", "return",
             "save", "restore", "ldub", "ldsb", "lduh", "ldsh", "lduw", "ldsw", "ldx", "ldtw", "stb", "sth", "stw",
             "stx", "sttw", "ldf", "lddf", "stf", "stdf", "ldfsr", "ldxfsr", "fmovs", "fmovd", "fnegs", "fnegd",
             "fabss", "fabsd", "faddd", "fsubd", "fdivd", "fcmpd", "fcmped", "fmovdcc", "fmovrd", "fzerod",
             "movdtox", "movxtod", "movstouw", "movstosw", "movwtos")

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_SPARCV9" and obj.elf_class == 64 and obj.big_endian

    def __init__(self, obj):
        code = obj.code
        self.instructions = {a: decode(code[a:a + 4], a) for a in range(0, len(code) - len(code) % 4, 4)}
        md = capstone.Cs(capstone.CS_ARCH_SPARC, capstone.CS_MODE_V9 | capstone.CS_MODE_BIG_ENDIAN)
        for i in md.disasm(code, 0):  # a name for a word the decoder leaves undecoded, in messages
            if self.instructions[i.address].form is None:
                self.instructions[i.address].text = f"{i.mnemonic} {i.op_str} (capstone's reading)"
        self.free = None

    decode = staticmethod(decode)

    def is_padding(self, i):
        return i.word == NOP

    def mutant(self, code):
        """The first add of -1023 made -1022, or sub of 1023 made 1022."""
        for at in range(0, len(code) - 3, 4):
            i = decode(code[at:at + 4], at)
            if i.form in ("add", "sub") and i.i and i.simm13 == (-1023 if i.form == "add" else 1023):
                patched = (i.word & ~0x1FFF | (i.simm13 + (1 if i.form == "add" else -1)) & 0x1FFF)
                return f"{at:#x}: {i.text} made one off", code[:at] + patched.to_bytes(4, "big") + code[at + 4:]
        raise Unsupported("no add of -1023 or sub of 1023 in the code to change")

    def enter(self, state, argument, free):
        self.free = free
        for name in REGISTERS[1:]:
            state.registers[name] = free(name, 64)
        for n in range(0, 64, 2):
            state.registers[f"d{n}"] = free(f"d{n}", 64)
        state.registers["d0"] = argument
        state.registers["o1"] = Address("iptr", 0)
        state.registers["o6"] = Address("sp", -BIAS)
        state.registers["o7"] = Address("return", -8)
        state.registers["window"] = 0  # windows saved below the caller's
        state.registers["windows made"] = 0
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}

    def new_window(self, state, depth, what):
        """The locals and outs of a window that save opens hold what the
        processor left there: anything."""
        for kind in "lo":
            for n in range(8):
                state.registers[physical(f"{kind}{n}", depth)] = self.free(f"{kind}{n}_of_{what}", 64)

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}")

    def returned_value(self, state):
        return state.registers["d0"]

    def frame_restored(self, state):
        return state.registers["window"] == 0 and Address("sp", -BIAS) == state.registers["o6"] and \
            Address("return", 0) == state.return_target

    # registers of the current window
    def get(self, state, n, i):
        if n == 0:
            return state.d.bv(0, 64)
        return state.registers[physical(REGISTERS[n], state.registers["window"])]

    def data(self, state, n, i):
        value = self.get(state, n, i)
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def put(self, state, n, value):
        if n != 0:
            state.registers[physical(REGISTERS[n], state.registers["window"])] = value

    def second(self, state, i):
        """The second operand: simm13 or rs2."""
        return state.d.bv(i.simm13, 64) if i.i else self.get(state, i.rs2, i)

    # floating-point registers: 32 doubles, the first 16 of them also pairs of singles
    @staticmethod
    def double(state, field):
        return state.registers[f"d{double_register(field)}"]

    @staticmethod
    def set_double(state, field, value):
        state.registers[f"d{double_register(field)}"] = value

    @staticmethod
    def single(state, n):
        """%f<n>: the upper half of %d<n> if n is even, the lower of %d<n-1> if odd."""
        pair = state.registers[f"d{n & ~1}"]
        return state.d.extract(31, 0, pair) if n & 1 else state.d.extract(63, 32, pair)

    @staticmethod
    def set_single(state, n, value):
        d, name = state.d, f"d{n & ~1}"
        pair = state.registers[name]
        state.registers[name] = d.concat(d.extract(63, 32, pair), value) if n & 1 else \
            d.concat(value, d.extract(31, 0, pair))

    def sum(self, state, i):
        """rs1 + (simm13 or rs2): an address stays one where the other term is a known number."""
        d = state.d
        a, b = self.get(state, i.rs1, i), self.second(state, i)
        if isinstance(a, Address) and isinstance(b, Address):
            raise Unsupported(f"the sum of two addresses: {i}")
        if isinstance(a, Address) or isinstance(b, Address):
            address, number = (a, b) if isinstance(a, Address) else (b, a)
            known = d.value(number)
            if known is None:
                raise Unsupported(f"an address plus a number the prover does not know: {i}")
            return address.plus(signed(known, 64))
        return a + b

    def memory_address(self, state, i, size):
        address = self.sum(state, i)
        if not isinstance(address, Address):
            raise Unsupported(f"an address from registers that hold data: {i}")
        if address.offset % size:  # every base is aligned to 16 (the stack with its bias)
            raise Unsupported(f"an access of {size} bytes not aligned to its size, which traps: {i}")
        return address

    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    def delay_slot(self, state, i):
        """Runs the instruction after the transfer of control i."""
        slot = self.instructions.get(i.address + 4)
        if slot is None:
            raise Unsupported(f"the delay slot of {i} lies outside the function")
        if slot.transfers_control:
            raise Unsupported(f"a transfer of control in a delay slot: {slot}")
        state.trace.append(slot.address)
        self.run(state, slot)

    def step(self, state, i):
        if i.form in self.BRANCHES:
            return self.transfer(state, i)
        self.run(state, i)
        state.pc = i.address + 4
        return None

    BRANCHES = ("bicc", "bpcc", "bpr", "cbcond", "fbfcc", "fbpfcc", "jmpl", "return")

    def codes(self, state, i):
        if i.cc not in state.flags:
            raise Unsupported(f"a branch or move on condition codes that no comparison set: {i}")
        return state.flags[i.cc]

    def condition_of(self, state, i):
        """Whether the condition of a conditional branch or move holds."""
        d = state.d
        if i.form in ("bpr", "movr", "fmovrd"):
            return register_holds(d, self.data(state, i.rs1, i), i.condition)
        if i.form == "cbcond":  # rs1 less the second operand, the codes left as they are
            a, b = self.data(state, i.rs1, i), d.bv(i.simm5, 64) if i.i else self.data(state, i.rs2, i)
            if i.cc == "icc":
                a, b = d.extract(31, 0, a), d.extract(31, 0, b)
            return Codes("sub", a, b, result=a - b).holds(d, i.condition)
        if i.cc.startswith("fcc"):
            if i.condition in ("a", "n"):
                return fp_holds(d, None, i.condition)
            return fp_holds(d, self.codes(state, i), i.condition)
        if i.condition in ("a", "n"):
            return Codes("logic").holds(d, i.condition)
        return self.codes(state, i).holds(d, i.condition)

    def transfer(self, state, i):
        d = state.d
        if i.form in ("jmpl", "return"):
            if i.form == "jmpl" and i.rd != 0:
                raise Unsupported(f"a jump that links (a call): {i}")
            target = self.sum(state, i)  # in the window it leaves
            if i.form == "return":  # restores the window before its delay slot runs
                self.leave_window(state, i)
            self.delay_slot(state, i)
            state.return_target = target
            state.returned = True
            return None
        if i.form == "cbcond":  # no delay slot
            condition = self.condition_of(state, i)
            taken, not_taken = state.copy(), state
            taken.pc, not_taken.pc = i.target, i.address + 4
            return [(condition, taken), (d.not_(condition), not_taken)]
        condition = self.condition_of(state, i)
        if i.condition == "a":  # always taken: ba,a skips its slot
            if not i.annul:
                self.delay_slot(state, i)
            state.pc = i.target
            return None
        if i.condition == "n":  # never taken: bn,a skips its slot
            if not i.annul:
                self.delay_slot(state, i)
            state.pc = i.address + 8
            return None
        if not i.annul:  # the slot runs whichever way the branch goes, after the condition is read
            self.delay_slot(state, i)
        taken, not_taken = state.copy(), state.copy()
        if i.annul:  # the slot runs only if the branch is taken
            self.delay_slot(taken, i)
        taken.pc, not_taken.pc = i.target, i.address + 8
        return [(condition, taken), (d.not_(condition), not_taken)]

    def leave_window(self, state, i):
        if state.registers["window"] == 0:
            raise Unsupported(f"a restore of the caller's window: {i}")
        state.registers["window"] -= 1

    def run(self, state, i):
        """Runs an instruction that does not transfer control."""
        if i.form is None or i.form in self.BRANCHES:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        self.RUN[i.form](self, state, i)

    # the forms, each run by one method below
    def sethi(self, state, i):
        self.put(state, i.rd, state.d.bv((i.word & 0x3FFFFF) << 10, 64))

    def add(self, state, i):
        self.put(state, i.rd, self.sum(state, i))

    def sub(self, state, i):
        a, b = self.get(state, i.rs1, i), self.second(state, i)
        if isinstance(a, Address) and not isinstance(b, Address):
            known = state.d.value(b)
            if known is None:
                raise Unsupported(f"an address less a number the prover does not know: {i}")
            self.put(state, i.rd, a.plus(-signed(known, 64)))
            return
        if isinstance(b, Address):
            raise Unsupported(f"an address used as data: {i}")
        self.put(state, i.rd, a - b)

    def logic(self, state, i):
        d = state.d
        a, b = self.get(state, i.rs1, i), self.second(state, i)
        if i.form == "or" and (isinstance(a, Address) or isinstance(b, Address)):
            # a move of an address: or with %g0 or 0
            if isinstance(a, Address) and not isinstance(b, Address) and d.value(b) == 0:
                self.put(state, i.rd, a)
                return
            if isinstance(b, Address) and i.rs1 == 0:
                self.put(state, i.rd, b)
                return
        if isinstance(a, Address) or isinstance(b, Address):
            raise Unsupported(f"an address used as data: {i}")
        operation = i.form[:-2] if i.form.endswith("cc") else i.form
        result = {"and": lambda: a & b, "andn": lambda: a & ~b, "or": lambda: a | b, "orn": lambda: a | ~b,
                  "xor": lambda: a ^ b, "xnor": lambda: ~(a ^ b)}[operation]()
        if i.form.endswith("cc"):
            state.flags = dict(state.flags, icc=Codes("logic", result=d.extract(31, 0, result)),
                               xcc=Codes("logic", result=result))
        self.put(state, i.rd, result)

    def carrying(self, state, i):
        """add, addcc, addc, addccc, sub, subcc, subc, subccc: with carry in (icc's C) and codes as the form says."""
        d = state.d
        form = i.form
        a, b = self.data(state, i.rs1, i), self.data_second(state, i)
        carry = None
        if form in ("addc", "addccc", "subc", "subccc"):
            if "icc" not in state.flags:
                raise Unsupported(f"a carry in that no operation set: {i}")
            carry = state.flags["icc"].nzvc(d)[3]
        kind = "add" if form.startswith("add") else "sub"

        def result_of(x, y, w):
            c = d.ite(carry, d.bv(1, w), d.bv(0, w)) if carry is not None else d.bv(0, w)
            return x + y + c if kind == "add" else x - y - c
        result = result_of(a, b, 64)
        if form.endswith("cc"):
            a32, b32 = d.extract(31, 0, a), d.extract(31, 0, b)
            state.flags = dict(state.flags,
                               icc=Codes(kind, a32, b32, carry, result_of(a32, b32, 32)),
                               xcc=Codes(kind, a, b, carry, result))
        self.put(state, i.rd, result)

    def data_second(self, state, i):
        return state.d.bv(i.simm13, 64) if i.i else self.data(state, i.rs2, i)

    def shift(self, state, i):
        d = state.d
        value = self.data(state, i.rs1, i)
        wide = i.form.endswith("x")
        mask = 0x3F if wide else 0x1F
        count = d.bv(i.word & mask, 64) if i.i else self.data(state, i.rs2, i) & d.bv(mask, 64)
        operation = i.form[:3]
        if operation == "sll":  # the whole register, by a count of 5 or 6 bits
            result = d.shl(value, count)
        elif wide:
            result = (d.lshr if operation == "srl" else d.ashr)(value, count)
        else:  # the low word, zero-extended (srl) or sign-extended (sra) after the shift
            low = d.extract(31, 0, value)
            count = d.extract(31, 0, count)
            result = d.zext(d.lshr(low, count), 32) if operation == "srl" else d.sext(d.ashr(low, count), 32)
        self.put(state, i.rd, result)

    def move_on_condition(self, state, i):
        d = state.d
        condition = self.condition_of(state, i)
        old = self.get(state, i.rd, i)
        new = d.bv(i.simm11 if i.form == "movcc" else i.simm10, 64) if i.i else self.get(state, i.rs2, i)
        decided = d.decide(condition)
        if decided is None and (isinstance(old, Address) or isinstance(new, Address)):
            raise Unsupported(f"a conditional move of an address: {i}")
        if decided is not None:
            self.put(state, i.rd, new if decided else old)
        else:
            self.put(state, i.rd, d.ite(condition, new, old))

    def save_or_restore(self, state, i):
        value = self.sum(state, i)  # in the window it leaves
        if i.form == "save":
            state.registers["window"] += 1
            state.registers["windows made"] += 1
            self.new_window(state, state.registers["window"], f"save_{state.registers['windows made']}")
        else:
            self.leave_window(state, i)
        self.put(state, i.rd, value)  # in the window it enters

    def load(self, state, i):
        d = state.d
        _, size, sign, kind = MEMORY[i.op3]
        address = self.memory_address(state, i, size)
        value = state.load(address, size, True, i, self.initial_byte(state, i))
        if isinstance(value, Address) and (size != 8 or kind != "r" or i.form == "ldtw"):
            raise Unsupported(f"a load of a stored address into another register file or in parts: {i}")
        if i.form == "ldtw":  # the word at the address into rd, the next into rd + 1, each zero-extended
            self.put(state, i.rd, d.zext(d.extract(63, 32, value), 32))
            self.put(state, i.rd + 1, d.zext(d.extract(31, 0, value), 32))
        elif kind == "r":
            if size < 8:
                value = (d.sext if sign else d.zext)(value, 64 - 8 * size)
            self.put(state, i.rd, value)
        elif kind == "d":
            self.set_double(state, i.rd, value)
        else:
            self.set_single(state, i.rd, value)

    def store(self, state, i):
        d = state.d
        _, size, _, kind = MEMORY[i.op3]
        address = self.memory_address(state, i, size)
        if i.form == "sttw":  # the low words of rd and rd + 1
            value = d.concat(d.extract(31, 0, self.data(state, i.rd, i)), d.extract(31, 0, self.data(state, i.rd + 1, i)))
        elif kind == "r":
            value = self.get(state, i.rd, i)
            if size < 8:
                value = d.extract(8 * size - 1, 0, self.data(state, i.rd, i))
        elif kind == "d":
            value = self.double(state, i.rd)
        else:
            value = self.single(state, i.rd)
        state.store(address, value, size, True, i)

    def load_fsr(self, state, i):
        size = 4 if i.form == "ldfsr" else 8
        state.load(self.memory_address(state, i, size), size, True, i, self.initial_byte(state, i))
        state.events.append(Event("control", i))

    def fp_sign(self, state, i):
        """fmovs, fmovd, fnegs, fnegd, fabss, fabsd: the sign bit alone, no flag, a NaN as it is."""
        d = state.d
        single = i.form.endswith("s")
        value = self.single(state, i.rs2) if single else self.double(state, i.rs2)
        w = 32 if single else 64
        top = d.bv(1 << (w - 1), w)
        if i.form.startswith("fneg"):
            value = value ^ top
        elif i.form.startswith("fabs"):
            value = value & ~top
        (self.set_single(state, i.rd, value) if single else self.set_double(state, i.rd, value))

    def fp_arithmetic(self, state, i):
        d = state.d
        a, b = self.double(state, i.rs1), self.double(state, i.rs2)
        if i.form == "faddd":  # a + b is a - (-b); a NaN b is left as it is for the NaN rule
            nan = d.and_(d.eq(d.extract(62, 52, b), d.bv(0x7FF, 11)), d.not_(d.eq(d.extract(51, 0, b), d.bv(0, 52))))
            result, flags = d.fp_sub(a, d.ite(nan, b, b ^ d.bv(1 << 63, 64)), self.nan_rule)
        else:
            result, flags = (d.fp_sub if i.form == "fsubd" else d.fp_div)(a, b, self.nan_rule)
        operation = {"faddd": "addition", "fsubd": "subtraction", "fdivd": "division"}[i.form]
        state.events.append(Event("fp", i, operation=operation, operands=(a, b), result=result, flags=flags))
        self.set_double(state, i.rd, result)

    def fp_compare(self, state, i):
        d = state.d
        a, b = self.double(state, i.rs1), self.double(state, i.rs2)
        relations, flags = d.fp_compare(a, b, self.nan_rule, signaling=i.form == "fcmped")
        state.events.append(Event("fp", i, operation="comparison", operands=(a, b), result=relations, flags=flags))
        state.flags = dict(state.flags, **{i.cc: relations})

    def fp_move_on_condition(self, state, i):
        d = state.d
        condition = self.condition_of(state, i)
        self.set_double(state, i.rd, d.ite(condition, self.double(state, i.rs2), self.double(state, i.rd)))

    def fzerod(self, state, i):
        self.set_double(state, i.rd, state.d.bv(0, 64))

    def between_files(self, state, i):
        """VIS 3's moves between the integer and floating-point registers: the bits as they are."""
        d = state.d
        if i.form == "movdtox":
            self.put(state, i.rd, self.double(state, i.rs2))
        elif i.form in ("movstouw", "movstosw"):
            self.put(state, i.rd, (d.zext if i.form == "movstouw" else d.sext)(self.single(state, i.rs2), 32))
        elif i.form == "movxtod":
            self.set_double(state, i.rd, self.data(state, i.rs2, i))
        else:  # movwtos
            self.set_single(state, i.rd, d.extract(31, 0, self.data(state, i.rs2, i)))


def _run_table():
    table = {"sethi": Sparc64.sethi, "add": Sparc64.add, "sub": Sparc64.sub, "movcc": Sparc64.move_on_condition,
             "movr": Sparc64.move_on_condition, "save": Sparc64.save_or_restore, "restore": Sparc64.save_or_restore,
             "ldfsr": Sparc64.load_fsr, "ldxfsr": Sparc64.load_fsr, "faddd": Sparc64.fp_arithmetic,
             "fsubd": Sparc64.fp_arithmetic, "fdivd": Sparc64.fp_arithmetic, "fcmpd": Sparc64.fp_compare,
             "fcmped": Sparc64.fp_compare, "fmovdcc": Sparc64.fp_move_on_condition,
             "fmovrd": Sparc64.fp_move_on_condition, "fzerod": Sparc64.fzerod}
    for form in ("and", "andcc", "andn", "andncc", "or", "orcc", "orn", "orncc", "xor", "xorcc", "xnor", "xnorcc"):
        table[form] = Sparc64.logic
    for form in ("addcc", "addc", "addccc", "subcc", "subc", "subccc"):
        table[form] = Sparc64.carrying
    for form in ("sll", "srl", "sra", "sllx", "srlx", "srax"):
        table[form] = Sparc64.shift
    for form, _, _, _ in MEMORY.values():
        table[form] = Sparc64.load if form.startswith("ld") else Sparc64.store
    for form in ("fmovs", "fmovd", "fnegs", "fnegd", "fabss", "fabsd"):
        table[form] = Sparc64.fp_sign
    for form in ("movdtox", "movxtod", "movstouw", "movstosw", "movwtos"):
        table[form] = Sparc64.between_files
    return table


Sparc64.RUN = _run_table()
