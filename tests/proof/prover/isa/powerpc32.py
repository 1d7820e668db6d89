# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""32-bit big-endian PowerPC under the System V ABI (Linux and bare metal
alike): the semantics of the instructions that GCC and Clang emit for modf,
and nothing else, decoded from the instruction words themselves (capstone
prints D-form immediates unsigned). The double argument arrives in f1, iptr
in r3, the return address in the link register; the result goes back in f1.
The FPU rounds in the domain's rounding mode; its default NaN is
0x7ff8000000000000, and an operation on a NaN gives its first NaN operand
quieted."""

import capstone

from ..machine import Address, Event, Unsupported
from ..nan_rules import FirstNanQuieted
from . import Isa

DEFAULT_NAN = 0x7FF8000000000000
CALLEE_SAVED = [f"r{n}" for n in range(13, 32)] + [f"f{n}" for n in range(14, 32)] + ["cr2", "cr3", "cr4"]


def signed16(v):
    return v - 0x10000 if v & 0x8000 else v


def mask32(mb, me):
    """IBM's mask from bit mb to bit me (bit 0 the most significant), wrapping."""
    bits = 0
    n = mb
    while True:
        bits |= 1 << (31 - n)
        if n == me:
            return bits
        n = (n + 1) % 32


class Word:
    """One instruction: its word and fields, and capstone's text for messages."""

    def __init__(self, address, word, text):
        self.address, self.word, self.text = address, word, text
        self.size = 4
        self.opcode = word >> 26
        self.rt = (word >> 21) & 31  # rD, rS, frD, BO, crfD << 2
        self.ra = (word >> 16) & 31  # rA, frA, BI
        self.rb = (word >> 11) & 31  # rB, frB, SH
        self.mb = (word >> 6) & 31
        self.me = (word >> 1) & 31
        self.xo = (word >> 1) & 0x3FF
        self.rc = word & 1
        self.d = signed16(word & 0xFFFF)
        self.ui = word & 0xFFFF

    def __str__(self):
        return f"{self.address:#x}: {self.text}"


class PowerPC32(Isa):
    name = "32-bit PowerPC"
    big_endian = True
    nan_rule = FirstNanQuieted(DEFAULT_NAN)
    # The System V ABI gives a function the word above its caller's back
    # chain to save its link register in.
    callee_area = ((4, 4, "the link register save word"),)
    float_callee_saved = tuple(f"f{n}" for n in range(14, 32))

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_PPC" and obj.elf_class == 32 and obj.big_endian

    def __init__(self, obj):
        code = obj.code
        md = capstone.Cs(capstone.CS_ARCH_PPC, capstone.CS_MODE_32 | capstone.CS_MODE_BIG_ENDIAN)
        texts = {i.address: f"{i.mnemonic} {i.op_str}" for i in md.disasm(code, 0)}
        self.instructions = {a: Word(a, int.from_bytes(code[a:a + 4], "big"), texts.get(a, "(no mnemonic)"))
                             for a in range(0, len(code) - len(code) % 4, 4)}

    def is_padding(self, i):
        return i.word == 0x60000000  # nop (ori 0,0,0)

    def mutant(self, code):
        """The first addi with -1023 (0xfc01) made -1022."""
        for at in range(0, len(code) - 3, 4):
            word = int.from_bytes(code[at:at + 4], "big")
            if word >> 26 == 14 and word & 0xFFFF == 0xFC01:
                patched = (word & ~0xFFFF | 0xFC02).to_bytes(4, "big")
                return f"{at:#x}: addi -1023 made -1022", code[:at] + patched + code[at + 4:]
        raise Unsupported("no addi of -1023 in the code to change")

    def enter(self, state, argument, free):
        d = state.d
        for n in range(32):
            state.registers[f"r{n}"] = free(f"r{n}", 32)
            state.registers[f"f{n}"] = free(f"f{n}", 64)
        for n in range(8):
            state.registers[f"cr{n}"] = tuple(d.eq(free(f"cr{n}{b}", 1), d.bv(1, 1)) for b in "lges")
        state.registers["f1"] = argument
        state.registers["r1"] = Address("sp", 0)
        state.registers["r3"] = Address("iptr", 0)
        state.registers["lr"] = Address("return", 0)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}")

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

    def address(self, state, i):
        """The effective address d(rA) of a D-form load or store."""
        if i.ra == 0:
            raise Unsupported(f"an absolute address: {i}")
        base = state.registers[f"r{i.ra}"]
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        return base.plus(i.d)

    def record(self, state, result):
        """cr0 of a record form: the result compared with zero, signed."""
        d = state.d
        zero = d.bv(0, 32)
        state.registers["cr0"] = (d.slt(result, zero), d.slt(zero, result), d.eq(result, zero), d.eq(zero, d.bv(1, 32)))

    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    def step(self, state, i):
        d, op = state.d, i.opcode
        state.pc = i.address + 4
        if op == 14 or op == 15:  # addi (li), addis (lis)
            immediate = i.d if op == 14 else signed16(i.ui) << 16
            if i.ra == 0:
                state.registers[f"r{i.rt}"] = d.bv(immediate, 32)
            else:
                source = state.registers[f"r{i.ra}"]
                state.registers[f"r{i.rt}"] = source.plus(immediate) if isinstance(source, Address) else \
                    source + d.bv(immediate, 32)
            return None
        if op == 8:  # subfic rD,rA,SIMM: SIMM - rA
            state.registers[f"r{i.rt}"] = d.bv(i.d, 32) - self.data(state, i.ra, i)
            return None
        if op in (10, 11):  # cmpli, cmpi
            if (i.word >> 21) & 1:
                raise Unsupported(f"a 64-bit compare: {i}")
            a = self.data(state, i.ra, i)
            b = d.bv(i.ui if op == 10 else i.d, 32)
            less, greater = (d.ult(a, b), d.ult(b, a)) if op == 10 else (d.slt(a, b), d.slt(b, a))
            state.registers[f"cr{i.rt >> 2}"] = (less, greater, d.eq(a, b), d.eq(d.bv(0, 1), d.bv(1, 1)))
            return None
        if op == 16:  # bc
            if i.word & 3:
                raise Unsupported(f"a conditional branch that links or is absolute: {i}")
            target = i.address + signed16(i.word & 0xFFFC)
            return self.conditional(state, i, target)
        if op == 18:  # b
            if i.word & 3:
                raise Unsupported(f"a branch that links or is absolute (a call): {i}")
            offset = i.word & 0x03FFFFFC
            state.pc = i.address + (offset - (1 << 26) if offset & (1 << 25) else offset)
            return None
        if op == 19 and i.xo == 16:  # bclr
            if i.rc or i.rt != 20:
                raise Unsupported(f"a conditional or linking return: {i}")
            state.return_target = state.registers["lr"]
            state.returned = True
            return None
        if op == 21:  # rlwinm
            rotated = d.rotl(self.data(state, i.rt, i), i.rb)
            result = rotated & d.bv(mask32(i.mb, i.me), 32)
            state.registers[f"r{i.ra}"] = result
            if i.rc:
                self.record(state, result)
            return None
        if op == 25:  # oris
            state.registers[f"r{i.ra}"] = self.data(state, i.rt, i) | d.bv(i.ui << 16, 32)
            return None
        if op == 24:  # ori, nop among them (ori 0,0,0; GCC's POWER tuning also pads with ori 2,2,0)
            source = state.registers[f"r{i.rt}"]
            if isinstance(source, Address) and i.ui == 0:
                state.registers[f"r{i.ra}"] = source
            else:
                state.registers[f"r{i.ra}"] = self.data(state, i.rt, i) | d.bv(i.ui, 32)
            return None
        if op == 31:
            return self.x_form(state, i)
        if op in (32, 36, 37, 50, 54):  # lwz, stw, stwu, lfd, stfd
            address = self.address(state, i)
            if op == 32:
                state.registers[f"r{i.rt}"] = state.load(address, 4, True, i, self.initial_byte(state, i))
            elif op == 50:
                state.registers[f"f{i.rt}"] = state.load(address, 8, True, i, self.initial_byte(state, i))
            elif op == 54:
                state.store(address, state.registers[f"f{i.rt}"], 8, True, i)
            else:
                state.store(address, state.registers[f"r{i.rt}"], 4, True, i)
                if op == 37:
                    state.registers[f"r{i.ra}"] = address
            return None
        if op == 63:
            return self.floating_point(state, i)
        raise Unsupported(f"an instruction the prover has no semantics for: {i}")

    def conditional(self, state, i, target):
        d = state.d
        bo, bi = i.rt, i.ra
        if bo == 20:
            state.pc = target
            return None
        if bo not in (12, 4):  # branch if the CR bit is set, or clear; no count register
            raise Unsupported(f"a branch on the count register: {i}")
        bit = state.registers[f"cr{bi >> 2}"][bi & 3]
        condition = bit if bo == 12 else d.not_(bit)
        taken, not_taken = state.copy(), state.copy()
        taken.pc = target
        return [(condition, taken), (d.not_(condition), not_taken)]

    def x_form(self, state, i):
        d = state.d
        xo = i.xo
        if xo in (0, 32):  # cmpw, cmplw
            if (i.word >> 21) & 1:
                raise Unsupported(f"a 64-bit compare: {i}")
            a, b = self.data(state, i.ra, i), self.data(state, i.rb, i)
            less, greater = (d.ult(a, b), d.ult(b, a)) if xo == 32 else (d.slt(a, b), d.slt(b, a))
            state.registers[f"cr{i.rt >> 2}"] = (less, greater, d.eq(a, b), d.eq(d.bv(0, 1), d.bv(1, 1)))
            return None
        if xo == 444 and i.rt == i.rb and not i.rc:  # mr rA,rS
            state.registers[f"r{i.ra}"] = state.registers[f"r{i.rt}"]
            return None
        if xo in (28, 60, 444, 316, 24, 536):  # and, andc, or, xor, slw, srw
            s, b = self.data(state, i.rt, i), self.data(state, i.rb, i)
            if xo in (24, 536):
                amount = b & d.bv(0x3F, 32)
                shift = d.shl if xo == 24 else d.lshr
                result = d.ite(d.ult(amount, d.bv(32, 32)), shift(s, amount & d.bv(31, 32)), d.bv(0, 32))
            else:
                result = {28: s & b, 60: s & ~b, 444: s | b, 316: s ^ b}[xo]
            state.registers[f"r{i.ra}"] = result
            if i.rc:
                self.record(state, result)
            return None
        raise Unsupported(f"an instruction the prover has no semantics for: {i}")

    def floating_point(self, state, i):
        d = state.d
        a_form = (i.word >> 1) & 0x1F
        if a_form in (20, 18) and i.mb == 0:  # fsub, fdiv (frC field zero)
            a, b = state.registers[f"f{i.ra}"], state.registers[f"f{i.rb}"]
            operation = d.fp_sub if a_form == 20 else d.fp_div
            result, flags = operation(a, b, self.nan_rule)
            state.events.append(Event("fp", i, operation="subtraction" if a_form == 20 else "division",
                                      operands=(a, b), result=result, flags=flags))
            state.registers[f"f{i.rt}"] = result
            if i.rc:
                raise Unsupported(f"a record form that copies the FPSCR to cr1: {i}")
            return None
        if i.xo in (38, 70, 134, 711):  # mtfsb1, mtfsb0, mtfsfi, mtfsf
            state.events.append(Event("control", i))
            return None
        if i.xo == 72 and not i.rc:  # fmr
            state.registers[f"f{i.rt}"] = state.registers[f"f{i.rb}"]
            return None
        raise Unsupported(f"an instruction the prover has no semantics for: {i}")
