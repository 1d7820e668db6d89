# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""32-bit Arm: A32, Thumb-1 and Thumb-2, with a VFP of binary64, one of
binary32 only, or none, under either variant of the procedure call
standard: the hard-float one (AAPCS-VFP: armhf, and the Cortex-M with an
FPU) and the base, soft-float one (armel, the Cortex-M0, and softfp builds
that use a VFP with the core registers' calling convention). The semantics
of the instructions that GCC and Clang emit for code of this kind, by form
(Arm32.forms), and nothing else.

capstone decodes the bytes, each stretch in the state its mapping symbols
give ($a A32, $t Thumb, $d data such as literal pools, which are no
instructions); a function without them (a stripped library) is in the state
bit 0 of its symbol gives. Each instruction is read as one form: its
operation and the kind of its operands; a load or store's addressing (its
base, offset, index and write-back) is read from the encoding itself, which
capstone 4 gives inconsistently between encodings, and must agree with
capstone's operands. capstone also gives each instruction in a Thumb IT
block its condition, which is checked here against the block's own mask. A
conditional instruction, a branch or any other, forks the path on its
condition; the flags N, Z, C and V are kept exactly for every instruction
that sets them, C from the shifter where a logical instruction sets it, and
the FPSCR's N, Z, C and V as a comparison sets them.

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
M-profile processor has no A32, ARMv6-M, ARMv8-M baseline and the ARMv4T
and ARMv5 cores only Thumb-1; a load of the pc returns to Thumb code from
ARMv5T on), Tag_FP_arch with Tag_ABI_HardFP_use (the FPU's registers, D16
or D32 or none, whether it has binary64 arithmetic, and its immediates from
VFPv3 on) and Tag_Advanced_SIMD_arch (Advanced SIMD's moves and
immediates). The class for each ABI derives from Arm32 and says where the
argument, iptr and result are.

A load from a literal pool of the function (LDR, LDRD or VLDR (literal),
which Thumb-1 has for every constant wider than 8 bits) reads the
function's own bytes, which the relocation check makes final: the constant
is the instruction's operand, no load of memory that the contract speaks
of."""

import capstone
from capstone import arm as cs

from ..domain import leading_zeros
from ..machine import Address, Event, Unsupported
from ..nan_rules import SignalingFirstQuieted
from . import Isa

DEFAULT_NAN = 0x7FF8000000000000
MASK32 = 0xFFFFFFFF

# Build attributes (the "aeabi" subsection of .ARM.attributes), by tag.
TAG_CPU_ARCH, TAG_CPU_ARCH_PROFILE, TAG_FP_ARCH, TAG_ADVANCED_SIMD_ARCH = 6, 7, 10, 12
TAG_ABI_HARDFP_USE, TAG_ABI_VFP_ARGS = 27, 28
FP_ARCH_WITH_32_DOUBLES = (3, 5, 7)  # VFPv3, VFPv4, Armv8's FP; the others have d0 to d15
FP_ARCH_WITH_IMMEDIATES = 3  # VMOV of a floating-point immediate, from VFPv3 on
HARDFP_SINGLE_ONLY = 1
# Tag_CPU_arch's values that the model knows: the architecture's name, and
# which Thumb it has: "thumb2", or "thumb1" (16-bit Thumb with BL, and on
# ARMv6-M and ARMv8-M baseline a few other 32-bit forms: THUMB1_WIDE).
ARCHITECTURES = {
    2: ("ARMv4T", "thumb1"), 3: ("ARMv5T", "thumb1"), 4: ("ARMv5TE", "thumb1"), 5: ("ARMv5TEJ", "thumb1"),
    6: ("ARMv6", "thumb1"), 7: ("ARMv6KZ", "thumb1"), 8: ("ARMv6T2", "thumb2"), 9: ("ARMv6K", "thumb1"),
    10: ("ARMv7", "thumb2"), 11: ("ARMv6-M", "thumb1"), 12: ("ARMv6S-M", "thumb1"), 13: ("ARMv7E-M", "thumb2"),
    14: ("ARMv8-A", "thumb2"), 15: ("ARMv8-R", "thumb2"), 16: ("ARMv8-M baseline", "thumb1"),
    17: ("ARMv8-M mainline", "thumb2"), 18: ("ARMv8.1-A", "thumb2"), 19: ("ARMv8.2-A", "thumb2"),
    20: ("ARMv8.3-A", "thumb2"), 21: ("ARMv8.1-M mainline", "thumb2"), 22: ("ARMv9-A", "thumb2"),
}
ARM_V5T, ARM_V5TE, ARM_V6, ARM_V8M_BASELINE = 3, 4, 6, 16
THUMB1_WIDE = (cs.ARM_INS_BL, cs.ARM_INS_BLX, cs.ARM_INS_MRS, cs.ARM_INS_MSR, cs.ARM_INS_DMB, cs.ARM_INS_DSB,
               cs.ARM_INS_ISB)
# ARMv8-M baseline's further 32-bit Thumb forms among those modelled.
BASELINE_WIDE = (cs.ARM_INS_MOVW, cs.ARM_INS_MOVT, cs.ARM_INS_B)

REGISTER_NAMES = {"sb": "r9", "sl": "r10", "fp": "r11", "ip": "r12", "r13": "sp", "r14": "lr", "r15": "pc"}
CORE = [f"r{n}" for n in range(13)] + ["sp", "lr"]
NUMBERED = CORE[:13] + ["sp", "lr", "pc"]  # a register's name by its number in an encoding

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

# The data-processing operations, by capstone's instruction, and how each
# computes: the logical ones on the shifter's value and carry, the others as
# additions (whether the first and the second operand are inverted, and the
# carry in: 0, 1 or the C flag). The comparisons keep only the flags.
OPERATIONS = {
    cs.ARM_INS_AND: "and", cs.ARM_INS_EOR: "eor", cs.ARM_INS_SUB: "sub", cs.ARM_INS_SUBW: "sub",
    cs.ARM_INS_RSB: "rsb", cs.ARM_INS_ADD: "add", cs.ARM_INS_ADDW: "add", cs.ARM_INS_ADC: "adc",
    cs.ARM_INS_SBC: "sbc", cs.ARM_INS_RSC: "rsc", cs.ARM_INS_ORR: "orr", cs.ARM_INS_ORN: "orn",
    cs.ARM_INS_BIC: "bic", cs.ARM_INS_MOV: "mov", cs.ARM_INS_MVN: "mvn", cs.ARM_INS_TST: "tst",
    cs.ARM_INS_TEQ: "teq", cs.ARM_INS_CMP: "cmp", cs.ARM_INS_CMN: "cmn",
}
LOGICAL = {
    "and": lambda a, b: a & b, "eor": lambda a, b: a ^ b, "orr": lambda a, b: a | b, "orn": lambda a, b: a | ~b,
    "bic": lambda a, b: a & ~b, "mov": lambda a, b: b, "mvn": lambda a, b: ~b, "tst": lambda a, b: a & b,
    "teq": lambda a, b: a ^ b,
}
ADDITIONS = {
    "add": (False, False, 0), "adc": (False, False, "c"), "sub": (False, True, 1), "sbc": (False, True, "c"),
    "rsb": (True, False, 1), "rsc": (True, False, "c"), "cmp": (False, True, 1), "cmn": (False, False, 0),
}
COMPARISONS = ("tst", "teq", "cmp", "cmn")
UNARY = ("mov", "mvn")
# The shift instructions, which are moves of a shifted register.
SHIFTS = {cs.ARM_INS_LSL: "lsl", cs.ARM_INS_LSR: "lsr", cs.ARM_INS_ASR: "asr", cs.ARM_INS_ROR: "ror",
          cs.ARM_INS_RRX: "rrx"}
SHIFT_TYPES = {cs.ARM_SFT_LSL: ("lsl", False), cs.ARM_SFT_LSR: ("lsr", False), cs.ARM_SFT_ASR: ("asr", False),
               cs.ARM_SFT_ROR: ("ror", False), cs.ARM_SFT_RRX: ("rrx", False), cs.ARM_SFT_LSL_REG: ("lsl", True),
               cs.ARM_SFT_LSR_REG: ("lsr", True), cs.ARM_SFT_ASR_REG: ("asr", True),
               cs.ARM_SFT_ROR_REG: ("ror", True)}
# The operand kinds of a data-processing form: an immediate, a register
# shifted by an immediate (or not at all), a register shifted by a register.
OPERAND_KINDS = ("immediate", "register", "shifted_by_register")


def data_processing_forms():
    forms = []
    for operation in ("and", "eor", "sub", "rsb", "add", "adc", "sbc", "rsc", "orr", "orn", "bic", "mov", "mvn"):
        for kind in OPERAND_KINDS:
            if operation == "orn" and kind == "shifted_by_register":
                continue  # Thumb-2's alone, which shifts by immediates only
            forms += [f"{operation}_{kind}", f"{operation}s_{kind}"]
    return tuple(forms) + tuple(f"{operation}_{kind}" for operation in COMPARISONS for kind in OPERAND_KINDS)


# Loads and stores of the core registers: bytes, whether signed, and the
# number of registers.
TRANSFERS = {
    cs.ARM_INS_LDR: ("ldr", 4, False), cs.ARM_INS_LDRB: ("ldrb", 1, False), cs.ARM_INS_LDRH: ("ldrh", 2, False),
    cs.ARM_INS_LDRSB: ("ldrsb", 1, True), cs.ARM_INS_LDRSH: ("ldrsh", 2, True), cs.ARM_INS_LDRD: ("ldrd", 8, False),
    cs.ARM_INS_STR: ("str", 4, False), cs.ARM_INS_STRB: ("strb", 1, False), cs.ARM_INS_STRH: ("strh", 2, False),
    cs.ARM_INS_STRD: ("strd", 8, False),
}
ADDRESSING = ("immediate", "register", "pre_indexed", "post_indexed")
LITERAL_LOADS = ("ldr", "ldrd")


def transfer_forms():
    return tuple(f"{name}_{mode}" for name, _, _ in TRANSFERS.values() for mode in ADDRESSING) + \
        tuple(f"{name}_literal" for name in LITERAL_LOADS)


# Loads and stores of several registers: the lowest at the lowest address,
# from the base up ("ia" after, "ib" before each) or down ("db", "da").
MULTIPLE = {
    cs.ARM_INS_STM: ("stm", "ia", False), cs.ARM_INS_STMDB: ("stmdb", "db", False),
    cs.ARM_INS_STMIB: ("stmib", "ib", False), cs.ARM_INS_STMDA: ("stmda", "da", False),
    cs.ARM_INS_LDM: ("ldm", "ia", True), cs.ARM_INS_LDMDB: ("ldmdb", "db", True),
    cs.ARM_INS_LDMIB: ("ldmib", "ib", True), cs.ARM_INS_LDMDA: ("ldmda", "da", True),
    cs.ARM_INS_PUSH: ("push", "db", False), cs.ARM_INS_POP: ("pop", "ia", True),
    cs.ARM_INS_VSTMIA: ("vstmia", "ia", False), cs.ARM_INS_VSTMDB: ("vstmdb", "db", False),
    cs.ARM_INS_VLDMIA: ("vldmia", "ia", True), cs.ARM_INS_VLDMDB: ("vldmdb", "db", True),
    cs.ARM_INS_VPUSH: ("vpush", "db", False), cs.ARM_INS_VPOP: ("vpop", "ia", True),
}
SINGLE_OPERAND = {cs.ARM_INS_CLZ: "clz", cs.ARM_INS_RBIT: "rbit", cs.ARM_INS_REV: "rev", cs.ARM_INS_REV16: "rev16",
                  cs.ARM_INS_REVSH: "revsh"}
EXTENSIONS = {cs.ARM_INS_UXTB: ("uxtb", 8, False), cs.ARM_INS_UXTH: ("uxth", 16, False),
              cs.ARM_INS_SXTB: ("sxtb", 8, True), cs.ARM_INS_SXTH: ("sxth", 16, True)}
MULTIPLIES = {cs.ARM_INS_MUL: "mul", cs.ARM_INS_MLA: "mla", cs.ARM_INS_MLS: "mls", cs.ARM_INS_UMULL: "umull",
              cs.ARM_INS_SMULL: "smull"}
FP_FLAGS = ("invalid", "divide_by_zero", "overflow", "underflow", "inexact")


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
    (capstone shift type, amount or register name); index: a scalar's, or
    None), "imm" (value, 32 bits), "fp" (value, a float) or "mem" (base,
    index, displacement)."""
    __slots__ = ("kind", "name", "value", "shift", "base", "index", "disp")

    def __init__(self, i, op):
        self.name = self.value = self.shift = self.base = self.index = self.disp = None
        if op.type in (cs.ARM_OP_REG, cs.ARM_OP_SYSREG):
            self.kind, self.name = "reg", register_name(i, op.reg)
            if op.shift.type != cs.ARM_SFT_INVALID:
                by_register = op.shift.type in (cs.ARM_SFT_ASR_REG, cs.ARM_SFT_LSL_REG, cs.ARM_SFT_LSR_REG,
                                                cs.ARM_SFT_ROR_REG, cs.ARM_SFT_RRX_REG)
                self.shift = (op.shift.type, register_name(i, op.shift.value) if by_register else op.shift.value)
            if op.type == cs.ARM_OP_REG and op.vector_index >= 0:
                self.index = op.vector_index
        elif op.type == cs.ARM_OP_IMM:
            self.kind, self.value = "imm", op.imm & MASK32
        elif op.type == cs.ARM_OP_FP:
            self.kind, self.value = "fp", op.fp
        elif op.type == cs.ARM_OP_MEM:
            self.kind, self.base = "mem", register_name(i, op.mem.base)
            self.index = register_name(i, op.mem.index) if op.mem.index else None
            self.disp = op.mem.disp
        else:
            self.kind = f"operand type {op.type}"

    def shape(self):
        if self.kind == "reg":
            kind = "d" if self.name[0] == "d" and self.name[1:].isdigit() else \
                "s" if self.name[0] == "s" and self.name[1:].isdigit() else \
                "sys" if self.name not in CORE + ["pc"] else "r"
            return kind + ("" if self.index is None else "[]") + ("" if self.shift is None else "~")
        return {"imm": "#", "fp": "#", "mem": "[]"}.get(self.kind, self.kind)


def register_name(i, number):
    name = i.reg_name(number)
    return REGISTER_NAMES.get(name, name)


def bits(word, high, low):
    return (word >> low) & ((1 << (high - low + 1)) - 1)


class Instruction:
    """One instruction as capstone decodes it, with its condition (a
    capstone ARM_CC_*, or None where it always runs), its encoding's kind
    (A32, T16 or T32), and the form the model reads it as (None for one it
    has no semantics for) with that form's fields."""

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
        self.in_it_block = False
        self.form, self.fields, self.refusal = None, {}, None

    def shape(self):
        return ",".join(op.shape() for op in self.operands)

    def data_type(self):
        """A VFP or Advanced SIMD instruction's data type: "f64", "i32", "32" and the like."""
        parts = self.mnemonic.split(".")
        return parts[-1] if len(parts) > 1 and parts[-1] not in ("w", "n") else ""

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


def never(d):
    return d.not_(d.true())


def vfp_immediate(imm8, width):
    """VFPExpandImm: the binary64 or binary32 pattern of an 8-bit immediate."""
    sign, b6, top, low = imm8 >> 7, imm8 >> 6 & 1, imm8 >> 4 & 3, imm8 & 15
    if width == 64:
        return sign << 63 | (b6 ^ 1) << 62 | (0xFF if b6 else 0) << 54 | top << 52 | low << 48
    return sign << 31 | (b6 ^ 1) << 30 | (0x1F if b6 else 0) << 25 | top << 23 | low << 19


def simd_immediate(op, cmode, imm8):
    """AdvSIMDExpandImm: the 64 bits of an Advanced SIMD immediate, or None
    for a reserved encoding (and for the floating-point one, cmode 1111)."""
    if cmode >> 1 in (0, 1, 2, 3):  # a byte in one of the words' four
        word = imm8 << (8 * (cmode >> 1))
    elif cmode >> 1 in (4, 5):  # a byte in one of the halfwords' two
        half = imm8 << (8 * (cmode >> 1 & 1))
        word = half << 16 | half
    elif cmode == 0b1100:
        word = imm8 << 8 | 0xFF
    elif cmode == 0b1101:
        word = imm8 << 16 | 0xFFFF
    elif cmode == 0b1110 and op == 0:
        return int.from_bytes(bytes([imm8] * 8), "little")
    elif cmode == 0b1110:
        return sum(0xFF << (8 * k) for k in range(8) if imm8 >> k & 1)
    else:
        return None
    value = word << 32 | word
    return value ^ 0xFFFFFFFFFFFFFFFF if op else value


class Arm32(Isa):
    """What every variant has in common: the decoding, the instructions'
    semantics, the callee-saved registers and the NaN rule. A class for an
    ABI defines accepts, enter and returned_value."""
    big_endian = False
    nan_rule = SignalingFirstQuieted(DEFAULT_NAN)
    forms = data_processing_forms() + (
        "movw", "movt", "mul", "muls", "mla", "mls", "umull", "smull", "clz", "rbit", "rev", "rev16", "revsh",
        "ubfx", "sbfx", "bfc", "bfi", "uxtb", "uxth", "sxtb", "sxth",
    ) + transfer_forms() + tuple(name for name, _, _ in MULTIPLE.values()) + (
        "b", "b_cond", "cbz", "cbnz", "bx", "it", "nop",
        "vmov_core_from_single", "vmov_single_from_core", "vmov_core_pair_from_double",
        "vmov_double_from_core_pair", "vmov_core_from_scalar", "vmov_scalar_from_core", "vmov_double",
        "vmov_single", "vmov_double_immediate", "vmov_single_immediate", "vmov_simd_immediate", "vorr_simd",
        "vldr_double", "vldr_single", "vstr_double", "vstr_single", "vldr_literal",
        "vneg_double", "vabs_double", "vneg_single", "vabs_single", "vsub_double", "vdiv_double",
        "vcmp_double", "vcmpe_double", "vcmp_single", "vcmpe_single", "vmrs_flags", "vmsr",
    )

    # ARMv4T's marker of a bx, which the linker leaves or makes a mov to the
    # pc (--fix-v4bx, for ARMv4 without Thumb): a return either way.
    relocation_types = ("R_ARM_V4BX",)

    @classmethod
    def accepts(cls, obj):
        raise NotImplementedError

    def check_relocations(self, obj):
        for r in obj.relocations:
            i = self.instructions.get(r.offset)
            if i is None or i.form != "bx" or i.encoding != "A32":
                raise Unsupported(f"a relocation {r.kind} at {r.offset:#x}, where there is no A32 bx")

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
        self.fp_arch = attributes.get(TAG_FP_ARCH, 0)
        self.double_registers = 0 if self.fp_arch == 0 else 32 if self.fp_arch in FP_ARCH_WITH_32_DOUBLES else 16
        self.binary64 = self.fp_arch != 0 and attributes.get(TAG_ABI_HARDFP_USE) != HARDFP_SINGLE_ONLY
        self.simd = attributes.get(TAG_ADVANCED_SIMD_ARCH, 0) != 0 and not self.m_profile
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
            if thumb and not self.thumb2 and (i.size == 4 or i.id in (cs.ARM_INS_IT, cs.ARM_INS_CBZ,
                                                                        cs.ARM_INS_CBNZ)) and \
                    i.id not in THUMB1_WIDE + (BASELINE_WIDE if self.architecture == ARM_V8M_BASELINE else ()):
                if not (self.architecture == ARM_V8M_BASELINE and i.id in (cs.ARM_INS_CBZ, cs.ARM_INS_CBNZ)):
                    raise Unsupported(f"{text}: a Thumb-2 instruction, which {self.architecture_name} does not have")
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
            try:
                self.classify(instruction)
            except Unsupported as refusal:  # refused when run, so that code no path reaches may hold it
                instruction.form, instruction.refusal = None, str(refusal)
            if instruction.form is None and instruction.refusal is None:
                instruction.refusal = f"an instruction the prover has no semantics for: {instruction}"
            self.instructions[i.address] = instruction
        if at != end:
            raise Unsupported(f"the bytes at {at:#x} decode as no instruction")
        if pending:
            raise Unsupported(f"an IT block runs past {end:#x}, the end of its code")

    def check_branches(self):
        """No branch into the middle of an IT block: the block's state is not
        there to give the instruction its condition."""
        for i in self.instructions.values():
            if i.form in ("b", "b_cond", "cbz", "cbnz"):
                target = self.instructions.get(i.fields["target"])
                if target is not None and target.in_it_block:
                    raise Unsupported(f"a branch into an IT block: {i}")

    def binary64_in_hardware(self, obj):
        return self.binary64

    def is_padding(self, i):
        """nop, and the moves of a register to itself that pad code before
        ARMv6T2 (Thumb's mov r8, r8; A32's mov r0, r0)."""
        if i.form == "mov_register" and i.condition is None:
            second = i.fields["second"]
            return second[1] == i.fields["rd"] and second[3] == 0 and second[1] in ("r0", "r8")
        return i.form == "nop"

    # reading an instruction as its form
    def classify(self, i):
        """Sets i.form and i.fields, or leaves i.form None (with a reason
        in i.refusal) for an instruction of no form here."""
        if i.id in OPERATIONS or i.id in SHIFTS:
            return self.classify_data_processing(i)
        if i.id in TRANSFERS:
            return self.classify_transfer(i)
        if i.id in MULTIPLE:
            return self.classify_multiple(i)
        ops, shape = i.operands, i.shape()
        if i.id in (cs.ARM_INS_MOVW, cs.ARM_INS_MOVT):
            self.need(i, self.thumb2 or self.architecture == ARM_V8M_BASELINE, "movw and movt")
            return self.read(i, "movw" if i.id == cs.ARM_INS_MOVW else "movt", shape == "r,#", rd=ops[0].name,
                             immediate=ops[1].value if ops else None)
        if i.id in MULTIPLIES:
            name = MULTIPLIES[i.id]
            i.sets_flags = self.flag_setting(i) if i.encoding != "T32" else False
            if i.sets_flags:
                if name != "mul":
                    return self.refuse(i, "a flag-setting multiplication of more than a word")
                name = "muls"
            self.need(i, name != "mls" or self.thumb2, "mls")
            return self.read(i, name, all(op.kind == "reg" and op.shift is None for op in ops),
                             registers=[op.name for op in ops])
        if i.id in SINGLE_OPERAND:
            name = SINGLE_OPERAND[i.id]
            self.need(i, name != "clz" or self.thumb2 or not i.thumb and self.architecture >= ARM_V5T, "clz")
            self.need(i, name in ("clz", "rbit") or self.architecture >= ARM_V6, name)
            self.need(i, name != "rbit" or self.thumb2, "rbit")
            return self.read(i, name, shape == "r,r" and not i.sets_flags, rd=ops[0].name, rm=ops[1].name)
        if i.id in (cs.ARM_INS_UBFX, cs.ARM_INS_SBFX, cs.ARM_INS_BFC, cs.ARM_INS_BFI):
            name = {cs.ARM_INS_UBFX: "ubfx", cs.ARM_INS_SBFX: "sbfx", cs.ARM_INS_BFC: "bfc", cs.ARM_INS_BFI: "bfi"}[i.id]
            self.need(i, self.thumb2, name)
            if name == "bfc":
                return self.read(i, name, shape == "r,#,#", rd=ops[0].name, rn=ops[0].name, lsb=ops[1].value,
                                 width=ops[2].value)
            return self.read(i, name, shape == "r,r,#,#", rd=ops[0].name, rn=ops[1].name, lsb=ops[2].value,
                             width=ops[3].value)
        if i.id in EXTENSIONS:
            name, width, signed = EXTENSIONS[i.id]
            self.need(i, self.architecture >= ARM_V6, name)
            rotation = 0
            if len(ops) == 3 and ops[2].kind == "imm":
                rotation = ops[2].value
            elif len(ops) == 2 and ops[1].shift is not None:
                if ops[1].shift[0] != cs.ARM_SFT_ROR:
                    return self.refuse(i, "an extension of a register shifted but rotated")
                rotation = ops[1].shift[1]
            return self.read(i, name, ops[0].kind == "reg" and ops[1].kind == "reg" and rotation in (0, 8, 16, 24),
                             rd=ops[0].name, rm=ops[1].name, rotation=rotation, width=width, signed=signed)
        if i.id == cs.ARM_INS_B:
            return self.read(i, "b" if i.condition is None else "b_cond", shape == "#", target=ops[0].value)
        if i.id in (cs.ARM_INS_CBZ, cs.ARM_INS_CBNZ):
            return self.read(i, "cbz" if i.id == cs.ARM_INS_CBZ else "cbnz", shape == "r,#", rn=ops[0].name,
                             target=ops[1].value)
        if i.id == cs.ARM_INS_BX:
            return self.read(i, "bx", shape == "r" and ops[0].name != "pc", rm=ops[0].name)
        if i.id in (cs.ARM_INS_BL, cs.ARM_INS_BLX):
            return self.refuse(i, "a call")
        if i.id == cs.ARM_INS_IT:
            return self.read(i, "it", True)
        if i.id == cs.ARM_INS_NOP:
            return self.read(i, "nop", not ops)
        return self.classify_floating_point(i)

    def read(self, i, form, fits, **fields):
        if not fits:
            return self.refuse(i, f"a form of {i.name} with operands {i.shape()}")
        i.form, i.fields = form, fields
        return None

    @staticmethod
    def refuse(i, what):
        i.form, i.refusal = None, f"{what}, which the prover has no semantics for: {i}"
        return None

    def need(self, i, present, what):
        """Refuses what, an instruction of a later architecture or of Thumb-2
        only, where the processor does not have it."""
        if not present:
            raise Unsupported(f"{i}: {what}, which {self.architecture_name} does not have")

    @staticmethod
    def flag_setting(i):
        """Whether a data-processing instruction or a multiplication sets the
        flags, from its encoding (capstone 4 says adc, sbc and rsc always do):
        the S bit of A32 and Thumb-2; 16-bit Thumb's set them outside an IT
        block but for the moves and additions of high registers and those of
        the stack pointer."""
        w = i.word()
        if i.encoding != "T16":
            return bool(bits(w, 20, 20))
        if w >> 10 == 0b010001 or w >> 11 in (0b10100, 0b10101) or w >> 8 == 0b10110000:
            return False
        return not i.in_it_block

    def classify_data_processing(self, i):
        """The operation, its destination (None for a comparison), first
        operand (None for a move) and the shifter's operand: ("imm", value)
        or ("reg", name, shift, amount, by register)."""
        i.sets_flags = self.flag_setting(i) and i.id not in (cs.ARM_INS_ADDW, cs.ARM_INS_SUBW)
        ops = i.operands
        if any(op.kind not in ("reg", "imm") or op.index is not None for op in ops):
            return self.refuse(i, f"{i.name} with operands {i.shape()}")
        if i.id in SHIFTS:
            operation, first = "mov", None
            kind = SHIFTS[i.id]
            if kind == "rrx":
                if len(ops) != 2 or ops[1].shift is not None:
                    return self.refuse(i, "a form of rrx")
                destination, second = ops[0], ("reg", ops[1].name, "rrx", 1, False)
            elif len(ops) == 2 and ops[1].shift is not None:
                destination, second = ops[0], self.shifter_operand(ops[1])
            else:
                destination, source, amount = self.three(ops)
                if source.kind != "reg" or source.shift is not None or amount.shift is not None:
                    return self.refuse(i, f"a form of {kind}")
                second = ("reg", source.name, kind, amount.value if amount.kind == "imm" else amount.name,
                          amount.kind == "reg")
        else:
            operation = OPERATIONS[i.id]
            if operation in COMPARISONS:
                if len(ops) != 2:
                    return self.refuse(i, f"a form of {operation}")
                destination, first, second = None, ops[0], self.shifter_operand(ops[1])
            elif operation in UNARY:
                if len(ops) != 2:
                    return self.refuse(i, f"a form of {operation}")
                destination, first, second = ops[0], None, self.shifter_operand(ops[1])
            else:
                destination, first, second = self.three(ops)
                second = self.shifter_operand(second)
            if first is not None and (first.kind != "reg" or first.shift is not None):
                return self.refuse(i, f"a form of {operation}")
        if second is None or destination is not None and (destination.kind != "reg" or destination.shift):
            return self.refuse(i, f"a form of {operation}")
        if second[0] == "reg" and second[2] == "rrx" and second[4]:
            return self.refuse(i, "a rotation with extend by a register")
        kind = "immediate" if second[0] == "imm" else "shifted_by_register" if second[4] else "register"
        flags = "s" if i.sets_flags and operation not in COMPARISONS else ""
        return self.read(i, f"{operation}{flags}_{kind}", True, operation=operation,
                         rd=destination.name if destination is not None else None,
                         rn=first.name if first is not None else None, second=second)

    @staticmethod
    def shifter_operand(op):
        if op.kind == "imm":
            return ("imm", op.value)
        if op.shift is None:
            return ("reg", op.name, "lsl", 0, False)
        if op.shift[0] not in SHIFT_TYPES:
            return None
        kind, by_register = SHIFT_TYPES[op.shift[0]]
        return ("reg", op.name, kind, 1 if kind == "rrx" else op.shift[1], by_register)

    @staticmethod
    def three(ops):
        """Destination and two sources, where a 16-bit form names the
        destination once as the first source too."""
        return ops if len(ops) == 3 else (ops[0], ops[0], ops[1])

    def classify_transfer(self, i):
        """A load or store of core registers: its addressing from the encoding,
        which capstone's operands must agree with."""
        name, size, signed = TRANSFERS[i.id]
        registers = [op.name for op in i.operands if op.kind == "reg" and op.shift is None][:2 if size == 8 else 1]
        if size == 8 and i.encoding == "A32" and self.architecture < ARM_V5TE:
            raise Unsupported(f"{i}: {name}, which {self.architecture_name} does not have")
        addressing = self.addressing(i)
        if addressing is None:
            return self.refuse(i, f"an addressing form of {name}")
        mode, base, offset = addressing
        memory = [op for op in i.operands if op.kind == "mem"]
        if len(memory) != 1 or memory[0].base != base and not (mode == "literal" and memory[0].base == "pc"):
            raise Unsupported(f"capstone's base register is not the encoding's: {i}")
        if offset[0] == "imm":
            shown = memory[0].disp if mode != "post_indexed" else \
                next((op.value for op in i.operands[len(registers) + 1:] if op.kind == "imm"), None)
            if shown is None or abs(shown if shown < 2 ** 31 else shown - 2 ** 32) != abs(offset[1]):
                raise Unsupported(f"capstone's displacement is not the encoding's: {i}")
        if mode == "literal":
            if name not in LITERAL_LOADS:
                return self.refuse(i, f"{name} of a literal")
            return self.read(i, f"{name}_literal", True, name=name, size=size, registers=registers, offset=offset[1])
        return self.read(i, f"{name}_{mode}", True, name=name, size=size, signed=signed, registers=registers,
                         base=base, offset=offset, load=name.startswith("ldr"))

    def addressing(self, i):
        """(mode, base, offset) of a load or store of core registers as its
        encoding has it: mode "immediate", "register", "pre_indexed",
        "post_indexed" or "literal"; offset ("imm", signed value) or ("reg",
        name, shift, amount, subtracted). None for another encoding."""
        w = i.word()
        if i.encoding == "A32":
            p, u, writeback, rn = bits(w, 24, 24), bits(w, 23, 23), bits(w, 21, 21), bits(w, 19, 16)
            sign = 1 if u else -1
            if bits(w, 27, 26) == 0b01:  # word and unsigned byte
                if bits(w, 25, 25):
                    if bits(w, 4, 4):
                        return None
                    kind, amount = bits(w, 6, 5), bits(w, 11, 7)
                    shift = ("lsl", "lsr", "asr", "ror")[kind]
                    if kind in (1, 2) and amount == 0:
                        amount = 32
                    if kind == 3 and amount == 0:
                        shift, amount = "rrx", 1
                    offset = ("reg", NUMBERED[bits(w, 3, 0)], shift, amount, not u)
                else:
                    offset = ("imm", sign * bits(w, 11, 0))
            elif bits(w, 27, 25) == 0 and bits(w, 7, 7) and bits(w, 4, 4) and bits(w, 6, 5):  # halfword, signed, dual
                if bits(w, 22, 22):
                    offset = ("imm", sign * (bits(w, 11, 8) << 4 | bits(w, 3, 0)))
                elif bits(w, 11, 8):
                    return None
                else:
                    offset = ("reg", NUMBERED[bits(w, 3, 0)], "lsl", 0, not u)
            else:
                return None
            if not p and writeback:
                return None  # the unprivileged forms
            if rn == 15:
                return ("literal", "pc", offset) if p and not writeback and offset[0] == "imm" else None
            mode = "post_indexed" if not p else "pre_indexed" if writeback else \
                "immediate" if offset[0] == "imm" else "register"
            return mode, NUMBERED[rn], offset
        if i.encoding == "T32":
            first, second = w >> 16, w & 0xFFFF
            if first & 0xFE00 == 0xF800:  # single loads and stores
                rn = bits(first, 3, 0)
                if rn == 15:
                    if not bits(first, 4, 4):
                        return None
                    sign = 1 if bits(first, 7, 7) else -1
                    return "literal", "pc", ("imm", sign * bits(second, 11, 0))
                if bits(first, 7, 7):
                    return "immediate", NUMBERED[rn], ("imm", bits(second, 11, 0))
                if bits(second, 11, 11):
                    p, u, writeback = bits(second, 10, 10), bits(second, 9, 9), bits(second, 8, 8)
                    offset = ("imm", (1 if u else -1) * bits(second, 7, 0))
                    if p and not writeback:
                        return ("immediate", NUMBERED[rn], offset) if not u else None  # u: unprivileged
                    if not p and not writeback:
                        return None
                    return ("pre_indexed" if p else "post_indexed"), NUMBERED[rn], offset
                if bits(second, 11, 6) == 0:
                    return "register", NUMBERED[rn], ("reg", NUMBERED[bits(second, 3, 0)], "lsl",
                                                      bits(second, 5, 4), False)
                return None
            if first & 0xFE40 == 0xE840 and (bits(first, 8, 8) or bits(first, 5, 5)):  # dual
                p, u, writeback, rn = bits(first, 8, 8), bits(first, 7, 7), bits(first, 5, 5), bits(first, 3, 0)
                offset = ("imm", (1 if u else -1) * 4 * bits(second, 7, 0))
                if rn == 15:
                    return ("literal", "pc", offset) if p and not writeback else None
                mode = "post_indexed" if not p else "pre_indexed" if writeback else "immediate"
                return mode, NUMBERED[rn], offset
            return None
        if w >> 12 == 0b0101:
            return "register", NUMBERED[bits(w, 5, 3)], ("reg", NUMBERED[bits(w, 8, 6)], "lsl", 0, False)
        if w >> 13 == 0b011:
            return "immediate", NUMBERED[bits(w, 5, 3)], ("imm", bits(w, 10, 6) * (1 if bits(w, 12, 12) else 4))
        if w >> 12 == 0b1000:
            return "immediate", NUMBERED[bits(w, 5, 3)], ("imm", bits(w, 10, 6) * 2)
        if w >> 12 == 0b1001:
            return "immediate", "sp", ("imm", bits(w, 7, 0) * 4)
        if w >> 11 == 0b01001:
            return "literal", "pc", ("imm", bits(w, 7, 0) * 4)
        return None

    def classify_multiple(self, i):
        name, direction, load = MULTIPLE[i.id]
        ops = i.operands
        if name in ("push", "pop", "vpush", "vpop"):
            base, registers, writeback = "sp", ops, True
        else:
            base, registers, writeback = ops[0].name, ops[1:], i.writeback
        floating = name.startswith("v")
        kinds = {op.shape() for op in registers}
        if not registers or len(kinds) != 1 or kinds - ({"d", "s"} if floating else {"r"}):
            return self.refuse(i, f"a register list of {name}")
        names = [op.name for op in registers]
        if not floating and i.thumb and direction in ("ib", "da"):
            return self.refuse(i, f"{name} in Thumb")
        return self.read(i, name, True, direction=direction, load=load, base=base, registers=names,
                         writeback=writeback)

    def classify_floating_point(self, i):
        ops, shape, data_type = i.operands, i.shape(), i.data_type()
        if i.id == cs.ARM_INS_VMOV:
            forms = {"r,s": "vmov_core_from_single", "s,r": "vmov_single_from_core",
                     "r,r,d": "vmov_core_pair_from_double", "d,r,r": "vmov_double_from_core_pair"}
            if shape in forms:
                return self.read(i, forms[shape], True, registers=[op.name for op in ops])
            if shape in ("r,d[]", "d[],r"):
                if data_type != "32":
                    return self.refuse(i, "a move of part of a word of a double register")
                scalar = ops[1] if shape == "r,d[]" else ops[0]
                core = ops[0] if shape == "r,d[]" else ops[1]
                return self.read(i, "vmov_core_from_scalar" if shape == "r,d[]" else "vmov_scalar_from_core",
                                 scalar.index in (0, 1), double=scalar.name, index=scalar.index, core=core.name)
            if shape == "d,d" and data_type == "f64":
                return self.read(i, "vmov_double", True, registers=[op.name for op in ops])
            if shape == "s,s" and data_type == "f32":
                return self.read(i, "vmov_single", True, registers=[op.name for op in ops])
            if shape in ("d,#", "s,#"):
                return self.classify_immediate_move(i)
            return self.refuse(i, f"a form of vmov with operands {shape}")
        if i.id == cs.ARM_INS_VMVN and shape == "d,#":
            return self.classify_immediate_move(i)
        if i.id == cs.ARM_INS_VORR:
            return self.read(i, "vorr_simd", shape == "d,d,d" and self.simd_here(i),
                             registers=[op.name for op in ops])
        if i.id in (cs.ARM_INS_VLDR, cs.ARM_INS_VSTR):
            return self.classify_vfp_transfer(i)
        if i.id in (cs.ARM_INS_VNEG, cs.ARM_INS_VABS):
            name = "vneg" if i.id == cs.ARM_INS_VNEG else "vabs"
            if shape == "d,d" and data_type == "f64":
                return self.read(i, f"{name}_double", self.binary64, registers=[op.name for op in ops])
            return self.read(i, f"{name}_single", shape == "s,s" and data_type == "f32",
                             registers=[op.name for op in ops])
        if i.id in (cs.ARM_INS_VSUB, cs.ARM_INS_VDIV):
            if shape != "d,d,d" or data_type != "f64":
                return self.refuse(i, f"{i.name}.{data_type} with operands {shape}")
            if not self.binary64:
                raise Unsupported(f"{i}: binary64 arithmetic, which this FPU does not have")
            return self.read(i, "vsub_double" if i.id == cs.ARM_INS_VSUB else "vdiv_double", True,
                             registers=[op.name for op in ops])
        if i.id in (cs.ARM_INS_VCMP, cs.ARM_INS_VCMPE):
            name = "vcmp" if i.id == cs.ARM_INS_VCMP else "vcmpe"
            width = {"f64": "double", "f32": "single"}.get(data_type)
            kind = "d" if width == "double" else "s"
            zero = len(ops) == 2 and ops[1].kind in ("imm", "fp") and ops[1].value == 0
            if width is None or len(ops) != 2 or ops[0].shape() != kind or not (zero or ops[1].shape() == kind):
                return self.refuse(i, f"{name} with operands {shape}")
            if width == "double" and not self.binary64:
                raise Unsupported(f"{i}: a binary64 comparison, which this FPU does not have")
            return self.read(i, f"{name}_{width}", True, registers=[ops[0].name, None if zero else ops[1].name])
        if i.id == cs.ARM_INS_VMRS:
            if len(ops) == 2 and ops[0].name == "apsr_nzcv" and ops[1].name == "fpscr":
                return self.read(i, "vmrs_flags", True)
            return self.refuse(i, "a read of an FPU's register into a core register")
        if i.id == cs.ARM_INS_VMSR:
            return self.read(i, "vmsr", True)
        return None

    def simd_here(self, i):
        if not self.simd:
            raise Unsupported(f"{i}: an Advanced SIMD instruction, which this processor does not have")
        return True

    def classify_immediate_move(self, i):
        """vmov.f64, vmov.f32 (VFPv3 on) and Advanced SIMD's vmov and vmvn of
        an immediate, its value read from the encoding."""
        w, data_type, register = i.word(), i.data_type(), i.operands[0].name
        if i.id == cs.ARM_INS_VMOV and data_type in ("f64", "f32") and (w >> 24 & 0xEF) == 0xEE:  # VFP's
            if self.fp_arch < FP_ARCH_WITH_IMMEDIATES:
                raise Unsupported(f"{i}: a floating-point immediate, which this FPU does not have")
            width = 64 if data_type == "f64" else 32
            if width == 64 and not self.binary64:
                raise Unsupported(f"{i}: a binary64 move, which this FPU does not have")
            value = vfp_immediate(bits(w, 19, 16) << 4 | bits(w, 3, 0), width)
            return self.read(i, f"vmov_{'double' if width == 64 else 'single'}_immediate", True, register=register,
                             value=value)
        self.simd_here(i)
        if i.encoding == "A32":
            top, op = bits(w, 24, 24), bits(w, 5, 5)
        else:
            top, op = bits(w, 28, 28), bits(w, 5, 5)
        if bits(w, 6, 6):  # Q: a quadword register
            return self.refuse(i, "an immediate move to a quadword register")
        value = simd_immediate(op, bits(w, 11, 8), top << 7 | bits(w, 18, 16) << 4 | bits(w, 3, 0))
        return self.read(i, "vmov_simd_immediate", value is not None, register=register, value=value)

    def classify_vfp_transfer(self, i):
        """vldr and vstr of a d or s register: the offset from the encoding."""
        w, ops = i.word(), i.operands
        if (w & 0x0F200E00) not in (0x0D000A00,) or len(ops) != 2 or ops[0].shape() not in ("d", "s"):
            return self.refuse(i, f"a form of {i.name}")
        load, rn = bool(bits(w, 20, 20)), bits(w, 19, 16)
        width = "double" if bits(w, 8, 8) else "single"
        if (ops[0].shape() == "d") != (width == "double"):
            raise Unsupported(f"capstone's register is not the encoding's: {i}")
        offset = (1 if bits(w, 23, 23) else -1) * 4 * bits(w, 7, 0)
        if abs(ops[1].disp) != abs(offset) or (ops[1].base != NUMBERED[rn]):
            raise Unsupported(f"capstone's address is not the encoding's: {i}")
        if rn == 15:
            return self.read(i, "vldr_literal", load, register=ops[0].name, offset=offset,
                             size=8 if width == "double" else 4)
        return self.read(i, f"{'vldr' if load else 'vstr'}_{width}", True, register=ops[0].name, base=NUMBERED[rn],
                         offset=offset)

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
            if i.form == "ldr_literal":
                target = self.literal_address(i, 4)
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
        if self.double_registers:
            state.flags.update({f"fpscr_{flag}": d.eq(free(f"fpscr_{flag}", 1), d.bv(1, 1)) for flag in "nzcv"})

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
        if name == "pc":
            raise Unsupported(f"a write of the program counter the prover has no semantics for: {i}")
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
        word, imm = i.word(), i.fields["second"][1]
        if i.encoding == "A32":
            if (word >> 25) & 7 != 1:
                raise Unsupported(f"an immediate of an encoding the prover does not know: {i}")
            rotated = (word >> 8) & 0xF != 0
        elif i.encoding == "T32":
            if word & 0xFA008000 != 0xF0000000:  # data processing with a modified immediate
                raise Unsupported(f"an immediate of an encoding the prover does not know: {i}")
            rotated = ((word >> 26) & 1) << 1 | (word >> 14) & 1 != 0  # i:imm3<2> not 00
        else:  # a 16-bit encoding's immediate is not shifted
            rotated = False
        return bit(d, d.bv(imm, 32), 31) if rotated else state.flags["c"]

    def shifter(self, state, i, second):
        """The shifter's operand as data, with its carry."""
        d = state.d
        if second[0] == "imm":
            carry = self.immediate_carry(state, i) if i.sets_flags or i.fields["operation"] in ("tst", "teq") \
                else state.flags["c"]
            return d.bv(second[1], 32), carry
        _, name, kind, amount, by_register = second
        value = self.data(state, name, i)
        if by_register:
            return self.shift_by_register(state, value, kind, self.data(state, amount, i))
        return self.shift_by_immediate(state, value, kind, amount, i)

    def shift_by_immediate(self, state, value, kind, n, i):
        """Shift_C by an amount the encoding gives: lsl 0 to 31, lsr and asr 1
        to 32, ror 1 to 31, rrx."""
        d, carry = state.d, state.flags["c"]
        if kind == "lsl" and 0 <= n < 32:
            return (value, carry) if n == 0 else (d.shl(value, d.bv(n, 32)), bit(d, value, 32 - n))
        if kind in ("lsr", "asr") and 1 <= n <= 32:
            shifted = (d.lshr if kind == "lsr" else d.ashr)(value, d.bv(n, 32))
            return shifted, bit(d, value, n - 1)
        if kind == "ror" and 1 <= n < 32:
            rotated = d.rotl(value, 32 - n)
            return rotated, bit(d, rotated, 31)
        if kind == "rrx" and n == 1:
            return d.concat(d.ite(carry, d.bv(1, 1), d.bv(0, 1)), d.extract(31, 1, value)), bit(d, value, 0)
        raise Unsupported(f"a shift the prover has no semantics for: {i}")

    @staticmethod
    def shift_by_register(state, value, kind, register):
        """Shift_C by the low byte of a register: the carry is the last bit
        shifted out, kept for an amount of zero; past 32, none for the
        logical shifts, the sign for asr; a rotation takes the amount modulo 32."""
        d, carry = state.d, state.flags["c"]
        amount = d.zext(d.extract(7, 0, register), 24)
        zero = d.eq(amount, d.bv(0, 32))
        one = d.bv(1, 32)
        if kind == "lsl":
            out = d.ite(d.ule(amount, d.bv(32, 32)), bit(d, d.lshr(value, d.bv(32, 32) - amount), 0), never(d))
            return d.shl(value, amount), d.ite(zero, carry, out)
        if kind == "lsr":
            out = d.ite(d.ule(amount, d.bv(32, 32)), bit(d, d.lshr(value, amount - one), 0), never(d))
            return d.lshr(value, amount), d.ite(zero, carry, out)
        if kind == "asr":
            return d.ashr(value, amount), d.ite(zero, carry, bit(d, d.ashr(value, amount - one), 0))
        turn = amount & d.bv(31, 32)
        rotated = d.lshr(value, turn) | d.shl(value, d.bv(32, 32) - turn)
        return rotated, d.ite(zero, carry, bit(d, rotated, 31))

    def constant(self, state, value, i):
        """A register's value as a number, where the path fixes it (an index)."""
        number = state.d.value(value)
        if number is None:
            raise Unsupported(f"an index register whose value the path does not fix: {i}")
        return number

    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    # the flags
    @staticmethod
    def negative_zero(state, result):
        d = state.d
        state.flags["n"] = bit(d, result, 31)
        state.flags["z"] = d.eq(result, d.bv(0, 32))

    @staticmethod
    def add_with_carry(d, a, b, carry_in):
        """a + b + carry_in: the sum, its carry out of bit 31 and its signed overflow."""
        wide = d.zext(a, 1) + d.zext(b, 1) + d.ite(carry_in, d.bv(1, 33), d.bv(0, 33))
        result = d.extract(31, 0, wide)
        overflow = d.and_(bit(d, a, 31) == bit(d, b, 31), bit(d, result, 31) != bit(d, a, 31))
        return result, bit(d, wide, 32), overflow

    # execution
    def step(self, state, i):
        state.pc = i.address + i.size
        if i.form is None:
            raise Unsupported(i.refusal)
        run = FORM_SEMANTICS[i.form]
        if i.condition is None:
            return run(self, state, i)
        if i.condition not in CONDITIONS:
            raise Unsupported(f"a condition the prover does not know: {i}")
        condition = CONDITIONS[i.condition][1](state.d, state.flags)
        taken, not_taken = state.copy(), state.copy()
        if run(self, taken, i) is not None:
            raise Unsupported(f"a conditional instruction that forks itself: {i}")
        return [(condition, taken), (state.d.not_(condition), not_taken)]

    # data processing
    def form_data_processing(self, state, i):
        d, f = state.d, i.fields
        operation, second = f["operation"], f["second"]
        if f["rn"] is not None and isinstance(self.register(state, f["rn"], i), Address):
            base = self.register(state, f["rn"], i)
            if operation not in ("add", "sub") or second[0] != "imm" or i.sets_flags:
                raise Unsupported(f"address arithmetic the prover has no semantics for: {i}")
            self.set(state, f["rd"], base.plus(second[1] if operation == "add" else -second[1]), i)
            return None
        if operation == "mov" and second[0] == "reg" and second[3] == 0 and not second[4] and not i.sets_flags:
            if i.encoding == "T16" and self.architecture < ARM_V6 and \
                    all(n in CORE[:8] for n in (f["rd"], second[1])):
                raise Unsupported(f"{i}: a move between low registers that sets no flag, which "
                                  f"{self.architecture_name} does not have")
            self.set(state, f["rd"], self.register(state, second[1], i), i)  # an address too
            return None
        a = self.data(state, f["rn"], i) if f["rn"] is not None else None
        b, carry = self.shifter(state, i, second)
        writes_flags = i.sets_flags or operation in COMPARISONS
        if operation in LOGICAL:
            value = LOGICAL[operation](a, b)
            if writes_flags:
                self.negative_zero(state, value)
                state.flags["c"] = carry
        else:
            invert_first, invert_second, carry_in = ADDITIONS[operation]
            if carry_in == "c":
                carry_in = state.flags["c"]
            else:
                carry_in = d.true() if carry_in else never(d)
            value, carry, overflow = self.add_with_carry(d, ~a if invert_first else a, ~b if invert_second else b,
                                                         carry_in)
            if writes_flags:
                self.negative_zero(state, value)
                state.flags["c"], state.flags["v"] = carry, overflow
        if f["rd"] is not None:
            self.set(state, f["rd"], value, i)
        return None

    def form_movw(self, state, i):
        self.set(state, i.fields["rd"], state.d.bv(i.fields["immediate"], 32), i)

    def form_movt(self, state, i):
        d, rd = state.d, i.fields["rd"]
        self.set(state, rd, d.concat(d.bv(i.fields["immediate"], 16), d.extract(15, 0, self.data(state, rd, i))), i)

    def form_multiply(self, state, i):
        """mul, muls (N and Z of the product, C and V kept), mla and mls (the
        product added to or subtracted from a fourth register), and umull and
        smull (the 64-bit product, low word first)."""
        d, names = state.d, i.fields["registers"]
        if i.form in ("umull", "smull"):
            low, high, n, m = names
            if low == high:
                raise Unsupported(f"a product's two halves to one register: {i}")
            extend = d.zext if i.form == "umull" else d.sext
            product = extend(self.data(state, n, i), 32) * extend(self.data(state, m, i), 32)
            self.set(state, low, d.extract(31, 0, product), i)
            self.set(state, high, d.extract(63, 32, product), i)
            return None
        destination, n, m = (names[0], names[0], names[1]) if len(names) == 2 else names[:3]
        product = self.data(state, n, i) * self.data(state, m, i)
        if i.form == "mla":
            product = product + self.data(state, names[3], i)
        elif i.form == "mls":
            product = self.data(state, names[3], i) - product
        elif i.form == "muls":
            self.negative_zero(state, product)
            if self.architecture < ARM_V5T:  # ARMv4T's C after muls is unpredictable: any
                if not d.symbolic:
                    raise Unsupported(f"{i}: the carry ARMv4T's muls leaves, which is unpredictable")
                state.flags["c"] = d.eq(d.fresh("muls_carry", 1), d.bv(1, 1))
        self.set(state, destination, product, i)
        return None

    def form_single_operand(self, state, i):
        """clz (32 for zero), rbit, rev, rev16, revsh."""
        d = state.d
        value = self.data(state, i.fields["rm"], i)
        byte = [d.extract(8 * k + 7, 8 * k, value) for k in range(4)]
        result = {
            "clz": lambda: leading_zeros(d, value),
            "rbit": lambda: d.concat(*[d.extract(k, k, value) for k in range(32)]),
            "rev": lambda: d.concat(byte[0], byte[1], byte[2], byte[3]),
            "rev16": lambda: d.concat(byte[2], byte[3], byte[0], byte[1]),
            "revsh": lambda: d.sext(d.concat(byte[0], byte[1]), 16),
        }[i.form]()
        self.set(state, i.fields["rd"], result, i)

    def form_bitfield(self, state, i):
        """ubfx and sbfx (a field of width bits at lsb, extended), bfc (the
        field cleared) and bfi (the low bits of rn put in the field)."""
        d, f = state.d, i.fields
        lsb, width = f["lsb"], f["width"]
        if not 1 <= width <= 32 - lsb:
            raise Unsupported(f"a bit field past the word: {i}")
        if i.form in ("ubfx", "sbfx"):
            field = d.extract(lsb + width - 1, lsb, self.data(state, f["rn"], i))
            value = field if width == 32 else (d.zext if i.form == "ubfx" else d.sext)(field, 32 - width)
        else:
            mask = ((1 << width) - 1) << lsb
            old = self.data(state, f["rd"], i) & d.bv(~mask & MASK32, 32)
            value = old if i.form == "bfc" else \
                old | (d.shl(self.data(state, f["rn"], i), d.bv(lsb, 32)) & d.bv(mask, 32))
        self.set(state, f["rd"], value, i)

    def form_extension(self, state, i):
        """uxtb, uxth, sxtb, sxth: the low byte or halfword of the register
        rotated right by 0, 8, 16 or 24, extended."""
        d, f = state.d, i.fields
        value = self.data(state, f["rm"], i)
        if f["rotation"]:
            value = d.rotl(value, 32 - f["rotation"])
        part = d.extract(f["width"] - 1, 0, value)
        self.set(state, f["rd"], (d.sext if f["signed"] else d.zext)(part, 32 - f["width"]), i)

    # loads and stores
    def base_address(self, state, name, i):
        base = self.register(state, name, i)
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        return base

    def form_transfer(self, state, i):
        """ldr, ldrb, ldrh, ldrsb, ldrsh, ldrd, str, strb, strh, strd at a base
        plus an immediate or a register (shifted), with the base written back
        before (pre-indexed) or after (post-indexed) the access."""
        d, f = state.d, i.fields
        size, names = f["size"], f["registers"]
        mode = i.form[len(f["name"]) + 1:]
        base = self.base_address(state, f["base"], i)
        if f["offset"][0] == "imm":
            offset = f["offset"][1]
        else:
            _, index, kind, amount, subtracted = f["offset"]
            shifted, _ = self.shift_by_immediate(state, self.data(state, index, i), kind, amount, i)
            offset = self.constant(state, shifted, i)
            offset = offset - 2 ** 32 if offset >= 2 ** 31 else offset
            offset = -offset if subtracted else offset
        address = base if mode == "post_indexed" else base.plus(offset)
        written_back = mode in ("pre_indexed", "post_indexed")
        if written_back and f["base"] in names:
            raise Unsupported(f"a base written back that the instruction also transfers: {i}")
        if size == 8 and len(set(names)) != 2:
            raise Unsupported(f"a pair of one register: {i}")
        words = [(names[0], address, 4), (names[1], address.plus(4), 4)] if size == 8 else [(names[0], address, size)]
        if written_back:
            state.registers[f["base"]] = base.plus(offset)
        for name, at, width in words:
            if not f["load"]:
                value = self.register(state, name, i)
                if width < 4:
                    if isinstance(value, Address):
                        raise Unsupported(f"part of an address stored: {i}")
                    value = d.extract(8 * width - 1, 0, value)
                state.store(at, value, width, False, i)
                continue
            value = state.load(at, width, False, i, self.initial_byte(state, i))
            if width < 4:
                value = (d.sext if f["signed"] else d.zext)(value, 32 - 8 * width)
            if name == "pc":
                self.return_by_load(state, value, i)
            else:
                self.set(state, name, value, i)
        return None

    def return_by_load(self, state, value, i):
        """A load of the pc: a return, to the Thumb or A32 state that bit 0 of
        the address says (from ARMv5T on)."""
        if self.architecture < ARM_V5T:
            raise Unsupported(f"{i}: a return by a load of the pc, which does not change to the caller's state "
                              f"on {self.architecture_name}")
        state.return_target = value
        state.returned = True

    def literal_address(self, i, size):
        """Where a load of a literal reads: from the word-aligned pc, which is
        8 past an A32 instruction and 4 past a Thumb one; in a literal pool of
        the function."""
        target = ((i.address + (4 if i.thumb else 8)) & ~3) + i.fields["offset"]
        if target % 4 or not any(start <= target and target + size <= end for start, end in self.pools):
            raise Unsupported(f"a load from {target:#x}, which is no literal pool of the function: {i}")
        return target

    def form_literal(self, state, i):
        """ldr, ldrd and vldr of a literal: the function's own bytes."""
        d, f = state.d, i.fields
        size = f["size"]
        target = self.literal_address(i, size)

        def word(at):
            return d.bv(int.from_bytes(self.code[at:at + 4], "little"), 32)

        if i.form == "vldr_literal":
            value = d.bv(int.from_bytes(self.code[target:target + size], "little"), 8 * size)
            self.set(state, f["register"], value, i)
        elif i.form == "ldrd_literal":
            if len(set(f["registers"])) != 2:
                raise Unsupported(f"a pair of one register: {i}")
            self.set(state, f["registers"][0], word(target), i)
            self.set(state, f["registers"][1], word(target + 4), i)
        else:
            self.set(state, f["registers"][0], word(target), i)
        return None

    def form_multiple(self, state, i):
        """ldm, stm and their kinds, push and pop, and the VFP's vldm, vstm,
        vpush and vpop: the lowest register at the lowest address, the base
        written back where the form says. A load of the pc returns."""
        f = i.fields
        names = f["registers"]
        width = {"r": 4, "s": 4, "d": 8}[names[0][0] if names[0][0] in "sd" and names[0][1:].isdigit() else "r"]
        base = self.base_address(state, f["base"], i)
        total = width * len(names)
        start = {"ia": 0, "ib": 4, "db": -total, "da": 4 - total}[f["direction"]]
        if f["base"] in names and (f["writeback"] or not f["load"]):
            raise Unsupported(f"a base register among those a written-back or stored list transfers: {i}")
        if "sp" in names or not f["load"] and "pc" in names or "pc" in names and names[-1] != "pc" or \
                f["load"] and "pc" in names and "lr" in names and i.thumb:
            raise Unsupported(f"a register list the prover has no semantics for: {i}")
        if f["writeback"]:
            state.registers[f["base"]] = base.plus(total if f["direction"] in ("ia", "ib") else -total)
        for n, name in enumerate(names):
            at = base.plus(start + width * n)
            if not f["load"]:
                state.store(at, self.register(state, name, i), width, False, i)
                continue
            value = state.load(at, width, False, i, self.initial_byte(state, i))
            if name == "pc":
                self.return_by_load(state, value, i)
            else:
                self.set(state, name, value, i)
        return None

    # branches and the return
    def form_b(self, state, i):
        state.pc = i.fields["target"]

    def form_cbz(self, state, i):
        """cbz and cbnz: a branch on whether the register is zero, flags unread."""
        d = state.d
        zero = d.eq(self.data(state, i.fields["rn"], i), d.bv(0, 32))
        taken, not_taken = state.copy(), state.copy()
        taken.pc = i.fields["target"]
        condition = zero if i.form == "cbz" else d.not_(zero)
        return [(condition, taken), (d.not_(condition), not_taken)]

    def form_bx(self, state, i):
        """A return, to the Thumb or A32 state that bit 0 of the address says."""
        state.return_target = self.register(state, i.fields["rm"], i)
        state.returned = True

    def form_it(self, state, i):
        """Its conditions were given to the instructions of its block when decoded."""

    def form_nop(self, state, i):
        pass

    # the FPU's registers: moves, which are no operations
    def form_vmov_core(self, state, i):
        """Moves between core and FPU registers, bit for bit."""
        d, names = state.d, i.fields["registers"]
        if i.form in ("vmov_core_from_single", "vmov_single_from_core"):
            self.set(state, names[0], self.data(state, names[1], i), i)
        elif i.form == "vmov_core_pair_from_double":  # vmov rt, rt2, dm: the low word to rt
            if names[0] == names[1]:
                raise Unsupported(f"a double's two words to one register: {i}")
            value = self.data(state, names[2], i)
            self.set(state, names[0], d.extract(31, 0, value), i)
            self.set(state, names[1], d.extract(63, 32, value), i)
        else:  # vmov dm, rt, rt2
            self.set(state, names[0], d.concat(self.data(state, names[2], i), self.data(state, names[1], i)), i)

    def form_vmov_scalar(self, state, i):
        """vmov.32 between a core register and one word of a double register."""
        d, f = state.d, i.fields
        whole = self.data(state, f["double"], i)
        if i.form == "vmov_core_from_scalar":
            self.set(state, f["core"], d.extract(32 * f["index"] + 31, 32 * f["index"], whole), i)
        else:
            word = self.data(state, f["core"], i)
            self.set(state, f["double"], d.concat(word, d.extract(31, 0, whole)) if f["index"] else
                     d.concat(d.extract(63, 32, whole), word), i)

    def form_vmov_copy(self, state, i):
        """vmov.f64, vmov.f32 and vorr of a register with itself: a copy;
        vorr of two, their or."""
        names = i.fields["registers"]
        value = self.data(state, names[1], i)
        if i.form == "vorr_simd":
            value = value | self.data(state, names[2], i)
        self.set(state, names[0], value, i)

    def form_vmov_immediate(self, state, i):
        width = 32 if i.form == "vmov_single_immediate" else 64
        self.set(state, i.fields["register"], state.d.bv(i.fields["value"], width), i)

    def form_vfp_transfer(self, state, i):
        """vldr and vstr of a double (its low word at the lower address) or a single."""
        f = i.fields
        address = self.base_address(state, f["base"], i).plus(f["offset"])
        size = 8 if i.form.endswith("double") else 4
        if i.form.startswith("vstr"):
            state.store(address, self.data(state, f["register"], i), size, False, i)
        else:
            self.set(state, f["register"], state.load(address, size, False, i, self.initial_byte(state, i)), i)

    def form_sign(self, state, i):
        """vneg and vabs: the sign bit flipped or cleared, no operation (no
        flag, a NaN kept as it is)."""
        d, names = state.d, i.fields["registers"]
        value = self.data(state, names[1], i)
        top = value.size() - 1
        sign = d.bv(1 << top, top + 1)
        self.set(state, names[0], value ^ sign if i.form.startswith("vneg") else value & ~sign, i)

    def form_arithmetic(self, state, i):
        """vsub.f64 and vdiv.f64, in the FPSCR's rounding mode."""
        d, names = state.d, i.fields["registers"]
        a, b = self.data(state, names[1], i), self.data(state, names[2], i)
        subtraction = i.form == "vsub_double"
        result, flags = (d.fp_sub if subtraction else d.fp_div)(a, b, self.nan_rule)
        state.events.append(Event("fp", i, operation="subtraction" if subtraction else "division",
                                  operands=(a, b), result=result, flags=flags))
        self.set(state, names[0], result, i)

    def form_comparison(self, state, i):
        """vcmp and vcmpe of doubles or singles, or of one with +0: the
        FPSCR's N, Z, C and V (less 1000, equal 0110, greater 0010, unordered
        0011), invalid for a signaling NaN, for vcmpe for any NaN. A
        comparison is a floating-point operation, of no case of the contract."""
        d, names = state.d, i.fields["registers"]
        width = 64 if i.form.endswith("double") else 32
        a = self.data(state, names[0], i)
        b = self.data(state, names[1], i) if names[1] else d.bv(0, width)
        signaling = i.form.startswith("vcmpe")
        if width == 64:
            relations, flags = d.fp_compare(a, b, self.nan_rule, signaling)
        else:
            relations, flags = self.binary32_compare(d, a, b, signaling)
        state.flags["fpscr_n"] = relations["lt"]
        state.flags["fpscr_z"] = relations["eq"]
        state.flags["fpscr_c"] = d.not_(relations["lt"])
        state.flags["fpscr_v"] = relations["unordered"]
        state.events.append(Event("fp", i, operation="comparison", operands=(a, b), result=None, flags=flags))

    @staticmethod
    def binary32_compare(d, a, b, signaling):
        """The relations of two binary32 values and the flags of their
        comparison, from their bits: the domains compare binary64 only."""
        def nan(x):
            return d.and_(d.eq(d.extract(30, 23, x), d.bv(0xFF, 8)), d.not_(d.eq(d.extract(22, 0, x), d.bv(0, 23))))

        def quiet_bit(x):
            return bit(d, x, 22)
        unordered = d.or_(nan(a), nan(b))
        zeros = d.eq(d.extract(30, 0, a | b), d.bv(0, 31))
        equal = d.and_(d.not_(unordered), d.or_(d.eq(a, b), zeros))
        negative_a, negative_b = bit(d, a, 31), bit(d, b, 31)
        magnitude_less = d.ult(d.extract(30, 0, a), d.extract(30, 0, b))
        magnitude_greater = d.ult(d.extract(30, 0, b), d.extract(30, 0, a))
        less = d.and_(d.not_(unordered), d.not_(zeros), d.ite(
            negative_a == negative_b, d.ite(negative_a, magnitude_greater, magnitude_less), negative_a))
        greater = d.and_(d.not_(unordered), d.not_(equal), d.not_(less))
        signaling_nan = d.or_(d.and_(nan(a), d.not_(quiet_bit(a))), d.and_(nan(b), d.not_(quiet_bit(b))))
        invalid = unordered if signaling else signaling_nan
        return {"lt": less, "eq": equal, "gt": greater, "unordered": unordered}, \
            {name: invalid if name == "invalid" else never(d) for name in FP_FLAGS}

    def form_vmrs_flags(self, state, i):
        """vmrs APSR_nzcv, fpscr: the comparison's flags to the core's."""
        for flag in "nzcv":
            state.flags[flag] = state.flags[f"fpscr_{flag}"]

    def form_vmsr(self, state, i):
        """A write of a control or status register of the FPU."""
        if not self.double_registers:
            raise Unsupported(f"{i}: a register of an FPU, which this processor does not have")
        state.events.append(Event("control", i))


def form_semantics():
    """Each form's method of Arm32."""
    table = {form: Arm32.form_data_processing for form in data_processing_forms()}
    table.update({"movw": Arm32.form_movw, "movt": Arm32.form_movt})
    table.update({form: Arm32.form_multiply for form in ("mul", "muls", "mla", "mls", "umull", "smull")})
    table.update({form: Arm32.form_single_operand for form in SINGLE_OPERAND.values()})
    table.update({form: Arm32.form_bitfield for form in ("ubfx", "sbfx", "bfc", "bfi")})
    table.update({name: Arm32.form_extension for name, _, _ in EXTENSIONS.values()})
    table.update({form: Arm32.form_transfer for form in transfer_forms() if not form.endswith("literal")})
    table.update({form: Arm32.form_literal for form in transfer_forms() + ("vldr_literal",) if form.endswith("literal")})
    table.update({name: Arm32.form_multiple for name, _, _ in MULTIPLE.values()})
    table.update({"b": Arm32.form_b, "b_cond": Arm32.form_b, "cbz": Arm32.form_cbz, "cbnz": Arm32.form_cbz,
                  "bx": Arm32.form_bx, "it": Arm32.form_it, "nop": Arm32.form_nop})
    table.update({form: Arm32.form_vmov_core for form in ("vmov_core_from_single", "vmov_single_from_core",
                                                          "vmov_core_pair_from_double", "vmov_double_from_core_pair")})
    table.update({"vmov_core_from_scalar": Arm32.form_vmov_scalar, "vmov_scalar_from_core": Arm32.form_vmov_scalar})
    table.update({form: Arm32.form_vmov_copy for form in ("vmov_double", "vmov_single", "vorr_simd")})
    table.update({form: Arm32.form_vmov_immediate for form in ("vmov_double_immediate", "vmov_single_immediate",
                                                               "vmov_simd_immediate")})
    table.update({form: Arm32.form_vfp_transfer for form in ("vldr_double", "vldr_single", "vstr_double",
                                                             "vstr_single")})
    table.update({form: Arm32.form_sign for form in ("vneg_double", "vabs_double", "vneg_single", "vabs_single")})
    table.update({"vsub_double": Arm32.form_arithmetic, "vdiv_double": Arm32.form_arithmetic})
    table.update({form: Arm32.form_comparison for form in ("vcmp_double", "vcmpe_double", "vcmp_single",
                                                           "vcmpe_single")})
    table.update({"vmrs_flags": Arm32.form_vmrs_flags, "vmsr": Arm32.form_vmsr})
    missing = set(Arm32.forms) ^ set(table)
    if missing:
        raise AssertionError(f"forms without semantics or not listed: {sorted(missing)}")
    return table


FORM_SEMANTICS = form_semantics()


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
    core registers, a double in r0 (its low word) and r1, as armel, softfp
    builds and the Cortex-M0 pass them (Tag_ABI_VFP_args absent or 0)."""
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
