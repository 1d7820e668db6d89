# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""x86-64 under the System V ABI: the semantics of the instructions that GCC
and Clang emit for modf, and nothing else. The double argument arrives in
xmm0, iptr in rdi, the return address at the stack pointer; the result goes
back in xmm0. SSE arithmetic rounds in the domain's rounding mode; its
default NaN is 0xfff8000000000000, and an operation on a NaN gives its first
NaN operand quieted."""

import capstone
from capstone import x86

from ..machine import Address, Event, Unsupported
from ..nan_rules import FirstNanQuieted
from . import Isa

DEFAULT_NAN = 0xFFF8000000000000
GPRS = ["rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp"] + [f"r{n}" for n in range(8, 16)]
CALLEE_SAVED = ["rbx", "rbp", "r12", "r13", "r14", "r15"]
# each register name capstone gives: (full register, width in bits, bit offset)
PARTS = {}
for full, names in {"rax": "eax ax al", "rbx": "ebx bx bl", "rcx": "ecx cx cl", "rdx": "edx dx dl",
                    "rsi": "esi si sil", "rdi": "edi di dil", "rbp": "ebp bp bpl", "rsp": "esp sp spl"}.items():
    PARTS[full] = (full, 64, 0)
    for name, width in zip(names.split(), (32, 16, 8)):
        PARTS[name] = (full, width, 0)
for high, full in (("ah", "rax"), ("bh", "rbx"), ("ch", "rcx"), ("dh", "rdx")):
    PARTS[high] = (full, 8, 8)
for n in range(8, 16):
    PARTS[f"r{n}"] = (f"r{n}", 64, 0)
    for suffix, width in (("d", 32), ("w", 16), ("b", 8)):
        PARTS[f"r{n}{suffix}"] = (f"r{n}", width, 0)
CONDITIONS = {
    "ja": lambda d, f: d.and_(d.not_(f["cf"]), d.not_(f["zf"])), "jae": lambda d, f: d.not_(f["cf"]),
    "jb": lambda d, f: f["cf"], "jbe": lambda d, f: d.or_(f["cf"], f["zf"]),
    "je": lambda d, f: f["zf"], "jne": lambda d, f: d.not_(f["zf"]),
    "jg": lambda d, f: d.and_(d.not_(f["zf"]), f["sf"] == f["of"]),
    "jge": lambda d, f: f["sf"] == f["of"], "jl": lambda d, f: f["sf"] != f["of"],
    "jle": lambda d, f: d.or_(f["zf"], f["sf"] != f["of"]), "js": lambda d, f: f["sf"], "jns": lambda d, f: d.not_(f["sf"]),
}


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
            self.index = i.reg_name(m.index) if m.index else None
            self.scale, self.disp, self.segment = m.scale, m.disp, m.segment
        else:
            self.base = self.index = self.scale = self.disp = self.segment = None


class Instruction:
    __slots__ = ("address", "size", "mnemonic", "operands", "text")

    def __init__(self, i):
        self.address, self.size, self.mnemonic = i.address, i.size, i.mnemonic
        self.operands = [Operand(i, op) for op in i.operands]
        self.text = f"{i.mnemonic} {i.op_str}".strip()

    def __str__(self):
        return f"{self.address:#x}: {self.text}"


class X86_64(Isa):
    name = "x86-64"
    big_endian = False
    nan_rule = FirstNanQuieted(DEFAULT_NAN)

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_X86_64" and obj.elf_class == 64

    def __init__(self, obj):
        md = capstone.Cs(capstone.CS_ARCH_X86, capstone.CS_MODE_64)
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

    # the entry state: what the ABI gives the function
    def enter(self, state, argument, free):
        d = state.d
        for r in GPRS:
            state.registers[r] = free(r, 64)
        for n in range(16):
            state.registers[f"xmm{n}"] = free(f"xmm{n}", 128)
        state.registers["xmm0"] = d.concat(d.extract(127, 64, state.registers["xmm0"]), argument)
        state.registers["rdi"] = Address("iptr", 0)
        state.registers["rsp"] = Address("sp", 0)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}

    def caller_stack(self, address, free):
        """A byte of the stack at or above the entry stack pointer: the return address."""
        if 0 <= address.offset < 8:
            return ("address", Address("return", 0), address.offset, 8)
        raise Unsupported(f"a load of the caller's stack at {address}")

    def returned_value(self, state):
        return state.d.extract(63, 0, state.registers["xmm0"])

    def frame_restored(self, state):
        return state.registers["rsp"] == Address("sp", 8) and state.return_target == Address("return", 0)

    # registers
    def read(self, state, name):
        full, width, shift = PARTS.get(name, (name, None, 0))
        value = state.registers[full]
        if width in (None, 64):
            return value
        if isinstance(value, Address):
            raise Unsupported(f"part of an address read as data: {name}")
        return state.d.extract(shift + width - 1, shift, value)

    def write(self, state, name, value):
        full, width, shift = PARTS.get(name, (name, None, 0))
        d = state.d
        if width in (None, 64):
            state.registers[full] = value
        elif width == 32:
            state.registers[full] = d.zext(value, 32)
        else:
            old = state.registers[full]
            if isinstance(old, Address):
                raise Unsupported(f"part of an address written: {name}")
            parts = []
            if shift + width < 64:
                parts.append(d.extract(63, shift + width, old))
            parts.append(value)
            if shift:
                parts.append(d.extract(shift - 1, 0, old))
            state.registers[full] = d.concat(*parts)

    def address_of(self, state, i, op):
        if op.segment or op.index:
            raise Unsupported(f"an address with a segment or an index: {i}")
        if op.base in ("rip", None):
            raise Unsupported(f"an address relative to the program counter or absolute: {i}")
        base = state.registers[op.base]
        if not isinstance(base, Address):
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

    def step(self, state, i):
        """Runs i; None, or for a conditional branch the two ways on."""
        d, m, ops = state.d, i.mnemonic, i.operands
        following = i.address + i.size
        state.pc = following
        width = ops[0].size * 8 if ops else 0
        if m in ("nop", "endbr64") or m.startswith("nop"):
            return None
        if m in ("ldmxcsr", "fldcw", "fldenv", "frstor", "fxrstor", "xrstor", "fninit", "fnclex"):
            state.events.append(Event("control", i))
            return None
        if m == "ret":
            target = state.load(state.registers["rsp"], 8, False, i, self.initial_byte(state, i))
            state.registers["rsp"] = state.registers["rsp"].plus(8)
            state.return_target = target
            state.returned = True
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
            if isinstance(value, Address) and ops[0].size != 8:
                raise Unsupported(f"part of an address moved: {i}")
            self.put(state, i, ops[0], value)
            return None
        if m == "lea":
            mem = ops[1]
            if mem.segment or mem.base in ("rip", None):
                raise Unsupported(f"{i}")
            base = self.read(state, mem.base)
            index = self.read(state, mem.index) if mem.index else None
            if isinstance(base, Address) and index is None and ops[0].size == 8:
                self.put(state, i, ops[0], base.plus(mem.disp))
            elif isinstance(base, Address) or isinstance(index, Address):
                raise Unsupported(f"address arithmetic the prover cannot follow: {i}")
            else:  # arithmetic on data, as lea (%rdx,%rdx,1) or lea -0x3ff(%rsi)
                scaled = d.bv(0, 64) if index is None else \
                    d.shl(index, d.bv({1: 0, 2: 1, 4: 2, 8: 3}[mem.scale], 64))
                self.put(state, i, ops[0], d.extract(width - 1, 0, base + scaled + d.bv(mem.disp, 64)))
            return None
        if m in ("shr", "shl", "sar"):
            value = self.get(state, i, ops[0])
            count = self.get(state, i, ops[1]) if len(ops) > 1 else d.bv(1, 8)
            count = d.zext(d.extract(7, 0, count), width - 8) & d.bv(width - 1, width)
            shift = {"shr": d.lshr, "shl": d.shl, "sar": d.ashr}[m]
            self.put(state, i, ops[0], shift(value, count))
            state.flags = {}  # not modelled after shifts: a branch on them is refused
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
        if m == "not":
            self.put(state, i, ops[0], ~self.get(state, i, ops[0]))
            return None
        if m in ("sub", "cmp", "add"):
            a, b = self.get(state, i, ops[0]), self.get(state, i, ops[1], ops[0].size)
            if isinstance(a, Address):
                if m == "cmp" or isinstance(b, Address) or ops[1].type != x86.X86_OP_IMM:
                    raise Unsupported(f"address arithmetic the prover cannot follow: {i}")
                self.put(state, i, ops[0], a.plus(ops[1].imm if m == "add" else -ops[1].imm))
                state.flags = {}
                return None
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
            result, flags = operation(a, b, self.nan_rule)
            state.events.append(Event("fp", i, operation="subtraction" if m == "subsd" else "division",
                                      operands=(a, b), result=result, flags=flags))
            self.write(state, ops[0].reg, d.concat(d.extract(127, 64, destination), result))
            return None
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
        low = d.extract(63, 0, source_value)
        if destination.type == x86.X86_OP_MEM:
            state.store(self.address_of(state, i, destination), low, 8, False, i)
        elif destination.reg.startswith("xmm"):
            if i.mnemonic == "movsd" and source.reg.startswith("xmm"):  # keeps the upper half
                old = self.read(state, destination.reg)
                self.write(state, destination.reg, d.concat(d.extract(127, 64, old), low))
            else:
                self.write(state, destination.reg, d.zext(low, 64))
        else:
            self.write(state, destination.reg, low)
        return None

    @staticmethod
    def target(i):
        op = i.operands[0]
        if op.type != x86.X86_OP_IMM:
            raise Unsupported(f"an indirect branch: {i}")
        return op.imm
