# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""RISC-V: the semantics of the instructions GCC and Clang emit for code of
modf's kind on RV64GC with the lp64d ABI (Linux and bare metal alike) and on
RV32 without the D extension (RV32IMAC and RV32IMC with ilp32, RV32IMAFC
with ilp32f), with or without Zba, Zbb and Zbs, decoded from the bytes by a
decoder of our own (capstone 4 has no RISC-V), 32-bit and compressed forms;
check_riscv_decoding.py compares its text with objdump's. The register
width is a parameter of the decoder and the semantics. Each instruction is
read as a form, named by its mnemonic as objdump -M no-aliases gives it
(c.srai is a form of its own, whose operation is srai), and the semantics
dispatch on the operation: the forms of a class are its forms tuple, and
tests/proof/conformance runs each on the processor. Anything else (a call,
division, a conversion, multiplication in the FPU, an atomic) is refused by
name.

Shifts by a register take the low log2(XLEN) bits of rs2 (the *w forms the
low five); a compressed instruction is its expansion. Branches to a label in
the function are left by Clang's assembler with a relocation and no offset
(R_RISCV_BRANCH, R_RISCV_JAL, R_RISCV_RVC_BRANCH, R_RISCV_RVC_JUMP), for the
linker may relax the code between them: where no instruction of the function
can be relaxed or padded (an object with R_RISCV_RELAX or R_RISCV_ALIGN in it
is refused) the distance is final, and the offset is written as the linker
writes it.

lp64d: the double argument arrives in fa0, iptr in a0, the return address
in ra; the result goes back in fa0. A callee preserves s0 to s11, sp and,
whole, fs0 to fs11; gp and tp belong to no function, so they are kept too.
Nothing at or above the entry stack pointer is the callee's. Arithmetic
whose instruction says "dynamic" rounds in the domain's rounding mode (frm),
the others in their own; every NaN result is the canonical NaN
0x7ff8000000000000. An addition is a subtraction of the negated operand (a
NaN one kept as it is), which IEEE 754 makes the same operation; a
comparison is recorded as the operation it is, so that a compiler's is found
wrong by the contract rather than refused.

ilp32 and ilp32f: a double travels in integer registers, the argument in
a0 (low word) and a1 (high word), iptr in a2, the result in a0 and a1; the
callee preserves s0 to s11, sp, gp and tp, and under ilp32f fs0 to fs11 of
the single-precision FPU. Without the D extension there is no binary64
arithmetic, which the object says of itself (its float ABI in e_flags, its
extensions in .riscv.attributes), and the contract then allows no
floating-point operation at all: binary32 arithmetic is modelled as the FPU
operation it is (RV32IMAC has no FPU and would trap), its result left free,
so that a function using one fails; the moves, loads and stores of the F
extension are modelled whole."""

from ..domain import FLAGS, leading_zeros
from ..machine import Address, Event, Unsupported
from ..nan_rules import DefaultNan
from .. import binary64
from . import Isa

CANONICAL_NAN = 0x7FF8000000000000
X_NAMES = ["zero", "ra", "sp", "gp", "tp", "t0", "t1", "t2", "s0", "s1"] + [f"a{n}" for n in range(8)] + \
    [f"s{n}" for n in range(2, 12)] + [f"t{n}" for n in range(3, 7)]
F_NAMES = [f"ft{n}" for n in range(8)] + ["fs0", "fs1"] + [f"fa{n}" for n in range(8)] + \
    [f"fs{n}" for n in range(2, 12)] + [f"ft{n}" for n in range(8, 12)]
CALLEE_SAVED = [f"s{n}" for n in range(12)] + ["gp", "tp"]
FLOAT_CALLEE_SAVED = tuple(f"fs{n}" for n in range(12))
FP_CSRS = {0x001: "fflags", 0x002: "frm", 0x003: "fcsr"}
ROUNDING = {0: "rne", 1: "rtz", 2: "rdn", 3: "rup", 4: "rmm", 7: "dyn"}
MODES = {0: binary64.NEAREST, 1: binary64.TOWARD_ZERO, 2: binary64.DOWNWARD, 3: binary64.UPWARD, 7: None}
# The psABI's relocations of a branch or jump, by number: (name, the operations they patch)
R_RISCV_BRANCH, R_RISCV_JAL, R_RISCV_RVC_BRANCH, R_RISCV_RVC_JUMP = 16, 17, 44, 45
BRANCH_RELOCATIONS = {R_RISCV_BRANCH: "R_RISCV_BRANCH", R_RISCV_JAL: "R_RISCV_JAL",
                      R_RISCV_RVC_BRANCH: "R_RISCV_RVC_BRANCH", R_RISCV_RVC_JUMP: "R_RISCV_RVC_JUMP"}
# the binary32 arithmetic of the F extension, by funct7
SINGLE_ARITHMETIC = {0x00: "fadd.s", 0x04: "fsub.s", 0x08: "fmul.s", 0x0C: "fdiv.s"}
MAJOR = {0x03: "LOAD", 0x07: "LOAD-FP", 0x13: "OP-IMM", 0x17: "AUIPC", 0x1B: "OP-IMM-32", 0x23: "STORE",
         0x27: "STORE-FP", 0x2F: "AMO", 0x33: "OP", 0x37: "LUI", 0x3B: "OP-32", 0x43: "MADD", 0x47: "MSUB",
         0x4B: "NMSUB", 0x4F: "NMADD", 0x53: "OP-FP", 0x63: "BRANCH", 0x67: "JALR", 0x6F: "JAL", 0x73: "SYSTEM"}

# OP and OP-32, by (funct3, funct7): the operation, and the XLEN it needs (0: either)
OP = {(0, 0x00): "add", (0, 0x20): "sub", (1, 0x00): "sll", (2, 0x00): "slt", (3, 0x00): "sltu",
      (4, 0x00): "xor", (5, 0x00): "srl", (5, 0x20): "sra", (6, 0x00): "or", (7, 0x00): "and",
      (0, 0x01): "mul", (1, 0x01): "mulh", (2, 0x01): "mulhsu", (3, 0x01): "mulhu",
      (2, 0x10): "sh1add", (4, 0x10): "sh2add", (6, 0x10): "sh3add",
      (7, 0x20): "andn", (6, 0x20): "orn", (4, 0x20): "xnor", (4, 0x05): "min", (5, 0x05): "minu",
      (6, 0x05): "max", (7, 0x05): "maxu", (1, 0x30): "rol", (5, 0x30): "ror",
      (1, 0x24): "bclr", (1, 0x14): "bset", (1, 0x34): "binv", (5, 0x24): "bext"}
OP_32 = {(0, 0x00): "addw", (0, 0x20): "subw", (1, 0x00): "sllw", (5, 0x00): "srlw", (5, 0x20): "sraw",
         (0, 0x01): "mulw", (0, 0x04): "add.uw", (2, 0x10): "sh1add.uw", (4, 0x10): "sh2add.uw",
         (6, 0x10): "sh3add.uw", (1, 0x30): "rolw", (5, 0x30): "rorw"}
# OP-IMM's shifts and bit operations by an immediate, by (funct3, the bits above the amount)
SHIFTS_64 = {(1, 0x00): "slli", (5, 0x00): "srli", (5, 0x10): "srai", (5, 0x18): "rori",
             (1, 0x0A): "bseti", (1, 0x12): "bclri", (1, 0x1A): "binvi", (5, 0x12): "bexti"}
SHIFTS_32 = {(1, 0x00): "slli", (5, 0x00): "srli", (5, 0x20): "srai", (5, 0x30): "rori",
             (1, 0x14): "bseti", (1, 0x24): "bclri", (1, 0x34): "binvi", (5, 0x24): "bexti"}
# OP-IMM's one-operand operations of Zbb, by (funct3, imm[11:0]) and XLEN
UNARY = {(1, 0x600): "clz", (1, 0x601): "ctz", (1, 0x602): "cpop", (1, 0x604): "sext.b", (1, 0x605): "sext.h",
         (5, 0x287): "orc.b"}
LOADS = {0: ("lb", 1, True), 1: ("lh", 2, True), 2: ("lw", 4, True), 3: ("ld", 8, True), 4: ("lbu", 1, False),
         5: ("lhu", 2, False), 6: ("lwu", 4, False)}
STORES = {0: ("sb", 1), 1: ("sh", 2), 2: ("sw", 4), 3: ("sd", 8)}
BRANCHES = {0: "beq", 1: "bne", 4: "blt", 5: "bge", 6: "bltu", 7: "bgeu"}


def signed(value, width):
    value &= (1 << width) - 1
    return value - (1 << width) if value >> (width - 1) else value


def bit(h, n):
    return (h >> n) & 1


def bits(h, hi, lo):
    return (h >> lo) & ((1 << (hi - lo + 1)) - 1)


def relative(address, offset, xlen):
    """A branch's target: the program counter wraps at the register width."""
    return (address + offset) % (1 << xlen)


class Instruction:
    """One decoded instruction. form is its mnemonic as objdump -M no-aliases
    gives it, op the operation it performs (compressed forms expanded: c.srai
    a3,0x3f has op srai, rd = rs1 = a3). Registers are numbers, of f
    registers for the fields named in fp; target is a branch's address."""

    def __init__(self, address, size, raw, mnemonic, op, rd=None, rs1=None, rs2=None, imm=None, rm=None,
                 csr=None, target=None, syntax=(), fp=()):
        self.address, self.size, self.raw = address, size, raw
        self.mnemonic, self.op = mnemonic, op
        self.form = mnemonic if op != "unknown" else None
        self.rd, self.rs1, self.rs2, self.imm, self.rm, self.csr, self.target = rd, rs1, rs2, imm, rm, csr, target
        self.fp = set(fp)
        self.text = mnemonic + (" " + ",".join(self.operand(o) for o in syntax) if syntax else "")

    def operand(self, kind):
        """The operand as objdump prints it."""
        if kind in ("rd", "rs1", "rs2"):
            n = getattr(self, kind)
            return (F_NAMES if kind in self.fp else X_NAMES)[n]
        if kind == "imm":
            return str(self.imm)
        if kind in ("shamt", "upper"):
            return hex(self.imm)
        if kind == "mem":
            return f"{self.imm}({X_NAMES[self.rs1]})"
        if kind == "target":
            return f"{self.target:x}"
        if kind == "csr":
            return FP_CSRS.get(self.csr, hex(self.csr))
        if kind == "uimm":
            return str(self.rs1)
        if kind == "rm":
            return ROUNDING.get(self.rm, str(self.rm))
        raise ValueError(kind)

    def __str__(self):
        return f"{self.address:#x}: {self.text}"


def unknown(address, size, raw, what):
    return Instruction(address, size, raw, f"(unknown: {what}, {raw:#0{size * 2 + 2}x})", "unknown")


def decode_32(address, w, xlen):
    """A 32-bit instruction."""
    opcode, rd, funct3, rs1, rs2, funct7 = w & 0x7F, bits(w, 11, 7), bits(w, 14, 12), bits(w, 19, 15), \
        bits(w, 24, 20), w >> 25
    i_imm = signed(w >> 20, 12)
    s_imm = signed(funct7 << 5 | rd, 12)

    def make(mnemonic, syntax, op=None, **fields):
        return Instruction(address, 4, w, mnemonic, op or mnemonic, syntax=syntax, **fields)

    def rounded(name, fields=("rd", "rs1", "rs2")):  # the rounding mode is printed where it is not dynamic
        return make(name, fields + (() if funct3 == 7 else ("rm",)), rd=rd, rs1=rs1, rs2=rs2, rm=funct3,
                    fp=("rd", "rs1", "rs2"))

    if opcode == 0x13:  # OP-IMM
        if funct3 in (0, 2, 3, 4, 6, 7):
            name = {0: "addi", 2: "slti", 3: "sltiu", 4: "xori", 6: "ori", 7: "andi"}[funct3]
            return make(name, ("rd", "rs1", "imm"), rd=rd, rs1=rs1, imm=i_imm)
        name = UNARY.get((funct3, w >> 20))
        if (funct3, w >> 20) == (5, 0x6B8 if xlen == 64 else 0x698):
            name = "rev8"
        if name:
            return make(name, ("rd", "rs1"), rd=rd, rs1=rs1)
        amount_bits = 6 if xlen == 64 else 5
        shamt, upper = bits(w, 19 + amount_bits, 20), w >> (20 + amount_bits)
        name = (SHIFTS_64 if xlen == 64 else SHIFTS_32).get((funct3, upper))
        if name:
            return make(name, ("rd", "rs1", "shamt"), rd=rd, rs1=rs1, imm=shamt)
    elif opcode == 0x1B and xlen == 64:  # OP-IMM-32
        if funct3 == 0:
            return make("addiw", ("rd", "rs1", "imm"), rd=rd, rs1=rs1, imm=i_imm)
        name = {(1, 0x600): "clzw", (1, 0x601): "ctzw", (1, 0x602): "cpopw"}.get((funct3, w >> 20))
        if name:
            return make(name, ("rd", "rs1"), rd=rd, rs1=rs1)
        if funct3 == 1 and w >> 26 == 0x02:
            return make("slli.uw", ("rd", "rs1", "shamt"), rd=rd, rs1=rs1, imm=bits(w, 25, 20))
        name = {(1, 0x00): "slliw", (5, 0x00): "srliw", (5, 0x20): "sraiw", (5, 0x30): "roriw"}.get((funct3, funct7))
        if name:
            return make(name, ("rd", "rs1", "shamt"), rd=rd, rs1=rs1, imm=rs2)
    elif opcode == 0x37:  # LUI: imm is the 20-bit field, as objdump prints it
        return make("lui", ("rd", "upper"), rd=rd, imm=w >> 12)
    elif opcode == 0x33:  # OP
        if (funct3, funct7, rs2) == (4, 0x04, 0) and xlen == 32:
            return make("zext.h", ("rd", "rs1"), rd=rd, rs1=rs1)
        name = OP.get((funct3, funct7))
        if name:
            return make(name, ("rd", "rs1", "rs2"), rd=rd, rs1=rs1, rs2=rs2)
    elif opcode == 0x3B and xlen == 64:  # OP-32
        if (funct3, funct7, rs2) == (4, 0x04, 0):
            return make("zext.h", ("rd", "rs1"), rd=rd, rs1=rs1)
        name = OP_32.get((funct3, funct7))
        if name:
            return make(name, ("rd", "rs1", "rs2"), rd=rd, rs1=rs1, rs2=rs2)
    elif opcode == 0x63:  # BRANCH
        name = BRANCHES.get(funct3)
        if name:
            offset = signed(bit(w, 31) << 12 | bit(w, 7) << 11 | bits(w, 30, 25) << 5 | bits(w, 11, 8) << 1, 13)
            return make(name, ("rs1", "rs2", "target"), rs1=rs1, rs2=rs2, target=relative(address, offset, xlen))
    elif opcode == 0x6F:  # JAL
        offset = signed(bit(w, 31) << 20 | bits(w, 19, 12) << 12 | bit(w, 20) << 11 | bits(w, 30, 21) << 1, 21)
        return make("jal", ("rd", "target"), rd=rd, target=relative(address, offset, xlen))
    elif opcode == 0x67 and funct3 == 0:  # JALR
        return make("jalr", ("rd", "mem"), rd=rd, rs1=rs1, imm=i_imm)
    elif opcode == 0x03 and funct3 in LOADS and (xlen == 64 or funct3 not in (3, 6)):
        return make(LOADS[funct3][0], ("rd", "mem"), rd=rd, rs1=rs1, imm=i_imm)
    elif opcode == 0x23 and funct3 in STORES and (xlen == 64 or funct3 != 3):
        return make(STORES[funct3][0], ("rs2", "mem"), rs1=rs1, rs2=rs2, imm=s_imm)
    elif opcode == 0x07 and funct3 in (2, 3):  # LOAD-FP: flw, fld
        return make("flw" if funct3 == 2 else "fld", ("rd", "mem"), rd=rd, rs1=rs1, imm=i_imm, fp=("rd",))
    elif opcode == 0x27 and funct3 in (2, 3):  # STORE-FP: fsw, fsd
        return make("fsw" if funct3 == 2 else "fsd", ("rs2", "mem"), rs1=rs1, rs2=rs2, imm=s_imm, fp=("rs2",))
    elif opcode == 0x53:  # OP-FP
        if funct7 in SINGLE_ARITHMETIC:
            return rounded(SINGLE_ARITHMETIC[funct7])
        if funct7 in (0x01, 0x05, 0x0D):
            return rounded({0x01: "fadd.d", 0x05: "fsub.d", 0x0D: "fdiv.d"}[funct7])
        if funct7 == 0x11 and funct3 in (0, 1, 2):
            return make(("fsgnj.d", "fsgnjn.d", "fsgnjx.d")[funct3], ("rd", "rs1", "rs2"), rd=rd, rs1=rs1, rs2=rs2,
                        fp=("rd", "rs1", "rs2"))
        if funct7 == 0x51 and funct3 in (0, 1, 2):
            return make(("fle.d", "flt.d", "feq.d")[funct3], ("rd", "rs1", "rs2"), rd=rd, rs1=rs1, rs2=rs2,
                        fp=("rs1", "rs2"))
        if funct7 == 0x71 and rs2 == 0 and funct3 == 1:
            return make("fclass.d", ("rd", "rs1"), rd=rd, rs1=rs1, fp=("rs1",))
        if funct7 in (0x70, 0x71) and rs2 == 0 and funct3 == 0 and (funct7 == 0x70 or xlen == 64):
            return make("fmv.x.w" if funct7 == 0x70 else "fmv.x.d", ("rd", "rs1"), rd=rd, rs1=rs1, fp=("rs1",))
        if funct7 in (0x78, 0x79) and rs2 == 0 and funct3 == 0 and (funct7 == 0x78 or xlen == 64):
            return make("fmv.w.x" if funct7 == 0x78 else "fmv.d.x", ("rd", "rs1"), rd=rd, rs1=rs1, fp=("rd",))
    elif opcode == 0x73 and funct3 in (1, 2, 3, 5, 6, 7):  # SYSTEM: the CSR instructions
        name = {1: "csrrw", 2: "csrrs", 3: "csrrc", 5: "csrrwi", 6: "csrrsi", 7: "csrrci"}[funct3]
        return make(name, ("rd", "csr", "uimm" if funct3 >= 5 else "rs1"), rd=rd, rs1=rs1, csr=w >> 20)
    return unknown(address, 4, w, f"major opcode {MAJOR.get(opcode, hex(opcode))}, funct3 {funct3}, "
                                  f"funct7 {funct7:#x}")


def decode_16(address, h, xlen):
    """A compressed instruction, as the operation it expands to."""
    quadrant, funct3 = h & 3, h >> 13
    rd_full, rs2_full = bits(h, 11, 7), bits(h, 6, 2)
    rd_short, rs2_short = bits(h, 9, 7) + 8, bits(h, 4, 2) + 8  # rs1'/rd' and rs2'/rd'
    imm6 = signed(bit(h, 12) << 5 | bits(h, 6, 2), 6)
    shamt = bit(h, 12) << 5 | bits(h, 6, 2)

    def make(mnemonic, op, syntax, **fields):
        return Instruction(address, 2, h, mnemonic, op, syntax=syntax, **fields)

    if quadrant == 0:
        double_offset = bits(h, 12, 10) << 3 | bits(h, 6, 5) << 6  # c.fld, c.fsd, c.ld, c.sd
        word_offset = bits(h, 12, 10) << 3 | bit(h, 6) << 2 | bit(h, 5) << 6  # c.lw, c.sw, c.flw, c.fsw
        if funct3 == 0:
            imm = bits(h, 12, 11) << 4 | bits(h, 10, 7) << 6 | bit(h, 6) << 2 | bit(h, 5) << 3
            if imm:
                return make("c.addi4spn", "addi", ("rd", "rs1", "imm"), rd=rs2_short, rs1=2, imm=imm)
        if funct3 in (1, 5):
            name, operand = ("c.fld", "rd") if funct3 == 1 else ("c.fsd", "rs2")
            return make(name, name[2:], (operand, "mem"), rd=rs2_short, rs1=rd_short, rs2=rs2_short,
                        imm=double_offset, fp=(operand,))
        if funct3 in (2, 6):
            name, operand = ("c.lw", "rd") if funct3 == 2 else ("c.sw", "rs2")
            return make(name, name[2:], (operand, "mem"), rd=rs2_short, rs1=rd_short, rs2=rs2_short,
                        imm=word_offset)
        if funct3 in (3, 7) and xlen == 64:
            name, operand = ("c.ld", "rd") if funct3 == 3 else ("c.sd", "rs2")
            return make(name, name[2:], (operand, "mem"), rd=rs2_short, rs1=rd_short, rs2=rs2_short,
                        imm=double_offset)
        if funct3 in (3, 7):
            name, operand = ("c.flw", "rd") if funct3 == 3 else ("c.fsw", "rs2")
            return make(name, name[2:], (operand, "mem"), rd=rs2_short, rs1=rd_short, rs2=rs2_short,
                        imm=word_offset, fp=(operand,))
    elif quadrant == 1:
        if h == 0x0001:  # c.nop, which objdump shows as the c.addi it is
            return make("c.addi", "nop", ("rd", "imm"), rd=0, rs1=0, imm=0)
        if funct3 == 0 and rd_full != 0 and imm6 != 0:
            return make("c.addi", "addi", ("rd", "imm"), rd=rd_full, rs1=rd_full, imm=imm6)
        if funct3 == 1 and xlen == 64 and rd_full != 0:
            return make("c.addiw", "addiw", ("rd", "imm"), rd=rd_full, rs1=rd_full, imm=imm6)
        if funct3 == 5 or funct3 == 1 and xlen == 32:  # c.j, and RV32's c.jal where RV64 has c.addiw
            offset = signed(bit(h, 12) << 11 | bit(h, 11) << 4 | bits(h, 10, 9) << 8 | bit(h, 8) << 10 |
                            bit(h, 7) << 6 | bit(h, 6) << 7 | bits(h, 5, 3) << 1 | bit(h, 2) << 5, 12)
            name, link = ("c.j", 0) if funct3 == 5 else ("c.jal", 1)
            return make(name, "jal", ("target",), rd=link, target=relative(address, offset, xlen))
        if funct3 == 2 and rd_full != 0:
            return make("c.li", "addi", ("rd", "imm"), rd=rd_full, rs1=0, imm=imm6)
        if funct3 == 3 and rd_full == 2:
            imm = signed(bit(h, 12) << 9 | bit(h, 6) << 4 | bit(h, 5) << 6 | bits(h, 4, 3) << 7 | bit(h, 2) << 5, 10)
            if imm:
                return make("c.addi16sp", "addi", ("rd", "imm"), rd=2, rs1=2, imm=imm)
        if funct3 == 3 and rd_full not in (0, 2) and imm6 != 0:
            return make("c.lui", "lui", ("rd", "upper"), rd=rd_full, imm=imm6 & 0xFFFFF)
        if funct3 == 4:
            funct2 = bits(h, 11, 10)
            if funct2 in (0, 1) and shamt != 0 and (xlen == 64 or not bit(h, 12)):
                name = "srli" if funct2 == 0 else "srai"
                return make("c." + name, name, ("rd", "shamt"), rd=rd_short, rs1=rd_short, imm=shamt)
            if funct2 == 2:
                return make("c.andi", "andi", ("rd", "imm"), rd=rd_short, rs1=rd_short, imm=imm6)
            name = {(0, 0): "sub", (0, 1): "xor", (0, 2): "or", (0, 3): "and", (1, 0): "subw",
                    (1, 1): "addw"}.get((bit(h, 12), bits(h, 6, 5)))
            if funct2 == 3 and name and (name not in ("subw", "addw") or xlen == 64):
                return make("c." + name, name, ("rd", "rs2"), rd=rd_short, rs1=rd_short, rs2=rs2_short)
        if funct3 in (6, 7):
            offset = signed(bit(h, 12) << 8 | bits(h, 11, 10) << 3 | bits(h, 6, 5) << 6 | bits(h, 4, 3) << 1 |
                            bit(h, 2) << 5, 9)
            name, op = ("c.beqz", "beq") if funct3 == 6 else ("c.bnez", "bne")
            return make(name, op, ("rs1", "target"), rs1=rd_short, rs2=0, target=relative(address, offset, xlen))
    elif quadrant == 2:
        if funct3 == 0 and rd_full != 0 and shamt != 0 and (xlen == 64 or not bit(h, 12)):
            return make("c.slli", "slli", ("rd", "shamt"), rd=rd_full, rs1=rd_full, imm=shamt)
        double_offset = bit(h, 12) << 5 | bits(h, 6, 5) << 3 | bits(h, 4, 2) << 6  # c.fldsp, c.ldsp
        word_offset = bit(h, 12) << 5 | bits(h, 6, 4) << 2 | bits(h, 3, 2) << 6  # c.lwsp, c.flwsp
        if funct3 == 1:
            return make("c.fldsp", "fld", ("rd", "mem"), rd=rd_full, rs1=2, imm=double_offset, fp=("rd",))
        if funct3 == 2 and rd_full != 0:
            return make("c.lwsp", "lw", ("rd", "mem"), rd=rd_full, rs1=2, imm=word_offset)
        if funct3 == 3 and xlen == 64 and rd_full != 0:
            return make("c.ldsp", "ld", ("rd", "mem"), rd=rd_full, rs1=2, imm=double_offset)
        if funct3 == 3 and xlen == 32:
            return make("c.flwsp", "flw", ("rd", "mem"), rd=rd_full, rs1=2, imm=word_offset, fp=("rd",))
        if funct3 == 4 and rs2_full == 0 and rd_full != 0:
            if bit(h, 12):  # c.jalr: a call through a register
                return make("c.jalr", "jalr", ("rs1",), rd=1, rs1=rd_full, imm=0)
            return make("c.jr", "jalr", ("rs1",), rd=0, rs1=rd_full, imm=0)
        if funct3 == 4 and rs2_full != 0 and rd_full != 0:  # c.mv is add rd, zero, rs2; c.add add rd, rd, rs2
            if bit(h, 12):
                return make("c.add", "add", ("rd", "rs2"), rd=rd_full, rs1=rd_full, rs2=rs2_full)
            return make("c.mv", "add", ("rd", "rs2"), rd=rd_full, rs1=0, rs2=rs2_full)
        word_store = bits(h, 12, 9) << 2 | bits(h, 8, 7) << 6  # c.swsp, c.fswsp
        double_store = bits(h, 12, 10) << 3 | bits(h, 9, 7) << 6  # c.sdsp, c.fsdsp
        if funct3 == 5:
            return make("c.fsdsp", "fsd", ("rs2", "mem"), rs1=2, rs2=rs2_full, imm=double_store, fp=("rs2",))
        if funct3 == 6:
            return make("c.swsp", "sw", ("rs2", "mem"), rs1=2, rs2=rs2_full, imm=word_store)
        if funct3 == 7 and xlen == 64:
            return make("c.sdsp", "sd", ("rs2", "mem"), rs1=2, rs2=rs2_full, imm=double_store)
        if funct3 == 7:
            return make("c.fswsp", "fsw", ("rs2", "mem"), rs1=2, rs2=rs2_full, imm=word_store, fp=("rs2",))
    return unknown(address, 2, h, f"compressed, quadrant {quadrant}, funct3 {funct3}")


def decode(code, xlen, base=0):
    """Every instruction of code in order, the first at address base."""
    found, at = [], 0
    while at < len(code):
        if at + 2 > len(code):
            raise Unsupported(f"a lone byte at the end of the code, at {base + at:#x}")
        low = int.from_bytes(code[at:at + 2], "little")
        if low & 3 != 3:
            found.append(decode_16(base + at, low, xlen))
            at += 2
            continue
        if low & 0x1F == 0x1F:
            raise Unsupported(f"an instruction longer than 32 bits at {base + at:#x}")
        if at + 4 > len(code):
            raise Unsupported(f"half a 32-bit instruction at the end of the code, at {base + at:#x}")
        found.append(decode_32(base + at, int.from_bytes(code[at:at + 4], "little"), xlen))
        at += 4
    return found


def linked(code, relocations):
    """The code with each branch to a label in the function written as the
    linker writes it: the offset field of the branch or jump (B, J, CB or CJ
    format) set to the distance to the label. Raises Unsupported for a
    relocation to a place outside the function, or a distance its field
    cannot hold (where the linker would fail)."""
    code = bytearray(code)
    for r in relocations:
        name = BRANCH_RELOCATIONS[r.number]
        if r.inside is None:
            raise Unsupported(f"a relocation {name} at {r.offset:#x} to {r.target}, outside the function")
        distance = r.inside - r.offset
        size = 2 if r.number in (R_RISCV_RVC_BRANCH, R_RISCV_RVC_JUMP) else 4
        width = {R_RISCV_BRANCH: 13, R_RISCV_JAL: 21, R_RISCV_RVC_BRANCH: 9, R_RISCV_RVC_JUMP: 12}[r.number]
        if r.offset + size > len(code) or distance & 1 or not -(1 << (width - 1)) <= distance < 1 << (width - 1):
            raise Unsupported(f"a relocation {name} at {r.offset:#x} to {r.target} that its field cannot hold")
        word = int.from_bytes(code[r.offset:r.offset + size], "little")
        v = distance & ((1 << width) - 1)
        if r.number == R_RISCV_BRANCH and word & 0x7F == 0x63:
            word = word & 0x01FFF07F | bit(v, 12) << 31 | bits(v, 10, 5) << 25 | bits(v, 4, 1) << 8 | bit(v, 11) << 7
        elif r.number == R_RISCV_JAL and word & 0x7F == 0x6F:
            word = word & 0xFFF | bit(v, 20) << 31 | bits(v, 10, 1) << 21 | bit(v, 11) << 20 | bits(v, 19, 12) << 12
        elif r.number == R_RISCV_RVC_BRANCH and word & 3 == 1 and word >> 13 in (6, 7):
            word = word & 0xE383 | bit(v, 8) << 12 | bits(v, 4, 3) << 10 | bits(v, 7, 6) << 5 | bits(v, 2, 1) << 3 | \
                bit(v, 5) << 2
        elif r.number == R_RISCV_RVC_JUMP and word & 3 == 1 and word >> 13 in (1, 5):
            word = word & 0xE003 | bit(v, 11) << 12 | bit(v, 4) << 11 | bits(v, 9, 8) << 9 | bit(v, 10) << 8 | \
                bit(v, 6) << 7 | bit(v, 7) << 6 | bits(v, 3, 1) << 3 | bit(v, 5) << 2
        else:
            raise Unsupported(f"a relocation {name} at {r.offset:#x} on an instruction it does not patch")
        code[r.offset:r.offset + size] = word.to_bytes(size, "little")
    return bytes(code)


def attribute_arch(obj):
    """Tag_RISCV_arch of the object's .riscv.attributes ("rv32i2p1_m2p0_..."):
    the file's attributes of the "riscv" vendor, each a ULEB128 tag and, for
    an odd tag, a NUL-terminated string, for an even one a ULEB128."""
    data = obj.attributes.get(".riscv.attributes")
    if not data or data[0] != ord("A"):
        raise Unsupported("no .riscv.attributes: the object does not say which extensions it is built for")

    def uleb128(at):
        value = shift = 0
        while True:
            byte = data[at]
            value |= (byte & 0x7F) << shift
            at, shift = at + 1, shift + 7
            if not byte & 0x80:
                return value, at

    at = 1
    while at + 4 <= len(data):
        length = int.from_bytes(data[at:at + 4], "little")
        end = at + length
        vendor_end = data.index(b"\0", at + 4)
        if data[at + 4:vendor_end] == b"riscv":
            inner = vendor_end + 1
            while inner + 5 <= end:
                scope, size = data[inner], int.from_bytes(data[inner + 1:inner + 5], "little")
                position = inner + 5
                while scope == 1 and position < inner + size:  # the file's attributes
                    tag, position = uleb128(position)
                    if tag % 2:
                        stop = data.index(b"\0", position)
                        if tag == 5:
                            return data[position:stop].decode()
                        position = stop + 1
                    else:
                        _, position = uleb128(position)
                inner += size
        at = end
    raise Unsupported("no Tag_RISCV_arch in .riscv.attributes: the object does not say which extensions it has")


def extensions(arch):
    """(XLEN, single-letter extensions in order, multi-letter ones) of an ISA
    string: rv32imac, or with versions and underscores, rv32i2p1_m2p0_zicsr2p0;
    g stands for imafd with zicsr and zifencei."""
    text = arch.lower()
    if not text.startswith(("rv32", "rv64")):
        raise Unsupported(f"an ISA string that is not RV32 or RV64: {arch}")
    letters, named = "", set()
    for part in text[4:].split("_"):
        if part[:1] in ("z", "s", "x"):
            named.add(part.rstrip("0123456789p"))
            continue
        at = 0
        while at < len(part):
            letter = part[at]
            at += 1
            while at < len(part) and (part[at].isdigit() or part[at] == "p" and part[at + 1:at + 2].isdigit()):
                at += 1
            letters += "imafd" if letter == "g" else letter
            if letter == "g":
                named.update(("zicsr", "zifencei"))
    return int(text[2:4]), letters, named


def population(d, x):
    """The number of set bits of x, summed in fields of doubling width."""
    w = x.size()
    step, shift = 1, 1
    masks = {1: 0x5555555555555555, 2: 0x3333333333333333, 4: 0x0F0F0F0F0F0F0F0F, 8: 0x00FF00FF00FF00FF,
             16: 0x0000FFFF0000FFFF, 32: 0x00000000FFFFFFFF}
    while shift < w:
        mask = d.bv(masks[shift] & ((1 << w) - 1), w)
        x = (x & mask) + (d.lshr(x, d.bv(shift, w)) & mask)
        shift *= 2
    return x


def bytes_of(d, x):
    return [d.extract(8 * k + 7, 8 * k, x) for k in range(x.size() // 8)]


def is_nan(d, p):
    return d.and_(d.eq(d.extract(62, 52, p), d.bv(0x7FF, 11)), d.not_(d.eq(d.extract(51, 0, p), d.bv(0, 52))))


# The forms of every XLEN: their operations' semantics are in RiscV.step.
COMMON_FORMS = (
    "addi", "slti", "sltiu", "xori", "ori", "andi", "slli", "srli", "srai", "lui",
    "add", "sub", "sll", "slt", "sltu", "xor", "srl", "sra", "or", "and", "mul", "mulh", "mulhsu", "mulhu",
    "sh1add", "sh2add", "sh3add", "andn", "orn", "xnor", "min", "minu", "max", "maxu", "rol", "ror", "rori",
    "clz", "ctz", "cpop", "sext.b", "sext.h", "zext.h", "orc.b", "rev8",
    "bclr", "bset", "binv", "bext", "bclri", "bseti", "binvi", "bexti",
    "beq", "bne", "blt", "bge", "bltu", "bgeu", "jal", "jalr",
    "lb", "lh", "lw", "lbu", "lhu", "sb", "sh", "sw",
    "csrrw", "csrrs", "csrrc", "csrrwi", "csrrsi", "csrrci",
    "c.addi4spn", "c.lw", "c.sw", "c.addi", "c.li", "c.addi16sp", "c.lui", "c.srli", "c.srai", "c.andi",
    "c.sub", "c.xor", "c.or", "c.and", "c.j", "c.beqz", "c.bnez", "c.slli", "c.lwsp", "c.jr", "c.mv", "c.add",
    "c.swsp")
RV64_FORMS = COMMON_FORMS + (
    "addiw", "slliw", "srliw", "sraiw", "addw", "subw", "sllw", "srlw", "sraw", "mulw",
    "add.uw", "sh1add.uw", "sh2add.uw", "sh3add.uw", "slli.uw", "rolw", "rorw", "roriw", "clzw", "ctzw", "cpopw",
    "ld", "lwu", "sd", "c.ld", "c.sd", "c.ldsp", "c.sdsp", "c.addiw", "c.subw", "c.addw",
    "fld", "fsd", "flw", "fsw", "fmv.x.d", "fmv.d.x", "fmv.x.w", "fmv.w.x", "fsgnj.d", "fsgnjn.d", "fsgnjx.d",
    "fclass.d", "feq.d", "flt.d", "fle.d", "fadd.d", "fsub.d", "fdiv.d",
    "c.fld", "c.fsd", "c.fldsp", "c.fsdsp")
# binary32 arithmetic: an operation whose result the model leaves free (see RiscV32.floating_point)
SINGLE_FORMS = tuple(SINGLE_ARITHMETIC.values())
RV32_FORMS = COMMON_FORMS + SINGLE_FORMS
RV32F_FORMS = RV32_FORMS + ("flw", "fsw", "fmv.x.w", "fmv.w.x", "c.flw", "c.fsw", "c.flwsp", "c.fswsp")


class RiscV(Isa):
    """What RISC-V's variants share; a class per variant sets name, xlen,
    accepts, the entry state and the floating-point instructions it has."""
    big_endian = False
    nan_rule = DefaultNan(CANONICAL_NAN)
    callee_area = ()  # the psABI gives a callee nothing above its entry stack pointer
    relocation_types = tuple(BRANCH_RELOCATIONS)  # by number: pyelftools names none of RISC-V's
    xlen = None
    forms = ()

    @classmethod
    def accepts(cls, obj):
        raise NotImplementedError

    def __init__(self, obj):
        code = linked(obj.code, obj.relocations)
        self.instructions = {i.address: i for i in decode(code, self.xlen)}
        for i in self.instructions.values():
            if i.form is not None and i.form not in self.forms:  # decoded, but not of this variant
                i.op = "unknown"
        if not obj.flags & 1 and any(i.size == 2 for i in self.instructions.values()):  # EF_RISCV_RVC
            raise Unsupported("compressed instructions in code built without the C extension")

    def check_relocations(self, obj):
        """Each relocated branch or jump, as linked, goes to the label its relocation names."""
        for r in obj.relocations:
            i = self.instructions.get(r.offset)
            if i is None or i.target != r.inside:
                raise Unsupported(f"a relocation {BRANCH_RELOCATIONS[r.number]} at {r.offset:#x} to {r.target} that "
                                  f"{'no instruction' if i is None else i} does not take as its target")

    def is_padding(self, i):
        return i.op == "nop" or (i.op == "addi" and i.rd == 0 and i.rs1 == 0 and i.imm == 0)

    def mutant(self, code):
        """The first addi or addiw of -1023 made -1022."""
        for i in decode(code, self.xlen):
            if i.size == 4 and i.op in ("addi", "addiw") and i.imm == -1023:
                at = i.address
                patched = (i.raw & 0xFFFFF | (-1022 & 0xFFF) << 20).to_bytes(4, "little")
                return f"{at:#x}: {i.mnemonic} -1023 made -1022", code[:at] + patched + code[at + 4:]
        raise Unsupported("no addi or addiw of -1023 in the code to change")

    def enter_common(self, state, free):
        """Every integer register free but sp and ra, as the caller left them."""
        for name in X_NAMES[1:]:
            state.registers[name] = free(name, self.xlen)
        state.registers["sp"] = Address("sp", 0)
        state.registers["ra"] = Address("return", 0)

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}: the ABI passes nothing there")

    def frame_restored(self, state):
        return Address("sp", 0) == state.registers["sp"] and Address("return", 0) == state.return_target

    # registers
    def x(self, state, n):
        return state.d.bv(0, self.xlen) if n == 0 else state.registers[X_NAMES[n]]

    def data(self, state, n, i):
        value = self.x(state, n)
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def set_x(self, state, n, value):
        if n != 0:
            state.registers[X_NAMES[n]] = value

    def address(self, state, i):
        base = self.x(state, i.rs1)
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        return base.plus(i.imm)

    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    def word_result(self, d, value):
        """The low 32 bits of value, sign-extended: the result of a *w operation."""
        return d.sext(d.extract(31, 0, value), self.xlen - 32)

    def low_word(self, d, value):
        return d.extract(31, 0, value)

    def step(self, state, i):
        d, op, w = state.d, i.op, self.xlen
        state.pc = i.address + i.size
        if op == "unknown":
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        if i.fp:
            return self.floating_point(state, i)
        if op == "nop":
            return None
        if op == "addi":
            source = self.x(state, i.rs1)
            self.set_x(state, i.rd, source.plus(i.imm) if isinstance(source, Address) else source + d.bv(i.imm, w))
            return None
        if op == "add" and 0 in (i.rs1, i.rs2):  # c.mv, mv: a copy, which may be of an address
            self.set_x(state, i.rd, self.x(state, i.rs1 or i.rs2))
            return None
        if op == "lui":
            self.set_x(state, i.rd, d.bv(signed(i.imm << 12, 32), w))
            return None
        if op in self.IMMEDIATE:
            self.set_x(state, i.rd, self.IMMEDIATE[op](self, d, self.data(state, i.rs1, i), i.imm, w))
            return None
        if op in self.UNARY:
            self.set_x(state, i.rd, self.UNARY[op](self, d, self.data(state, i.rs1, i), w))
            return None
        if op in self.REGISTER:
            a, b = self.data(state, i.rs1, i), self.data(state, i.rs2, i)
            self.set_x(state, i.rd, self.REGISTER[op](self, d, a, b, w))
            return None
        if op in BRANCHES.values():
            a, b = self.data(state, i.rs1, i), self.data(state, i.rs2, i)
            condition = {"beq": d.eq, "bne": lambda x, y: d.not_(d.eq(x, y)), "blt": d.slt,
                         "bge": lambda x, y: d.not_(d.slt(x, y)), "bltu": d.ult,
                         "bgeu": lambda x, y: d.not_(d.ult(x, y))}[op](a, b)
            taken, not_taken = state.copy(), state.copy()
            taken.pc = i.target
            return [(condition, taken), (d.not_(condition), not_taken)]
        if op == "jal":
            if i.rd != 0:
                raise Unsupported(f"a call: {i}")
            state.pc = i.target
            return None
        if op == "jalr":
            if i.rd != 0:
                raise Unsupported(f"a call through a register: {i}")
            target = self.x(state, i.rs1)  # an address, or data (bit 0 cleared), which is not the caller's
            state.return_target = target.plus(i.imm) if isinstance(target, Address) else \
                (target + d.bv(i.imm, w)) & d.bv(~1, w)
            state.returned = True
            return None
        if op in ("lb", "lh", "lw", "ld", "lbu", "lhu", "lwu"):
            _, size, sign = next(v for v in LOADS.values() if v[0] == op)
            value = state.load(self.address(state, i), size, False, i, self.initial_byte(state, i))
            if isinstance(value, Address):
                if size * 8 != w:
                    raise Unsupported(f"a load of part of a stored address: {i}")
            elif size * 8 < w:
                value = (d.sext if sign else d.zext)(value, w - 8 * size)
            self.set_x(state, i.rd, value)
            return None
        if op in ("sb", "sh", "sw", "sd"):
            size = next(s for name, s in STORES.values() if name == op)
            value = self.x(state, i.rs2)
            if isinstance(value, Address) and size * 8 != w:
                raise Unsupported(f"a store of part of an address: {i}")
            if not isinstance(value, Address) and size * 8 != w:
                value = d.extract(8 * size - 1, 0, value)
            state.store(self.address(state, i), value, size, False, i)
            return None
        if op.startswith("csrr"):
            return self.csr(state, i)
        raise Unsupported(f"an instruction the prover has no semantics for: {i}")

    # the integer operations, each of (self, domain, operands..., XLEN)
    def shift_amount(self, d, b, w):
        return b & d.bv(w - 1, w)  # shifts take the low log2(XLEN) bits of rs2

    def word_amount(self, d, b):
        return self.low_word(d, b) & d.bv(31, 32)  # the *w shifts take the low five

    def rotate_left(self, d, a, n, w):
        return d.shl(a, n) | d.lshr(a, d.bv(w, w) - n)

    def bit_at(self, d, n, w):
        return d.shl(d.bv(1, w), n)

    IMMEDIATE = {
        "slti": lambda s, d, a, k, w: d.ite(d.slt(a, d.bv(k, w)), d.bv(1, w), d.bv(0, w)),
        "sltiu": lambda s, d, a, k, w: d.ite(d.ult(a, d.bv(k, w)), d.bv(1, w), d.bv(0, w)),
        "xori": lambda s, d, a, k, w: a ^ d.bv(k, w),
        "ori": lambda s, d, a, k, w: a | d.bv(k, w),
        "andi": lambda s, d, a, k, w: a & d.bv(k, w),
        "slli": lambda s, d, a, k, w: d.shl(a, d.bv(k, w)),
        "srli": lambda s, d, a, k, w: d.lshr(a, d.bv(k, w)),
        "srai": lambda s, d, a, k, w: d.ashr(a, d.bv(k, w)),
        "rori": lambda s, d, a, k, w: s.rotate_left(d, a, d.bv((w - k) % w, w), w),
        "bclri": lambda s, d, a, k, w: a & ~s.bit_at(d, d.bv(k, w), w),
        "bseti": lambda s, d, a, k, w: a | s.bit_at(d, d.bv(k, w), w),
        "binvi": lambda s, d, a, k, w: a ^ s.bit_at(d, d.bv(k, w), w),
        "bexti": lambda s, d, a, k, w: d.lshr(a, d.bv(k, w)) & d.bv(1, w),
        "addiw": lambda s, d, a, k, w: s.word_result(d, a + d.bv(k, w)),
        "slliw": lambda s, d, a, k, w: s.word_result(d, d.shl(a, d.bv(k, w))),
        "srliw": lambda s, d, a, k, w: d.sext(d.lshr(s.low_word(d, a), d.bv(k, 32)), w - 32),
        "sraiw": lambda s, d, a, k, w: d.sext(d.ashr(s.low_word(d, a), d.bv(k, 32)), w - 32),
        "roriw": lambda s, d, a, k, w: d.sext(s.rotate_left(d, s.low_word(d, a), d.bv((32 - k) % 32, 32), 32), w - 32),
        "slli.uw": lambda s, d, a, k, w: d.shl(d.zext(s.low_word(d, a), w - 32), d.bv(k, w)),
    }
    UNARY = {
        "clz": lambda s, d, a, w: leading_zeros(d, a),
        "ctz": lambda s, d, a, w: population(d, (a & -a) - d.bv(1, w)),
        "cpop": lambda s, d, a, w: population(d, a),
        "clzw": lambda s, d, a, w: d.zext(leading_zeros(d, s.low_word(d, a)), w - 32),
        "ctzw": lambda s, d, a, w: d.zext(population(d, (s.low_word(d, a) & -s.low_word(d, a)) - d.bv(1, 32)), w - 32),
        "cpopw": lambda s, d, a, w: d.zext(population(d, s.low_word(d, a)), w - 32),
        "sext.b": lambda s, d, a, w: d.sext(d.extract(7, 0, a), w - 8),
        "sext.h": lambda s, d, a, w: d.sext(d.extract(15, 0, a), w - 16),
        "zext.h": lambda s, d, a, w: d.zext(d.extract(15, 0, a), w - 16),
        "orc.b": lambda s, d, a, w: d.concat(*[d.ite(d.eq(b, d.bv(0, 8)), d.bv(0, 8), d.bv(0xFF, 8))
                                               for b in reversed(bytes_of(d, a))]),
        "rev8": lambda s, d, a, w: d.concat(*bytes_of(d, a)),
    }
    REGISTER = {
        "add": lambda s, d, a, b, w: a + b,
        "sub": lambda s, d, a, b, w: a - b,
        "sll": lambda s, d, a, b, w: d.shl(a, s.shift_amount(d, b, w)),
        "srl": lambda s, d, a, b, w: d.lshr(a, s.shift_amount(d, b, w)),
        "sra": lambda s, d, a, b, w: d.ashr(a, s.shift_amount(d, b, w)),
        "slt": lambda s, d, a, b, w: d.ite(d.slt(a, b), d.bv(1, w), d.bv(0, w)),
        "sltu": lambda s, d, a, b, w: d.ite(d.ult(a, b), d.bv(1, w), d.bv(0, w)),
        "xor": lambda s, d, a, b, w: a ^ b,
        "or": lambda s, d, a, b, w: a | b,
        "and": lambda s, d, a, b, w: a & b,
        "mul": lambda s, d, a, b, w: a * b,
        "mulh": lambda s, d, a, b, w: d.extract(2 * w - 1, w, d.sext(a, w) * d.sext(b, w)),
        "mulhsu": lambda s, d, a, b, w: d.extract(2 * w - 1, w, d.sext(a, w) * d.zext(b, w)),
        "mulhu": lambda s, d, a, b, w: d.extract(2 * w - 1, w, d.zext(a, w) * d.zext(b, w)),
        "sh1add": lambda s, d, a, b, w: d.shl(a, d.bv(1, w)) + b,
        "sh2add": lambda s, d, a, b, w: d.shl(a, d.bv(2, w)) + b,
        "sh3add": lambda s, d, a, b, w: d.shl(a, d.bv(3, w)) + b,
        "andn": lambda s, d, a, b, w: a & ~b,
        "orn": lambda s, d, a, b, w: a | ~b,
        "xnor": lambda s, d, a, b, w: ~(a ^ b),
        "min": lambda s, d, a, b, w: d.ite(d.slt(a, b), a, b),
        "minu": lambda s, d, a, b, w: d.ite(d.ult(a, b), a, b),
        "max": lambda s, d, a, b, w: d.ite(d.slt(a, b), b, a),
        "maxu": lambda s, d, a, b, w: d.ite(d.ult(a, b), b, a),
        "rol": lambda s, d, a, b, w: s.rotate_left(d, a, s.shift_amount(d, b, w), w),
        "ror": lambda s, d, a, b, w: s.rotate_left(d, a, (d.bv(0, w) - b) & d.bv(w - 1, w), w),
        "bclr": lambda s, d, a, b, w: a & ~s.bit_at(d, s.shift_amount(d, b, w), w),
        "bset": lambda s, d, a, b, w: a | s.bit_at(d, s.shift_amount(d, b, w), w),
        "binv": lambda s, d, a, b, w: a ^ s.bit_at(d, s.shift_amount(d, b, w), w),
        "bext": lambda s, d, a, b, w: d.lshr(a, s.shift_amount(d, b, w)) & d.bv(1, w),
        "addw": lambda s, d, a, b, w: s.word_result(d, a + b),
        "subw": lambda s, d, a, b, w: s.word_result(d, a - b),
        "sllw": lambda s, d, a, b, w: d.sext(d.shl(s.low_word(d, a), s.word_amount(d, b)), w - 32),
        "srlw": lambda s, d, a, b, w: d.sext(d.lshr(s.low_word(d, a), s.word_amount(d, b)), w - 32),
        "sraw": lambda s, d, a, b, w: d.sext(d.ashr(s.low_word(d, a), s.word_amount(d, b)), w - 32),
        "mulw": lambda s, d, a, b, w: s.word_result(d, a * b),
        "add.uw": lambda s, d, a, b, w: d.zext(s.low_word(d, a), w - 32) + b,
        "sh1add.uw": lambda s, d, a, b, w: d.shl(d.zext(s.low_word(d, a), w - 32), d.bv(1, w)) + b,
        "sh2add.uw": lambda s, d, a, b, w: d.shl(d.zext(s.low_word(d, a), w - 32), d.bv(2, w)) + b,
        "sh3add.uw": lambda s, d, a, b, w: d.shl(d.zext(s.low_word(d, a), w - 32), d.bv(3, w)) + b,
        "rolw": lambda s, d, a, b, w: d.sext(s.rotate_left(d, s.low_word(d, a), s.word_amount(d, b), 32), w - 32),
        "rorw": lambda s, d, a, b, w: d.sext(s.rotate_left(d, s.low_word(d, a),
                                                           (d.bv(0, 32) - s.low_word(d, b)) & d.bv(31, 32), 32),
                                             w - 32),
    }

    def floating_point(self, state, i):
        """An instruction with a floating-point register operand."""
        raise Unsupported(f"a floating-point instruction the prover has no semantics for: {i}")

    def csr(self, state, i):
        """The floating-point CSRs: a write (fsrm, fsflags, fscsr, csrs, csrc and
        the immediate forms) is a control-register event; what a read gives
        is not modelled."""
        if i.csr not in FP_CSRS:
            raise Unsupported(f"a CSR other than fflags, frm and fcsr: {i}")
        # csrrs and csrrc with x0 (or an immediate of 0) only read
        writes = i.op in ("csrrw", "csrrwi") or i.rs1 != 0
        if writes:
            state.events.append(Event("control", i))
        if i.rd != 0:
            raise Unsupported(f"a read of {FP_CSRS[i.csr]}, whose value the prover does not model: {i}")
        return None


class RiscV64(RiscV):
    name = "RV64GC, lp64d"
    xlen = 64
    float_callee_saved = FLOAT_CALLEE_SAVED
    forms = RV64_FORMS

    @classmethod
    def accepts(cls, obj):
        # e_flags: the float ABI in bits 1-2 (double: 0x4); RVE in bit 3
        return obj.machine == "EM_RISCV" and obj.elf_class == 64 and not obj.big_endian and \
            obj.flags & 0xE == 0x4

    def enter(self, state, argument, free):
        self.enter_common(state, free)
        for name in F_NAMES:
            state.registers[name] = free(name, 64)
        state.registers["fa0"] = argument
        state.registers["a0"] = Address("iptr", 0)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED + list(FLOAT_CALLEE_SAVED)}

    def returned_value(self, state):
        return state.registers["fa0"]

    def arithmetic(self, state, i, a, b):
        """fadd.d, fsub.d, fdiv.d: the operation's event and its result."""
        d = state.d
        if i.rm not in MODES:
            raise Unsupported(f"a rounding mode the prover does not model ({ROUNDING.get(i.rm, i.rm)}): {i}")
        if i.op == "fadd.d":  # a + b is a - (-b); a NaN b is left as it is for the NaN rule
            negated = d.ite(is_nan(d, b), b, b ^ d.bv(1 << 63, 64))
            result, flags = d.fp_sub(a, negated, self.nan_rule, MODES[i.rm])
            operation = "addition"
        else:
            operation = "subtraction" if i.op == "fsub.d" else "division"
            result, flags = (d.fp_sub if i.op == "fsub.d" else d.fp_div)(a, b, self.nan_rule, MODES[i.rm])
        state.events.append(Event("fp", i, operation=operation, operands=(a, b), result=result, flags=flags))
        return result

    def floating_point(self, state, i):
        d, op = state.d, i.op
        f = state.registers
        if op in ("fld", "flw"):
            size = 8 if op == "fld" else 4
            value = state.load(self.address(state, i), size, False, i, self.initial_byte(state, i))
            if isinstance(value, Address):
                raise Unsupported(f"an address loaded into a floating-point register: {i}")
            f[F_NAMES[i.rd]] = value if size == 8 else d.concat(d.bv(0xFFFFFFFF, 32), value)  # NaN-boxed
            return None
        if op in ("fsd", "fsw"):
            value = f[F_NAMES[i.rs2]]
            state.store(self.address(state, i), value if op == "fsd" else self.low_word(d, value),
                        8 if op == "fsd" else 4, False, i)
            return None
        if op in ("fadd.d", "fsub.d", "fdiv.d"):
            f[F_NAMES[i.rd]] = self.arithmetic(state, i, f[F_NAMES[i.rs1]], f[F_NAMES[i.rs2]])
            return None
        if op in ("feq.d", "flt.d", "fle.d"):  # feq is quiet, flt and fle signal on any NaN
            a, b = f[F_NAMES[i.rs1]], f[F_NAMES[i.rs2]]
            relations, flags = d.fp_compare(a, b, self.nan_rule, signaling=op != "feq.d")
            holds = {"feq.d": relations["eq"], "flt.d": relations["lt"],
                     "fle.d": d.or_(relations["lt"], relations["eq"])}[op]
            result = d.ite(holds, d.bv(1, 64), d.bv(0, 64))
            state.events.append(Event("fp", i, operation="comparison", operands=(a, b), result=result, flags=flags))
            self.set_x(state, i.rd, result)
            return None
        if op in ("fsgnj.d", "fsgnjn.d", "fsgnjx.d"):  # sign injection: no operation, no flag
            a, b = f[F_NAMES[i.rs1]], f[F_NAMES[i.rs2]]
            sign = {"fsgnj.d": lambda: d.extract(63, 63, b), "fsgnjn.d": lambda: ~d.extract(63, 63, b),
                    "fsgnjx.d": lambda: d.extract(63, 63, a) ^ d.extract(63, 63, b)}[op]()
            f[F_NAMES[i.rd]] = d.concat(sign, d.extract(62, 0, a))
            return None
        if op == "fclass.d":
            self.set_x(state, i.rd, self.classified(d, f[F_NAMES[i.rs1]]))
            return None
        if op == "fmv.x.d":
            self.set_x(state, i.rd, f[F_NAMES[i.rs1]])
            return None
        if op == "fmv.d.x":
            f[F_NAMES[i.rd]] = self.data(state, i.rs1, i)
            return None
        if op == "fmv.x.w":
            self.set_x(state, i.rd, d.sext(self.low_word(d, f[F_NAMES[i.rs1]]), 32))
            return None
        if op == "fmv.w.x":
            f[F_NAMES[i.rd]] = d.concat(d.bv(0xFFFFFFFF, 32), self.low_word(d, self.data(state, i.rs1, i)))
            return None
        return super().floating_point(state, i)

    @staticmethod
    def classified(d, p):
        """fclass.d's one-hot class of p: -inf, -normal, -subnormal, -0, +0,
        +subnormal, +normal, +inf, signaling NaN, quiet NaN."""
        negative = d.eq(d.extract(63, 63, p), d.bv(1, 1))
        exponent, fraction = d.extract(62, 52, p), d.extract(51, 0, p)
        top = d.eq(exponent, d.bv(0x7FF, 11))
        bottom = d.eq(exponent, d.bv(0, 11))
        no_fraction = d.eq(fraction, d.bv(0, 52))
        quiet = d.eq(d.extract(51, 51, p), d.bv(1, 1))
        kinds = [d.and_(top, no_fraction), d.and_(d.not_(top), d.not_(bottom)),
                 d.and_(bottom, d.not_(no_fraction)), d.and_(bottom, no_fraction)]
        result = d.ite(d.and_(top, d.not_(no_fraction)), d.ite(quiet, d.bv(1 << 9, 64), d.bv(1 << 8, 64)),
                       d.bv(0, 64))
        for k, kind in enumerate(kinds):
            result = d.ite(kind, d.ite(negative, d.bv(1 << k, 64), d.bv(1 << (7 - k), 64)), result)
        return result


class RiscV32(RiscV):
    """RV32 under ilp32, whose double travels in a0 and a1. The extensions
    come from the object's .riscv.attributes: without D (RV32IMAC, RV32IMC,
    RV32IMAFC) the processor has no binary64 arithmetic."""
    xlen = 32
    abi = "ilp32"
    float_abi = 0x0  # e_flags bits 1-2: soft float
    forms = RV32_FORMS

    @classmethod
    def accepts(cls, obj):
        # e_flags: the float ABI in bits 1-2 (soft: 0, single: 0x2); RVE in bit 3
        return obj.machine == "EM_RISCV" and obj.elf_class == 32 and not obj.big_endian and \
            obj.flags & 0xE == cls.float_abi

    def __init__(self, obj):
        super().__init__(obj)
        arch = attribute_arch(obj)
        xlen, self.letters, _ = extensions(arch)
        if xlen != 32:
            raise Unsupported(f"a 32-bit object whose .riscv.attributes say {arch}")
        self.name = f"RV{xlen}{self.letters.upper()}, {self.abi}"
        self.flen = 64 if "d" in self.letters else 32

    def binary64_in_hardware(self, obj):
        return "d" in self.letters or "q" in self.letters

    def enter(self, state, argument, free):
        d = state.d
        self.enter_common(state, free)
        for name in self.float_registers():
            state.registers[name] = free(name, self.flen)
        state.registers["a0"] = d.extract(31, 0, argument)
        state.registers["a1"] = d.extract(63, 32, argument)
        state.registers["a2"] = Address("iptr", 0)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED + list(self.float_callee_saved)}

    def float_registers(self):
        """The floating-point registers whose values the caller keeps or may read."""
        return ()

    def returned_value(self, state):
        high, low = state.registers["a1"], state.registers["a0"]
        if isinstance(high, Address) or isinstance(low, Address):
            raise Unsupported("an address returned as the bits of the result")
        return state.d.concat(high, low)

    def word_result(self, d, value):
        return value

    def floating_point(self, state, i):
        """Binary32 arithmetic, an FPU operation (RV32IMAC would trap on it):
        its result and flags left free, for the contract has no binary32
        operation in it, and a path with one fails; the moves, loads and
        stores of the F extension where the class has its registers."""
        d = state.d
        if i.op in ("flw", "fsw", "fmv.x.w", "fmv.w.x") and self.float_registers():
            f = state.registers
            if i.op == "flw":
                value = state.load(self.address(state, i), 4, False, i, self.initial_byte(state, i))
                if isinstance(value, Address):
                    raise Unsupported(f"an address loaded into a floating-point register: {i}")
                f[F_NAMES[i.rd]] = value
            elif i.op == "fsw":
                state.store(self.address(state, i), f[F_NAMES[i.rs2]], 4, False, i)
            elif i.op == "fmv.x.w":
                self.set_x(state, i.rd, f[F_NAMES[i.rs1]])
            else:
                f[F_NAMES[i.rd]] = self.data(state, i.rs1, i)
            return None
        if i.op not in SINGLE_ARITHMETIC.values():
            return super().floating_point(state, i)
        if not d.symbolic:
            raise Unsupported(f"binary32 arithmetic, which the model does not compute: {i}")
        result = d.fresh(i.mnemonic, self.flen)
        flags = {f: d.eq(d.fresh(f"{i.mnemonic}_{f}", 1), d.bv(1, 1)) for f in FLAGS}
        state.events.append(Event("fp", i, operation=f"binary32 {i.mnemonic}", operands=(), result=result,
                                  flags=flags))
        state.registers[F_NAMES[i.rd]] = result
        return None


class RiscV32SingleFloat(RiscV32):
    """RV32 under ilp32f: the FPU's registers hold binary32 values, fs0 to
    fs11 the caller's; a double still travels in a0 and a1."""
    abi = "ilp32f"
    float_abi = 0x2
    float_callee_saved = FLOAT_CALLEE_SAVED
    forms = RV32F_FORMS

    def float_registers(self):
        return F_NAMES
