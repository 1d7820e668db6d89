# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""32-bit big-endian PowerPC under the System V ABI (Linux and bare metal
alike): the semantics of the instructions that GCC and Clang emit for code
of this kind for the 32-bit processors (classic, e300, e500mc to e6500 in
32-bit mode, 440 and 476), decoded from the instruction words themselves
(capstone prints D-form immediates unsigned); what the widths share, and
the forms, are in powerpc.py.
The double argument arrives in f1, iptr in r3, the return address in the
link register; the result goes back in f1. The FPU rounds in the domain's
rounding mode; its default NaN is 0x7ff8000000000000, and an operation on a
NaN gives its first NaN operand quieted.

Built with -msoft-float (PowerPC32SoftFloat), the ABI has no floating-point
registers: the double travels in r3 (its upper word) and r4 both ways, iptr
in r5. Which ABI an object is built for, its .gnu.attributes say
(Tag_GNU_Power_ABI_FP); an object without the tag (Clang writes none) is
built for the ABI's default, with floating-point registers.

Constants: an object built without -fPIC addresses them as sym@ha and sym@l
(R_PPC_ADDR16_HA, _LO); position-independent code takes the program counter
into the link register (bcl 20,31 or bl to the next instruction), adds the
distance to its global offset table (R_PPC_REL16_HA and _LO, or a word
before the function that R_PPC_REL32 fills) and loads the constant's
address from a table entry (R_PPC_ADDR32, or R_PPC_RELATIVE once linked)."""

import capstone

from ..domain import FLAGS
from ..machine import Address, Event, Unsupported
from ..nan_rules import FirstNanQuieted
from .powerpc import ADDR16_HA, ADDR16_LO, DEFAULT_NAN, NOP, REL16_HA, REL16_LO, PowerPC

CALLEE_SAVED = [f"r{n}" for n in range(13, 32)] + [f"f{n}" for n in range(14, 32)] + ["cr2", "cr3", "cr4"]
# Without floating-point registers: r2 and r13 (the small-data pointers of
# the embedded ABI; on Linux r2 is the thread pointer) are the program's too.
CALLEE_SAVED_SOFT_FLOAT = ["r2"] + [f"r{n}" for n in range(13, 32)] + ["cr2", "cr3", "cr4"]

# Tag_GNU_Power_ABI_FP's two low bits (the others tell the long double).
TAG_GNU_POWER_ABI_FP = 4
FP_DEFAULT, FP_HARD, FP_SOFT = 0, 1, 2
# Instructions of the floating-point unit and of VSX: their loads and stores
# (D-forms, DS-forms, and X-forms under primary opcode 31, moves between
# register files among them) and their arithmetic (opcodes 59, 60 and 63).
FLOATING_POINT_OPCODES = frozenset(range(48, 56)) | {57, 59, 60, 61, 63}
FLOATING_POINT_INDEXED = frozenset({535, 567, 599, 631, 663, 695, 727, 759, 983, 855, 887, 588, 716, 12, 76, 140,
                                    51, 115, 179, 211, 243, 307, 435, 403})


def uleb128(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def float_abi(obj):
    """The float ABI the object says it is built for: the two low bits of
    Tag_GNU_Power_ABI_FP among the file's attributes of the "gnu" vendor in
    .gnu.attributes, FP_DEFAULT where there is none."""
    data = obj.attributes.get(".gnu.attributes")
    if not data or data[0] != ord("A"):
        return FP_DEFAULT
    order = "big" if obj.big_endian else "little"
    found, at = FP_DEFAULT, 1
    while at + 4 <= len(data):
        length = int.from_bytes(data[at:at + 4], order)
        if length < 5:
            break
        end = at + length
        name_end = data.index(b"\0", at + 4)
        if data[at + 4:name_end] == b"gnu":
            inner = name_end + 1
            while inner < end:
                scope, after = uleb128(data, inner)
                size = int.from_bytes(data[after:after + 4], order)
                if size == 0:
                    break
                if scope == 1:  # the file's attributes
                    position = after + 4
                    while position < inner + size:
                        tag, position = uleb128(data, position)
                        if tag == 32:  # Tag_compatibility: a number and a string
                            _, position = uleb128(data, position)
                            position = data.index(b"\0", position) + 1
                        elif tag % 2:  # odd tags have strings
                            position = data.index(b"\0", position) + 1
                        else:
                            value, position = uleb128(data, position)
                            if tag == TAG_GNU_POWER_ABI_FP:
                                found = value & 3
                inner += size
        at = end
    return found


# The forms of every 32-bit processor: the integer ones, and those of the FPU.
INTEGER_FORMS = (
    "addi", "addis", "addic", "addic.", "subfic", "mulli", "ori", "oris", "xori", "xoris", "andi.", "andis.",
    "cmpwi", "cmplwi", "cmpw", "cmplw", "bc", "bcl", "b", "bl", "bclr", "bcctr", "mcrf", "crand", "crandc", "cror",
    "crorc", "crxor", "crnand", "crnor", "creqv", "rlwinm", "rlwinm.", "rlwnm", "rlwnm.", "rlwimi", "rlwimi.", "isel",
    "add", "add.", "addc", "addc.", "adde", "adde.", "addme", "addme.", "addze", "addze.", "subf", "subf.", "subfc",
    "subfc.", "subfe", "subfe.", "subfme", "subfme.", "subfze", "subfze.", "neg", "neg.", "mullw", "mullw.",
    "mulhw", "mulhw.", "mulhwu", "mulhwu.", "mr", "and", "and.", "andc", "andc.", "nor", "nor.", "eqv", "eqv.",
    "xor", "xor.", "orc", "orc.", "or", "or.", "nand", "nand.", "slw", "slw.", "srw", "srw.", "sraw", "sraw.",
    "srawi", "srawi.", "cntlzw", "cntlzw.", "extsb", "extsb.", "extsh", "extsh.", "mfcr", "mfocrf", "mtcrf", "mtocrf",
    "mfspr", "mtspr", "lbz", "lbzu", "lbzx", "lbzux", "lhz", "lhzu", "lhzx", "lhzux", "lha", "lhau", "lhax", "lhaux",
    "lwz", "lwzu", "lwzx", "lwzux", "stb", "stbu", "stbx", "stbux", "sth", "sthu", "sthx", "sthux", "stw", "stwu",
    "stwx", "stwux", "lhbrx", "lwbrx", "sthbrx", "stwbrx", "lmw", "stmw")
FLOATING_POINT_FORMS = (
    "lfs", "lfsu", "lfsx", "lfsux", "lfd", "lfdu", "lfdx", "lfdux", "stfd", "stfdu", "stfdx", "stfdux", "stfiwx",
    "fsub", "fdiv", "fadd", "fcmpu", "fcmpo", "fmr", "fneg", "fabs", "fnabs", "frsp",
    "mtfsb0", "mtfsb1", "mtfsfi", "mtfsf", "mtfsb0.", "mtfsb1.", "mtfsfi.", "mtfsf.")


class PowerPC32(PowerPC):
    name = "32-bit PowerPC"
    big_endian = True
    nan_rule = FirstNanQuieted(DEFAULT_NAN)
    # The System V ABI gives a function the word above its caller's back
    # chain to save its link register in.
    callee_area = ((4, 4, "the link register save word"),)
    float_callee_saved = tuple(f"f{n}" for n in range(14, 32))
    WIDTH = 32
    forms = INTEGER_FORMS + FLOATING_POINT_FORMS
    relocation_types = (ADDR16_HA, ADDR16_LO, REL16_HA, REL16_LO)

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_PPC" and obj.elf_class == 32 and obj.big_endian and \
            float_abi(obj) in (FP_DEFAULT, FP_HARD)

    def __init__(self, obj):
        md = capstone.Cs(capstone.CS_ARCH_PPC, capstone.CS_MODE_32 | capstone.CS_MODE_BIG_ENDIAN)
        texts = {}
        for a in range(0, len(obj.code) - len(obj.code) % 4, 4):  # word by word: capstone stops where it cannot read
            for i in md.disasm(obj.code[a:a + 4], a):
                texts[a] = f"{i.mnemonic} {i.op_str}"
        self.code_place, self.constants, self.data_relocations = obj.place, obj.constants, obj.data_relocations
        self.instructions = self.decode(obj.code, texts, self.read_relocations(obj))

    def is_padding(self, i):
        return i.word == NOP

    def enter(self, state, argument, free):
        self.enter_common(state, free)
        state.registers["f1"] = argument
        state.registers["r1"] = Address("sp", 0)
        state.registers["r3"] = Address("iptr", 0)
        state.registers["lr"] = Address("return", 0)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}")


class PowerPC32SoftFloat(PowerPC32):
    """The ABI of -msoft-float: no floating-point registers, so no
    floating-point operation either; the double in r3 (upper word) and r4."""
    name = "32-bit PowerPC, soft-float ABI"
    float_callee_saved = ()
    forms = INTEGER_FORMS

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_PPC" and obj.elf_class == 32 and obj.big_endian and float_abi(obj) == FP_SOFT

    def binary64_in_hardware(self, obj):
        return False

    def enter(self, state, argument, free):
        d = state.d
        self.enter_common(state, free)
        for n in range(32):
            del state.registers[f"f{n}"]
        state.registers["r3"] = d.extract(63, 32, argument)
        state.registers["r4"] = d.extract(31, 0, argument)
        state.registers["r1"] = Address("sp", 0)
        state.registers["r5"] = Address("iptr", 0)
        state.registers["lr"] = Address("return", 0)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED_SOFT_FLOAT}

    def returned_value(self, state):
        upper, lower = state.registers["r3"], state.registers["r4"]
        if isinstance(upper, Address) or isinstance(lower, Address):
            raise Unsupported("an address returned as the result")
        return state.d.concat(upper, lower)

    def step(self, state, i):
        """An instruction of the floating-point unit, which this ABI has not,
        is an operation the contract allows none of: it is recorded as one,
        and the path ends there, for what the code goes on to do with that
        unit's registers is no part of this ABI."""
        if i.opcode in FLOATING_POINT_OPCODES or (i.opcode == 31 and i.xo in FLOATING_POINT_INDEXED):
            never = state.d.eq(state.d.bv(0, 1), state.d.bv(1, 1))
            state.events.append(Event("fp", i, operation=f"floating-point instruction {i.text}", operands=(),
                                      result=None, flags={f: never for f in FLAGS}))
            state.pc = i.address + 4
            state.returned = True
            return None
        return super().step(state, i)
