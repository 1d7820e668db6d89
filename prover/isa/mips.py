# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""MIPS under the o32 ABI (32-bit, either byte order, release 2 or release 6)
and the n64 ABI (64-bit): the semantics of the instructions that GCC and
Clang emit for modf and for the prover's wrong functions, and nothing else
(anything else stops the proof, named), decoded from the instruction words by
a decoder of this module whose text check_mips_decoder.py compares with
objdump's (capstone 4 stops at release 6's compact branches and odd FPRs).

The double argument arrives in $f12 and the result goes back in $f0; iptr
comes in $a2 under o32 (the double takes the argument slots of $a0 and $a1)
and in $a1 under n64; the return address is in $ra. A branch or jump with a
delay slot runs its slot on every path through it (a branch-likely only where
it is taken); release 6's compact branches have none, and the instruction
after one, its forbidden slot, must not be a branch.

The FPU rounds in the domain's rounding mode. Without EF_MIPS_NAN2008 its NaNs
are the legacy ones: a set top fraction bit signals, and every NaN an
operation gives is the default NaN 0x7ff7ffffffffffff. With it they are
IEEE 754-2008's: the default NaN is 0x7ff8000000000000, and an operation
gives its signaling operand quieted, else its first quiet one. A write of
the FCSR (ctc1, to it or to one of its views) is a control-register event."""

from ..domain import leading_zeros
from ..machine import Address, Event, Unsupported
from ..nan_rules import SignalingBitSet, SignalingFirstQuieted
from . import Isa

LEGACY_DEFAULT_NAN = 0x7FF7FFFFFFFFFFFF
DEFAULT_NAN_2008 = 0x7FF8000000000000

EF_MIPS_PIC, EF_MIPS_CPIC, EF_MIPS_ABI2, EF_MIPS_FP64, EF_MIPS_NAN2008 = 0x2, 0x4, 0x20, 0x200, 0x400
EF_MIPS_ABI, E_MIPS_ABI_O32 = 0xF000, 0x1000
EF_MIPS_ARCH, E_MIPS_ARCH_32R6, E_MIPS_ARCH_64R6 = 0xF0000000, 0x90000000, 0xA0000000
R_MIPS_26, R_MIPS_PC16 = 4, 10  # a jump's 26-bit field, a branch's 16-bit offset, in words
R_MIPS_PC21_S2, R_MIPS_PC26_S2 = 60, 61  # release 6's compact branches' 21-bit and 26-bit offsets, in words
PC_RELATIVE = {R_MIPS_PC16: 16, R_MIPS_PC21_S2: 21, R_MIPS_PC26_S2: 26}  # the width of each one's field
# The floating-point ABIs of .MIPS.abiflags this module knows.
FP_DOUBLE, FP_XX, FP_64, FP_64A = 1, 5, 6, 7

# Register names as objdump gives them (register 30 is the frame pointer, s8).
O32_NAMES = ["zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7",
             "s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "t8", "t9", "k0", "k1", "gp", "sp", "s8", "ra"]
N64_NAMES = O32_NAMES[:8] + ["a4", "a5", "a6", "a7", "t0", "t1", "t2", "t3"] + O32_NAMES[16:]

# The FPU's control registers as objdump names them: FIR, FCCR, FEXR, FENR, FCSR.
CONTROL_NAMES = {0: "c1_fir", 25: "c1_fccr", 26: "c1_fexr", 28: "c1_fenr", 31: "c1_fcsr"}


def signed(v, bits):
    return v - (1 << bits) if v >> (bits - 1) & 1 else v


class UpperUnpredictable:
    """An FPR whose low word mtc1 wrote: with FR=1 its upper word is
    UNPREDICTABLE, with FR=0 (which FPXX code may run in) it is the odd
    register of the pair; either way nothing may read it as a double."""
    __slots__ = ("low",)

    def __init__(self, low):
        self.low = low


# c.cond.d's and cmp.cond.d's conditions, by their low four bits: unordered,
# equal, less, and whether a quiet NaN signals
CONDITIONS = ("f", "un", "eq", "ueq", "olt", "ult", "ole", "ule", "sf", "ngle", "seq", "ngl", "lt", "nge", "le", "ngt")
CMP_CONDITIONS = {0x00: "af", 0x01: "un", 0x02: "eq", 0x03: "ueq", 0x04: "lt", 0x05: "ult", 0x06: "le", 0x07: "ule",
                  0x08: "saf", 0x09: "sun", 0x0A: "seq", 0x0B: "sueq", 0x0C: "slt", 0x0D: "sult", 0x0E: "sle",
                  0x0F: "sule", 0x11: "or", 0x12: "une", 0x13: "ne", 0x19: "sor", 0x1A: "sune", 0x1B: "sne"}
LOADS = {0x20: ("lb", 1, True), 0x21: ("lh", 2, True), 0x23: ("lw", 4, True), 0x24: ("lbu", 1, False),
         0x25: ("lhu", 2, False), 0x27: ("lwu", 4, False), 0x37: ("ld", 8, True)}
STORES = {0x28: ("sb", 1), 0x29: ("sh", 2), 0x2B: ("sw", 4), 0x3F: ("sd", 8)}
# SPECIAL's operations on three registers, by funct: (form, needs 64-bit registers)
THREE = {0x21: ("addu", False), 0x23: ("subu", False), 0x24: ("and", False), 0x25: ("or", False),
         0x26: ("xor", False), 0x27: ("nor", False), 0x2A: ("slt", False), 0x2B: ("sltu", False),
         0x2D: ("daddu", True), 0x2F: ("dsubu", True)}
# SPECIAL's shifts by sa, by (funct, rs): (form, needs 64-bit registers)
SHIFTS = {(0x00, 0): ("sll", False), (0x02, 0): ("srl", False), (0x02, 1): ("rotr", False), (0x03, 0): ("sra", False),
          (0x38, 0): ("dsll", True), (0x3A, 0): ("dsrl", True), (0x3A, 1): ("drotr", True), (0x3B, 0): ("dsra", True),
          (0x3C, 0): ("dsll32", True), (0x3E, 0): ("dsrl32", True), (0x3E, 1): ("drotr32", True),
          (0x3F, 0): ("dsra32", True)}
# SPECIAL's shifts by a register, by (funct, sa)
VARIABLE_SHIFTS = {(0x04, 0): ("sllv", False), (0x06, 0): ("srlv", False), (0x06, 1): ("rotrv", False),
                   (0x07, 0): ("srav", False), (0x14, 0): ("dsllv", True), (0x16, 0): ("dsrlv", True),
                   (0x16, 1): ("drotrv", True), (0x17, 0): ("dsrav", True)}


class Word:
    """One instruction: its word, fields, decoded form and objdump's text."""

    def __init__(self, address, word, names, r6, wide):
        self.address, self.word, self.size = address, word, 4
        self.op = word >> 26
        self.rs, self.rt, self.rd = (word >> 21) & 31, (word >> 16) & 31, (word >> 11) & 31
        self.sa, self.funct = (word >> 6) & 31, word & 63
        self.imm = word & 0xFFFF
        self.simm = signed(self.imm, 16)
        self.form, self.text, self.target = None, f".word\t{word:#010x}", None
        self.delayed = self.compact = self.likely = False
        self.cti = self.is_cti(r6)
        self.decode(names, r6, wide)

    def __str__(self):
        return f"{self.address:#x}: {self.text}"

    def is_cti(self, r6):
        """Whether the word is a branch or jump of any kind, modelled or not."""
        op, rs = self.op, self.rs
        if op == 0:
            return self.funct in (8, 9)
        if op == 1:
            return self.rt in (0, 1, 2, 3, 16, 17, 18, 19)
        if op == 0x11:
            return rs == 8 or (r6 and rs in (9, 13))
        return op in (2, 3, 4, 5, 6, 7, 0x14, 0x15, 0x16, 0x17) or (not r6 and op == 0x1D) or \
            (r6 and op in (0x08, 0x18, 0x32, 0x36, 0x3A, 0x3E))

    def set(self, form, operands, **fields):
        self.form = form
        self.text = f"{fields.pop('mnemonic', form)}\t{operands}" if operands else fields.pop("mnemonic", form)
        self.__dict__.update(fields)

    def decode(self, names, r6, wide):
        op, rs, rt, rd, sa, funct = self.op, self.rs, self.rt, self.rd, self.sa, self.funct
        s, t, d = names[rs], names[rt], names[rd]
        branch = self.address + 4 + (self.simm << 2)
        memory = f"{self.simm}({s})"
        if self.word == 0:
            self.set("nop", "")
        elif op == 0:
            self.special(names, r6, wide)
        elif op == 0x1C and not r6:
            self.special2(names, wide)
        elif op == 0x1F:
            self.special3(names, wide)
        elif op == 2:  # j: its target is set where the function is linked (Mips.__init__)
            self.set("j", "", delayed=True, index=self.word & 0x3FFFFFF)
        elif op in (4, 5):  # beq, bne; b, beqz, bnez
            mnemonic = "b" if op == 4 and rs == 0 and rt == 0 else \
                ("beqz" if op == 4 else "bnez") if rt == 0 else ("beq" if op == 4 else "bne")
            operands = f"{branch:x}" if mnemonic == "b" else f"{s},{branch:x}" if rt == 0 else f"{s},{t},{branch:x}"
            self.set("beq" if op == 4 else "bne", operands, mnemonic=mnemonic, target=branch, delayed=True)
        elif op in (6, 7) and rt == 0:  # blez, bgtz
            self.set("blez" if op == 6 else "bgtz", f"{s},{branch:x}", target=branch, delayed=True)
        elif op == 1 and rt in (0, 1):  # bltz, bgez
            self.set("bltz" if rt == 0 else "bgez", f"{s},{branch:x}", target=branch, delayed=True)
        elif op == 1 and rt in (2, 3) and not r6:  # bltzl, bgezl
            self.set("bltzl" if rt == 2 else "bgezl", f"{s},{branch:x}", target=branch, delayed=True, likely=True)
        elif op in (0x16, 0x17) and rt == 0 and not r6:  # blezl, bgtzl
            self.set("blezl" if op == 0x16 else "bgtzl", f"{s},{branch:x}", target=branch, delayed=True, likely=True)
        elif op in (0x14, 0x15) and not r6:  # beql, bnel
            mnemonic = ("beqzl" if op == 0x14 else "bnezl") if rt == 0 else ("beql" if op == 0x14 else "bnel")
            operands = f"{s},{branch:x}" if rt == 0 else f"{s},{t},{branch:x}"
            self.set("beql" if op == 0x14 else "bnel", operands, mnemonic=mnemonic, target=branch, delayed=True,
                     likely=True)
        elif r6 and op == 6 and rs != 0 and rt != 0 and rs != rt:
            self.set("bgeuc", f"{s},{t},{branch:x}", target=branch, compact=True)
        elif r6 and op == 7 and rs != 0 and rt != 0 and rs != rt:
            self.set("bltuc", f"{s},{t},{branch:x}", target=branch, compact=True)
        elif r6 and op in (0x16, 0x17) and rt != 0:  # blezc, bgezc, bgec; bgtzc, bltzc, bltc
            if rs == 0:
                self.set("blezc" if op == 0x16 else "bgtzc", f"{t},{branch:x}", target=branch, compact=True)
            elif rs == rt:
                self.set("bgezc" if op == 0x16 else "bltzc", f"{t},{branch:x}", target=branch, compact=True)
            else:
                self.set("bgec" if op == 0x16 else "bltc", f"{s},{t},{branch:x}", target=branch, compact=True)
        elif r6 and op in (0x08, 0x18) and 0 < rs < rt:
            self.set("beqc" if op == 0x08 else "bnec", f"{s},{t},{branch:x}", target=branch, compact=True)
        elif r6 and op == 0x32:  # bc
            target = self.address + 4 + (signed(self.word & 0x3FFFFFF, 26) << 2)
            self.set("bc", f"{target:x}", target=target, compact=True)
        elif r6 and op in (0x36, 0x3E) and rs != 0:  # beqzc, bnezc
            target = self.address + 4 + (signed(self.word & 0x1FFFFF, 21) << 2)
            self.set("beqzc" if op == 0x36 else "bnezc", f"{s},{target:x}", target=target, compact=True)
        elif r6 and op == 0x36 and rs == 0:  # jic; jrc is jic with offset 0
            if self.simm == 0:
                self.set("jic", t, mnemonic="jrc", compact=True)
            else:
                self.set("jic", f"{t},{self.simm}", compact=True)
        elif op == 9:
            if rs == 0:
                self.set("addiu", f"{t},{self.simm}", mnemonic="li")
            else:
                self.set("addiu", f"{t},{s},{self.simm}")
        elif op == 0x19 and wide:
            self.set("daddiu", f"{t},{s},{self.simm}")
        elif op in (0x0A, 0x0B):
            self.set("slti" if op == 0x0A else "sltiu", f"{t},{s},{self.simm}")
        elif op in (0x0C, 0x0D, 0x0E):
            if op == 0x0D and rs == 0:
                self.set("ori", f"{t},{self.imm:#x}", mnemonic="li")
            else:
                self.set({0x0C: "andi", 0x0D: "ori", 0x0E: "xori"}[op], f"{t},{s},{self.imm:#x}")
        elif op == 0x0F and rs == 0:
            self.set("lui", f"{t},{self.imm:#x}")
        elif op == 0x0F and r6:
            self.set("aui", f"{t},{s},{self.imm:#x}")
        elif op in LOADS and (wide or op not in (0x27, 0x37)):
            self.set(LOADS[op][0], f"{t},{memory}")
        elif op in STORES and (wide or op != 0x3F):
            self.set(STORES[op][0], f"{t},{memory}")
        elif op in (0x35, 0x3D):  # ldc1, sdc1
            self.set("ldc1" if op == 0x35 else "sdc1", f"$f{rt},{memory}")
        elif op == 0x11:
            self.cop1(names, r6, wide)

    def special(self, names, r6, wide):
        rs, rt, rd, sa, funct = self.rs, self.rt, self.rd, self.sa, self.funct
        s, t, d = names[rs], names[rt], names[rd]
        if (funct, rs) in SHIFTS and (wide or not SHIFTS[funct, rs][1]):
            self.set(SHIFTS[funct, rs][0], f"{d},{t},{sa:#x}")
        elif (funct, sa) in VARIABLE_SHIFTS and (wide or not VARIABLE_SHIFTS[funct, sa][1]):
            self.set(VARIABLE_SHIFTS[funct, sa][0], f"{d},{t},{s}")
        elif funct in THREE and sa == 0 and (wide or not THREE[funct][1]):
            form = THREE[funct][0]
            if form == "or" and rt == 0:
                self.set("or", f"{d},{s}", mnemonic="move")
            else:
                self.set(form, f"{d},{t}" if form in ("subu", "dsubu") and rs == 0 else f"{d},{s},{t}",
                         mnemonic={"subu": "negu", "dsubu": "dnegu"}.get(form, form) if rs == 0 else form)
        elif funct in (0x0A, 0x0B) and sa == 0 and not r6:
            self.set("movz" if funct == 0x0A else "movn", f"{d},{s},{t}")
        elif funct in (0x35, 0x37) and sa == 0 and r6:
            self.set("seleqz" if funct == 0x35 else "selnez", f"{d},{s},{t}")
        elif funct in (0x05, 0x15) and r6 and sa >> 2 == 0 and (wide or funct == 0x05):
            self.set("lsa" if funct == 0x05 else "dlsa", f"{d},{s},{t},{(sa & 3) + 1:#x}", amount=(sa & 3) + 1)
        elif funct in (0x10, 0x11, 0x12, 0x13) and r6 and sa == 1 and rt == 0 and (wide or funct < 0x12):
            self.set({0x10: "clz", 0x11: "clo", 0x12: "dclz", 0x13: "dclo"}[funct], f"{d},{s}")
        elif funct == 0x18 and r6 and sa == 2:
            self.set("mul", f"{d},{s},{t}")
        elif (funct == 8 and not r6 and rt == 0 and rd == 0 and sa == 0) or \
                (funct == 9 and r6 and rt == 0 and rd == 0 and sa == 0):  # jr (release 6: jalr $zero)
            self.set("jr", s, delayed=True)

    def special2(self, names, wide):
        rs, rt, rd, sa, funct = self.rs, self.rt, self.rd, self.sa, self.funct
        s, t, d = names[rs], names[rt], names[rd]
        if funct == 2 and sa == 0:
            self.set("mul", f"{d},{s},{t}")
        elif funct in (0x20, 0x21, 0x24, 0x25) and sa == 0 and rt == rd and (wide or funct < 0x24):
            self.set({0x20: "clz", 0x21: "clo", 0x24: "dclz", 0x25: "dclo"}[funct], f"{d},{s}")

    def special3(self, names, wide):
        rs, rt, rd, sa, funct = self.rs, self.rt, self.rd, self.sa, self.funct
        s, t, d = names[rs], names[rt], names[rd]
        if funct in (0, 1, 2, 3) and (wide or funct == 0):  # ext, dextm, dextu, dext
            position = sa + (32 if funct == 2 else 0)
            size = rd + 1 + (32 if funct == 1 else 0)
            self.set("ext" if funct == 0 else "dext", f"{t},{s},{position:#x},{size:#x}", position=position,
                     width=size)
        elif funct in (4, 5, 6, 7) and (wide or funct == 4):  # ins, dinsm, dinsu, dins
            position = sa + (32 if funct == 6 else 0)
            size = rd - sa + 1 + (32 if funct == 5 else 0)  # the field's msb is rd (dinsm: rd + 32)
            self.set("ins" if funct == 4 else "dins", f"{t},{s},{position:#x},{size:#x}", position=position,
                     width=size)
        elif funct == 0x20 and rs == 0 and sa in (0x02, 0x10, 0x18):
            self.set({0x02: "wsbh", 0x10: "seb", 0x18: "seh"}[sa], f"{d},{t}")
        elif funct == 0x24 and rs == 0 and sa in (0x02, 0x05) and wide:
            self.set("dsbh" if sa == 0x02 else "dshd", f"{d},{t}")

    def cop1(self, names, r6, wide):
        rs, rt, fs, fd, funct = self.rs, self.rt, self.rd, self.sa, self.funct
        t = names[rt]
        branch = self.address + 4 + (self.simm << 2)
        if self.word & 0x7FF == 0 and rs in (0, 3, 4, 6, 7) or (wide and rs in (1, 5) and self.word & 0x7FF == 0):
            form = {0: "mfc1", 1: "dmfc1", 3: "mfhc1", 4: "mtc1", 5: "dmtc1", 6: "ctc1", 7: "mthc1"}[rs]
            self.set(form, f"{t},{CONTROL_NAMES.get(fs, f'${fs}')}" if form == "ctc1" else f"{t},$f{fs}")
        elif rs == 0x11 and funct in (0, 1, 3):  # add.d, sub.d, div.d
            form = {0: "add.d", 1: "sub.d", 3: "div.d"}[funct]
            self.set(form, f"$f{fd},$f{fs},$f{rt}")
        elif rs == 0x11 and funct in (5, 6, 7) and rt == 0:
            self.set({5: "abs.d", 6: "mov.d", 7: "neg.d"}[funct], f"$f{fd},$f{fs}")
        elif rs == 0x11 and funct >= 0x30 and not r6 and fd & 3 == 0:  # c.cond.d, into FCC fd >> 2
            cc = fd >> 2
            where = f"$fcc{cc}," if cc else ""
            self.set("c.cond.d", f"{where}$f{fs},$f{rt}", mnemonic=f"c.{CONDITIONS[funct & 15]}.d", cc=cc,
                     condition=funct & 15)
        elif rs == 0x15 and r6 and funct in CMP_CONDITIONS:  # cmp.cond.d
            self.set("cmp.cond.d", f"$f{fd},$f{fs},$f{rt}", mnemonic=f"cmp.{CMP_CONDITIONS[funct]}.d",
                     condition=funct)
        elif rs == 8 and not r6:  # bc1f, bc1t, bc1fl, bc1tl on FCC rt >> 2
            cc, nd, tf = rt >> 2, rt >> 1 & 1, rt & 1
            where = f"$fcc{cc}," if cc else ""
            form = f"bc1{'t' if tf else 'f'}{'l' if nd else ''}"
            self.set(form, f"{where}{branch:x}", target=branch, delayed=True, likely=bool(nd), cc=cc)
        elif rs in (9, 13) and r6:  # bc1eqz, bc1nez
            self.set("bc1eqz" if rs == 9 else "bc1nez", f"$f{rt},{branch:x}", target=branch, delayed=True)


class Mips(Isa):
    """What o32 and n64 share; each ABI's class below sets the rest."""
    wide = False
    names = O32_NAMES
    iptr = "a2"
    forms = ()
    relocation_types = (R_MIPS_PC16, R_MIPS_PC21_S2, R_MIPS_PC26_S2, R_MIPS_26)  # branches and jumps, linked below

    @classmethod
    def accepts(cls, obj):
        raise NotImplementedError

    def __init__(self, obj):
        self.big_endian = obj.big_endian
        self.r6 = obj.flags & EF_MIPS_ARCH in (E_MIPS_ARCH_32R6, E_MIPS_ARCH_64R6)
        if obj.flags & EF_MIPS_NAN2008:
            self.nan_rule = SignalingFirstQuieted(DEFAULT_NAN_2008)
        else:
            self.nan_rule = SignalingBitSet(LEGACY_DEFAULT_NAN)
        abiflags = obj.attributes.get(".MIPS.abiflags")
        if abiflags is not None and len(abiflags) >= 24:
            self.fp_abi = abiflags[7]
        else:  # objects older than the section: FR=1 only where the header says so
            self.fp_abi = FP_64 if obj.flags & EF_MIPS_FP64 else FP_DOUBLE
        if self.fp_abi not in ((FP_DOUBLE,) if self.wide else (FP_DOUBLE, FP_XX, FP_64, FP_64A)):
            raise Unsupported(f"the floating-point ABI {self.fp_abi} of .MIPS.abiflags (soft float, or single)")
        # FP32 and FPXX code runs with FR=0, where a double is an even-odd
        # pair and an odd register is half of one: so only even ones are
        # taken, as doubles; with FR=1 every register holds a double.
        self.even_fprs_only = not self.wide and self.fp_abi in (FP_DOUBLE, FP_XX)
        self.width = 64 if self.wide else 32
        code = obj.code
        order = "big" if obj.big_endian else "little"
        words = {a: int.from_bytes(code[a:a + 4], order) for a in range(0, len(code) - len(code) % 4, 4)}
        # Release 6's assembler leaves each branch to a label with an
        # R_MIPS_PC16 relocation, its field not yet the distance: the linker
        # writes (target + addend - branch) / 4 there wherever it places the
        # section, o32's addend kept in the field (REL), n64's in the
        # relocation (RELA, in the target). So the branch is linked here.
        self.linked = {}  # offset of a branch or jump so linked: its target
        for r in obj.relocations:
            offset = r.offset
            if r.number not in self.relocation_types or offset not in words or r.symbol is None:
                continue  # check_relocations refuses it
            # the addend: n64's in the relocation (RELA), o32's in the field (REL),
            # a jump's field in words from the section's start
            width = PC_RELATIVE.get(r.number, 26)
            if self.wide:
                addend = r.addend
            elif r.number in PC_RELATIVE:
                addend = signed(words[offset] & ((1 << width) - 1), width) << 2
            else:
                addend = (words[offset] & 0x3FFFFFF) << 2
            value = r.symbol + addend  # S + A, from the function's start
            if r.number in PC_RELATIVE:  # the field is (S + A - P) / 4, the target 4 past S + A
                distance, target = value - offset, value + 4
                if distance & 3 or not -(1 << (width + 1)) <= distance < 1 << (width + 1):
                    continue
                field = (1 << width) - 1
                words[offset] = words[offset] & ~field | (distance >> 2) & field
            else:
                target = value
            if target & 3 or not 0 <= target < len(code):
                continue
            self.linked[offset] = target
        self.instructions = {a: Word(a, word, self.names, self.r6, self.wide) for a, word in words.items()}
        # j names its target within the 256 MB region of its delay slot: the
        # linker's relocation of a jump to a label of the function, or in a
        # linked file the function's own address
        for a, i in self.instructions.items():
            if i.form != "j":
                continue
            if a in self.linked:
                i.target = self.linked[a]
            elif obj.linked:
                i.target = (((obj.entry + a + 4) & ~0xFFFFFFF) | i.index << 2) - obj.entry
            if i.target is not None:
                i.text = f"j\t{i.target:x}"
        for i in self.instructions.values():
            if i.form is not None and i.form not in self.forms:  # decoded, but not of this variant
                i.form = None
        self.callee_saved_registers = self.integer_callee_saved(obj) + list(self.float_callee_saved)

    def check_relocations(self, obj):
        """Only the branches and jumps linked above: their bytes are then final."""
        for r in obj.relocations:
            offset = r.offset
            i = self.instructions.get(offset)
            if offset not in self.linked or i is None or i.target is None or i.target != self.linked[offset]:
                raise Unsupported(f"a relocation of type {r.kind} at {offset:#x} to {r.target} that "
                                  f"{'no instruction' if i is None else i} does not take as a branch's")

    def is_padding(self, i):
        return i.word == 0  # nop (sll $zero,$zero,0)

    def mutant(self, code):
        """The first addiu or daddiu of -1023 made -1022."""
        order = "big" if self.big_endian else "little"
        for at in range(0, len(code) - 3, 4):
            word = int.from_bytes(code[at:at + 4], order)
            if word >> 26 in (0x09, 0x19) and word & 0xFFFF == 0xFC01:
                patched = (word & ~0xFFFF | 0xFC02).to_bytes(4, order)
                return f"{at:#x}: addiu -1023 made -1022", code[:at] + patched + code[at + 4:]
        raise Unsupported("no addiu of -1023 in the code to change")

    def enter(self, state, argument, free):
        for name in self.names[1:]:
            state.registers[name] = free(name, self.width)
        for n in range(32):
            state.registers[f"f{n}"] = free(f"f{n}", 64)
        state.registers["f12"] = argument
        state.registers["sp"] = Address("sp", 0)
        state.registers[self.iptr] = Address("iptr", 0)
        state.registers["ra"] = Address("return", 0)
        state.callee_saved = {r: state.registers[r] for r in self.callee_saved_registers}

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}, where the caller put nothing")

    def returned_value(self, state):
        return self.double(state, 0, "the result")

    def callee_saved_now(self, state, name):
        if isinstance(state.registers[name], UpperUnpredictable):
            raise Unsupported(f"{name} returned with its upper word unpredictable")
        return state.registers[name]

    def frame_restored(self, state):
        return Address("sp", 0) == state.registers["sp"] and Address("return", 0) == state.return_target

    # registers
    def data(self, state, n, i):
        """A GPR that holds data, not an address."""
        if n == 0:
            return state.d.bv(0, self.width)
        value = state.registers[self.names[n]]
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def word(self, state, n, i):
        """The low word of a GPR as a 32-bit operation takes it: MIPS64
        leaves such an operation UNPREDICTABLE unless the register holds a
        sign-extended word, which must be certain here."""
        d = state.d
        value = self.data(state, n, i)
        if not self.wide:
            return value
        low = d.extract(31, 0, value)
        if d.decide(d.eq(d.sext(low, 32), value)) is not True:
            raise Unsupported(f"a 32-bit operation on a register not certain to hold a sign-extended word: {i}")
        return low

    def set_gpr(self, state, n, value):
        if n:
            state.registers[self.names[n]] = value

    def set_word(self, state, n, value):
        """A 32-bit result, sign-extended into a 64-bit GPR."""
        self.set_gpr(state, n, state.d.sext(value, 32) if self.wide else value)

    def low_word(self, state, n, i):
        """The low 32 bits of a GPR, whatever the rest (sll, sllv, sw, mtc1)."""
        value = self.data(state, n, i)
        return state.d.extract(31, 0, value) if self.wide else value

    def fpr(self, n, i):
        if self.even_fprs_only and n & 1:
            raise Unsupported(f"an odd FPR, half of a double with FR=0 and a register of its own with FR=1: {i}")
        return f"f{n}"

    def double(self, state, n, i):
        value = state.registers[self.fpr(n, i)]
        if isinstance(value, UpperUnpredictable):
            raise Unsupported(f"$f{n} read as a double after mtc1 left its upper word unpredictable: {i}")
        return value

    def address(self, state, i):
        base = state.registers[self.names[i.rs]] if i.rs else None
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        return base.plus(i.simm)

    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    def inserted(self, d, old, source, i):
        """ins and dins: the low i.width bits of source put into old at i.position."""
        limit = old.size()
        if i.width < 1 or i.position + i.width > limit:
            raise Unsupported(f"a field beyond the register: {i}")
        mask = ((1 << i.width) - 1) << i.position
        return (old & d.bv(~mask & ((1 << limit) - 1), limit)) | (d.shl(source, d.bv(i.position, limit)) & d.bv(mask, limit))

    # execution
    def step(self, state, i):
        if i.form is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        if not i.cti:
            state.pc = i.address + 4
            self.operate(state, i)
            return None
        d = state.d
        if i.compact:
            following = self.instructions.get(i.address + 4)
            if following is not None and following.cti:
                raise Unsupported(f"a branch in the forbidden slot of {i}")
        if i.form in ("jr", "jic"):  # the target is read before the delay slot runs
            target = state.registers[self.names[i.rs if i.form == "jr" else i.rt]] \
                if (i.rs if i.form == "jr" else i.rt) else d.bv(0, self.width)
            offset = i.simm if i.form == "jic" else 0
            if i.delayed:
                self.run_slot(state, i)
            # an address, or data, which is not the caller's
            state.return_target = target.plus(offset) if isinstance(target, Address) else target + d.bv(offset, self.width)
            state.returned = True
            return None
        if i.form in ("j", "bc"):
            if i.target is None:
                raise Unsupported(f"a jump whose target the prover cannot place: {i}")
            if i.delayed:
                self.run_slot(state, i)
            state.pc = i.target
            return None
        condition = self.branch_condition(state, i)
        if i.delayed and not i.likely:
            self.run_slot(state, i)
        taken, not_taken = state.copy(), state.copy()
        taken.pc = i.target
        not_taken.pc = i.address + (8 if i.delayed else 4)
        if i.likely:  # the slot is annulled where the branch is not taken
            self.run_slot(taken, i)
        return [(condition, taken), (d.not_(condition), not_taken)]

    def branch_condition(self, state, i):
        d, form = state.d, i.form
        zero = d.bv(0, self.width)
        if form in ("bc1t", "bc1f", "bc1tl", "bc1fl"):
            name = f"fcc{i.cc}"
            if name not in state.flags:
                raise Unsupported(f"a branch on a condition code no comparison set: {i}")
            return state.flags[name] if form in ("bc1t", "bc1tl") else d.not_(state.flags[name])
        if form in ("bc1eqz", "bc1nez"):
            low = d.extract(0, 0, self.double(state, i.rt, i) if not self.even_fprs_only else
                            state.registers[self.fpr(i.rt, i)])
            return d.eq(low, d.bv(0 if form == "bc1eqz" else 1, 1))
        a, b = self.data(state, i.rs, i), self.data(state, i.rt, i)
        return {"beq": lambda: d.eq(a, b), "bne": lambda: d.not_(d.eq(a, b)), "beql": lambda: d.eq(a, b),
                "bnel": lambda: d.not_(d.eq(a, b)), "beqc": lambda: d.eq(a, b), "bnec": lambda: d.not_(d.eq(a, b)),
                "bltuc": lambda: d.ult(a, b), "bgeuc": lambda: d.ule(b, a), "bltc": lambda: d.slt(a, b),
                "bgec": lambda: d.sle(b, a), "blez": lambda: d.sle(a, zero), "bgtz": lambda: d.slt(zero, a),
                "bltz": lambda: d.slt(a, zero), "bgez": lambda: d.sle(zero, a), "blezl": lambda: d.sle(a, zero),
                "bgtzl": lambda: d.slt(zero, a), "bltzl": lambda: d.slt(a, zero), "bgezl": lambda: d.sle(zero, a),
                "blezc": lambda: d.sle(b, zero), "bgtzc": lambda: d.slt(zero, b), "bltzc": lambda: d.slt(b, zero),
                "bgezc": lambda: d.sle(zero, b), "beqzc": lambda: d.eq(a, zero),
                "bnezc": lambda: d.not_(d.eq(a, zero))}[form]()

    def run_slot(self, state, i):
        slot = self.instructions.get(i.address + 4)
        if slot is None:
            raise Unsupported(f"the delay slot of {i} lies outside the function")
        if slot.cti:
            raise Unsupported(f"a branch or jump in the delay slot of {i}")
        if slot.form is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {slot}")
        state.trace.append(slot.address)
        self.operate(state, slot)

    def operate(self, state, i):
        """Runs an instruction that is no branch or jump."""
        d, form = state.d, i.form
        w = self.width
        if form == "nop":
            return
        if form in ("addu", "daddu") and i.rt == 0 and isinstance(state.registers.get(self.names[i.rs]), Address):
            if form == "addu" and self.wide:
                raise Unsupported(f"32-bit arithmetic on a 64-bit address: {i}")
            self.set_gpr(state, i.rd, state.registers[self.names[i.rs]])  # a move
            return
        if form in self.WORD_OPERATIONS:  # 32-bit results, sign-extended into a 64-bit GPR
            self.set_word(state, i.rd, self.WORD_OPERATIONS[form](self, state, i, d))
            return
        if form in self.WIDE_OPERATIONS:  # every bit of the GPR
            self.set_gpr(state, i.rd if form not in ("dins",) else i.rt, self.WIDE_OPERATIONS[form](self, state, i, d))
            return
        if form in ("movz", "movn", "seleqz", "selnez"):
            value, test, old = self.data(state, i.rs, i), self.data(state, i.rt, i), self.data(state, i.rd, i)
            zero = d.eq(test, d.bv(0, w))
            picked = {"movz": lambda: d.ite(zero, value, old), "movn": lambda: d.ite(zero, old, value),
                      "seleqz": lambda: d.ite(zero, value, d.bv(0, w)),
                      "selnez": lambda: d.ite(zero, d.bv(0, w), value)}[form]()
            self.set_gpr(state, i.rd, picked)
            return
        if form in ("slti", "slt"):
            than = d.bv(i.simm, w) if form == "slti" else self.data(state, i.rt, i)
            less = d.slt(self.data(state, i.rs, i), than)
            self.set_gpr(state, i.rt if form == "slti" else i.rd, d.ite(less, d.bv(1, w), d.bv(0, w)))
            return
        if form == "xori":
            self.set_gpr(state, i.rt, self.data(state, i.rs, i) ^ d.bv(i.imm, w))
            return
        if form == "aui":
            self.set_word(state, i.rt, self.low_word(state, i.rs, i) + d.bv(i.imm << 16, 32))
            return
        if form == "ins":
            self.set_word(state, i.rt, self.inserted(d, self.word(state, i.rt, i), self.low_word(state, i.rs, i), i))
            return
        if form in ("seb", "seh"):
            self.set_gpr(state, i.rd, d.sext(d.extract(7 if form == "seb" else 15, 0, self.data(state, i.rt, i)),
                                             w - (8 if form == "seb" else 16)))
            return
        if form in ("lb", "lh", "lbu", "lhu", "lwu"):
            _, size, sign = next(v for v in LOADS.values() if v[0] == form)
            value = state.load(self.address(state, i), size, self.big_endian, i, self.initial_byte(state, i))
            if isinstance(value, Address):
                raise Unsupported(f"a load of part of a stored address: {i}")
            self.set_gpr(state, i.rt, (d.sext if sign else d.zext)(value, w - 8 * size))
            return
        if form in ("sb", "sh"):
            size = 1 if form == "sb" else 2
            value = d.extract(8 * size - 1, 0, self.data(state, i.rt, i))
            state.store(self.address(state, i), value, size, self.big_endian, i)
            return
        if form in ("abs.d", "neg.d"):  # IEEE 754-2008's (ABS2008): the sign alone, no flag
            value = self.double(state, i.rd, i)
            sign = d.bv(0, 1) if form == "abs.d" else ~d.extract(63, 63, value)
            state.registers[self.fpr(i.sa, i)] = d.concat(sign, d.extract(62, 0, value))
            return
        if form in ("c.cond.d", "cmp.cond.d"):
            a, b = self.double(state, i.rd, i), self.double(state, i.rt, i)
            relations, flags = d.fp_compare(a, b, self.nan_rule, signaling=bool(i.condition & 8))
            holds = d.or_(*[relations[name] for bit, name in ((4, "lt"), (2, "eq"), (1, "unordered"))
                            if i.condition & bit] or [d.eq(d.bv(0, 1), d.bv(1, 1))])
            if i.condition & 16:  # cmp's negated conditions: or, une, ne
                holds = d.not_(holds)
            state.events.append(Event("fp", i, operation="comparison", operands=(a, b), result=holds, flags=flags))
            if form == "c.cond.d":
                state.flags[f"fcc{i.cc}"] = holds
            else:
                state.registers[self.fpr(i.sa, i)] = d.ite(holds, d.bv((1 << 64) - 1, 64), d.bv(0, 64))
            return
        if form == "add.d":  # a + b is a - (-b); a NaN b is left as it is for the NaN rule
            a, b = self.double(state, i.rd, i), self.double(state, i.rt, i)
            nan = d.and_(d.eq(d.extract(62, 52, b), d.bv(0x7FF, 11)), d.not_(d.eq(d.extract(51, 0, b), d.bv(0, 52))))
            result, flags = d.fp_sub(a, d.ite(nan, b, b ^ d.bv(1 << 63, 64)), self.nan_rule)
            state.events.append(Event("fp", i, operation="addition", operands=(a, b), result=result, flags=flags))
            state.registers[self.fpr(i.sa, i)] = result
            return
        if form in ("addiu", "daddiu"):
            source = state.registers[self.names[i.rs]] if i.rs else None
            if isinstance(source, Address):
                if form == "addiu" and self.wide:
                    raise Unsupported(f"32-bit arithmetic on a 64-bit address: {i}")
                self.set_gpr(state, i.rt, source.plus(i.simm))
            elif form == "addiu":
                self.set_word(state, i.rt, self.word(state, i.rs, i) + d.bv(i.simm, 32))
            else:
                self.set_gpr(state, i.rt, self.data(state, i.rs, i) + d.bv(i.simm, 64))
            return
        if form == "or" and i.rt == 0 and isinstance(state.registers.get(self.names[i.rs]), Address):  # move
            self.set_gpr(state, i.rd, state.registers[self.names[i.rs]])
            return
        if form in ("sltiu", "sltu"):
            than = d.bv(i.simm, w) if form == "sltiu" else self.data(state, i.rt, i)
            less = d.ult(self.data(state, i.rs, i), than)
            self.set_gpr(state, i.rt if form == "sltiu" else i.rd, d.ite(less, d.bv(1, w), d.bv(0, w)))
            return
        if form in ("andi", "ori"):
            source, immediate = self.data(state, i.rs, i), d.bv(i.imm, w)
            self.set_gpr(state, i.rt, source & immediate if form == "andi" else source | immediate)
            return
        if form == "lui":
            self.set_word(state, i.rt, d.bv(i.imm << 16, 32))
            return
        if form in ("and", "or", "xor", "nor"):
            a, b = self.data(state, i.rs, i), self.data(state, i.rt, i)
            self.set_gpr(state, i.rd, {"and": a & b, "or": a | b, "xor": a ^ b, "nor": ~(a | b)}[form])
            return
        if form == "subu":
            self.set_word(state, i.rd, self.word(state, i.rs, i) - self.word(state, i.rt, i))
            return
        if form == "sll":
            self.set_word(state, i.rd, d.shl(self.low_word(state, i.rt, i), d.bv(i.sa, 32)))
            return
        if form == "sllv":
            amount = self.low_word(state, i.rs, i) & d.bv(31, 32)
            self.set_word(state, i.rd, d.shl(self.low_word(state, i.rt, i), amount))
            return
        if form in ("dsll", "dsll32", "dsrl32", "dsra32"):
            amount = d.bv(i.sa + (0 if form == "dsll" else 32), 64)
            shift = {"dsll": d.shl, "dsll32": d.shl, "dsrl32": d.lshr, "dsra32": d.ashr}[form]
            self.set_gpr(state, i.rd, shift(self.data(state, i.rt, i), amount))
            return
        if form in ("dsllv", "dsrlv"):
            amount = self.data(state, i.rs, i) & d.bv(63, 64)
            self.set_gpr(state, i.rd, (d.shl if form == "dsllv" else d.lshr)(self.data(state, i.rt, i), amount))
            return
        if form in ("ext", "dext"):
            limit = 32 if form == "ext" else 64
            if i.position + i.width > limit:
                raise Unsupported(f"a field beyond the register: {i}")
            source = self.word(state, i.rs, i) if form == "ext" else self.data(state, i.rs, i)
            field = d.extract(i.position + i.width - 1, i.position, source)
            if i.width < limit:
                field = d.zext(field, limit - i.width)
            (self.set_word if form == "ext" else self.set_gpr)(state, i.rt, field)
            return
        if form in ("lw", "ld", "ldc1"):
            size = 4 if form == "lw" else 8
            value = state.load(self.address(state, i), size, self.big_endian, i, self.initial_byte(state, i))
            if form == "ldc1":
                if isinstance(value, Address):
                    raise Unsupported(f"an address loaded into an FPR: {i}")
                state.registers[self.fpr(i.rt, i)] = value
            elif form == "lw" and self.wide:
                if isinstance(value, Address):
                    raise Unsupported(f"a load of part of a stored address: {i}")
                self.set_word(state, i.rt, value)
            else:
                self.set_gpr(state, i.rt, value)
            return
        if form in ("sw", "sd"):
            source = state.registers[self.names[i.rt]] if i.rt else None
            if isinstance(source, Address) and (form == "sd") == self.wide:
                value = source  # an address kept whole
            else:
                value = self.low_word(state, i.rt, i) if form == "sw" else self.data(state, i.rt, i)
            state.store(self.address(state, i), value, 4 if form == "sw" else 8, self.big_endian, i)
            return
        if form == "sdc1":
            state.store(self.address(state, i), self.double(state, i.rt, i), 8, self.big_endian, i)
            return
        if form in ("mfc1", "mfhc1"):
            value = state.registers[self.fpr(i.rd, i)]
            if isinstance(value, UpperUnpredictable):
                if form == "mfhc1":
                    raise Unsupported(f"the unpredictable upper word of $f{i.rd} read: {i}")
                low = value.low
            else:
                low = d.extract(31, 0, value) if form == "mfc1" else d.extract(63, 32, value)
            self.set_word(state, i.rt, low)
            return
        if form == "mtc1":
            state.registers[self.fpr(i.rd, i)] = UpperUnpredictable(self.low_word(state, i.rt, i))
            return
        if form == "mthc1":
            name = self.fpr(i.rd, i)
            old = state.registers[name]
            low = old.low if isinstance(old, UpperUnpredictable) else d.extract(31, 0, old)
            state.registers[name] = d.concat(self.low_word(state, i.rt, i), low)
            return
        if form == "dmfc1":
            self.set_gpr(state, i.rt, self.double(state, i.rd, i))
            return
        if form == "dmtc1":
            state.registers[self.fpr(i.rd, i)] = self.data(state, i.rt, i)
            return
        if form == "ctc1":  # writes the FCSR or one of its views (FCCR, FEXR, FENR)
            self.data(state, i.rt, i)
            state.events.append(Event("control", i))
            return
        if form == "mov.d":
            state.registers[self.fpr(i.sa, i)] = self.double(state, i.rd, i)
            return
        if form in ("sub.d", "div.d"):
            a, b = self.double(state, i.rd, i), self.double(state, i.rt, i)
            operation = d.fp_sub if form == "sub.d" else d.fp_div
            result, flags = operation(a, b, self.nan_rule)
            state.events.append(Event("fp", i, operation="subtraction" if form == "sub.d" else "division",
                                      operands=(a, b), result=result, flags=flags))
            state.registers[self.fpr(i.sa, i)] = result
            return
        raise Unsupported(f"an instruction the prover has no semantics for: {i}")


def rotate_right(d, x, n, width):
    """x rotated right by n (a value below width)."""
    return d.lshr(x, n) | d.shl(x, d.bv(width, width) - n)


def swapped(d, x, unit, group):
    """x with its units of unit bits reversed within each group of group bits."""
    parts = []
    for g in reversed(range(x.size() // group)):
        units = [d.extract(g * group + k * unit + unit - 1, g * group + k * unit, x) for k in range(group // unit)]
        parts += units  # highest group first, its units lowest first: reversed within the group
    return d.concat(*parts)


def word_operations():
    """The operations whose result is a word, sign-extended into a 64-bit GPR:
    form -> f(isa, state, instruction, domain)."""
    def amount(s, st, i, d):
        return s.low_word(st, i.rs, i) & d.bv(31, 32)
    return {
        "addu": lambda s, st, i, d: s.word(st, i.rs, i) + s.word(st, i.rt, i),
        "srl": lambda s, st, i, d: d.lshr(s.word(st, i.rt, i), d.bv(i.sa, 32)),
        "sra": lambda s, st, i, d: d.ashr(s.word(st, i.rt, i), d.bv(i.sa, 32)),
        "rotr": lambda s, st, i, d: rotate_right(d, s.word(st, i.rt, i), d.bv(i.sa, 32), 32),
        "srlv": lambda s, st, i, d: d.lshr(s.word(st, i.rt, i), amount(s, st, i, d)),
        "srav": lambda s, st, i, d: d.ashr(s.word(st, i.rt, i), amount(s, st, i, d)),
        "rotrv": lambda s, st, i, d: rotate_right(d, s.word(st, i.rt, i), amount(s, st, i, d), 32),
        "mul": lambda s, st, i, d: s.word(st, i.rs, i) * s.word(st, i.rt, i),
        "clz": lambda s, st, i, d: leading_zeros(d, s.word(st, i.rs, i)),
        "clo": lambda s, st, i, d: leading_zeros(d, ~s.word(st, i.rs, i)),
        "lsa": lambda s, st, i, d: d.shl(s.low_word(st, i.rs, i), d.bv(i.amount, 32)) + s.low_word(st, i.rt, i),
        "wsbh": lambda s, st, i, d: swapped(d, s.word(st, i.rt, i), 8, 16),
    }


def wide_operations():
    """The operations of every bit of a 64-bit GPR: form -> f(isa, state, instruction, domain)."""
    def amount(s, st, i, d):
        return s.data(st, i.rs, i) & d.bv(63, 64)
    return {
        "daddu": lambda s, st, i, d: s.data(st, i.rs, i) + s.data(st, i.rt, i),
        "dsubu": lambda s, st, i, d: s.data(st, i.rs, i) - s.data(st, i.rt, i),
        "dsrl": lambda s, st, i, d: d.lshr(s.data(st, i.rt, i), d.bv(i.sa, 64)),
        "dsra": lambda s, st, i, d: d.ashr(s.data(st, i.rt, i), d.bv(i.sa, 64)),
        "drotr": lambda s, st, i, d: rotate_right(d, s.data(st, i.rt, i), d.bv(i.sa, 64), 64),
        "drotr32": lambda s, st, i, d: rotate_right(d, s.data(st, i.rt, i), d.bv(i.sa + 32, 64), 64),
        "dsrav": lambda s, st, i, d: d.ashr(s.data(st, i.rt, i), amount(s, st, i, d)),
        "drotrv": lambda s, st, i, d: rotate_right(d, s.data(st, i.rt, i), amount(s, st, i, d), 64),
        "dclz": lambda s, st, i, d: leading_zeros(d, s.data(st, i.rs, i)),
        "dclo": lambda s, st, i, d: leading_zeros(d, ~s.data(st, i.rs, i)),
        "dlsa": lambda s, st, i, d: d.shl(s.data(st, i.rs, i), d.bv(i.amount, 64)) + s.data(st, i.rt, i),
        "dsbh": lambda s, st, i, d: swapped(d, s.data(st, i.rt, i), 8, 16),
        "dshd": lambda s, st, i, d: swapped(d, s.data(st, i.rt, i), 16, 64),
        "dins": lambda s, st, i, d: s.inserted(d, s.data(st, i.rt, i), s.data(st, i.rs, i), i),
    }


Mips.WORD_OPERATIONS = word_operations()
Mips.WIDE_OPERATIONS = wide_operations()

# The forms of every variant; those of release 6 and those it removed; n64's
COMMON_FORMS = ("nop", "addiu", "slti", "sltiu", "andi", "ori", "xori", "lui", "addu", "subu", "and", "or", "xor",
                "nor", "slt", "sltu", "sll", "srl", "sra", "rotr", "sllv", "srlv", "srav", "rotrv", "mul", "clz", "clo",
                "ext", "ins", "wsbh", "seb", "seh", "beq", "bne", "blez", "bgtz", "bltz", "bgez", "j", "jr",
                "lb", "lh", "lw", "lbu", "lhu", "sb", "sh", "sw", "ldc1", "sdc1", "mfc1", "mtc1", "mfhc1", "mthc1",
                "ctc1", "mov.d", "add.d", "sub.d", "div.d")
BEFORE_RELEASE_6 = ("beql", "bnel", "blezl", "bgtzl", "bltzl", "bgezl", "movz", "movn", "c.cond.d", "bc1t", "bc1f",
                    "bc1tl", "bc1fl")
RELEASE_6 = ("bgeuc", "bltuc", "blezc", "bgtzc", "bgezc", "bltzc", "bgec", "bltc", "beqc", "bnec", "bc", "beqzc",
             "bnezc", "jic", "seleqz", "selnez", "lsa", "cmp.cond.d", "bc1eqz", "bc1nez", "abs.d", "neg.d")
N64 = ("daddiu", "daddu", "dsubu", "dsll", "dsrl", "dsra", "drotr", "dsll32", "dsrl32", "drotr32", "dsra32", "dsllv",
       "dsrlv", "dsrav", "drotrv", "dclz", "dclo", "dext", "dins", "dsbh", "dshd", "ld", "lwu", "sd", "dmfc1", "dmtc1")


class MipsO32(Mips):
    name = "MIPS o32"
    # The caller reserves four argument words at its stack pointer for the
    # callee to store its argument registers in.
    callee_area = ((0, 16, "the argument home area"),)
    # $f20 to $f30 even, as doubles: with FR=0 each is a pair, $f21 to $f31
    # their halves; with FR=1 (FP64, FPXX run so) the odd ones are the
    # caller's to save.
    float_callee_saved = tuple(f"f{n}" for n in range(20, 31, 2))

    forms = COMMON_FORMS + BEFORE_RELEASE_6
    release_6 = False

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_MIPS" and obj.elf_class == 32 and \
            obj.flags & EF_MIPS_ABI == E_MIPS_ABI_O32 and not obj.flags & EF_MIPS_ABI2 and \
            (obj.flags & EF_MIPS_ARCH == E_MIPS_ARCH_32R6) == cls.release_6

    def __init__(self, obj):
        super().__init__(obj)
        self.name = f"MIPS o32{' release 6' if self.r6 else ''}, {'big' if obj.big_endian else 'little'} endian, " \
                    f"{'IEEE 754-2008' if obj.flags & EF_MIPS_NAN2008 else 'legacy'} NaNs"

    def integer_callee_saved(self, obj):
        # o32 position-independent code (abicalls) leaves $gp to the caller,
        # which reloads it from its frame after each call; elsewhere it is kept.
        gp = [] if obj.flags & (EF_MIPS_PIC | EF_MIPS_CPIC) else ["gp"]
        return [f"s{n}" for n in range(8)] + ["s8", "sp"] + gp


class MipsO32Release6(MipsO32):
    """o32 on release 6: compact branches, no branch-likely, comparisons into
    an FPR, the sign operations of IEEE 754-2008."""
    forms = COMMON_FORMS + RELEASE_6
    release_6 = True


class MipsN64(Mips):
    """n64 before release 6 (a release-6 n64 object is refused: no toolchain
    of the project builds one, and no leg holds its forms to a processor)."""
    name = "MIPS n64"
    wide = True
    names = N64_NAMES
    iptr = "a1"
    float_callee_saved = tuple(f"f{n}" for n in range(24, 32))
    forms = COMMON_FORMS + BEFORE_RELEASE_6 + N64

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_MIPS" and obj.elf_class == 64 and obj.flags & EF_MIPS_ABI == 0 and \
            obj.flags & EF_MIPS_ARCH != E_MIPS_ARCH_64R6

    def __init__(self, obj):
        super().__init__(obj)
        self.name = f"MIPS n64{' release 6' if self.r6 else ''}, {'big' if obj.big_endian else 'little'} endian, " \
                    f"{'IEEE 754-2008' if obj.flags & EF_MIPS_NAN2008 else 'legacy'} NaNs"

    def integer_callee_saved(self, obj):
        return [f"s{n}" for n in range(8)] + ["s8", "sp", "gp"]
