# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""RISC-V: the semantics of the instructions that GCC and Clang emit for
modf on RV64GC with the lp64d ABI (Linux and bare metal alike) and on RV32
without the D extension (RV32IMAC with ilp32, RV32IMAFC with ilp32f), and
nothing else, decoded from the bytes by a decoder of our own (capstone 4 has
no RISC-V), 32-bit and compressed forms; check_riscv_decoding.py compares its
text with objdump's. The register width is a parameter of the decoder and
the semantics.

lp64d: the double argument arrives in fa0, iptr in a0, the return address
in ra; the result goes back in fa0. A callee preserves s0 to s11, sp and,
whole, fs0 to fs11; gp and tp belong to no function, so they are kept too.
Nothing at or above the entry stack pointer is the callee's. Arithmetic
whose instruction says "dynamic" rounds in the domain's rounding mode (frm);
every NaN result is the canonical NaN 0x7ff8000000000000.

ilp32 and ilp32f: a double travels in integer registers, the argument in
a0 (low word) and a1 (high word), iptr in a2, the result in a0 and a1; the
callee preserves s0 to s11, sp, gp and tp, and under ilp32f fs0 to fs11 of
the single-precision FPU. Without the D extension there is no binary64
arithmetic, which the object says of itself (its float ABI in e_flags, its
extensions in .riscv.attributes), and the contract then allows no
floating-point operation at all: an F instruction is modelled as the FPU
operation it is (RV32IMAC has no FPU and would trap), its result left free,
so that a function using one is refused by name."""

from ..domain import FLAGS
from ..machine import Address, Event, Unsupported
from ..nan_rules import DefaultNan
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
# the psABI's relocations of a branch or jump, by number: (name, the forms they patch)
BRANCH_RELOCATIONS = {16: ("R_RISCV_BRANCH", ("beq", "bne", "bltu", "bgeu")), 17: ("R_RISCV_JAL", ("jal",)),
                      44: ("R_RISCV_RVC_BRANCH", ("c.beqz", "c.bnez")), 45: ("R_RISCV_RVC_JUMP", ("c.j", "c.jal"))}
# the binary32 arithmetic of the F extension, by funct7
SINGLE_ARITHMETIC = {0x00: "fadd.s", 0x04: "fsub.s", 0x08: "fmul.s", 0x0C: "fdiv.s"}
MAJOR = {0x03: "LOAD", 0x07: "LOAD-FP", 0x13: "OP-IMM", 0x17: "AUIPC", 0x1B: "OP-IMM-32", 0x23: "STORE",
         0x27: "STORE-FP", 0x2F: "AMO", 0x33: "OP", 0x37: "LUI", 0x3B: "OP-32", 0x43: "MADD", 0x47: "MSUB",
         0x4B: "NMSUB", 0x4F: "NMADD", 0x53: "OP-FP", 0x63: "BRANCH", 0x67: "JALR", 0x6F: "JAL", 0x73: "SYSTEM"}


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
    """One decoded instruction. op is the operation it performs, compressed
    forms expanded (c.srai a3,0x3f: op srai, rd = rs1 = a3); mnemonic and
    text are objdump's with -M no-aliases. Registers are numbers, of f
    registers for the fields named in fp; target is a branch's address."""

    def __init__(self, address, size, raw, mnemonic, op, rd=None, rs1=None, rs2=None, imm=None, rm=None,
                 csr=None, target=None, syntax=(), fp=()):
        self.address, self.size, self.raw = address, size, raw
        self.mnemonic, self.op = mnemonic, op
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

    def make(mnemonic, op, syntax, **fields):
        return Instruction(address, 4, w, mnemonic, op, syntax=syntax, **fields)

    if opcode == 0x13:  # OP-IMM
        if funct3 in (0, 4, 7):
            name = {0: "addi", 4: "xori", 7: "andi"}[funct3]
            return make(name, name, ("rd", "rs1", "imm"), rd=rd, rs1=rs1, imm=i_imm)
        if funct3 in (1, 5):
            shamt_bits = 6 if xlen == 64 else 5
            shamt, upper = bits(w, 19 + shamt_bits, 20), w >> (20 + shamt_bits)
            names = {(1, 0): "slli", (5, 0): "srli", (5, 0x10 if xlen == 64 else 0x20): "srai"}
            name = names.get((funct3, upper))
            if name:
                return make(name, name, ("rd", "rs1", "shamt"), rd=rd, rs1=rs1, imm=shamt)
    elif opcode == 0x37:  # LUI: imm is the 20-bit field, as objdump prints it
        return make("lui", "lui", ("rd", "upper"), rd=rd, imm=w >> 12)
    elif opcode == 0x1B and xlen == 64 and funct3 == 0:  # OP-IMM-32
        return make("addiw", "addiw", ("rd", "rs1", "imm"), rd=rd, rs1=rs1, imm=i_imm)
    elif opcode == 0x33:  # OP
        name = {(0, 0): "add", (0, 0x20): "sub", (1, 0): "sll", (5, 0): "srl", (6, 0): "or", (7, 0): "and",
                (0, 1): "mul"}.get((funct3, funct7))
        if name:
            return make(name, name, ("rd", "rs1", "rs2"), rd=rd, rs1=rs1, rs2=rs2)
    elif opcode == 0x3B and xlen == 64 and (funct3, funct7) == (0, 0x20):  # OP-32
        return make("subw", "subw", ("rd", "rs1", "rs2"), rd=rd, rs1=rs1, rs2=rs2)
    elif opcode == 0x63:  # BRANCH
        name = {0: "beq", 1: "bne", 6: "bltu", 7: "bgeu"}.get(funct3)
        if name:
            offset = signed(bit(w, 31) << 12 | bit(w, 7) << 11 | bits(w, 30, 25) << 5 | bits(w, 11, 8) << 1, 13)
            return make(name, name, ("rs1", "rs2", "target"), rs1=rs1, rs2=rs2, target=relative(address, offset, xlen))
    elif opcode == 0x6F:  # JAL
        offset = signed(bit(w, 31) << 20 | bits(w, 19, 12) << 12 | bit(w, 20) << 11 | bits(w, 30, 21) << 1, 21)
        return make("jal", "jal", ("rd", "target"), rd=rd, target=relative(address, offset, xlen))
    elif opcode == 0x67 and funct3 == 0:  # JALR
        return make("jalr", "jalr", ("rd", "mem"), rd=rd, rs1=rs1, imm=i_imm)
    elif opcode == 0x23 and (funct3 == 2 or funct3 == 3 and xlen == 64):  # STORE: sw, sd
        name = "sw" if funct3 == 2 else "sd"
        return make(name, name, ("rs2", "mem"), rs1=rs1, rs2=rs2, imm=signed(funct7 << 5 | rd, 12))
    elif opcode == 0x07 and funct3 == 3:  # LOAD-FP: fld
        return make("fld", "fld", ("rd", "mem"), rd=rd, rs1=rs1, imm=i_imm, fp=("rd",))
    elif opcode == 0x27 and funct3 == 3:  # STORE-FP: fsd
        return make("fsd", "fsd", ("rs2", "mem"), rs1=rs1, rs2=rs2, imm=signed(funct7 << 5 | rd, 12), fp=("rs2",))
    elif opcode == 0x53:  # OP-FP
        if funct7 in SINGLE_ARITHMETIC:
            name = SINGLE_ARITHMETIC[funct7]
            syntax = ("rd", "rs1", "rs2") + (() if funct3 == 7 else ("rm",))
            return make(name, name, syntax, rd=rd, rs1=rs1, rs2=rs2, rm=funct3, fp=("rd", "rs1", "rs2"))
        if funct7 in (0x05, 0x0D):  # fsub.d, fdiv.d: the rounding mode is printed where it is not dynamic
            name = "fsub.d" if funct7 == 0x05 else "fdiv.d"
            syntax = ("rd", "rs1", "rs2") + (() if funct3 == 7 else ("rm",))
            return make(name, name, syntax, rd=rd, rs1=rs1, rs2=rs2, rm=funct3, fp=("rd", "rs1", "rs2"))
        if funct7 == 0x71 and rs2 == 0 and funct3 == 0 and xlen == 64:
            return make("fmv.x.d", "fmv.x.d", ("rd", "rs1"), rd=rd, rs1=rs1, fp=("rs1",))
        if funct7 == 0x79 and rs2 == 0 and funct3 == 0 and xlen == 64:
            return make("fmv.d.x", "fmv.d.x", ("rd", "rs1"), rd=rd, rs1=rs1, fp=("rd",))
    elif opcode == 0x73 and funct3 in (1, 2, 3, 5, 6, 7):  # SYSTEM: the CSR instructions
        name = {1: "csrrw", 2: "csrrs", 3: "csrrc", 5: "csrrwi", 6: "csrrsi", 7: "csrrci"}[funct3]
        return make(name, name, ("rd", "csr", "uimm" if funct3 >= 5 else "rs1"), rd=rd, rs1=rs1, csr=w >> 20)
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
        offset = bits(h, 12, 10) << 3 | bits(h, 6, 5) << 6  # c.fld, c.fsd, c.ld, c.sd
        if funct3 == 1:
            return make("c.fld", "fld", ("rd", "mem"), rd=rs2_short, rs1=rd_short, imm=offset, fp=("rd",))
        if funct3 == 6:  # c.sw
            word_offset = bits(h, 12, 10) << 3 | bit(h, 6) << 2 | bit(h, 5) << 6
            return make("c.sw", "sw", ("rs2", "mem"), rs1=rd_short, rs2=rs2_short, imm=word_offset)
        if funct3 == 5:
            return make("c.fsd", "fsd", ("rs2", "mem"), rs1=rd_short, rs2=rs2_short, imm=offset, fp=("rs2",))
        if funct3 == 7 and xlen == 64:
            return make("c.sd", "sd", ("rs2", "mem"), rs1=rd_short, rs2=rs2_short, imm=offset)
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
        if funct3 == 4:
            funct2 = bits(h, 11, 10)
            if funct2 in (0, 1) and shamt != 0 and (xlen == 64 or not bit(h, 12)):
                name = "srli" if funct2 == 0 else "srai"
                return make("c." + name, name, ("rd", "shamt"), rd=rd_short, rs1=rd_short, imm=shamt)
            if funct2 == 2:
                return make("c.andi", "andi", ("rd", "imm"), rd=rd_short, rs1=rd_short, imm=imm6)
            name = {(0, 0): "sub", (0, 2): "or", (0, 3): "and", (1, 0): "subw"}.get((bit(h, 12), bits(h, 6, 5)))
            if funct2 == 3 and name and (name != "subw" or xlen == 64):
                return make("c." + name, name, ("rd", "rs2"), rd=rd_short, rs1=rd_short, rs2=rs2_short)
        if funct3 in (6, 7):
            offset = signed(bit(h, 12) << 8 | bits(h, 11, 10) << 3 | bits(h, 6, 5) << 6 | bits(h, 4, 3) << 1 |
                            bit(h, 2) << 5, 9)
            name, op = ("c.beqz", "beq") if funct3 == 6 else ("c.bnez", "bne")
            return make(name, op, ("rs1", "target"), rs1=rd_short, rs2=0, target=relative(address, offset, xlen))
    elif quadrant == 2:
        if funct3 == 0 and rd_full != 0 and shamt != 0 and (xlen == 64 or not bit(h, 12)):
            return make("c.slli", "slli", ("rd", "shamt"), rd=rd_full, rs1=rd_full, imm=shamt)
        if funct3 == 1:
            offset = bit(h, 12) << 5 | bits(h, 6, 5) << 3 | bits(h, 4, 2) << 6
            return make("c.fldsp", "fld", ("rd", "mem"), rd=rd_full, rs1=2, imm=offset, fp=("rd",))
        if funct3 == 4 and not bit(h, 12) and rs2_full == 0 and rd_full != 0:
            return make("c.jr", "jalr", ("rs1",), rd=0, rs1=rd_full, imm=0)
        if funct3 == 4 and rs2_full != 0 and rd_full != 0:  # c.mv is add rd, zero, rs2; c.add add rd, rd, rs2
            if bit(h, 12):
                return make("c.add", "add", ("rd", "rs2"), rd=rd_full, rs1=rd_full, rs2=rs2_full)
            return make("c.mv", "add", ("rd", "rs2"), rd=rd_full, rs1=0, rs2=rs2_full)
        if funct3 == 6:  # c.swsp
            offset = bits(h, 12, 9) << 2 | bits(h, 8, 7) << 6
            return make("c.swsp", "sw", ("rs2", "mem"), rs1=2, rs2=rs2_full, imm=offset)
        if funct3 in (5, 7):
            offset = bits(h, 12, 10) << 3 | bits(h, 9, 7) << 6
            if funct3 == 5:
                return make("c.fsdsp", "fsd", ("rs2", "mem"), rs1=2, rs2=rs2_full, imm=offset, fp=("rs2",))
            if xlen == 64:
                return make("c.sdsp", "sd", ("rs2", "mem"), rs1=2, rs2=rs2_full, imm=offset)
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


class RiscV(Isa):
    """What RISC-V's variants share; a class per variant sets name, xlen,
    accepts, the entry state and the floating-point instructions it has."""
    big_endian = False
    nan_rule = DefaultNan(CANONICAL_NAN)
    callee_area = ()  # the psABI gives a callee nothing above its entry stack pointer
    relocation_types = tuple(BRANCH_RELOCATIONS)  # by number: pyelftools names none of RISC-V's
    xlen = None

    @classmethod
    def accepts(cls, obj):
        raise NotImplementedError

    def __init__(self, obj):
        self.instructions = {i.address: i for i in decode(obj.code, self.xlen)}
        if not obj.flags & 1 and any(i.size == 2 for i in self.instructions.values()):  # EF_RISCV_RVC
            raise Unsupported("compressed instructions in code built without the C extension")

    def check_relocations(self, obj):
        """An object's branches within the function carry relocations, for the
        linker may relax the code between a branch and its target; where no
        instruction of the function can be relaxed (no other relocation is
        accepted in it) the distance is final, and so are the bytes, provided
        each already encodes the target its relocation names."""
        for r in obj.relocations:
            name, forms = BRANCH_RELOCATIONS[r.number]
            i = self.instructions.get(r.offset)
            if r.inside is None or i is None or i.mnemonic not in forms or i.target != r.inside:
                raise Unsupported(f"a relocation {name} at {r.offset:#x} to {r.target} that "
                                  f"{'no instruction' if i is None else i} does not encode")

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
        return state.registers["sp"] == Address("sp", 0) and state.return_target == Address("return", 0)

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

    def step(self, state, i):
        d, op, w = state.d, i.op, self.xlen
        state.pc = i.address + i.size
        if i.fp:
            return self.floating_point(state, i)
        if op == "addi":
            source = self.x(state, i.rs1)
            self.set_x(state, i.rd, source.plus(i.imm) if isinstance(source, Address) else source + d.bv(i.imm, w))
            return None
        if op == "lui":
            self.set_x(state, i.rd, d.bv(signed(i.imm << 12, 32), w))
            return None
        if op == "add" and 0 in (i.rs1, i.rs2):  # c.mv: a copy, which may be of an address
            self.set_x(state, i.rd, self.x(state, i.rs1 or i.rs2))
            return None
        if op in ("xori", "andi", "slli", "srli", "srai", "addiw"):
            source = self.data(state, i.rs1, i)
            immediate = d.bv(i.imm, w)
            result = {"xori": lambda: source ^ immediate, "andi": lambda: source & immediate,
                      "slli": lambda: d.shl(source, immediate), "srli": lambda: d.lshr(source, immediate),
                      "srai": lambda: d.ashr(source, immediate),
                      "addiw": lambda: self.word_result(d, source + immediate)}[op]()
            self.set_x(state, i.rd, result)
            return None
        if op in ("add", "sub", "sll", "srl", "or", "and", "mul", "subw"):
            a, b = self.data(state, i.rs1, i), self.data(state, i.rs2, i)
            amount = b & d.bv(w - 1, w)  # shifts take the low log2(XLEN) bits of rs2
            result = {"add": lambda: a + b, "sub": lambda: a - b, "sll": lambda: d.shl(a, amount),
                      "srl": lambda: d.lshr(a, amount), "or": lambda: a | b, "and": lambda: a & b,
                      "mul": lambda: a * b, "subw": lambda: self.word_result(d, a - b)}[op]()
            self.set_x(state, i.rd, result)
            return None
        if op in ("beq", "bne", "bltu", "bgeu"):
            a, b = self.data(state, i.rs1, i), self.data(state, i.rs2, i)
            condition = d.eq(a, b) if op in ("beq", "bne") else d.ult(a, b)
            if op in ("bne", "bgeu"):
                condition = d.not_(condition)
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
            target = self.x(state, i.rs1)
            if not isinstance(target, Address):
                raise Unsupported(f"an indirect jump to an address the prover cannot place: {i}")
            state.return_target = target.plus(i.imm)
            state.returned = True
            return None
        if op == "sd":
            value = self.x(state, i.rs2)
            state.store(self.address(state, i), value, 8, False, i)
            return None
        if op == "sw":
            value = self.x(state, i.rs2)
            if isinstance(value, Address) and w != 32:
                raise Unsupported(f"a store of part of an address: {i}")
            if not isinstance(value, Address) and w != 32:
                value = d.extract(31, 0, value)
            state.store(self.address(state, i), value, 4, False, i)
            return None
        if op.startswith("csrr"):
            return self.csr(state, i)
        if op == "nop":
            return None
        raise Unsupported(f"an instruction the prover has no semantics for: {i}")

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

    def floating_point(self, state, i):
        d, op = state.d, i.op
        if op == "fld":
            value = state.load(self.address(state, i), 8, False, i, self.initial_byte(state, i))
            if isinstance(value, Address):
                raise Unsupported(f"an address loaded into a floating-point register: {i}")
            state.registers[F_NAMES[i.rd]] = value
            return None
        if op == "fsd":
            state.store(self.address(state, i), state.registers[F_NAMES[i.rs2]], 8, False, i)
            return None
        if op in ("fsub.d", "fdiv.d"):
            if i.rm != 7:
                raise Unsupported(f"a rounding mode fixed by the instruction ({ROUNDING.get(i.rm, i.rm)}): {i}")
            a, b = state.registers[F_NAMES[i.rs1]], state.registers[F_NAMES[i.rs2]]
            operation = d.fp_sub if op == "fsub.d" else d.fp_div
            result, flags = operation(a, b, self.nan_rule)
            state.events.append(Event("fp", i, operation="subtraction" if op == "fsub.d" else "division",
                                      operands=(a, b), result=result, flags=flags))
            state.registers[F_NAMES[i.rd]] = result
            return None
        if op == "fmv.x.d":
            self.set_x(state, i.rd, state.registers[F_NAMES[i.rs1]])
            return None
        if op == "fmv.d.x":
            state.registers[F_NAMES[i.rd]] = self.data(state, i.rs1, i)
            return None
        return super().floating_point(state, i)


class RiscV32(RiscV):
    """RV32 under ilp32, whose double travels in a0 and a1. The extensions
    come from the object's .riscv.attributes: without D (RV32IMAC, RV32IMAFC)
    the processor has no binary64 arithmetic."""
    xlen = 32
    abi = "ilp32"
    float_abi = 0x0  # e_flags bits 1-2: soft float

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

    def floating_point(self, state, i):
        """Binary32 arithmetic, an FPU operation (RV32IMAC would trap on it):
        its result and flags left free, for the contract has no binary32
        operation in it, and a path with one fails; every other
        floating-point instruction is none the prover models at XLEN 32."""
        if i.op not in SINGLE_ARITHMETIC.values():
            return super().floating_point(state, i)
        d = state.d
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

    def float_registers(self):
        return F_NAMES
