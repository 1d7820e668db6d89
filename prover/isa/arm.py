# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""32-bit Arm: A32, Thumb-1 and Thumb-2, with a VFP of binary64, one of
binary32 only, or none, under either variant of the procedure call
standard: the hard-float one (AAPCS-VFP: armhf, and the Cortex-M with an
FPU) and the base, soft-float one (armel, the Cortex-M0). The semantics of
the instructions that GCC and Clang emit for modf, and nothing else.

capstone decodes the bytes, each stretch in the state its mapping symbols
give ($a A32, $t Thumb, $d data such as literal pools, which are no
instructions); a function without them (a stripped library) is in the state
bit 0 of its symbol gives. capstone also gives each instruction in a Thumb
IT block its condition, which is checked here against the block's own mask.
A conditional instruction, a branch or any other, forks the path on its
condition; the flags N, Z, C and V are kept exactly for every instruction
that sets them here, C from the shifter where a logical instruction sets it.

Under the hard-float variant the double argument arrives in d0 and iptr in
r0, and the result goes back in d0; under the soft-float one the argument
arrives in r0 (low word) and r1, iptr in r2, and the result goes back in r0
and r1. The return address is in lr. r4 to r11, and d8 to d15 where there is
an FPU, are the caller's; nothing at or above the entry stack pointer is the
callee's. An FPU is taken as the C library leaves it at a program's start:
rounding in the domain's mode, flush-to-zero and default-NaN modes off, so
that an operation on NaNs gives its first signaling NaN quieted, else its
first quiet NaN (the default NaN, 0x7ff8000000000000, only where it makes
one).

The variants differ in the build attributes the objects carry, and are told
apart by them alone: Tag_ABI_VFP_args (the procedure call standard),
Tag_CPU_arch and its profile (which instructions the processor has: an
M-profile processor has no A32, ARMv6-M and the ARMv4T and ARMv5 cores only
Thumb-1; a load of the pc returns to Thumb code from ARMv5T on), and
Tag_FP_arch with Tag_ABI_HardFP_use (the FPU's registers, D16 or D32 or none,
and whether it has binary64 arithmetic). The class for each ABI derives from
Arm32 and says where the argument, iptr and result are.

A load from a literal pool of the function (LDR (literal), which Thumb-1
has for every constant wider than 8 bits) reads the function's own bytes,
which the relocation check makes final: the constant is the instruction's
operand, no load of memory that the contract speaks of."""

import capstone
from capstone import arm as cs

from ..domain import leading_zeros
from ..machine import Address, Event, Unsupported
from ..nan_rules import SignalingFirstQuieted
from . import Isa

DEFAULT_NAN = 0x7FF8000000000000
MASK32 = 0xFFFFFFFF

# Build attributes (the "aeabi" subsection of .ARM.attributes), by tag.
TAG_CPU_ARCH, TAG_CPU_ARCH_PROFILE, TAG_FP_ARCH, TAG_ABI_HARDFP_USE, TAG_ABI_VFP_ARGS = 6, 7, 10, 27, 28
FP_ARCH_WITH_32_DOUBLES = (3, 5, 7)  # VFPv3, VFPv4, Armv8's FP; the others have d0 to d15
HARDFP_SINGLE_ONLY = 1
# Tag_CPU_arch's values that the model knows: the architecture's name, and
# which Thumb it has: "thumb2", or "thumb1" (16-bit Thumb with BL, and on
# ARMv6-M a few other 32-bit forms, none of which modf uses).
ARCHITECTURES = {
    2: ("ARMv4T", "thumb1"), 3: ("ARMv5T", "thumb1"), 4: ("ARMv5TE", "thumb1"), 5: ("ARMv5TEJ", "thumb1"),
    6: ("ARMv6", "thumb1"), 7: ("ARMv6KZ", "thumb1"), 8: ("ARMv6T2", "thumb2"), 9: ("ARMv6K", "thumb1"),
    10: ("ARMv7", "thumb2"), 11: ("ARMv6-M", "thumb1"), 12: ("ARMv6S-M", "thumb1"), 13: ("ARMv7E-M", "thumb2"),
    14: ("ARMv8-A", "thumb2"), 15: ("ARMv8-R", "thumb2"), 17: ("ARMv8-M mainline", "thumb2"),
}
ARM_V5T, ARM_V5TE, ARM_V6 = 3, 4, 6
# A32 instructions that came with ARMv6T2, as Thumb-2 did.
A32_FROM_V6T2 = (cs.ARM_INS_MOVW, cs.ARM_INS_UBFX, cs.ARM_INS_SBFX)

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
            return kind + ("" if self.shift is None else SHIFT_SHAPES.get(self.shift[0], "~shift"))
        return {"imm": "#", "mem": "[r,#]"}.get(self.kind, self.kind)


SHIFT_SHAPES = {cs.ARM_SFT_LSL: "<<#", cs.ARM_SFT_LSR: ">>#", cs.ARM_SFT_ASR: "asr#", cs.ARM_SFT_LSL_REG: "<<r",
                cs.ARM_SFT_LSR_REG: ">>r"}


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
        if self.id in (cs.ARM_INS_PUSH, cs.ARM_INS_POP, cs.ARM_INS_STM):
            names = [op.name for op in self.operands]
            first = "r," if self.id == cs.ARM_INS_STM else ""
            return first + "{" + ("r,pc" if names[-1] == "pc" else "r") + "}"
        if self.id == cs.ARM_INS_LDR and self.operands[-1].kind == "mem" and self.operands[-1].base == "pc":
            return "r,[pc,#]"
        return ",".join(op.shape() for op in self.operands)

    def form(self):
        """What the semantics tell apart: encoding, mnemonic, flag-setting, operands."""
        return f"{self.encoding} {self.name}{'s' if self.sets_flags and self.name not in ('cmp', 'tst') else ''}" \
               f"{' (conditional)' if self.condition is not None and self.id != cs.ARM_INS_B else ''} {self.shape()}"

    def word(self):
        """The encoding as the processor reads it: A32's word, or Thumb's
        halfwords, the first in the high half."""
        if self.encoding == "T32":
            return int.from_bytes(self.bytes[:2], "little") << 16 | int.from_bytes(self.bytes[2:], "little")
        return int.from_bytes(self.bytes, "little")

    def __str__(self):
        return f"{self.address:#x}: {self.text}"


def bit(d, value, n):
    return d.eq(d.extract(n, n, value), d.bv(1, 1))


class Arm32(Isa):
    """What every variant has in common: the decoding, the instructions'
    semantics, the callee-saved registers and the NaN rule. A class for an
    ABI defines accepts, enter and returned_value."""
    big_endian = False
    nan_rule = SignalingFirstQuieted(DEFAULT_NAN)

    @classmethod
    def accepts(cls, obj):
        raise NotImplementedError

    @staticmethod
    def arm_object(obj):
        return obj.machine == "EM_ARM" and obj.elf_class == 32 and not obj.big_endian

    def __init__(self, obj):
        attributes = build_attributes(obj)
        self.architecture = attributes.get(TAG_CPU_ARCH, 0)
        if self.architecture not in ARCHITECTURES:
            raise Unsupported(f"the architecture Tag_CPU_arch {self.architecture} says, which the model does not know")
        self.architecture_name, thumb = ARCHITECTURES[self.architecture]
        self.thumb2 = thumb == "thumb2"
        self.m_profile = attributes.get(TAG_CPU_ARCH_PROFILE) == ord("M")
        fp_arch = attributes.get(TAG_FP_ARCH, 0)
        self.double_registers = 0 if fp_arch == 0 else 32 if fp_arch in FP_ARCH_WITH_32_DOUBLES else 16
        self.binary64 = fp_arch != 0 and attributes.get(TAG_ABI_HARDFP_USE) != HARDFP_SINGLE_ONLY
        self.float_callee_saved = tuple(f"d{n}" for n in range(8, 16)) if self.double_registers else ()
        self.callee_saved = [f"r{n}" for n in range(4, 12)] + list(self.float_callee_saved)
        self.code = obj.code
        self.instructions = {}
        self.pools = []  # (start, end) of each stretch of data: the literal pools
        for start, end, state in self.regions(obj):
            if state == "$d":
                self.pools.append((start, end))
                continue
            if state == "$a" and self.m_profile:
                raise Unsupported(f"A32 code at {start:#x} for an M-profile processor, which has only Thumb")
            self.decode(obj.code, start, end, thumb=state == "$t")
        self.check_branches()

    def describe(self):
        states = {i.encoding == "A32" for i in self.instructions.values()}
        thumb = "Thumb-2" if self.thumb2 else "Thumb-1"
        fpu = "no FPU" if not self.double_registers else \
            f"VFP{'' if self.binary64 else ' of binary32 only'}, d0 to d{self.double_registers - 1}"
        return f"{' and '.join(n for n, a in (('A32', True), (thumb, False)) if a in states)}, " \
               f"{self.architecture_name}, {fpu}"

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
            text = f"{i.address:#x}: {i.mnemonic} {i.op_str}"
            if thumb and not self.thumb2 and (i.size == 4 or i.id == cs.ARM_INS_IT) and \
                    i.id not in (cs.ARM_INS_BL, cs.ARM_INS_BLX, cs.ARM_INS_MRS, cs.ARM_INS_MSR, cs.ARM_INS_DMB,
                                 cs.ARM_INS_DSB, cs.ARM_INS_ISB):
                raise Unsupported(f"{text}: a Thumb-2 instruction, which {self.architecture_name} does not have")
            if not thumb and i.id in A32_FROM_V6T2 and not self.thumb2:
                raise Unsupported(f"{text}: an instruction of ARMv6T2 on, which {self.architecture_name} does not have")
            condition = i.cc if i.cc not in (cs.ARM_CC_AL, cs.ARM_CC_INVALID) else None
            block = None
            if thumb and i.id != cs.ARM_INS_IT:
                block = pending.pop(0) if pending else None
                if block != condition and not (block is None and i.id == cs.ARM_INS_B):
                    raise Unsupported(f"{text}: the condition capstone gives is not the one of its IT block")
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

    # the mutant: the first exponent bias of 1023 made 1022
    def mutant(self, code):
        """The first exponent bias the code has, made one off: a movw, subw
        or addw of 1023 (its 12- or 16-bit field plain binary, whose low byte
        is the instruction's first byte in A32 and its third in T32) made
        1022; a literal of 1023 or -1023 made 1022 or -1022; or, where A32
        builds it from two immediates (a subtraction of 1020 and one of 3),
        the unrotated one of the two made one less."""
        ordered = sorted(self.instructions.items())
        for n, (address, i) in enumerate(ordered):
            if i.id in (cs.ARM_INS_MOVW, cs.ARM_INS_SUBW, cs.ARM_INS_ADDW) and i.operands[-1].value == 1023:
                at = address + (0 if i.encoding == "A32" else 2)
                if code[at] != 0xFF:
                    raise Unsupported(f"the low byte of 1023 is not where it should be in {i}")
                return self.patched(code, i, at, 0xFE, 1022)
            if i.id == cs.ARM_INS_LDR and i.operands[-1].kind == "mem" and i.operands[-1].base == "pc":
                target = self.literal_address(i, i.operands[-1])
                value = int.from_bytes(code[target:target + 4], "little")
                if value in (1023, 2 ** 32 - 1023):
                    changed = 1022 if value == 1023 else 2 ** 32 - 1022
                    patched = code[:target] + changed.to_bytes(4, "little") + code[target + 4:]
                    return f"{i}: its literal at {target:#x}, {value:#x}, made {changed:#x}", patched
            if n + 1 < len(ordered) and i.encoding == "A32":
                pair = (i, ordered[n + 1][1])
                if self.bias_in_two_immediates(*pair):
                    unrotated = [p for p in pair if (p.word() >> 8) & 0xF == 0 and p.word() & 0xFF > 1]
                    if not unrotated:
                        raise Unsupported(f"neither of {pair[0]} and {pair[1]} has an unrotated immediate to change")
                    p = unrotated[0]
                    return self.patched(code, p, p.address, code[p.address] - 1, p.operands[-1].value - 1)
        raise Unsupported("no exponent bias of 1023 in the code to change: no movw, subw or addw of it, "
                          "no literal of it, no A32 pair of immediates that make it")

    @staticmethod
    def bias_in_two_immediates(first, second):
        """Two unconditional A32 subtractions of immediates, the second from
        the first's result, that subtract 1023 in all."""
        if any(p.id != cs.ARM_INS_SUB or p.condition is not None or p.sets_flags or len(p.operands) != 3 or
               p.operands[2].kind != "imm" for p in (first, second)):
            return False
        return second.operands[1].name == first.operands[0].name == second.operands[0].name and \
            first.operands[2].value + second.operands[2].value == 1023

    @staticmethod
    def patched(code, i, at, byte, value):
        patched = code[:at] + bytes([byte]) + code[at + 1:]
        md = capstone.Cs(capstone.CS_ARCH_ARM, capstone.CS_MODE_THUMB if i.thumb else capstone.CS_MODE_ARM)
        md.detail = True
        (again,) = md.disasm(patched[i.address:i.address + i.size], i.address)
        if again.id != i.id or again.operands[-1].imm != value:
            raise Unsupported(f"{i} patched is {again.mnemonic} {again.op_str}, not the same with {value}")
        return f"{i.address:#x}: {i.text} made {again.mnemonic} {again.op_str}", patched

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
        if name[0] in "ds" and name[1:].isdigit():
            if not self.double_registers:
                raise Unsupported(f"{name}, a register of an FPU, which this processor does not have: {i}")
            count = self.double_registers if name[0] == "d" else min(2 * self.double_registers, 32)
            if int(name[1:]) >= count:
                raise Unsupported(f"{name}, which this FPU does not have: {i}")
            if name[0] == "s":  # s2n and s2n+1, the low and high halves of dn
                n = int(name[1:])
                whole = state.registers[f"d{n // 2}"]
                return state.d.extract(31 + 32 * (n % 2), 32 * (n % 2), whole)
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
        if name[0] == "s" and name[1:].isdigit():
            d, n = state.d, int(name[1:])
            whole = state.registers[f"d{n // 2}"]
            state.registers[f"d{n // 2}"] = d.concat(value, d.extract(31, 0, whole)) if n % 2 else \
                d.concat(d.extract(63, 32, whole), value)
            return
        state.registers[name] = value

    def immediate_carry(self, state, i):
        """The shifter's carry of an immediate operand: the flag as it was
        where the encoding does not rotate the immediate, else its bit 31."""
        d = state.d
        word, imm = i.word(), i.operands[-1].value
        if i.encoding == "A32":
            if (word >> 25) & 7 != 1:
                self.unsupported(i, "an immediate of an encoding")
            rotated = (word >> 8) & 0xF != 0
        elif i.encoding == "T32":
            if word & 0xFA008000 != 0xF0000000:  # data processing with a modified immediate
                self.unsupported(i, "an immediate of an encoding")
            rotated = ((word >> 26) & 1) << 1 | (word >> 14) & 1 != 0  # i:imm3<2> not 00
        else:  # a 16-bit encoding's immediate is not shifted
            rotated = False
        return bit(d, d.bv(imm, 32), 31) if rotated else state.flags["c"]

    def shifter(self, state, i, op):
        """A flexible operand as data, with the shifter's carry: an
        immediate, or a register shifted by an immediate or by the low byte
        of a register (only the shifts that GCC and Clang use here)."""
        d = state.d
        if op.kind == "imm":
            return d.bv(op.value, 32), (self.immediate_carry(state, i) if i.sets_flags else state.flags["c"])
        if op.kind != "reg" or op.name not in CORE:
            raise Unsupported(f"an operand the prover has no semantics for: {i}")
        value = self.data(state, op.name, i)
        if op.shift is None:
            return value, state.flags["c"]
        kind, amount = op.shift
        if kind in (cs.ARM_SFT_LSL_REG, cs.ARM_SFT_LSR_REG):
            return self.shift_by_register(state, value, kind == cs.ARM_SFT_LSL_REG, amount, i)
        return self.shift_by_immediate(state, value, kind, amount, i)

    def shift_by_immediate(self, state, value, kind, n, i):
        d, carry = state.d, state.flags["c"]
        if kind == cs.ARM_SFT_LSL and 0 <= n < 32:
            return (value, carry) if n == 0 else (d.shl(value, d.bv(n, 32)), bit(d, value, 32 - n))
        if kind in (cs.ARM_SFT_LSR, cs.ARM_SFT_ASR) and 1 <= n <= 32:
            shifted = (d.lshr if kind == cs.ARM_SFT_LSR else d.ashr)(value, d.bv(n, 32))
            return shifted, bit(d, value, n - 1)
        raise Unsupported(f"a shift the prover has no semantics for: {i}")

    def shift_by_register(self, state, value, left, name, i):
        """The amount is the register's low byte. The carry is the last bit
        shifted out: kept for an amount of zero, none past 32."""
        d = state.d
        amount = d.zext(d.extract(7, 0, self.data(state, name, i)), 24)
        if left:
            result = d.shl(value, amount)
            out = bit(d, d.lshr(value, d.bv(32, 32) - amount), 0)
        else:
            result = d.lshr(value, amount)
            out = bit(d, d.lshr(value, amount - d.bv(1, 32)), 0)
        never = d.eq(d.bv(0, 1), d.bv(1, 1))
        carry = d.ite(d.eq(amount, d.bv(0, 32)), state.flags["c"],
                      d.ite(d.ule(amount, d.bv(32, 32)), out, never))
        return result, carry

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
        state.flags["n"] = bit(d, result, 31)
        state.flags["z"] = d.eq(result, d.bv(0, 32))

    def compare(self, state, a, b):
        """The flags of a - b: C is no borrow, V a signed overflow."""
        d = state.d
        self.negative_zero(state, a - b)
        state.flags["c"] = d.ule(b, a)
        state.flags["v"] = d.slt(a, b) != state.flags["n"]

    def addition(self, state, a, b, carry_in):
        """a + b + carry_in, setting the flags: C the carry out of bit 31, V
        a signed overflow."""
        d = state.d
        wide = d.zext(a, 1) + d.zext(b, 1) + d.ite(carry_in, d.bv(1, 33), d.bv(0, 33))
        result = d.extract(31, 0, wide)
        self.negative_zero(state, result)
        state.flags["c"] = bit(d, wide, 32)
        state.flags["v"] = d.and_(bit(d, a, 31) == bit(d, b, 31), bit(d, result, 31) != bit(d, a, 31))
        return result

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

    @staticmethod
    def three(ops):
        """Destination and two sources, where a 16-bit form names the
        destination once as the first source too."""
        return ops if len(ops) == 3 else (ops[0], ops[0], ops[1])

    def result(self, state, i, name, value, carry):
        """Writes a logical instruction's result; where it sets flags, N
        and Z of the result and C of the shifter (V stays)."""
        self.set(state, name, value, i)
        if i.sets_flags:
            self.negative_zero(state, value)
            state.flags["c"] = carry

    # moves
    def mov(self, state, i, d, ops):
        destination, source = ops
        if destination.name == "pc":
            self.unsupported(i, "a write of the program counter")
        if source.kind == "reg" and source.shift is None and source.name in CORE and not i.sets_flags:
            if i.encoding == "T16" and self.architecture < ARM_V6 and \
                    all(n in CORE[:8] for n in (destination.name, source.name)):
                raise Unsupported(f"{i}: a move between low registers that sets no flag, which "
                                  f"{self.architecture_name} does not have")
            self.set(state, destination.name, self.register(state, source.name, i), i)  # an address too
            return
        self.result(state, i, destination.name, *self.shifter(state, i, source))

    def mvn(self, state, i, d, ops):
        value, carry = self.shifter(state, i, ops[1])
        self.result(state, i, ops[0].name, ~value, carry)

    def movw(self, state, i, d, ops):
        self.set(state, ops[0].name, d.bv(ops[1].value, 32), i)

    def shift(self, state, i, d, ops):
        """lsl, lsr and asr: by an immediate or a register, and A32's move
        of a shifted register, which capstone names by its shift."""
        kind = {cs.ARM_INS_LSL: cs.ARM_SFT_LSL, cs.ARM_INS_LSR: cs.ARM_SFT_LSR, cs.ARM_INS_ASR: cs.ARM_SFT_ASR}[i.id]
        if len(ops) == 2 and ops[1].shift is not None:
            value, carry = self.shifter(state, i, ops[1])
        else:
            destination, source, amount = self.three(ops)
            if source.kind != "reg" or source.shift is not None:
                self.unsupported(i)
            value = self.data(state, source.name, i)
            if amount.kind == "imm":
                value, carry = self.shift_by_immediate(state, value, kind, amount.value, i)
            elif amount.kind == "reg" and amount.shift is None and kind != cs.ARM_SFT_ASR:
                value, carry = self.shift_by_register(state, value, kind == cs.ARM_SFT_LSL, amount.name, i)
            else:
                self.unsupported(i)
        self.result(state, i, ops[0].name, value, carry)

    def bitfield(self, state, i, d, ops):
        """ubfx and sbfx: a field of width bits at lsb, extended."""
        destination, source, lsb, width = ops
        value = self.data(state, source.name, i)
        left = d.shl(value, d.bv(32 - lsb.value - width.value, 32))
        extend = d.lshr if i.id == cs.ARM_INS_UBFX else d.ashr
        self.set(state, destination.name, extend(left, d.bv(32 - width.value, 32)), i)

    # arithmetic
    def add_sub(self, state, i, d, ops):
        """add, adc, sub, rsb, addw, subw: on data, or an address and an
        immediate; the flags of the sum or difference where set."""
        destination, first, second = self.three(ops)
        subtract = i.id in (cs.ARM_INS_SUB, cs.ARM_INS_SUBW, cs.ARM_INS_RSB)
        if destination.name == "pc":
            self.unsupported(i, "a write of the program counter")
        if first.kind == "reg" and isinstance(self.register(state, first.name, i), Address):
            if second.kind != "imm" or i.sets_flags or i.id not in (cs.ARM_INS_ADD, cs.ARM_INS_SUB,
                                                                     cs.ARM_INS_ADDW, cs.ARM_INS_SUBW):
                self.unsupported(i, "address arithmetic")
            base = self.register(state, first.name, i)
            self.set(state, destination.name, base.plus(-second.value if subtract else second.value), i)
            return
        a = self.data(state, first.name, i)
        b, _ = self.shifter(state, i, second)
        if i.id == cs.ARM_INS_RSB:
            a, b = b, a
        if not i.sets_flags:
            carry = d.ite(state.flags["c"], d.bv(1, 32), d.bv(0, 32))
            value = a - b if subtract else a + b + carry if i.id == cs.ARM_INS_ADC else a + b
        elif subtract:
            value = a - b
            self.compare(state, a, b)
        else:
            never = d.eq(d.bv(0, 1), d.bv(1, 1))
            value = self.addition(state, a, b, state.flags["c"] if i.id == cs.ARM_INS_ADC else never)
        self.set(state, destination.name, value, i)

    def cmp(self, state, i, d, ops):
        self.compare(state, self.data(state, ops[0].name, i), self.shifter(state, i, ops[1])[0])

    def mul(self, state, i, d, ops):
        """The low word of the product; the flag-setting form is not modelled
        (its C differs between architectures)."""
        self.no_flags(i)
        destination, first, second = self.three(ops)
        self.set(state, destination.name, self.data(state, first.name, i) * self.data(state, second.name, i), i)

    def clz(self, state, i, d, ops):
        """The leading zeros of a word, 32 for zero: from ARMv5T (A32) and in
        Thumb-2; no flags."""
        if self.architecture < ARM_V5T:
            raise Unsupported(f"{i}: clz, which {self.architecture_name} does not have")
        self.no_flags(i)
        destination, source = ops
        self.set(state, destination.name, leading_zeros(d, self.data(state, source.name, i)), i)

    # logic
    def logic(self, state, i, d, ops):
        """and, orr, bic (and tst, which keeps only the flags)."""
        if i.id == cs.ARM_INS_TST:
            destination, (first, second) = None, ops
        else:
            destination, first, second = self.three(ops)
        a = self.data(state, first.name, i)
        b, carry = self.shifter(state, i, second)
        value = {cs.ARM_INS_AND: a & b, cs.ARM_INS_TST: a & b, cs.ARM_INS_ORR: a | b, cs.ARM_INS_BIC: a & ~b}[i.id]
        if destination is None:
            self.negative_zero(state, value)
            state.flags["c"] = carry
        else:
            self.result(state, i, destination.name, value, carry)

    def it(self, state, i, d, ops):
        """Its conditions were given to the instructions of its block when decoded."""

    def nop(self, state, i, d, ops):
        pass

    # branches and the return
    def b(self, state, i, d, ops):
        state.pc = ops[0].value

    def bx(self, state, i, d, ops):
        """A return, to the Thumb or A32 state that bit 0 of the address says."""
        if ops[0].kind != "reg" or ops[0].name == "pc":
            self.unsupported(i)
        state.return_target = self.register(state, ops[0].name, i)
        state.returned = True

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
        if "pc" in names and self.architecture < ARM_V5T:
            raise Unsupported(f"{i}: a return by a load of the pc, which does not change to the caller's state "
                              f"on {self.architecture_name}")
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
        if i.encoding == "A32" and self.architecture < ARM_V5TE:
            raise Unsupported(f"{i}: strd, which {self.architecture_name} does not have")
        address = self.address(state, i, ops[2])
        state.store(address, self.register(state, ops[0].name, i), 4, False, i)
        state.store(address.plus(4), self.register(state, ops[1].name, i), 4, False, i)

    def stm(self, state, i, d, ops):
        """stm rn, {registers}: the lowest register at rn, the base not written back."""
        if i.writeback:
            self.unsupported(i, "a base written back")
        base = self.register(state, ops[0].name, i)
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        for n, op in enumerate(ops[1:]):
            state.store(base.plus(4 * n), self.register(state, op.name, i), 4, False, i)

    def literal_address(self, i, op):
        """Where LDR (literal) reads: from the word-aligned pc, which is 8 past
        an A32 instruction and 4 past a Thumb one; in a literal pool of the
        function."""
        word = i.word()
        if i.encoding == "A32" and word & 0x0F7F0000 == 0x051F0000:
            offset = word & 0xFFF if word >> 23 & 1 else -(word & 0xFFF)
        elif i.encoding == "T16" and word >> 11 == 0b01001:
            offset = (word & 0xFF) * 4
        else:
            self.unsupported(i, "a load relative to the pc")
        target = ((i.address + (4 if i.thumb else 8)) & ~3) + offset
        if abs(op.disp) != abs(offset):
            raise Unsupported(f"capstone's displacement is not the encoding's: {i}")
        if target % 4 or not any(start <= target and target + 4 <= end for start, end in self.pools):
            raise Unsupported(f"a load from {target:#x}, which is no literal pool of the function: {i}")
        return target

    def ldr(self, state, i, d, ops):
        destination, source = ops
        if destination.name == "pc":
            self.unsupported(i, "a write of the program counter")
        if source.kind == "mem" and source.base == "pc" and source.index is None and not i.writeback:
            target = self.literal_address(i, source)
            value = d.bv(int.from_bytes(self.code[target:target + 4], "little"), 32)
        else:
            value = state.load(self.address(state, i, source), 4, False, i, self.initial_byte(state, i))
        self.set(state, destination.name, value, i)

    def vldr(self, state, i, d, ops):
        if ops[0].shape() != "d":
            self.unsupported(i)
        self.set(state, ops[0].name, state.load(self.address(state, i, ops[1]), 8, False, i,
                                                self.initial_byte(state, i)), i)

    def vstr(self, state, i, d, ops):
        if ops[0].shape() != "d":
            self.unsupported(i)
        state.store(self.address(state, i, ops[1]), self.data(state, ops[0].name, i), 8, False, i)

    # the FPU's registers: moves, which are no operations
    def vmov(self, state, i, d, ops):
        shape = i.shape()
        if shape == "r,r,d":  # vmov rt, rt2, dm: the low word to rt
            value = self.data(state, ops[2].name, i)
            self.set(state, ops[0].name, d.extract(31, 0, value), i)
            self.set(state, ops[1].name, d.extract(63, 32, value), i)
        elif shape == "d,r,r":  # vmov dm, rt, rt2
            self.set(state, ops[0].name, d.concat(self.data(state, ops[2].name, i), self.data(state, ops[1].name, i)), i)
        elif shape == "d,d" and i.mnemonic.split(".")[-1] == "f64" and self.binary64:  # a copy, no operation
            self.set(state, ops[0].name, self.data(state, ops[1].name, i), i)
        else:
            self.unsupported(i)

    def arithmetic(self, state, i, d, ops):
        """vsub.f64 and vdiv.f64, in the FPSCR's rounding mode."""
        if i.shape() != "d,d,d" or i.mnemonic.split(".")[-1] != "f64":
            self.unsupported(i)
        if not self.binary64:
            raise Unsupported(f"{i}: binary64 arithmetic, which this FPU does not have")
        a, b = self.data(state, ops[1].name, i), self.data(state, ops[2].name, i)
        subtraction = i.id == cs.ARM_INS_VSUB
        result, flags = (d.fp_sub if subtraction else d.fp_div)(a, b, self.nan_rule)
        state.events.append(Event("fp", i, operation="subtraction" if subtraction else "division",
                                  operands=(a, b), result=result, flags=flags))
        self.set(state, ops[0].name, result, i)

    def single_precision(self, state, i, d, ops):
        """vadd.f32: an operation of binary32, which no build of modf may
        have where there is no binary64 arithmetic (the contract refuses every
        floating-point operation there, whatever it gives). So the proof
        leaves its result and flags unknown, any bits and any flags, and the
        concrete model, which must give the processor's, refuses it."""
        if i.shape() != "s,s,s" or i.mnemonic.split(".")[-1] != "f32":
            self.unsupported(i)
        a, b = self.data(state, ops[1].name, i), self.data(state, ops[2].name, i)
        if not d.symbolic:
            raise Unsupported(f"{i}: binary32 arithmetic, whose results the model does not compute")
        result = d.fresh("binary32_result", 32)
        flags = {name: d.eq(d.fresh(f"binary32_{name}", 1), d.bv(1, 1))
                 for name in ("invalid", "divide_by_zero", "overflow", "underflow", "inexact")}
        state.events.append(Event("fp", i, operation="binary32 addition", operands=(a, b), result=result,
                                  flags=flags))
        self.set(state, ops[0].name, result, i)

    def vmsr(self, state, i, d, ops):
        """A write of a control or status register of the FPU."""
        if not self.double_registers:
            raise Unsupported(f"{i}: a register of an FPU, which this processor does not have")
        state.events.append(Event("control", i))

    SEMANTICS = {
        cs.ARM_INS_MOV: mov, cs.ARM_INS_MVN: mvn, cs.ARM_INS_MOVW: movw, cs.ARM_INS_LSL: shift,
        cs.ARM_INS_LSR: shift, cs.ARM_INS_ASR: shift, cs.ARM_INS_UBFX: bitfield, cs.ARM_INS_SBFX: bitfield,
        cs.ARM_INS_ADD: add_sub, cs.ARM_INS_ADC: add_sub, cs.ARM_INS_SUB: add_sub, cs.ARM_INS_SUBW: add_sub,
        cs.ARM_INS_RSB: add_sub, cs.ARM_INS_CMP: cmp, cs.ARM_INS_MUL: mul, cs.ARM_INS_CLZ: clz,
        cs.ARM_INS_AND: logic, cs.ARM_INS_ORR: logic, cs.ARM_INS_BIC: logic, cs.ARM_INS_TST: logic, cs.ARM_INS_IT: it,
        cs.ARM_INS_NOP: nop, cs.ARM_INS_B: b, cs.ARM_INS_BX: bx, cs.ARM_INS_PUSH: push, cs.ARM_INS_POP: pop,
        cs.ARM_INS_STR: str_, cs.ARM_INS_STRD: strd, cs.ARM_INS_STM: stm, cs.ARM_INS_LDR: ldr,
        cs.ARM_INS_VLDR: vldr, cs.ARM_INS_VSTR: vstr, cs.ARM_INS_VMOV: vmov, cs.ARM_INS_VSUB: arithmetic,
        cs.ARM_INS_VDIV: arithmetic, cs.ARM_INS_VADD: single_precision, cs.ARM_INS_VMSR: vmsr,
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
        self.name = f"{ArmHardFloat.name}, {self.describe()}{', M-profile' if self.m_profile else ''}"

    def enter(self, state, argument, free):
        self.enter_common(state, free)
        state.registers["d0"] = argument
        state.registers["r0"] = Address("iptr", 0)
        state.callee_saved = {r: state.registers[r] for r in self.callee_saved}

    def returned_value(self, state):
        return state.registers["d0"]


class ArmSoftFloat(Arm32):
    """The AAPCS's base variant: floating-point arguments and results in the
    core registers, a double in r0 (its low word) and r1, as armel and the
    Cortex-M0 pass them (Tag_ABI_VFP_args absent or 0)."""
    name = "32-bit Arm, AAPCS soft-float"

    @classmethod
    def accepts(cls, obj):
        return cls.arm_object(obj) and build_attributes(obj).get(TAG_ABI_VFP_ARGS, 0) == 0

    def __init__(self, obj):
        super().__init__(obj)
        self.name = f"{ArmSoftFloat.name}, {self.describe()}{', M-profile' if self.m_profile else ''}"

    def enter(self, state, argument, free):
        self.enter_common(state, free)
        d = state.d
        state.registers["r0"] = d.extract(31, 0, argument)
        state.registers["r1"] = d.extract(63, 32, argument)
        state.registers["r2"] = Address("iptr", 0)
        state.callee_saved = {r: state.registers[r] for r in self.callee_saved}

    def returned_value(self, state):
        low, high = state.registers["r0"], state.registers["r1"]
        if isinstance(low, Address) or isinstance(high, Address):
            raise Unsupported("an address returned in r0 and r1, where the result's words belong")
        return state.d.concat(high, low)
