# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""64-bit Arm (AArch64, little endian) under the Linux procedure call
standard: the semantics of the instructions that GCC and Clang emit for
modf, and nothing else, decoded from the instruction words' fields; every
word decoded must read as capstone reads it, so a wrong field stops the
proof rather than pass. The double argument arrives in d0 (the low half of
v0), iptr in x0, the return address in x30; the result goes back in d0. A
callee keeps x19 to x29, sp, and the low 64 bits of v8 to v15 (d8 to d15);
nothing at or above the entry stack pointer is the callee's. The FPU rounds
in the domain's rounding mode. Linux runs with FPCR.DN clear, so an
operation on NaNs gives its first signaling NaN operand quieted, else its
first quiet NaN, else the default NaN 0x7ff8000000000000. (Arm detects
tininess before rounding, the domains after: the two differ only on an
inexact result just below the smallest normal, which neither an exact
subtraction nor a division of zero gives.)"""

import capstone

from ..machine import Address, Event, Unsupported
from ..nan_rules import SignalingFirstQuieted
from . import Isa

DEFAULT_NAN = 0x7FF8000000000000
NOP = 0xD503201F
CALLEE_SAVED = [f"x{n}" for n in range(19, 30)]
FLOAT_CALLEE_SAVED = tuple(f"d{n}" for n in range(8, 16))
CONDITIONS = ("eq", "ne", "hs", "lo", "mi", "pl", "vs", "vc", "hi", "ls", "ge", "lt", "gt", "le", "al", "nv")
# FPCR and FPSR as MSR's op0:op1:CRn:CRm:op2 field (bits 20 to 5)
CONTROL_REGISTERS = {0b11_011_0100_0100_000: "fpcr", 0b11_011_0100_0100_001: "fpsr"}


def bits(word, hi, lo):
    return (word >> lo) & ((1 << (hi - lo + 1)) - 1)


def signed(value, width):
    return value - (1 << width) if value >> (width - 1) else value


def ones(n):
    return (1 << n) - 1


def bit_mask(n, immr, imms, width):
    """The mask of a logical immediate, or None where the encoding is reserved."""
    combined = (n << 6) | (~imms & 0x3F)
    length = combined.bit_length() - 1
    if length < 1 or (1 << length) > width:
        return None
    levels = ones(length)
    if imms & levels == levels:
        return None
    size, s, r = 1 << length, imms & levels, immr & levels
    element = ones(s + 1)
    element = ((element >> r) | (element << (size - r))) & ones(size) if r else element
    mask = 0
    for k in range(width // size):
        mask |= element << (k * size)
    return mask


def expanded_simd_immediate(imm8):
    """MOVI's 64-bit immediate: each bit of imm8 a byte of ones or zeros."""
    return sum(0xFF << (8 * k) for k in range(8) if imm8 >> k & 1)


def hex_immediate(v):
    """An immediate as capstone prints it: decimal up to 9, hexadecimal above."""
    return f"#{v:#x}" if v > 9 else f"#{v}"


def target_text(target):
    """A branch target as capstone prints it, an address below zero as 64 bits."""
    return hex_immediate(target) if target >= 0 else f"#{target % (1 << 64):#x}"


class Word:
    """One instruction: its word, the form the decoder read (form and fields),
    the text that form gives, and capstone's text."""

    def __init__(self, address, word, text):
        self.address, self.word, self.text = address, word, text
        self.size = 4
        self.form, self.fields, self.decoded = None, {}, None
        self.rd, self.rn, self.rm = bits(word, 4, 0), bits(word, 9, 5), bits(word, 20, 16)
        self.sf = bits(word, 31, 31)

    def __str__(self):
        return f"{self.address:#x}: {self.text}"


def register(n, width, stack=False):
    """A general register's name: number 31 is sp where stack, else the zero register."""
    if n == 31:
        return ("sp" if width == 64 else "wsp") if stack else ("xzr" if width == 64 else "wzr")
    return f"{'x' if width == 64 else 'w'}{n}"


def decode(i):
    """Sets i.form and i.fields from the word and returns the text that
    reading gives, in capstone's syntax; None for a word of no form here."""
    w, rd, rn, rm = i.word, i.rd, i.rn, i.rm
    width = 64 if i.sf else 32
    f = i.fields
    if w == NOP:
        i.form = "nop"
        return "nop"
    if w & 0xFFFFFC00 in (0x9E660000, 0x9E670000):  # fmov xd, dn / fmov dd, xn
        i.form = "fmov_to_general" if w & 0x10000 == 0 else "fmov_to_vector"
        return f"fmov {register(rd, 64)}, d{rn}" if i.form == "fmov_to_general" else f"fmov d{rd}, {register(rn, 64)}"
    if bits(w, 28, 23) == 0b100110 and bits(w, 30, 29) in (0b00, 0b10):  # sbfm, ubfm
        n, immr, imms = bits(w, 22, 22), bits(w, 21, 16), bits(w, 15, 10)
        if n != i.sf or (width == 32 and (immr > 31 or imms > 31)):
            return None
        i.form = "ubfm" if bits(w, 30, 29) == 0b10 else "sbfm"
        f.update(width=width, immr=immr, imms=imms)
        d, s = register(rd, width), register(rn, width)
        top = width - 1
        if imms == top:  # lsr, asr
            return f"{'lsr' if i.form == 'ubfm' else 'asr'} {d}, {s}, {hex_immediate(immr)}"
        if i.form == "ubfm" and imms + 1 == immr:
            return f"lsl {d}, {s}, {hex_immediate(top - imms)}"
        if immr == 0 and imms in (7, 15, 31):
            return None  # the extensions sxtb, uxtb and the like: not read here
        if imms >= immr:
            mnemonic = "ubfx" if i.form == "ubfm" else "sbfx"
            return f"{mnemonic} {d}, {s}, {hex_immediate(immr)}, {hex_immediate(imms - immr + 1)}"
        return None  # ubfiz, sbfiz and the extensions: not read here
    if bits(w, 28, 23) == 0b100010:  # add, sub (immediate)
        op, s, shift, imm12 = bits(w, 30, 30), bits(w, 29, 29), bits(w, 22, 22), bits(w, 21, 10)
        if op != 1:
            return None
        i.form = "subs_immediate" if s else "sub_immediate"
        f.update(width=width, immediate=imm12 << (12 * shift))
        amount = f", lsl #12" if shift else ""
        if s and rd == 31:
            return f"cmp {register(rn, width, stack=True)}, {hex_immediate(imm12)}{amount}"
        return (f"{'subs' if s else 'sub'} {register(rd, width, stack=not s)}, {register(rn, width, stack=True)}, "
                f"{hex_immediate(imm12)}{amount}")
    if bits(w, 28, 24) == 0b01011 and bits(w, 21, 21) == 0:  # add, sub (shifted register)
        op, s, shift, imm6 = bits(w, 30, 30), bits(w, 29, 29), bits(w, 23, 22), bits(w, 15, 10)
        if op != 1 or shift or imm6:  # an addition, or a shifted operand: not read here
            return None
        i.form = "subs_register" if s else "sub_register"
        f.update(width=width)
        if s and rd == 31:
            return f"cmp {register(rn, width)}, {register(rm, width)}"
        if rn == 31:
            return None  # neg
        return f"{'subs' if s else 'sub'} {register(rd, width)}, {register(rn, width)}, {register(rm, width)}"
    if bits(w, 28, 24) == 0b01010:  # logical (shifted register)
        opc, shift, n, imm6 = bits(w, 30, 29), bits(w, 23, 22), bits(w, 21, 21), bits(w, 15, 10)
        if shift or imm6 or (opc, n) not in ((0b00, 0), (0b01, 1)):
            return None  # only and and orn, unshifted
        i.form = "and_register" if opc == 0 else "orn_register"
        f.update(width=width)
        d, s, m = register(rd, width), register(rn, width), register(rm, width)
        if i.form == "orn_register" and rn == 31:
            return f"mvn {d}, {m}"
        return f"{'and' if opc == 0 else 'orn'} {d}, {s}, {m}"
    if bits(w, 28, 23) == 0b100100:  # logical (immediate)
        opc = bits(w, 30, 29)
        mask = bit_mask(bits(w, 22, 22), bits(w, 21, 16), bits(w, 15, 10), width)
        if opc not in (0b00, 0b01) or mask is None or (width == 32 and bits(w, 22, 22)):
            return None  # only and and orr
        i.form = "and_immediate" if opc == 0 else "orr_immediate"
        f.update(width=width, mask=mask)
        if i.form == "orr_immediate" and rn == 31:
            return None  # mov of a bit pattern
        return f"{'and' if opc == 0 else 'orr'} {register(rd, width, stack=True)}, {register(rn, width)}, {hex_immediate(mask)}"
    if bits(w, 28, 23) == 0b100101:  # move wide
        opc, hw, imm16 = bits(w, 30, 29), bits(w, 22, 21), bits(w, 20, 5)
        if opc not in (0b00, 0b10) or (width == 32 and hw > 1):
            return None  # movk, or a reserved shift
        i.form = "movz" if opc == 0b10 else "movn"
        f.update(width=width, immediate=imm16 << (16 * hw))
        shown = f"#{imm16:#x}" if imm16 else "#0"  # capstone's hexadecimal, even below 10
        return f"{i.form} {register(rd, width)}, {shown}" + (f", lsl #{16 * hw}" if hw else "")
    if bits(w, 30, 21) == 0b0011010110 and bits(w, 15, 12) == 0b0010:  # lslv, lsrv, asrv, rorv
        kind = bits(w, 11, 10)
        if kind not in (0, 1):
            return None
        i.form = "lslv" if kind == 0 else "lsrv"
        f.update(width=width)
        return f"{'lsl' if kind == 0 else 'lsr'} {register(rd, width)}, {register(rn, width)}, {register(rm, width)}"
    if w & 0xFF000010 == 0x54000000:  # b.cond
        i.form = "b_cond"
        f.update(condition=bits(w, 3, 0), target=i.address + 4 * signed(bits(w, 23, 5), 19))
        return f"b.{CONDITIONS[f['condition']]} {target_text(f['target'])}"
    if w & 0xFFFFFC1F == 0xD65F0000:  # ret
        i.form = "ret"
        return "ret" if rn == 30 else f"ret {register(rn, 64)}"
    if bits(w, 29, 27) == 0b111 and bits(w, 25, 24) == 0b01:  # ldr, str (unsigned offset)
        size, vector, opc, imm12 = bits(w, 31, 30), bits(w, 26, 26), bits(w, 23, 22), bits(w, 21, 10)
        if opc not in (0b00, 0b01) or (vector and size != 0b11):
            return None  # signed loads, and vector registers but d
        i.form = "load" if opc else "store"
        f.update(bytes=1 << size, vector=vector, offset=imm12 << size)
        rt = f"d{rd}" if vector else register(rd, 64 if size == 3 else 32)
        mnemonic = ("ldr" if opc else "str") + ("" if vector or size >= 2 else "bh"[size])
        place = f"[{register(rn, 64, stack=True)}" + (f", {hex_immediate(f['offset'])}]" if imm12 else "]")
        return f"{mnemonic} {rt}, {place}"
    if w & 0xFFF8FC00 == 0x2F00E400:  # movi dd, #imm
        i.form = "movi"
        value = expanded_simd_immediate(bits(w, 18, 16) << 5 | bits(w, 9, 5))
        f.update(immediate=value)
        return f"movi d{rd}, #{value:#016x}" if value else f"movi d{rd}, #{0:016d}"
    if w & 0xFFE0FC00 in (0x1E603800, 0x1E601800):  # fsub, fdiv (double)
        i.form = "fsub" if w & 0x2000 else "fdiv"
        return f"{i.form} d{rd}, d{rn}, d{rm}"
    if w & 0xFFF00000 == 0xD5100000 and bits(w, 20, 5) in CONTROL_REGISTERS:  # msr fpcr, fpsr
        i.form = "msr"
        f.update(name=CONTROL_REGISTERS[bits(w, 20, 5)])
        return f"msr {f['name']}, {register(rd, 64)}"
    return None


class AArch64(Isa):
    name = "AArch64 (AAPCS64)"
    forms = ("nop", "fmov_to_general", "fmov_to_vector", "ubfm", "sbfm", "sub_immediate", "subs_immediate",
             "sub_register", "subs_register", "and_register", "orn_register", "and_immediate", "orr_immediate",
             "movz", "movn", "lslv", "lsrv", "b_cond", "ret", "load", "store", "movi", "fsub", "fdiv", "msr")
    big_endian = False
    nan_rule = SignalingFirstQuieted(DEFAULT_NAN)
    float_callee_saved = FLOAT_CALLEE_SAVED

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_AARCH64" and obj.elf_class == 64 and not obj.big_endian

    def __init__(self, obj):
        code = obj.code
        if len(code) % 4:
            raise Unsupported("the function's bytes are not whole instruction words")
        if any(name == "$d" for _, name in obj.mapping):
            raise Unsupported("data among the function's instructions")
        md = capstone.Cs(capstone.CS_ARCH_ARM64, capstone.CS_MODE_ARM)
        self.instructions = {}
        for a in range(0, len(code), 4):
            read = list(md.disasm(code[a:a + 4], a))  # word by word: capstone stops at a word it cannot read
            text = f"{read[0].mnemonic} {read[0].op_str}".strip() if read else "(no instruction)"
            i = Word(a, int.from_bytes(code[a:a + 4], "little"), text)
            i.decoded = decode(i)
            if i.decoded is None:  # a word of no form here, or an alias of one not read here
                i.form, i.fields = None, {}
            elif i.decoded != i.text:
                raise Unsupported(f"the decoder reads {i.decoded!r} where capstone reads {i}")
            self.instructions[a] = i

    def is_padding(self, i):
        return i.word == NOP

    def mutant(self, code):
        """The first sub (or add) of 1023 (0x3ff) made 1022."""
        for at in range(0, len(code) - 3, 4):
            word = int.from_bytes(code[at:at + 4], "little")
            if bits(word, 28, 23) == 0b100010 and bits(word, 22, 22) == 0 and bits(word, 21, 10) == 0x3FF:
                patched = (word & ~(0xFFF << 10) | 0x3FE << 10).to_bytes(4, "little")
                return f"{at:#x}: #0x3ff made #0x3fe", code[:at] + patched + code[at + 4:]
        raise Unsupported("no subtraction of 1023 in the code to change")

    def enter(self, state, argument, free):
        d = state.d
        for n in range(31):
            state.registers[f"x{n}"] = free(f"x{n}", 64)
        for n in range(32):
            state.registers[f"v{n}"] = free(f"v{n}", 128)
        state.registers["v0"] = d.concat(d.extract(127, 64, state.registers["v0"]), argument)
        state.registers["x0"] = Address("iptr", 0)
        state.registers["sp"] = Address("sp", 0)
        state.registers["x30"] = Address("return", 0)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}
        for r in FLOAT_CALLEE_SAVED:
            state.callee_saved[r] = d.extract(63, 0, state.registers[f"v{r[1:]}"])

    def callee_saved_now(self, state, name):
        if name in FLOAT_CALLEE_SAVED:  # only the low half is the caller's
            return state.d.extract(63, 0, state.registers[f"v{name[1:]}"])
        return state.registers[name]

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}: the ABI puts nothing there for modf")

    def returned_value(self, state):
        return state.d.extract(63, 0, state.registers["v0"])

    def frame_restored(self, state):
        return state.registers["sp"] == Address("sp", 0) and state.return_target == Address("return", 0)

    # general registers: number 31 is sp or the zero register, as the form says
    def read(self, state, n, width, i, stack=False):
        """A register's value as data of width bits."""
        if n == 31 and not stack:
            return state.d.bv(0, width)
        value = state.registers["sp" if n == 31 else f"x{n}"]
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value if width == 64 else state.d.extract(31, 0, value)

    def write(self, state, n, width, value, stack=False):
        if n == 31 and not stack:
            return
        state.registers["sp" if n == 31 else f"x{n}"] = value if width == 64 else state.d.zext(value, 32)

    def vector(self, state, n, value):
        """A write of d<n>: the rest of v<n> cleared."""
        state.registers[f"v{n}"] = state.d.zext(value, 64)

    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    def step(self, state, i):
        d, f, form = state.d, i.fields, i.form
        state.pc = i.address + 4
        if form is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        width = f.get("width")
        if form == "nop":
            return None
        if form == "fmov_to_general":
            self.write(state, i.rd, 64, d.extract(63, 0, state.registers[f"v{i.rn}"]))
            return None
        if form == "fmov_to_vector":
            self.vector(state, i.rd, self.read(state, i.rn, 64, i))
            return None
        if form == "movi":
            self.vector(state, i.rd, d.bv(f["immediate"], 64))
            return None
        if form in ("ubfm", "sbfm"):
            self.write(state, i.rd, width, self.bitfield(d, form, self.read(state, i.rn, width, i), f))
            return None
        if form in ("sub_immediate", "subs_immediate", "sub_register", "subs_register"):
            immediate = form.endswith("immediate")
            if immediate and (i.rn == 31 or i.rd == 31 and form == "sub_immediate"):
                raise Unsupported(f"arithmetic on the stack pointer: {i}")
            a = self.read(state, i.rn, width, i)
            b = d.bv(f["immediate"], width) if immediate else self.read(state, i.rm, width, i)
            result = a - b
            if form.startswith("subs"):
                n = d.eq(d.extract(width - 1, width - 1, result), d.bv(1, 1))
                state.flags = {"n": n, "z": d.eq(a, b), "c": d.not_(d.ult(a, b)), "v": d.slt(a, b) != n}
            self.write(state, i.rd, width, result)
            return None
        if form in ("and_register", "orn_register"):
            a, b = self.read(state, i.rn, width, i), self.read(state, i.rm, width, i)
            self.write(state, i.rd, width, a & b if form == "and_register" else a | ~b)
            return None
        if form in ("and_immediate", "orr_immediate"):
            if i.rd == 31:
                raise Unsupported(f"a logical operation that writes the stack pointer: {i}")
            a, mask = self.read(state, i.rn, width, i), d.bv(f["mask"], width)
            self.write(state, i.rd, width, a & mask if form == "and_immediate" else a | mask)
            return None
        if form in ("movz", "movn"):
            value = f["immediate"] if form == "movz" else ~f["immediate"]
            self.write(state, i.rd, width, d.bv(value, width))
            return None
        if form in ("lslv", "lsrv"):
            a, amount = self.read(state, i.rn, width, i), self.read(state, i.rm, width, i)
            amount = amount & d.bv(width - 1, width)  # the amount is taken modulo the width
            self.write(state, i.rd, width, d.shl(a, amount) if form == "lslv" else d.lshr(a, amount))
            return None
        if form == "b_cond":
            if f["condition"] >= 14:
                state.pc = f["target"]
                return None
            if "z" not in state.flags:
                raise Unsupported(f"a branch on flags no comparison set: {i}")
            condition = self.condition(d, f["condition"], state.flags)
            taken, not_taken = state.copy(), state.copy()
            taken.pc = f["target"]
            return [(condition, taken), (d.not_(condition), not_taken)]
        if form == "ret":
            if i.rn == 31:
                raise Unsupported(f"a return to address zero: {i}")
            state.return_target = state.registers[f"x{i.rn}"]
            state.returned = True
            return None
        if form in ("load", "store"):
            return self.memory(state, i)
        if form in ("fsub", "fdiv"):
            a = d.extract(63, 0, state.registers[f"v{i.rn}"])
            b = d.extract(63, 0, state.registers[f"v{i.rm}"])
            operation = d.fp_sub if form == "fsub" else d.fp_div
            result, flags = operation(a, b, self.nan_rule)
            state.events.append(Event("fp", i, operation="subtraction" if form == "fsub" else "division",
                                      operands=(a, b), result=result, flags=flags))
            self.vector(state, i.rd, result)
            return None
        if form == "msr":
            state.events.append(Event("control", i))
            return None
        raise Unsupported(f"an instruction the prover has no semantics for: {i}")

    @staticmethod
    def bitfield(d, form, value, f):
        """ubfm and sbfm as their aliases use them: a field of value moved to
        bit 0 (ubfx, sbfx, lsr, asr) or moved up from bit 0 (lsl)."""
        width, immr, imms = f["width"], f["immr"], f["imms"]
        if imms >= immr:
            field = d.extract(imms, immr, value)
            grow = width - (imms - immr + 1)
        else:
            field = d.extract(imms, 0, value)
            grow = width - (imms + 1)
        if grow:
            field = d.zext(field, grow) if form == "ubfm" else d.sext(field, grow)
        if imms >= immr:
            return field
        return d.shl(field, d.bv(width - immr, width))

    @staticmethod
    def condition(d, code, flags):
        n, z, c, v = flags["n"], flags["z"], flags["c"], flags["v"]
        base = [z, c, n, v, d.and_(c, d.not_(z)), n == v, d.and_(d.not_(z), n == v)][code >> 1]
        return d.not_(base) if code & 1 else base

    def memory(self, state, i):
        d, f = state.d, i.fields
        if i.rn != 31:
            base = state.registers[f"x{i.rn}"]
        else:
            base = state.registers["sp"]
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        address, size = base.plus(f["offset"]), f["bytes"]
        if i.form == "store":
            if f["vector"]:
                value = d.extract(63, 0, state.registers[f"v{i.rd}"])
            elif i.rd == 31:
                value = d.bv(0, 8 * size)
            else:
                value = state.registers[f"x{i.rd}"]
                if size < 8:
                    if isinstance(value, Address):
                        raise Unsupported(f"part of an address stored: {i}")
                    value = d.extract(8 * size - 1, 0, value)
            state.store(address, value, size, False, i)
            return None
        value = state.load(address, size, False, i, self.initial_byte(state, i))
        if f["vector"]:
            if isinstance(value, Address):
                raise Unsupported(f"an address loaded into a vector register: {i}")
            self.vector(state, i.rd, value)
        elif i.rd != 31:
            state.registers[f"x{i.rd}"] = value if size == 8 else d.zext(value, 64 - 8 * size)
        return None
