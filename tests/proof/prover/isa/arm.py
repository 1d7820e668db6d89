# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""32-bit Arm, A32 and T32 (Thumb-2) with VFP, under the hard-float
procedure call standard (AAPCS-VFP), on Linux (armhf) and on bare Cortex-M
alike: the semantics of the instructions that GCC and Clang emit for modf,
and nothing else.

capstone decodes the bytes, each stretch in the state its mapping symbols
give ($a A32, $t Thumb, $d data such as literal pools, which are no
instructions); a function without them (a stripped library) is in the state
bit 0 of its symbol gives. capstone also gives each instruction in a Thumb
IT block its condition, which is checked here against the block's own mask.
A conditional instruction, a branch or any other, forks the path on its
condition; the flags N, Z, C and V are kept exactly for every instruction
that sets them here.

The double argument arrives in d0, iptr in r0, the return address in lr; the
result goes back in d0. r4 to r11 and d8 to d15 are the caller's, and
nothing at or above the entry stack pointer is the callee's. The FPU is taken
as the C library leaves it at a program's start: rounding in the domain's
mode, flush-to-zero and default-NaN modes off, so that an operation on NaNs
gives its first signaling NaN quieted, else its first quiet NaN (the
default NaN, 0x7ff8000000000000, only where it makes one).

The ISA's variants differ in the build attributes the objects carry: the
profile (an M-profile processor has no A32, and gets capstone's M-class
decoding), the FPU's registers (D16 or D32) and whether it has binary64
arithmetic at all (an FPU for binary32 only, or none). The class for each
ABI derives from Arm32 and says where the argument, iptr and result are."""

import capstone
from capstone import arm as cs

from ..machine import Address, Event, Unsupported
from ..nan_rules import SignalingFirstQuieted
from . import Isa

DEFAULT_NAN = 0x7FF8000000000000
MASK32 = 0xFFFFFFFF

# Build attributes (the "aeabi" subsection of .ARM.attributes), by tag.
TAG_CPU_ARCH_PROFILE, TAG_FP_ARCH, TAG_ABI_HARDFP_USE, TAG_ABI_VFP_ARGS = 7, 10, 27, 28
FP_ARCH_WITH_32_DOUBLES = (3, 5, 7)  # VFPv3, VFPv4, Armv8's FP; the others have d0 to d15
HARDFP_SINGLE_ONLY = 1

REGISTER_NAMES = {"sb": "r9", "sl": "r10", "fp": "r11", "ip": "r12", "r13": "sp", "r14": "lr", "r15": "pc"}
CORE = [f"r{n}" for n in range(13)] + ["sp", "lr"]

# Each condition of capstone's numbering, on the flags.
CONDITIONS = {
    cs.ARM_CC_EQ: ("eq", lambda d, f: f["z"]), cs.ARM_CC_NE: ("ne", lambda d, f: d.not_(f["z"])),
    cs.ARM_CC_HS: ("hs", lambda d, f: f["c"]), cs.ARM_CC_LO: ("lo", lambda d, f: d.not_(f["c"])),
    cs.ARM_CC_MI: ("mi", lambda d, f: f["n"]), cs.ARM_CC_PL: ("pl", lambda d, f: d.not_(f["n"])),
    cs.ARM_CC_VS: ("vs", lambda d, f: f["v"]), cs.ARM_CC_VC: ("vc", lambda d, f: d.not_(f["v"])),
    cs.ARM_CC_HI: ("hi", lambda d, f: d.and_(f["c"], d.not_(f["z"]))),
    cs.ARM_CC_LS: ("ls", lambda d, f: d.or_(d.not_(f["c"]), f["z"])),
    cs.ARM_CC_GE: ("ge", lambda d, f: f["n"] == f["v"]), cs.ARM_CC_LT: ("lt", lambda d, f: f["n"] != f["v"]),
    cs.ARM_CC_GT: ("gt", lambda d, f: d.and_(d.not_(f["z"]), f["n"] == f["v"])),
    cs.ARM_CC_LE: ("le", lambda d, f: d.or_(f["z"], f["n"] != f["v"])),
}


def inverse(condition):
    """The opposite condition: the encodings pair up, eq with ne and so on
    (capstone numbers them one above the encoding)."""
    return condition + 1 if condition % 2 else condition - 1


def uleb128(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def build_attributes(obj):
    """The file-wide attributes of the "aeabi" vendor, {tag: value}: numbers,
    or bytes for the tags whose values are strings."""
    data = obj.attributes.get(".ARM.attributes")
    if not data or data[0] != ord("A"):
        return {}
    found, at = {}, 1
    while at + 4 <= len(data):
        length = int.from_bytes(data[at:at + 4], "little")
        end = at + length
        name_end = data.index(b"\0", at + 4)
        if data[at + 4:name_end] == b"aeabi":
            inner = name_end + 1
            while inner < end:
                scope, after = uleb128(data, inner)
                size = int.from_bytes(data[after:after + 4], "little")
                if scope == 1:  # the file's attributes
                    position = after + 4
                    while position < inner + size:
                        tag, position = uleb128(data, position)
                        if tag in (4, 5) or (tag > 32 and tag % 2):  # strings: the names, and odd tags above 32
                            stop = data.index(b"\0", position)
                            found[tag], position = data[position:stop], stop + 1
                        elif tag == 32:  # Tag_compatibility: a number and a string
                            found[tag], position = uleb128(data, position)
                            position = data.index(b"\0", position) + 1
                        else:
                            found[tag], position = uleb128(data, position)
                inner += size
        at = end
    return found


class Operand:
    """A capstone operand read once. kind: "reg" (name; shift: None or
    (capstone shift type, amount or register name)), "imm" (value, 32
    bits) or "mem" (base, index, displacement)."""
    __slots__ = ("kind", "name", "value", "shift", "base", "index", "disp")

    def __init__(self, i, op):
        self.name = self.value = self.shift = self.base = self.index = self.disp = None
        if op.type in (cs.ARM_OP_REG, cs.ARM_OP_SYSREG):
            self.kind, self.name = "reg", register_name(i, op.reg)
            if op.shift.type != cs.ARM_SFT_INVALID:
                by_register = op.shift.type in (cs.ARM_SFT_ASR_REG, cs.ARM_SFT_LSL_REG, cs.ARM_SFT_LSR_REG,
                                                cs.ARM_SFT_ROR_REG, cs.ARM_SFT_RRX_REG)
                self.shift = (op.shift.type, register_name(i, op.shift.value) if by_register else op.shift.value)
        elif op.type == cs.ARM_OP_IMM:
            self.kind, self.value = "imm", op.imm & MASK32
        elif op.type == cs.ARM_OP_MEM:
            # The displacement is signed as capstone gives it; its
            # "subtracted" flag is not to be trusted for one (strd sets it
            # and gives a negative displacement).
            self.kind, self.base = "mem", register_name(i, op.mem.base)
            self.index = register_name(i, op.mem.index) if op.mem.index else None
            self.disp = op.mem.disp
            if op.shift.type != cs.ARM_SFT_INVALID:
                self.shift = (op.shift.type, op.shift.value)
        else:
            self.kind = f"operand type {op.type}"

    def shape(self):
        if self.kind == "reg":
            kind = "d" if self.name[0] == "d" and self.name[1:].isdigit() else \
                "s" if self.name[0] == "s" and self.name[1:].isdigit() else \
                "sys" if self.name not in CORE + ["pc"] else "r"
            return kind + ("" if self.shift is None else "<<r" if self.shift[0] == cs.ARM_SFT_LSL_REG else "~shift")
        return {"imm": "#", "mem": "[r,#]"}.get(self.kind, self.kind)


def register_name(i, number):
    name = i.reg_name(number)
    return REGISTER_NAMES.get(name, name)


class Instruction:
    """One instruction as capstone decodes it, with its condition (a
    capstone ARM_CC_*, or None where it always runs) and its encoding's
    kind: A32, T16 or T32."""

    def __init__(self, i, thumb, condition):
        self.address, self.size, self.id = i.address, i.size, i.id
        self.mnemonic = i.mnemonic
        self.name = i.insn_name()  # the mnemonic without condition, flag-setting or width suffix
        self.text = f"{i.mnemonic} {i.op_str}".strip()
        self.thumb = thumb
        self.encoding = "A32" if not thumb else "T16" if i.size == 2 else "T32"
        self.condition = condition
        self.sets_flags = bool(i.update_flags)
        self.writeback = bool(i.writeback)
        self.operands = [Operand(i, op) for op in i.operands]
        self.bytes = bytes(i.bytes)
        self.it_conditions = None  # for an IT instruction, the conditions of the instructions it makes conditional

    def shape(self):
        if self.id in (cs.ARM_INS_PUSH, cs.ARM_INS_POP):
            return "{" + ("r,pc" if self.operands[-1].name == "pc" else "r") + "}"
        return ",".join(op.shape() for op in self.operands)

    def form(self):
        """What the semantics tell apart: encoding, mnemonic, flag-setting, operands."""
        return f"{self.encoding} {self.name}{'s' if self.sets_flags and self.name not in ('cmp', 'tst') else ''}" \
               f"{' (conditional)' if self.condition is not None and self.id != cs.ARM_INS_B else ''} {self.shape()}"

    def __str__(self):
        return f"{self.address:#x}: {self.text}"


class Arm32(Isa):
    """What every variant has in common: the decoding, the instructions'
    semantics, the callee-saved registers and the NaN rule. A class for an
    ABI defines accepts, enter and returned_value."""
    big_endian = False
    nan_rule = SignalingFirstQuieted(DEFAULT_NAN)
    float_callee_saved = tuple(f"d{n}" for n in range(8, 16))
    callee_saved = [f"r{n}" for n in range(4, 12)] + list(float_callee_saved)

    @classmethod
    def accepts(cls, obj):
        raise NotImplementedError

    @staticmethod
    def arm_object(obj):
        return obj.machine == "EM_ARM" and obj.elf_class == 32 and not obj.big_endian

    def __init__(self, obj):
        attributes = build_attributes(obj)
        self.m_profile = attributes.get(TAG_CPU_ARCH_PROFILE) == ord("M")
        fp_arch = attributes.get(TAG_FP_ARCH, 0)
        self.double_registers = 0 if fp_arch == 0 else 32 if fp_arch in FP_ARCH_WITH_32_DOUBLES else 16
        self.binary64 = fp_arch != 0 and attributes.get(TAG_ABI_HARDFP_USE) != HARDFP_SINGLE_ONLY
        self.instructions = {}
        for start, end, state in self.regions(obj):
            if state == "$d":
                continue
            if state == "$a" and self.m_profile:
                raise Unsupported(f"A32 code at {start:#x} for an M-profile processor, which has only Thumb")
            self.decode(obj.code, start, end, thumb=state == "$t")
        self.check_branches()

    @staticmethod
    def regions(obj):
        """(start, end, mapping symbol) of each stretch of the code."""
        marks = [(offset, name) for offset, name in obj.mapping if offset < len(obj.code)]
        if not marks or marks[0][0] != 0:
            marks.insert(0, (0, "$t" if obj.entry & 1 else "$a"))
        if (marks[0][1] == "$t") != bool(obj.entry & 1):
            raise Unsupported("the symbol's Thumb bit and the mapping symbol at its start disagree")
        ends = [offset for offset, _ in marks[1:]] + [len(obj.code)]
        return [(start, end, name) for (start, name), end in zip(marks, ends) if end > start]

    def decode(self, code, start, end, thumb):
        mode = capstone.CS_MODE_THUMB if thumb else capstone.CS_MODE_ARM
        if self.m_profile:
            mode |= capstone.CS_MODE_MCLASS
        md = capstone.Cs(capstone.CS_ARCH_ARM, mode)
        md.detail = True
        at, pending = start, []  # the conditions an IT instruction gave the instructions that follow
        for i in md.disasm(code[start:end], start):
            at = i.address + i.size
            condition = i.cc if i.cc not in (cs.ARM_CC_AL, cs.ARM_CC_INVALID) else None
            block = None
            if thumb and i.id != cs.ARM_INS_IT:
                block = pending.pop(0) if pending else None
                if block != condition and not (block is None and i.id == cs.ARM_INS_B):
                    raise Unsupported(f"{i.address:#x}: {i.mnemonic} {i.op_str}: the condition capstone gives "
                                      "is not the one of its IT block")
            instruction = Instruction(i, thumb, condition if i.id != cs.ARM_INS_IT else None)
            instruction.in_it_block = block is not None
            if i.id == cs.ARM_INS_IT:
                if pending:
                    raise Unsupported(f"an IT instruction inside an IT block: {instruction}")
                first = i.cc
                pending = [first if letter == "t" else inverse(first) for letter in i.mnemonic[1:]]
                instruction.it_conditions = list(pending)
            self.instructions[i.address] = instruction
        if at != end:
            raise Unsupported(f"the bytes at {at:#x} decode as no instruction")
        if pending:
            raise Unsupported(f"an IT block runs past {end:#x}, the end of its code")

    def check_branches(self):
        """No branch into the middle of an IT block: the block's state is not
        there to give the instruction its condition."""
        for i in self.instructions.values():
            if i.id == cs.ARM_INS_B:
                target = self.instructions.get(i.operands[0].value)
                if target is not None and target.in_it_block:
                    raise Unsupported(f"a branch into an IT block: {i}")

    def binary64_in_hardware(self, obj):
        return self.binary64

    def is_padding(self, i):
        return i.id == cs.ARM_INS_NOP

    def mutant(self, code):
        """The first movw, subw or addw of 1023 (its 12- or 16-bit field
        plain binary, whose low byte is the instruction's first byte in A32
        and its third in T32) made 1022."""
        for address, i in sorted(self.instructions.items()):
            if i.id not in (cs.ARM_INS_MOVW, cs.ARM_INS_SUBW, cs.ARM_INS_ADDW) or i.operands[-1].value != 1023:
                continue
            at = address + (0 if i.encoding == "A32" else 2)
            if code[at] != 0xFF:
                raise Unsupported(f"the low byte of 1023 is not where it should be in {i}")
            patched = code[:at] + b"\xfe" + code[at + 1:]
            md = capstone.Cs(capstone.CS_ARCH_ARM, capstone.CS_MODE_THUMB if i.thumb else capstone.CS_MODE_ARM)
            md.detail = True
            (again,) = md.disasm(patched[address:address + i.size], address)
            if again.id != i.id or again.operands[-1].imm != 1022:
                raise Unsupported(f"{i} patched is {again.mnemonic} {again.op_str}, not the same with 1022")
            return f"{address:#x}: {i.text} made {again.mnemonic} {again.op_str}", patched
        raise Unsupported("no movw, subw or addw of 1023 in the code to change")

    # the entry state common to the ABIs: free registers, the stack pointer
    # and the return address; the ABI's class places the argument and iptr
    def enter_common(self, state, free):
        d = state.d
        for name in CORE:
            state.registers[name] = free(name, 32)
        for n in range(self.double_registers):
            state.registers[f"d{n}"] = free(f"d{n}", 64)
        state.registers["sp"] = Address("sp", 0)
        state.registers["lr"] = Address("return", 0)
        state.flags = {flag: d.eq(free(f"apsr_{flag}", 1), d.bv(1, 1)) for flag in "nzcv"}

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}: the ABI passes nothing there")

    def frame_restored(self, state):
        return state.registers["sp"] == Address("sp", 0) and state.return_target == Address("return", 0)

    # registers and operands
    def register(self, state, name, i):
        if name == "pc":
            raise Unsupported(f"the program counter read as an operand: {i}")
        if name[0] == "d" and name[1:].isdigit():
            if int(name[1:]) >= self.double_registers:
                raise Unsupported(f"{name}, which this FPU does not have: {i}")
        elif name not in CORE:
            raise Unsupported(f"the register {name}: {i}")
        return state.registers[name]

    def data(self, state, name, i):
        value = self.register(state, name, i)
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def set(self, state, name, value, i):
        self.register(state, name, i)  # one the model knows
        state.registers[name] = value

    def value(self, state, i, op):
        """A register, a register shifted left by a register, or an immediate, as data."""
        d = state.d
        if op.kind == "imm":
            return d.bv(op.value, 32)
        if op.kind != "reg" or op.name[0] in "ds" and op.name[1:].isdigit():
            raise Unsupported(f"an operand the prover has no semantics for: {i}")
        value = self.data(state, op.name, i)
        if op.shift is None:
            return value
        if op.shift[0] == cs.ARM_SFT_LSL_REG:
            return d.shl(value, self.shift_amount(state, op.shift[1], i))
        raise Unsupported(f"a shift the prover has no semantics for: {i}")

    def shift_amount(self, state, name, i):
        """A shift by a register takes the register's low byte."""
        d = state.d
        return d.zext(d.extract(7, 0, self.data(state, name, i)), 24)

    def address(self, state, i, op):
        if op.kind != "mem" or op.index is not None or op.shift is not None:
            raise Unsupported(f"an address with an index register: {i}")
        if i.writeback:
            raise Unsupported(f"an address written back: {i}")
        base = self.register(state, op.base, i) if op.base != "pc" else None
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        return base.plus(op.disp)

    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    # the flags
    @staticmethod
    def negative_zero(state, result):
        d = state.d
        state.flags["n"] = d.eq(d.extract(31, 31, result), d.bv(1, 1))
        state.flags["z"] = d.eq(result, d.bv(0, 32))

    def compare(self, state, a, b):
        """The flags of a - b: C is no borrow, V a signed overflow."""
        d = state.d
        self.negative_zero(state, a - b)
        state.flags["c"] = d.ule(b, a)
        state.flags["v"] = d.slt(a, b) != state.flags["n"]

    # execution
    def step(self, state, i):
        state.pc = i.address + i.size
        if i.condition is None:
            self.execute(state, i)
            return None
        if i.condition not in CONDITIONS:
            raise Unsupported(f"a condition the prover does not know: {i}")
        d = state.d
        condition = CONDITIONS[i.condition][1](d, state.flags)
        taken, not_taken = state.copy(), state.copy()
        self.execute(taken, i)
        return [(condition, taken), (d.not_(condition), not_taken)]

    def execute(self, state, i):
        """Runs i as if its condition held."""
        run = self.SEMANTICS.get(i.id)
        if run is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        run(self, state, i, state.d, i.operands)

    def unsupported(self, i, what="a form of the instruction"):
        raise Unsupported(f"{what} the prover has no semantics for: {i} ({i.form()})")

    def no_flags(self, i):
        if i.sets_flags:
            self.unsupported(i, "a flag-setting form")

    # moves
    def mov(self, state, i, d, ops):
        destination, source = ops
        if source.kind == "reg" and source.shift is None and source.name in CORE and not i.sets_flags:
            self.set(state, destination.name, self.register(state, source.name, i), i)  # an address too
            return
        if source.kind == "imm" and (not i.sets_flags or i.encoding == "T16"):
            # MOVS Rd, #imm8 sets N and Z and leaves C: there is no rotation
            value = d.bv(source.value, 32)
            self.set(state, destination.name, value, i)
            if i.sets_flags:
                self.negative_zero(state, value)
            return
        self.unsupported(i)

    def mvn(self, state, i, d, ops):
        self.no_flags(i)
        destination, source = ops
        self.set(state, destination.name, ~self.value(state, i, source), i)

    def movw(self, state, i, d, ops):
        self.set(state, ops[0].name, d.bv(ops[1].value, 32), i)

    def ubfx(self, state, i, d, ops):
        destination, source, lsb, width = ops
        value = d.lshr(self.data(state, source.name, i), d.bv(lsb.value, 32))
        self.set(state, destination.name, value & d.bv((1 << width.value) - 1, 32), i)

    # arithmetic
    def add_sub(self, state, i, d, ops):
        """add, sub, addw, subw, rsb: on data, or an address and an immediate."""
        self.no_flags(i)
        destination, first, second = ops if len(ops) == 3 else (ops[0], ops[0], ops[1])
        subtract = i.id in (cs.ARM_INS_SUB, cs.ARM_INS_SUBW)
        if i.id == cs.ARM_INS_RSB:
            first, second, subtract = second, first, True
        if first.kind == "reg" and isinstance(self.register(state, first.name, i), Address):
            if second.kind != "imm":
                self.unsupported(i, "address arithmetic")
            base = self.register(state, first.name, i)
            self.set(state, destination.name, base.plus(-second.value if subtract else second.value), i)
            return
        a, b = self.value(state, i, first), self.value(state, i, second)
        self.set(state, destination.name, a - b if subtract else a + b, i)

    def cmp(self, state, i, d, ops):
        self.compare(state, self.value(state, i, ops[0]), self.value(state, i, ops[1]))

    # logic
    def logic(self, state, i, d, ops):
        """and, orr, bic (and tst, which keeps only the flags): N and Z of
        the result where flags are set; C stays, for the second operand is a
        register unshifted; V stays."""
        destination, first, second = ops if len(ops) == 3 else (ops[0], ops[0], ops[1])
        if i.id == cs.ARM_INS_TST:
            destination = None
        a, b = self.value(state, i, first), self.value(state, i, second)
        if i.sets_flags and (second.kind != "reg" or second.shift is not None):
            self.unsupported(i, "a flag-setting form whose carry comes from its shifter")
        result = {cs.ARM_INS_AND: a & b, cs.ARM_INS_TST: a & b, cs.ARM_INS_ORR: a | b,
                  cs.ARM_INS_BIC: a & ~b}[i.id]
        if destination is not None:
            self.set(state, destination.name, result, i)
        if i.sets_flags:
            self.negative_zero(state, result)

    def lsl(self, state, i, d, ops):
        """lsl by a register: the amount is its low byte; where flags are
        set, C is the last bit shifted out (kept for an amount of zero)."""
        destination, first, second = ops if len(ops) == 3 else (ops[0], ops[0], ops[1])
        if second.kind != "reg":
            self.unsupported(i)
        value, amount = self.data(state, first.name, i), self.shift_amount(state, second.name, i)
        result = d.shl(value, amount)
        if i.sets_flags:
            out = d.eq(d.extract(0, 0, d.lshr(value, d.bv(32, 32) - amount)), d.bv(1, 1))
            carry = d.ite(d.eq(amount, d.bv(0, 32)), state.flags["c"],
                          d.ite(d.ule(amount, d.bv(32, 32)), out, d.eq(d.bv(0, 1), d.bv(1, 1))))
            self.negative_zero(state, result)
            state.flags["c"] = carry
        self.set(state, destination.name, result, i)

    def it(self, state, i, d, ops):
        """Its conditions were given to the instructions of its block when decoded."""

    def nop(self, state, i, d, ops):
        pass

    # branches and the return
    def b(self, state, i, d, ops):
        state.pc = ops[0].value

    def push(self, state, i, d, ops):
        names = [op.name for op in ops]
        if "sp" in names or "pc" in names:
            self.unsupported(i)
        sp = state.registers["sp"]
        if not isinstance(sp, Address):
            raise Unsupported(f"the stack pointer holds data: {i}")
        sp = sp.plus(-4 * len(names))
        for n, name in enumerate(names):  # the lowest register at the lowest address
            state.store(sp.plus(4 * n), self.register(state, name, i), 4, False, i)
        state.registers["sp"] = sp

    def pop(self, state, i, d, ops):
        names = [op.name for op in ops]
        if "sp" in names or ("pc" in names and names[-1] != "pc"):
            self.unsupported(i)
        sp = state.registers["sp"]
        if not isinstance(sp, Address):
            raise Unsupported(f"the stack pointer holds data: {i}")
        for n, name in enumerate(names):
            value = state.load(sp.plus(4 * n), 4, False, i, self.initial_byte(state, i))
            if name == "pc":  # a return, to the Thumb or A32 state that bit 0 of the address says
                state.return_target = value
                state.returned = True
            else:
                self.set(state, name, value, i)
        state.registers["sp"] = sp.plus(4 * len(names))

    # memory
    def str_(self, state, i, d, ops):
        state.store(self.address(state, i, ops[1]), self.register(state, ops[0].name, i), 4, False, i)

    def strd(self, state, i, d, ops):
        address = self.address(state, i, ops[2])
        state.store(address, self.register(state, ops[0].name, i), 4, False, i)
        state.store(address.plus(4), self.register(state, ops[1].name, i), 4, False, i)

    def vldr(self, state, i, d, ops):
        if ops[0].shape() != "d":
            self.unsupported(i)
        self.set(state, ops[0].name, state.load(self.address(state, i, ops[1]), 8, False, i,
                                                self.initial_byte(state, i)), i)

    def vstr(self, state, i, d, ops):
        if ops[0].shape() != "d":
            self.unsupported(i)
        state.store(self.address(state, i, ops[1]), self.data(state, ops[0].name, i), 8, False, i)

    # the FPU's registers
    def vmov(self, state, i, d, ops):
        shape = i.shape()
        if shape == "r,r,d":  # vmov rt, rt2, dm: the low word to rt
            value = self.data(state, ops[2].name, i)
            self.set(state, ops[0].name, d.extract(31, 0, value), i)
            self.set(state, ops[1].name, d.extract(63, 32, value), i)
        elif shape == "d,r,r":  # vmov dm, rt, rt2
            self.set(state, ops[0].name, d.concat(self.data(state, ops[2].name, i), self.data(state, ops[1].name, i)), i)
        elif shape == "d,d" and i.mnemonic.split(".")[-1] == "f64":  # vmov.f64 dd, dm: a copy, no operation
            self.set(state, ops[0].name, self.data(state, ops[1].name, i), i)
        else:
            self.unsupported(i)

    def arithmetic(self, state, i, d, ops):
        """vsub.f64 and vdiv.f64, in the FPSCR's rounding mode."""
        if i.shape() != "d,d,d" or i.mnemonic.split(".")[-1] != "f64":
            self.unsupported(i)
        a, b = self.data(state, ops[1].name, i), self.data(state, ops[2].name, i)
        subtraction = i.id == cs.ARM_INS_VSUB
        result, flags = (d.fp_sub if subtraction else d.fp_div)(a, b, self.nan_rule)
        state.events.append(Event("fp", i, operation="subtraction" if subtraction else "division",
                                  operands=(a, b), result=result, flags=flags))
        self.set(state, ops[0].name, result, i)

    def vmsr(self, state, i, d, ops):
        """A write of a control or status register of the FPU."""
        state.events.append(Event("control", i))

    SEMANTICS = {
        cs.ARM_INS_MOV: mov, cs.ARM_INS_MVN: mvn, cs.ARM_INS_MOVW: movw, cs.ARM_INS_UBFX: ubfx,
        cs.ARM_INS_ADD: add_sub, cs.ARM_INS_SUB: add_sub, cs.ARM_INS_SUBW: add_sub, cs.ARM_INS_RSB: add_sub,
        cs.ARM_INS_CMP: cmp, cs.ARM_INS_AND: logic, cs.ARM_INS_ORR: logic, cs.ARM_INS_BIC: logic,
        cs.ARM_INS_TST: logic, cs.ARM_INS_LSL: lsl, cs.ARM_INS_IT: it, cs.ARM_INS_NOP: nop, cs.ARM_INS_B: b,
        cs.ARM_INS_PUSH: push, cs.ARM_INS_POP: pop, cs.ARM_INS_STR: str_, cs.ARM_INS_STRD: strd,
        cs.ARM_INS_VLDR: vldr, cs.ARM_INS_VSTR: vstr, cs.ARM_INS_VMOV: vmov, cs.ARM_INS_VSUB: arithmetic,
        cs.ARM_INS_VDIV: arithmetic, cs.ARM_INS_VMSR: vmsr,
    }


class ArmHardFloat(Arm32):
    """The AAPCS's hard-float variant: floating-point arguments and results
    in the FPU's registers (Tag_ABI_VFP_args), as armhf and the Cortex-M
    builds with an FPU pass them."""
    name = "32-bit Arm, AAPCS-VFP"

    @classmethod
    def accepts(cls, obj):
        return cls.arm_object(obj) and build_attributes(obj).get(TAG_ABI_VFP_ARGS) == 1

    def __init__(self, obj):
        super().__init__(obj)
        if self.double_registers == 0:
            raise Unsupported("the hard-float ABI without an FPU")
        states = {i.encoding == "A32" for i in self.instructions.values()}
        self.name = f"{ArmHardFloat.name}, {' and '.join(n for n, a in (('A32', True), ('Thumb', False)) if a in states)}" \
                    f"{', M-profile' if self.m_profile else ''}"

    def enter(self, state, argument, free):
        self.enter_common(state, free)
        state.registers["d0"] = argument
        state.registers["r0"] = Address("iptr", 0)
        state.callee_saved = {r: state.registers[r] for r in self.callee_saved}

    def returned_value(self, state):
        return state.registers["d0"]
