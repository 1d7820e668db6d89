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

from ..machine import Address, Event, Unsupported
from ..nan_rules import SignalingBitSet, SignalingFirstQuieted
from . import Isa

LEGACY_DEFAULT_NAN = 0x7FF7FFFFFFFFFFFF
DEFAULT_NAN_2008 = 0x7FF8000000000000

EF_MIPS_PIC, EF_MIPS_CPIC, EF_MIPS_ABI2, EF_MIPS_FP64, EF_MIPS_NAN2008 = 0x2, 0x4, 0x20, 0x200, 0x400
EF_MIPS_ABI, E_MIPS_ABI_O32 = 0xF000, 0x1000
EF_MIPS_ARCH, E_MIPS_ARCH_32R6, E_MIPS_ARCH_64R6 = 0xF0000000, 0x90000000, 0xA0000000
R_MIPS_PC16 = 10  # a branch's 16-bit offset in words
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
        elif op == 0x1F and funct in (0, 1, 2, 3) and (wide or funct == 0):  # ext, dextm, dextu, dext
            position = sa + (32 if funct == 2 else 0)
            size = rd + 1 + (32 if funct == 1 else 0)
            self.set("ext" if funct == 0 else "dext", f"{t},{s},{position:#x},{size:#x}", position=position,
                     width=size)
        elif op in (4, 5):  # beq, bne; b, beqz, bnez
            mnemonic = "b" if op == 4 and rs == 0 and rt == 0 else \
                ("beqz" if op == 4 else "bnez") if rt == 0 else ("beq" if op == 4 else "bne")
            operands = f"{branch:x}" if mnemonic == "b" else f"{s},{branch:x}" if rt == 0 else f"{s},{t},{branch:x}"
            self.set("beq" if op == 4 else "bne", operands, mnemonic=mnemonic, target=branch, delayed=True)
        elif op in (0x14, 0x15) and not r6:  # beql, bnel
            mnemonic = ("beqzl" if op == 0x14 else "bnezl") if rt == 0 else ("beql" if op == 0x14 else "bnel")
            operands = f"{s},{branch:x}" if rt == 0 else f"{s},{t},{branch:x}"
            self.set("beql" if op == 0x14 else "bnel", operands, mnemonic=mnemonic, target=branch, delayed=True,
                     likely=True)
        elif r6 and op == 6 and rs != 0 and rt != 0 and rs != rt:
            self.set("bgeuc", f"{s},{t},{branch:x}", target=branch, compact=True)
        elif r6 and op == 7 and rs != 0 and rt != 0 and rs != rt:
            self.set("bltuc", f"{s},{t},{branch:x}", target=branch, compact=True)
        elif r6 and op in (0x08, 0x18) and 0 < rs < rt:
            self.set("beqc" if op == 0x08 else "bnec", f"{s},{t},{branch:x}", target=branch, compact=True)
        elif op == 9:
            if rs == 0:
                self.set("addiu", f"{t},{self.simm}", mnemonic="li")
            else:
                self.set("addiu", f"{t},{s},{self.simm}")
        elif op == 0x19 and wide:
            self.set("daddiu", f"{t},{s},{self.simm}")
        elif op == 0x0B:
            self.set("sltiu", f"{t},{s},{self.simm}")
        elif op in (0x0C, 0x0D):
            if op == 0x0D and rs == 0:
                self.set("ori", f"{t},{self.imm:#x}", mnemonic="li")
            else:
                self.set("andi" if op == 0x0C else "ori", f"{t},{s},{self.imm:#x}")
        elif op == 0x0F and rs == 0:
            self.set("lui", f"{t},{self.imm:#x}")
        elif op in (0x23, 0x2B) or (wide and op in (0x37, 0x3F)):  # lw, sw, ld, sd
            self.set({0x23: "lw", 0x2B: "sw", 0x37: "ld", 0x3F: "sd"}[op], f"{t},{memory}")
        elif op in (0x35, 0x3D):  # ldc1, sdc1
            self.set("ldc1" if op == 0x35 else "sdc1", f"$f{rt},{memory}")
        elif op == 0x11:
            self.cop1(names, wide)

    def special(self, names, r6, wide):
        rs, rt, rd, sa, funct = self.rs, self.rt, self.rd, self.sa, self.funct
        s, t, d = names[rs], names[rt], names[rd]
        if funct == 0 and rs == 0:
            self.set("sll", f"{d},{t},{sa:#x}")
        elif wide and funct in (0x38, 0x3C, 0x3E, 0x3F) and rs == 0:  # dsll, dsll32, dsrl32, dsra32
            self.set({0x38: "dsll", 0x3C: "dsll32", 0x3E: "dsrl32", 0x3F: "dsra32"}[funct], f"{d},{t},{sa:#x}")
        elif funct == 4 and sa == 0:
            self.set("sllv", f"{d},{t},{s}")
        elif wide and funct in (0x14, 0x16) and sa == 0:
            self.set("dsllv" if funct == 0x14 else "dsrlv", f"{d},{t},{s}")
        elif funct in (0x23, 0x24, 0x25, 0x26, 0x27, 0x2B) and sa == 0:  # subu, and, or (move), xor, nor, sltu
            form = {0x23: "subu", 0x24: "and", 0x25: "or", 0x26: "xor", 0x27: "nor", 0x2B: "sltu"}[funct]
            if form == "or" and rt == 0:
                self.set("or", f"{d},{s}", mnemonic="move")
            else:
                self.set(form, f"{d},{s},{t}")
        elif (funct == 8 and not r6 and rt == 0 and rd == 0 and sa == 0) or \
                (funct == 9 and r6 and rt == 0 and rd == 0 and sa == 0):  # jr (release 6: jalr $zero)
            self.set("jr", s, delayed=True)

    def cop1(self, names, wide):
        rs, rt, fs, fd, funct = self.rs, self.rt, self.rd, self.sa, self.funct
        t = names[rt]
        if self.word & 0x7FF == 0 and rs in (0, 3, 4, 6, 7) or (wide and rs in (1, 5) and self.word & 0x7FF == 0):
            form = {0: "mfc1", 1: "dmfc1", 3: "mfhc1", 4: "mtc1", 5: "dmtc1", 6: "ctc1", 7: "mthc1"}[rs]
            self.set(form, f"{t},{CONTROL_NAMES.get(fs, f'${fs}')}" if form == "ctc1" else f"{t},$f{fs}")
        elif rs == 0x11 and funct in (1, 3):  # sub.d, div.d
            self.set("sub.d" if funct == 1 else "div.d", f"$f{fd},$f{fs},$f{rt}")
        elif rs == 0x11 and funct == 6 and rt == 0:
            self.set("mov.d", f"$f{fd},$f{fs}")


class Mips(Isa):
    """What o32 and n64 share; each ABI's class below sets the rest."""
    wide = False
    names = O32_NAMES
    iptr = "a2"
    relocation_types = (R_MIPS_PC16,)  # release 6's branches, linked below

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
        self.linked = {}  # offset of a branch so linked: its target
        for r in obj.relocations:
            offset = r.offset
            if r.number != R_MIPS_PC16 or offset not in words or r.inside is None:
                continue  # check_relocations refuses it
            addend = 0 if self.wide else signed(words[offset] & 0xFFFF, 16) << 2
            distance = r.inside + addend - offset
            if distance & 3 or not -(1 << 17) <= distance < 1 << 17:
                continue
            words[offset] = words[offset] & ~0xFFFF | (distance >> 2) & 0xFFFF
            self.linked[offset] = offset + distance + 4
        self.instructions = {a: Word(a, word, self.names, self.r6, self.wide) for a, word in words.items()}
        self.callee_saved_registers = self.integer_callee_saved(obj) + list(self.float_callee_saved)

    def check_relocations(self, obj):
        """Only the branches linked above: their bytes are then final."""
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
        return state.registers["sp"] == Address("sp", 0) and state.return_target == Address("return", 0)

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

    # execution
    def step(self, state, i):
        if i.form is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        if not i.cti:
            state.pc = i.address + 4
            self.operate(state, i)
            return None
        d = state.d
        if i.form == "jr":
            target = state.registers[self.names[i.rs]] if i.rs else None
            if not isinstance(target, Address):
                raise Unsupported(f"a jump to an address computed from data: {i}")
            self.run_slot(state, i)
            state.return_target = target
            state.returned = True
            return None
        if i.compact:
            following = self.instructions.get(i.address + 4)
            if following is not None and following.cti:
                raise Unsupported(f"a branch in the forbidden slot of {i}")
        a, b = self.data(state, i.rs, i), self.data(state, i.rt, i)
        condition = {"beq": d.eq, "bne": lambda x, y: d.not_(d.eq(x, y)), "beql": d.eq,
                     "bnel": lambda x, y: d.not_(d.eq(x, y)), "beqc": d.eq, "bnec": lambda x, y: d.not_(d.eq(x, y)),
                     "bltuc": d.ult, "bgeuc": lambda x, y: d.ule(y, x)}[i.form](a, b)
        if i.delayed and not i.likely:
            self.run_slot(state, i)
        taken, not_taken = state.copy(), state.copy()
        taken.pc = i.target
        not_taken.pc = i.address + (8 if i.delayed else 4)
        if i.likely:  # the slot is annulled where the branch is not taken
            self.run_slot(taken, i)
        return [(condition, taken), (d.not_(condition), not_taken)]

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


class MipsO32(Mips):
    name = "MIPS o32"
    # The caller reserves four argument words at its stack pointer for the
    # callee to store its argument registers in.
    callee_area = ((0, 16, "the argument home area"),)
    # $f20 to $f30 even, as doubles: with FR=0 each is a pair, $f21 to $f31
    # their halves; with FR=1 (FP64, FPXX run so) the odd ones are the
    # caller's to save.
    float_callee_saved = tuple(f"f{n}" for n in range(20, 31, 2))

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_MIPS" and obj.elf_class == 32 and \
            obj.flags & EF_MIPS_ABI == E_MIPS_ABI_O32 and not obj.flags & EF_MIPS_ABI2

    def __init__(self, obj):
        super().__init__(obj)
        self.name = f"MIPS o32{' release 6' if self.r6 else ''}, {'big' if obj.big_endian else 'little'} endian, " \
                    f"{'IEEE 754-2008' if obj.flags & EF_MIPS_NAN2008 else 'legacy'} NaNs"

    def integer_callee_saved(self, obj):
        # o32 position-independent code (abicalls) leaves $gp to the caller,
        # which reloads it from its frame after each call; elsewhere it is kept.
        gp = [] if obj.flags & (EF_MIPS_PIC | EF_MIPS_CPIC) else ["gp"]
        return [f"s{n}" for n in range(8)] + ["s8", "sp"] + gp


class MipsN64(Mips):
    name = "MIPS n64"
    wide = True
    names = N64_NAMES
    iptr = "a1"
    float_callee_saved = tuple(f"f{n}" for n in range(24, 32))

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_MIPS" and obj.elf_class == 64 and obj.flags & EF_MIPS_ABI == 0

    def __init__(self, obj):
        super().__init__(obj)
        self.name = f"MIPS n64{' release 6' if self.r6 else ''}, {'big' if obj.big_endian else 'little'} endian, " \
                    f"{'IEEE 754-2008' if obj.flags & EF_MIPS_NAN2008 else 'legacy'} NaNs"

    def integer_callee_saved(self, obj):
        return [f"s{n}" for n in range(8)] + ["s8", "sp", "gp"]
