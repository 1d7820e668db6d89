# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""What x86-64 and i386 share: capstone's decoding, the general-purpose
registers and their parts, the arithmetic flags the branches read, and the
semantics of the integer and SSE instructions, written once for both widths.
Each ISA's class names the mnemonics it takes (MNEMONICS), those its
compilers emit, so that neither takes an instruction only the other's code
has been checked with; the ABI facts are each one's own."""

import capstone
from capstone import x86

from ..machine import Address, Event, Unsupported
from . import Isa

CONDITIONS = {
    "ja": lambda d, f: d.and_(d.not_(f["cf"]), d.not_(f["zf"])), "jae": lambda d, f: d.not_(f["cf"]),
    "jb": lambda d, f: f["cf"], "jbe": lambda d, f: d.or_(f["cf"], f["zf"]),
    "je": lambda d, f: f["zf"], "jne": lambda d, f: d.not_(f["zf"]),
    "jg": lambda d, f: d.and_(d.not_(f["zf"]), f["sf"] == f["of"]),
    "jge": lambda d, f: f["sf"] == f["of"], "jl": lambda d, f: f["sf"] != f["of"],
    "jle": lambda d, f: d.or_(f["zf"], f["sf"] != f["of"]), "js": lambda d, f: f["sf"], "jns": lambda d, f: d.not_(f["sf"]),
}
# The writes of a floating-point control or status register (x87 and SSE alike).
CONTROL = ("ldmxcsr", "vldmxcsr", "fldcw", "fldenv", "frstor", "fnsave", "fsave", "fxrstor", "fxrstor64",
           "xrstor", "xrstor64", "xrstors", "fninit", "finit", "fnclex", "fclex")


def register_parts(full_width):
    """Each register name capstone gives: (full register, width in bits, bit offset)."""
    parts = {}
    for letter in "abcd":
        names = (f"r{letter}x", f"e{letter}x", f"{letter}x", f"{letter}l")
        for name, width in zip(names, (64, 32, 16, 8)):
            if width <= full_width:
                parts[name] = (names[0] if full_width == 64 else names[1], width, 0)
        parts[f"{letter}h"] = (names[0] if full_width == 64 else names[1], 8, 8)
    for stem in ("si", "di", "bp", "sp"):
        names = (f"r{stem}", f"e{stem}", stem, f"{stem}l")
        for name, width in zip(names, (64, 32, 16, 8)):
            if width <= full_width and (width != 8 or full_width == 64):  # sil and the like need REX
                parts[name] = (names[0] if full_width == 64 else names[1], width, 0)
    if full_width == 64:
        for n in range(8, 16):
            parts[f"r{n}"] = (f"r{n}", 64, 0)
            for suffix, width in (("d", 32), ("w", 16), ("b", 8)):
                parts[f"r{n}{suffix}"] = (f"r{n}", width, 0)
    return parts


class Operand:
    """A capstone operand read once: its kind, register name, immediate, size and address parts."""
    __slots__ = ("type", "reg", "imm", "size", "base", "index", "scale", "disp", "segment")

    def __init__(self, i, op):
        self.type, self.size = op.type, op.size
        self.reg = i.reg_name(op.reg) if op.type == x86.X86_OP_REG else None
        self.imm = op.imm if op.type == x86.X86_OP_IMM else None
        if op.type == x86.X86_OP_MEM:
            m = op.mem
            self.base = "rip" if m.base == x86.X86_REG_RIP else (i.reg_name(m.base) if m.base else None)
            # %eiz, the index that is none, written out by some padding
            self.index = i.reg_name(m.index) if m.index and m.index not in (x86.X86_REG_EIZ, x86.X86_REG_RIZ) \
                else None
            self.scale, self.disp, self.segment = m.scale, m.disp, m.segment
        else:
            self.base = self.index = self.scale = self.disp = self.segment = None


class Instruction:
    __slots__ = ("address", "size", "mnemonic", "operands", "text", "bytes", "prefixes")

    def __init__(self, i):
        self.address, self.size, self.mnemonic = i.address, i.size, i.mnemonic
        self.operands = [Operand(i, op) for op in i.operands]
        self.text = f"{i.mnemonic} {i.op_str}".strip()
        self.bytes = bytes(i.bytes)
        self.prefixes = [p for p in i.prefix if p]

    def __str__(self):
        return f"{self.address:#x}: {self.text}"


class X86(Isa):
    """The common base; accepts nothing itself. A class derived from it sets
    mode (capstone's), width (of its registers and addresses), parts
    (register_parts(width)), stack_pointer and MNEMONICS."""
    big_endian = False
    MNEMONICS = frozenset()

    @classmethod
    def accepts(cls, obj):
        raise NotImplementedError

    def __init__(self, obj):
        md = capstone.Cs(capstone.CS_ARCH_X86, self.mode)
        md.detail = True
        self.instructions = {i.address: Instruction(i) for i in md.disasm(obj.code, 0)}
        if sum(i.size for i in self.instructions.values()) != len(obj.code):
            raise Unsupported("the function's bytes do not all decode")

    def is_padding(self, i):
        return i.mnemonic.startswith("nop") or i.mnemonic == "int3"

    def mutant(self, code):
        """-1023 in a 32-bit displacement or immediate (lea -0x3ff(...)) made -1022."""
        at = code.find(bytes.fromhex("01fcffff"))
        if at < 0:
            raise Unsupported("no exponent bias of -1023 in the code to change")
        return f"{at:#x}: 01fcffff made 02fcffff", code[:at] + bytes.fromhex("02fcffff") + code[at + 4:]

    # registers
    def read(self, state, name):
        full, width, shift = self.parts.get(name, (name, None, 0))
        value = state.registers[full]
        if width in (None, self.width):
            return value
        if isinstance(value, Address):
            raise Unsupported(f"part of an address read as data: {name}")
        return state.d.extract(shift + width - 1, shift, value)

    def write(self, state, name, value):
        full, width, shift = self.parts.get(name, (name, None, 0))
        d = state.d
        if width in (None, self.width):
            state.registers[full] = value
        elif width == 32:  # a 32-bit result clears the upper half of a 64-bit register
            state.registers[full] = d.zext(value, self.width - 32)
        else:
            old = state.registers[full]
            if isinstance(old, Address):
                raise Unsupported(f"part of an address written: {name}")
            parts = []
            if shift + width < self.width:
                parts.append(d.extract(self.width - 1, shift + width, old))
            parts.append(value)
            if shift:
                parts.append(d.extract(shift - 1, 0, old))
            state.registers[full] = d.concat(*parts)

    def address_of(self, state, i, op):
        if op.segment or op.index:
            raise Unsupported(f"an address with a segment or an index: {i}")
        if op.base in ("rip", None):
            raise Unsupported(f"an address relative to the program counter or absolute: {i}")
        base = state.registers[self.parts.get(op.base, (op.base,))[0]]
        if not isinstance(base, Address) or self.parts.get(op.base, (None, self.width))[1] != self.width:
            raise Unsupported(f"an address from a register that holds data: {i}")
        return base.plus(op.disp)

    def get(self, state, i, op, size=None):
        d = state.d
        if op.type == x86.X86_OP_REG:
            return self.read(state, op.reg)
        if op.type == x86.X86_OP_IMM:
            return d.bv(op.imm, (size or op.size) * 8)
        if op.type == x86.X86_OP_MEM:
            return state.load(self.address_of(state, i, op), size or op.size, False, i, self.initial_byte(state, i))
        raise Unsupported(f"an operand of {i}")

    def put(self, state, i, op, value):
        if op.type == x86.X86_OP_REG:
            self.write(state, op.reg, value)
        elif op.type == x86.X86_OP_MEM:
            state.store(self.address_of(state, i, op), value, op.size, False, i)
        else:
            raise Unsupported(f"an operand of {i}")

    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    # flags
    @staticmethod
    def logic_flags(state, result, width):
        d = state.d
        state.flags = {"cf": d.eq(d.bv(0, 1), d.bv(1, 1)), "of": d.eq(d.bv(0, 1), d.bv(1, 1)),
                       "zf": d.eq(result, d.bv(0, width)),
                       "sf": d.eq(d.extract(width - 1, width - 1, result), d.bv(1, 1))}

    @staticmethod
    def subtract_flags(state, a, b, width):
        d = state.d
        result = a - b
        sf = d.eq(d.extract(width - 1, width - 1, result), d.bv(1, 1))
        state.flags = {"cf": d.ult(a, b), "zf": d.eq(a, b), "sf": sf, "of": d.slt(a, b) != sf}
        return result

    @staticmethod
    def times_constant(d, value, constant, width):
        """value * constant modulo 2^width, as a sum of shifts (the concrete
        domain has no multiplication)."""
        total = d.bv(0, width)
        for bit in range(width):
            if (constant >> bit) & 1:
                total = total + d.shl(value, d.bv(bit, width))
        return total

    def step(self, state, i):
        """Runs i; None, or for a conditional branch the two ways on."""
        d, m, ops = state.d, i.mnemonic, i.operands
        following = i.address + i.size
        state.pc = following
        width = ops[0].size * 8 if ops else 0
        pointer = self.width // 8
        if m in CONTROL:
            state.events.append(Event("control", i))
            return None
        if m.startswith("nop"):
            return None
        if m not in self.MNEMONICS:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        if m in ("endbr64", "endbr32"):
            return None
        if m == "ret":
            if ops:
                raise Unsupported(f"a return that pops its arguments: {i}")
            sp = state.registers[self.stack_pointer]
            target = state.load(sp, pointer, False, i, self.initial_byte(state, i))
            state.registers[self.stack_pointer] = sp.plus(pointer)
            state.return_target = target
            state.returned = True
            return None
        if m in ("push", "pop"):
            if ops[0].type != x86.X86_OP_REG or ops[0].size != pointer:
                raise Unsupported(f"a push or pop of other than a whole register: {i}")
            sp = state.registers[self.stack_pointer]
            if m == "push":
                value = self.read(state, ops[0].reg)
                state.registers[self.stack_pointer] = sp.plus(-pointer)
                state.store(sp.plus(-pointer), value, pointer, False, i)
            else:
                value = state.load(sp, pointer, False, i, self.initial_byte(state, i))
                state.registers[self.stack_pointer] = sp.plus(pointer)
                self.write(state, ops[0].reg, value)
            return None
        if m == "jmp":
            state.pc = self.target(i)
            return None
        if m in CONDITIONS:
            if "cf" not in state.flags:
                raise Unsupported(f"a branch on flags no comparison set: {i}")
            condition = CONDITIONS[m](d, state.flags)
            taken, not_taken = state.copy(), state.copy()
            taken.pc = self.target(i)
            return [(condition, taken), (d.not_(condition), not_taken)]
        if m in ("mov", "movabs"):
            value = self.get(state, i, ops[1], ops[0].size)
            if isinstance(value, Address) and ops[0].size != pointer:
                raise Unsupported(f"part of an address moved: {i}")
            self.put(state, i, ops[0], value)
            return None
        if m == "lea":
            mem = ops[1]
            if mem.segment or mem.base in ("rip", None):
                raise Unsupported(f"{i}")
            base = self.read(state, mem.base)
            index = self.read(state, mem.index) if mem.index else None
            if isinstance(base, Address) and index is None and ops[0].size == pointer:
                self.put(state, i, ops[0], base.plus(mem.disp))
            elif isinstance(base, Address) or isinstance(index, Address):
                raise Unsupported(f"address arithmetic the prover cannot follow: {i}")
            else:  # arithmetic on data, as lea (%rdx,%rdx,1) or lea -0x3ff(%rsi)
                w = base.size()
                scaled = d.bv(0, w) if index is None else \
                    d.shl(index, d.bv({1: 0, 2: 1, 4: 2, 8: 3}[mem.scale], w))
                self.put(state, i, ops[0], d.extract(width - 1, 0, base + scaled + d.bv(mem.disp, w)))
            return None
        if m in ("shr", "shl", "sar"):
            value = self.get(state, i, ops[0])
            count = self.get(state, i, ops[1]) if len(ops) > 1 else d.bv(1, 8)
            # the count is taken modulo 32, or 64 for a 64-bit operand, whatever the operand's width
            count = d.zext(d.extract(7, 0, count), width - 8) & d.bv(63 if width == 64 else 31, width)
            shift = {"shr": d.lshr, "shl": d.shl, "sar": d.ashr}[m]
            self.put(state, i, ops[0], shift(value, count))
            state.flags = {}  # not modelled after shifts: a branch on them is refused
            return None
        if m == "shld":
            if ops[2].type != x86.X86_OP_IMM or width not in (32, 64):
                raise Unsupported(f"a double shift by a register or of a narrow operand: {i}")
            count = ops[2].imm & (width - 1)
            if count:
                high, low = self.get(state, i, ops[0]), self.read(state, ops[1].reg)
                self.put(state, i, ops[0], d.shl(high, d.bv(count, width)) | d.lshr(low, d.bv(width - count, width)))
                state.flags = {}
            return None
        if m in ("and", "or", "xor", "test"):
            a, b = self.get(state, i, ops[0]), self.get(state, i, ops[1], ops[0].size)
            if isinstance(a, Address) or isinstance(b, Address):
                raise Unsupported(f"logic on an address: {i}")
            result = {"and": a & b, "test": a & b, "or": a | b, "xor": a ^ b}[m]
            if m != "test":
                self.put(state, i, ops[0], result)
            self.logic_flags(state, result, width)
            return None
        if m in ("not", "neg"):
            value = self.get(state, i, ops[0])
            if isinstance(value, Address):
                raise Unsupported(f"logic on an address: {i}")
            self.put(state, i, ops[0], ~value if m == "not" else -value)
            if m == "neg":
                state.flags = {}  # not modelled: a branch on them is refused
            return None
        if m == "imul":
            if len(ops) != 3 or ops[2].type != x86.X86_OP_IMM:
                raise Unsupported(f"a multiplication other than by a constant: {i}")
            value = self.get(state, i, ops[1])
            if isinstance(value, Address):
                raise Unsupported(f"arithmetic on an address: {i}")
            self.put(state, i, ops[0], self.times_constant(d, value, ops[2].imm & ((1 << width) - 1), width))
            state.flags = {}
            return None
        if m in ("sub", "cmp", "add"):
            a, b = self.get(state, i, ops[0]), self.get(state, i, ops[1], ops[0].size)
            if isinstance(a, Address):
                if m == "cmp" or isinstance(b, Address) or ops[1].type != x86.X86_OP_IMM:
                    raise Unsupported(f"address arithmetic the prover cannot follow: {i}")
                self.put(state, i, ops[0], a.plus(ops[1].imm if m == "add" else -ops[1].imm))
                state.flags = {}
                return None
            if isinstance(b, Address):
                raise Unsupported(f"address arithmetic the prover cannot follow: {i}")
            if m == "add":
                self.put(state, i, ops[0], a + b)
                state.flags = {}  # not modelled: a branch on them is refused
                return None
            result = self.subtract_flags(state, a, b, width)
            if m == "sub":
                self.put(state, i, ops[0], result)
            return None
        if m in ("bts", "btr"):
            value, bit = self.get(state, i, ops[0]), ops[1].imm
            mask = d.bv(1 << bit, width)
            self.put(state, i, ops[0], value | mask if m == "bts" else value & ~mask)
            state.flags = {}
            return None
        if m in ("movq", "movd", "movsd") and any(o.type == x86.X86_OP_REG and o.reg.startswith("xmm")
                                                  for o in ops):
            return self.sse_move(state, i)
        if m in ("movapd", "movaps", "movdqa"):
            self.write(state, ops[0].reg, self.read(state, ops[1].reg))
            return None
        if m in ("pxor", "xorps", "xorpd"):
            if any(o.type != x86.X86_OP_REG for o in ops):
                raise Unsupported(f"a vector logic operation on memory: {i}")
            a, b = (self.read(state, o.reg) for o in ops)
            self.write(state, ops[0].reg, a ^ b)
            return None
        if m in ("subsd", "divsd"):
            destination = self.read(state, ops[0].reg)
            a = d.extract(63, 0, destination)
            b = d.extract(63, 0, self.get(state, i, ops[1])) if ops[1].type == x86.X86_OP_REG else \
                self.get(state, i, ops[1], 8)
            operation = d.fp_sub if m == "subsd" else d.fp_div
            result, flags = operation(a, b, self.sse_nan_rule)
            state.events.append(Event("fp", i, operation="subtraction" if m == "subsd" else "division",
                                      operands=(a, b), result=result, flags=flags))
            self.write(state, ops[0].reg, d.concat(d.extract(127, 64, destination), result))
            return None
        return self.step_more(state, i)

    def step_more(self, state, i):
        """The instructions of one ISA's own (the x87's)."""
        raise Unsupported(f"an instruction the prover has no semantics for: {i}")

    def sse_move(self, state, i):
        d, ops = state.d, i.operands
        destination, source = ops
        if source.type == x86.X86_OP_MEM:  # movsd/movq (mem), xmm: the upper half is cleared
            value = self.get(state, i, source, 8)
            self.write(state, destination.reg, d.zext(value, 64))
            return None
        source_value = self.read(state, source.reg)
        if isinstance(source_value, Address):
            raise Unsupported(f"an address moved to a vector register: {i}")
        # the low 64 bits of a vector register, or a general-purpose register (movd's zero-extended)
        low = d.extract(63, 0, source_value) if source_value.size() >= 64 else d.zext(source_value, 32)
        if destination.type == x86.X86_OP_MEM:
            state.store(self.address_of(state, i, destination), low, 8, False, i)
        elif destination.reg.startswith("xmm"):
            if i.mnemonic == "movsd" and source.reg.startswith("xmm"):  # keeps the upper half
                old = self.read(state, destination.reg)
                self.write(state, destination.reg, d.concat(d.extract(127, 64, old), low))
            else:
                self.write(state, destination.reg, d.zext(low, 64))
        else:
            self.write(state, destination.reg, d.extract(destination.size * 8 - 1, 0, low))
        return None

    @staticmethod
    def target(i):
        op = i.operands[0]
        if op.type != x86.X86_OP_IMM:
            raise Unsupported(f"an indirect branch: {i}")
        return op.imm
