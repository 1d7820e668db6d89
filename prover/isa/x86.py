# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""What x86-64 and i386 share: capstone's decoding, each instruction read as
one form of the model's, the general-purpose registers and their parts, the
arithmetic flags, and the semantics of the integer, BMI and SSE forms
(legacy, VEX and EVEX encodings alike), written once for both widths. Each
ISA's class names the forms it takes (forms), so that neither takes an
instruction its own conformance test has not run; the ABI facts are each
one's own.

The arithmetic flags are the ones the branches, setcc and cmovcc read:
CF, PF, ZF, SF and OF, each a Boolean while the last instruction that
wrote it left it defined. Where the processor leaves a flag undefined (OF
after a shift by more than one, every flag but CF after imul, the rest after
BMI's forms), the model drops it, and a reader of it is refused.

Vector registers are their low 128 bits: the upper halves of ymm and zmm,
which VEX and EVEX writes clear, are neither the caller's nor read by any
form here. EVEX forms with a mask register or a broadcast are refused, and
so is any instruction capstone 4 cannot decode (some EVEX forms of
AVX-512DQ and AVX-512BW among them): the function then does not decode.

Memory is addressed through a register that holds an address plus a
displacement, or through the object's own read-only data: a RIP-relative
operand (x86-64), or a GOT-relative one from the GOT pointer that a call to
the next instruction or to __x86.get_pc_thunk makes (i386), each placed by
its relocation in an object and by its address in a linked file. A 16-byte
access that the processor requires aligned is refused unless its address
is provably aligned (the stack's alignment at entry is the ABI's)."""

import capstone
from capstone import x86

from ..domain import leading_zeros
from ..machine import Address, Event, Unsupported
from . import Isa

# The conditions of jcc, setcc and cmovcc, by capstone's suffix: the flags each reads and its value.
CONDITIONS = {
    "o": (("of",), lambda d, f: f["of"]), "no": (("of",), lambda d, f: d.not_(f["of"])),
    "b": (("cf",), lambda d, f: f["cf"]), "ae": (("cf",), lambda d, f: d.not_(f["cf"])),
    "e": (("zf",), lambda d, f: f["zf"]), "ne": (("zf",), lambda d, f: d.not_(f["zf"])),
    "be": (("cf", "zf"), lambda d, f: d.or_(f["cf"], f["zf"])),
    "a": (("cf", "zf"), lambda d, f: d.and_(d.not_(f["cf"]), d.not_(f["zf"]))),
    "s": (("sf",), lambda d, f: f["sf"]), "ns": (("sf",), lambda d, f: d.not_(f["sf"])),
    "p": (("pf",), lambda d, f: f["pf"]), "np": (("pf",), lambda d, f: d.not_(f["pf"])),
    "l": (("sf", "of"), lambda d, f: f["sf"] != f["of"]), "ge": (("sf", "of"), lambda d, f: f["sf"] == f["of"]),
    "le": (("zf", "sf", "of"), lambda d, f: d.or_(f["zf"], f["sf"] != f["of"])),
    "g": (("zf", "sf", "of"), lambda d, f: d.and_(d.not_(f["zf"]), f["sf"] == f["of"])),
}
ARITHMETIC_FLAGS = ("cf", "pf", "zf", "sf", "of")
# The writes of a floating-point control or status register (x87 and SSE alike).
CONTROL = ("ldmxcsr", "vldmxcsr", "fldcw", "fldenv", "frstor", "fxrstor", "fxrstor64", "xrstor", "xrstor64",
           "xrstors", "xrstors64", "fninit", "finit", "fnclex", "fclex")
# The general-purpose forms whose mnemonic is their name.
INTEGER = {"add", "adc", "sub", "sbb", "cmp", "and", "or", "xor", "test", "inc", "dec", "neg", "not", "shl",
           "shr", "sar", "rol", "ror", "shld", "shrd", "bt", "bts", "btr", "btc", "imul", "lea", "push", "pop",
           "ret", "jmp", "call", "lzcnt", "tzcnt", "popcnt", "andn", "bextr", "bzhi", "blsi", "blsr", "blsmsk",
           "shlx", "shrx", "sarx", "rorx"}
# Vector mnemonics (without VEX's v) and the form each is read as.
VECTOR = {
    "pxor": "pxor", "xorps": "pxor", "xorpd": "pxor", "pxord": "pxor", "pxorq": "pxor",
    "pand": "pand", "andps": "pand", "andpd": "pand", "pandd": "pand", "pandq": "pand",
    "pandn": "pandn", "andnps": "pandn", "andnpd": "pandn", "pandnd": "pandn", "pandnq": "pandn",
    "por": "por", "orps": "por", "orpd": "por", "pord": "por", "porq": "por",
    "psllq": "psllq", "psrlq": "psrlq", "punpckldq": "punpckldq", "unpcklps": "punpckldq",
    "punpcklqdq": "punpcklqdq", "unpcklpd": "punpcklqdq", "pinsrd": "pinsrd", "pextrd": "pextrd",
    "pinsrq": "pinsrq", "pextrq": "pextrq", "pshufb": "pshufb", "ptest": "ptest",
    "subsd": "subsd", "divsd": "divsd", "comisd": "comisd", "ucomisd": "ucomisd",
}
# Whole-register moves: those that fault on a 16-byte memory operand not aligned to 16.
ALIGNED_MOVES = {"movaps", "movapd", "movdqa", "movdqa32", "movdqa64"}
UNALIGNED_MOVES = {"movups", "movupd", "movdqu", "movdqu8", "movdqu16", "movdqu32", "movdqu64"}
# The GCC thunk that loads its return address, the address of the instruction after the call, into a register.
PC_THUNK = "__x86.get_pc_thunk."
REGISTER_NUMBERS = {"ax": 0, "cx": 1, "dx": 2, "bx": 3, "bp": 5, "si": 6, "di": 7}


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

    @property
    def is_reg(self):
        return self.type == x86.X86_OP_REG

    @property
    def is_imm(self):
        return self.type == x86.X86_OP_IMM

    @property
    def is_mem(self):
        return self.type == x86.X86_OP_MEM


class Instruction:
    __slots__ = ("address", "size", "mnemonic", "operands", "text", "bytes", "prefixes", "form", "relocation",
                 "base_mnemonic")

    def __init__(self, i):
        self.address, self.size, self.mnemonic = i.address, i.size, i.mnemonic
        self.operands = [Operand(i, op) for op in i.operands]
        self.text = f"{i.mnemonic} {i.op_str}".strip()
        self.bytes = bytes(i.bytes)
        self.prefixes = [p for p in i.prefix if p]
        self.relocation = None  # (elf_object.Relocation) of a field of the instruction
        self.base_mnemonic = self.mnemonic
        self.form = classify(self)

    def __str__(self):
        return f"{self.address:#x}: {self.text}"


def is_vector(op):
    return op.is_reg and op.reg.startswith("xmm")


def classify(i):
    """The form the model reads the instruction as, or None for one it has none of."""
    m, ops = i.mnemonic, i.operands
    if "{" in i.text:  # an EVEX mask, zeroing or broadcast
        return None
    if any(op.is_reg and op.reg[:3] in ("ymm", "zmm") or op.is_reg and op.reg[:1] == "k" or
           op.is_reg and op.reg.startswith("mm") for op in ops):
        return None
    if m.startswith("nop") or m in ("endbr64", "endbr32"):
        return "nop" if m.startswith("nop") else "endbr"
    if m in CONTROL:
        return "control"
    if m == "wait":
        return "wait"
    if i.bytes[:1] and 0xD8 <= i.bytes[0] <= 0xDF and not i.prefixes:
        return x87_form(i)
    if m in ("mov", "movabs"):
        if ops[0].is_mem:
            return "mov_store"
        return "mov_load" if ops[1].is_mem else "mov"
    if m in ("movzx", "movsx", "movsxd"):
        return "movsx" if m == "movsxd" else m
    if m in ("cdq", "cqo"):
        return "cdq"
    if m in ("cdqe", "cwde"):
        return "cdqe"
    if m[:1] == "j" and m[1:] in CONDITIONS:
        return "jcc"
    if m.startswith("set") and m[3:] in CONDITIONS:
        return "setcc"
    if m.startswith("cmov") and m[4:] in CONDITIONS:
        return "cmovcc"
    if m in INTEGER:
        return m
    base = m[1:] if m.startswith("v") else m
    if base in ("movd", "movq") and len(ops) == 2:
        to_vector = is_vector(ops[0])
        if not to_vector and not is_vector(ops[1]):
            return None
        return f"{base}_{'to_vector' if to_vector else 'to_general'}"
    if base == "movsd" and len(ops) in (2, 3) and any(is_vector(op) for op in ops):
        if ops[0].is_mem:
            return "movsd_store"
        return "movsd_load" if ops[-1].is_mem else "movsd_merge"
    if base in ALIGNED_MOVES or base in UNALIGNED_MOVES:
        i.base_mnemonic = base
        if ops[0].is_mem:
            return "vector_store"
        return "vector_load" if ops[1].is_mem else "vector_move"
    if base in VECTOR:
        i.base_mnemonic = base
        return VECTOR[base]
    return None


# The x87's arithmetic by opcode and ModRM's reg field: (operation, reversed).
X87_ARITHMETIC = {4: ("sub", False), 5: ("sub", True), 6: ("div", False), 7: ("div", True)}


def x87_form(i):
    """The x87 forms, read from the opcode and ModRM bytes (capstone's AT&T
    and Intel texts of the reversed forms disagree: the bytes do not)."""
    opcode, modrm = i.bytes[0], i.bytes[1]
    kind, reg = modrm >> 6, (modrm >> 3) & 7
    if kind != 3:  # a memory operand
        return {(0xD9, 0): "fld_m32", (0xDD, 0): "fld_m64", (0xDD, 2): "fst_m64", (0xDD, 3): "fstp_m64",
                (0xD9, 5): "control", (0xD9, 4): "control", (0xDD, 4): "control",
                **{(0xDC, r): f"f{op}{'r' if rev else ''}" for r, (op, rev) in X87_ARITHMETIC.items()}}.get(
            (opcode, reg))
    if opcode in (0xD8, 0xDC) and reg >= 4:
        operation, reversed_ = X87_ARITHMETIC[reg]
        if opcode == 0xDC:  # st(i) = st(i) op st(0): the encoding's r bit names the other way round
            reversed_ = not reversed_
        return f"f{operation}{'r' if reversed_ else ''}"
    if opcode == 0xDE and reg >= 4:
        operation, reversed_ = X87_ARITHMETIC[reg]
        return f"f{operation}{'' if reversed_ else 'r'}p"
    return {(0xD9, 0): "fld_st", (0xD9, 1): "fxch", (0xDD, 3): "fstp_st", (0xDF, 0): "ffreep",
            (0xDB, 6): "fcomi", (0xDF, 6): "fcomi", (0xDB, 5): "fucomi", (0xDF, 5): "fucomi"}.get(
        (opcode, reg), {0xD9E0: "fchs", 0xD9E1: "fabs", 0xD9EE: "fldz", 0xD9E8: "fld1", 0xDBE2: "control",
                        0xDBE3: "control"}.get(opcode << 8 | modrm))


def parity(d, result):
    """PF: set where the low byte has an even number of bits set."""
    b = d.extract(7, 0, result)
    b = b ^ d.lshr(b, d.bv(4, 8))
    b = b ^ d.lshr(b, d.bv(2, 8))
    b = b ^ d.lshr(b, d.bv(1, 8))
    return d.eq(d.extract(0, 0, b), d.bv(0, 1))


def bit(d, value, n):
    return d.eq(d.extract(n, n, value), d.bv(1, 1))


def false(d):
    return d.eq(d.bv(0, 1), d.bv(1, 1))


def ones(width):
    return (1 << width) - 1


def trailing_zeros(d, x):
    """The number of trailing zero bits of x, its width for zero."""
    w = x.size()
    return leading_zeros(d, d.concat(*[d.extract(n, n, x) for n in range(w)]))


def population(d, x):
    w = x.size()
    total = d.bv(0, w)
    for n in range(w):
        total = total + d.zext(d.extract(n, n, x), w - 1)
    return total


class X86(Isa):
    """The common base; accepts nothing itself. A class derived from it sets
    mode (capstone's), width (of its registers and addresses), parts
    (register_parts(width)), stack_pointer, vector_registers, entry_alignment
    (the stack pointer at entry plus it is a multiple of 16) and forms."""
    big_endian = False
    forms = ()
    relocation_types = ()

    @classmethod
    def accepts(cls, obj):
        raise NotImplementedError

    def __init__(self, obj):
        md = capstone.Cs(capstone.CS_ARCH_X86, self.mode)
        md.detail = True
        self.instructions = {i.address: Instruction(i) for i in md.disasm(obj.code, 0)}
        if sum(i.size for i in self.instructions.values()) != len(obj.code):
            raise Unsupported("the function's bytes do not all decode")
        self.constants, self.linked, self.entry = obj.constants, obj.linked, obj.entry
        self.callees = getattr(obj, "callees", {})
        starts = sorted(self.instructions)
        for r in obj.relocations:
            at = max((a for a in starts if a <= r.offset), default=None)
            i = self.instructions.get(at)
            if i is None or r.offset + 4 > i.address + i.size or i.relocation is not None:
                raise Unsupported(f"a relocation at {r.offset:#x} that is no field of one instruction")
            i.relocation = r

    def is_padding(self, i):
        return i.mnemonic.startswith("nop") or i.mnemonic == "int3"

    def mutant(self, code):
        """-1023 in a 32-bit displacement or immediate (lea -0x3ff(...)) made -1022."""
        at = code.find(bytes.fromhex("01fcffff"))
        if at < 0:
            raise Unsupported("no exponent bias of -1023 in the code to change")
        return f"{at:#x}: 01fcffff made 02fcffff", code[:at] + bytes.fromhex("02fcffff") + code[at + 4:]

    def check_relocations(self, obj):
        """Each relocation of a type the model resolves; that it is in a field the form resolves is step's check."""
        for i in self.instructions.values():
            if i.relocation is not None and i.relocation.kind not in self.relocation_types:
                raise Unsupported(f"a relocation {i.relocation.kind} the model does not resolve: {i}")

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
            if isinstance(value, Address):
                raise Unsupported(f"part of an address written: {name}")
            state.registers[full] = d.zext(value, self.width - 32)
        else:
            old = state.registers[full]
            if isinstance(value, Address):
                raise Unsupported(f"part of an address written: {name}")
            if isinstance(old, Address):  # the rest of the register: the address's bits, unknown here
                if not d.symbolic:
                    raise Unsupported(f"part of a register that holds an address written: {name}")
                old = d.fresh(f"bits_of_{old.base}", self.width)
            parts = []
            if shift + width < self.width:
                parts.append(d.extract(self.width - 1, shift + width, old))
            parts.append(value)
            if shift:
                parts.append(d.extract(shift - 1, 0, old))
            state.registers[full] = d.concat(*parts)

    def data(self, state, i, op, size=None):
        """An operand's value as data of size bytes (its own size by default)."""
        value = self.get(state, i, op, size)
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def get(self, state, i, op, size=None):
        d = state.d
        if op.is_reg:
            return self.read(state, op.reg)
        if op.is_imm:
            return d.bv(op.imm & ones((size or op.size) * 8), (size or op.size) * 8)
        if op.is_mem:
            return self.load(state, self.address_of(state, i, op), size or op.size, i)
        raise Unsupported(f"an operand of {i}")

    def put(self, state, i, op, value, size=None):
        if op.is_reg:
            self.write(state, op.reg, value)
        elif op.is_mem:
            state.store(self.address_of(state, i, op), value, size or op.size, False, i)
        else:
            raise Unsupported(f"an operand of {i}")

    # memory
    def address_of(self, state, i, op, aligned=False):
        """Where a memory operand points: an Address of the stack, of *iptr
        or of the object's constants."""
        if op.segment:
            raise Unsupported(f"an address with a segment: {i}")
        r = i.relocation if i.relocation is not None and self.displacement_relocated(i, i.relocation) else None
        if op.base == "rip":
            if op.index:
                raise Unsupported(f"an index with the program counter: {i}")
            if r is not None:  # the place the linker makes the displacement point to
                if r.kind != "R_X86_64_PC32" or r.place is None:
                    raise Unsupported(f"an address of {r.target}, which is no read-only data of the object: {i}")
                address = Address("constant", r.place + i.address + i.size - r.offset)
            elif self.linked:
                address = Address("constant", self.entry + i.address + i.size + op.disp)
            else:
                raise Unsupported(f"an address relative to the program counter, unrelocated: {i}")
        elif op.base is None:  # an absolute address: a linked file's own, or placed by its relocation
            if op.index or not self.linked and (r is None or r.kind != "R_386_32" or r.place is None):
                raise Unsupported(f"an absolute address: {i}")
            address = Address("constant", op.disp & ones(self.width) if self.linked else r.place + op.disp)
        else:
            base = state.registers[self.parts.get(op.base, (op.base,))[0]]
            if not isinstance(base, Address) or self.parts.get(op.base, (None, self.width))[1] != self.width:
                raise Unsupported(f"an address from a register that holds data: {i}")
            if op.index:
                raise Unsupported(f"an address with an index: {i}")
            if r is not None:  # GOT-relative: the GOT pointer plus the constant's offset from the GOT
                if r.kind != "R_386_GOTOFF" or r.place is None or base != Address("got", 0):
                    raise Unsupported(f"an address of {r.target} the model cannot place: {i}")
                address = Address("constant", r.place + op.disp)
            elif base.base == "code":  # a linked file's own code address, plus an offset
                if not self.linked:
                    raise Unsupported(f"an address in the function's own code, not final: {i}")
                address = Address("constant", self.entry + base.offset + op.disp)
            else:
                address = base.plus(op.disp)
        if aligned and not self.is_aligned(address):
            raise Unsupported(f"a 16-byte access that must be aligned, to an address that may not be: {i}")
        return address

    @staticmethod
    def displacement_relocated(i, r):
        op = next((o for o in i.operands if o.is_mem), None)
        if op is None:
            return False
        immediate = next((o for o in i.operands if o.is_imm), None)
        return r.offset == i.address + i.size - 4 - (immediate.size if immediate else 0)

    def is_aligned(self, address):
        if address.base == "sp":
            return (address.offset + self.entry_alignment) % 16 == 0
        if address.base == "constant":
            return address.offset % 16 == 0
        return False

    def constant_byte(self, state, a, i):
        for start, data in self.constants.items():
            if 0 <= a.offset - start < len(data):
                return state.d.bv(data[a.offset - start], 8)
        raise Unsupported(f"a load of {a.offset:#x}, which is no read-only data of the object: {i}")

    def load(self, state, address, size, i):
        def initial(a):
            return self.constant_byte(state, a, i) if a.base == "constant" else state.initial(a, i)
        return state.load(address, size, False, i, initial)

    def initial_byte(self, state, i):
        return lambda a: self.constant_byte(state, a, i) if a.base == "constant" else state.initial(a, i)

    # flags
    @staticmethod
    def result_flags(d, result, width):
        return {"zf": d.eq(result, d.bv(0, width)), "sf": bit(d, result, width - 1), "pf": parity(d, result)}

    def logic_flags(self, state, result, width):
        d = state.d
        state.flags = {"cf": false(d), "of": false(d), **self.result_flags(d, result, width)}

    @staticmethod
    def counted_flags(state, count, new, kept=()):
        """The flags after a shift or rotate by count: unchanged for a count
        of zero, new otherwise (every other flag undefined, but kept's)."""
        d, old = state.d, state.flags
        zero = d.decide(d.eq(count, d.bv(0, count.size())))
        if zero is True:
            return
        flags = {name: old[name] for name in kept if name in old}
        for name, value in new.items():
            if zero is False:
                flags[name] = value
            elif name in old:
                flags[name] = d.ite(d.eq(count, d.bv(0, count.size())), old[name], value)
        state.flags = flags

    def condition(self, state, i, suffix):
        needed, condition = CONDITIONS[suffix]
        missing = [f for f in needed if f not in state.flags]
        if missing:
            raise Unsupported(f"a condition on {', '.join(missing).upper()}, which no instruction left defined: {i}")
        return condition(state.d, state.flags)

    def step(self, state, i):
        """Runs i; None, or for a conditional branch the two ways on."""
        state.pc = i.address + i.size
        if i.form is None or i.form not in self.forms:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        r = i.relocation
        if r is not None:  # only the fields a form resolves: a displacement, a call's target, the GOT's offset
            immediate = bool(i.operands) and i.operands[-1].is_imm and r.offset == i.address + i.size - 4
            if not (self.displacement_relocated(i, r) or immediate and
                    (i.form == "call" or i.form == "add" and r.kind == "R_386_GOTPC")):
                raise Unsupported(f"a relocation {r.kind} of a field the model does not resolve: {i}")
        return getattr(self, f"form_{i.form}")(state, i)

    # control flow and the stack
    def form_nop(self, state, i):
        return None

    form_endbr = form_nop

    def form_ret(self, state, i):
        if i.operands:
            raise Unsupported(f"a return that pops its arguments: {i}")
        pointer = self.width // 8
        sp = state.registers[self.stack_pointer]
        target = self.load(state, sp, pointer, i)
        state.registers[self.stack_pointer] = sp.plus(pointer)
        if isinstance(target, Address) and target.base == "code":  # back from a call within the function
            state.pc = target.offset
            return None
        state.return_target = target
        state.returned = True
        return None

    def form_call(self, state, i):
        """A call to a place in the function (as i386's call to the next
        instruction does, for the GOT), or to GCC's __x86.get_pc_thunk of a
        register, whose code (checked) loads the return address into it."""
        pointer = self.width // 8
        sp = state.registers[self.stack_pointer]
        following = Address("code", i.address + i.size)
        r = i.relocation
        if r is not None:
            register = self.pc_thunk(i, r)
            state.store(sp.plus(-pointer), following, pointer, False, i)
            self.write(state, register, following)
            return None
        target = self.target(i)
        if target not in self.instructions:
            raise Unsupported(f"a call out of the function: {i}")
        state.registers[self.stack_pointer] = sp.plus(-pointer)
        state.store(sp.plus(-pointer), following, pointer, False, i)
        state.pc = target
        return None

    def pc_thunk(self, i, r):
        name = r.target.split("+")[0].split("-")[0]
        register = name[len(PC_THUNK):] if name.startswith(PC_THUNK) else None
        if r.kind != "R_386_PC32" or register not in REGISTER_NUMBERS or r.offset != i.address + 1 or \
                int.from_bytes(i.bytes[1:5], "little", signed=True) != -4:
            raise Unsupported(f"a call out of the function: {i}")
        expected = bytes([0x8B, 0x04 | REGISTER_NUMBERS[register] << 3, 0x24, 0xC3])  # mov (%esp), reg; ret
        if self.callees.get(name) != expected:
            raise Unsupported(f"a call of {name}, whose code is not the thunk's: {i}")
        return "e" + register

    def form_push(self, state, i):
        pointer = self.width // 8
        op = i.operands[0]
        if op.size != pointer or op.is_mem:
            raise Unsupported(f"a push of other than a whole register or immediate: {i}")
        value = self.get(state, i, op, pointer)
        if op.is_imm:  # sign-extended from its encoding's width
            value = state.d.bv(op.imm & ones(self.width), self.width)
        sp = state.registers[self.stack_pointer]
        state.store(sp.plus(-pointer), value, pointer, False, i)
        state.registers[self.stack_pointer] = sp.plus(-pointer)
        return None

    def form_pop(self, state, i):
        pointer = self.width // 8
        op = i.operands[0]
        if not op.is_reg or op.size != pointer:
            raise Unsupported(f"a pop of other than a whole register: {i}")
        sp = state.registers[self.stack_pointer]
        value = self.load(state, sp, pointer, i)
        state.registers[self.stack_pointer] = sp.plus(pointer)
        self.write(state, op.reg, value)
        return None

    @staticmethod
    def target(i):
        op = i.operands[0]
        if not op.is_imm or i.relocation is not None:
            raise Unsupported(f"an indirect or relocated branch: {i}")
        return op.imm

    def form_jmp(self, state, i):
        state.pc = self.target(i)
        return None

    def form_jcc(self, state, i):
        condition = self.condition(state, i, i.mnemonic[1:])
        taken, not_taken = state.copy(), state.copy()
        taken.pc = self.target(i)
        return [(condition, taken), (state.d.not_(condition), not_taken)]

    # moves
    def form_mov(self, state, i):
        to, source = i.operands
        value = self.get(state, i, source, to.size)
        if isinstance(value, Address) and to.size != self.width // 8:
            raise Unsupported(f"part of an address moved: {i}")
        if source.is_imm and to.size == 8:  # a 32-bit immediate sign-extended, or movabs's 64 bits
            value = state.d.bv(source.imm & ones(64), 64)
        self.put(state, i, to, value)
        return None

    form_mov_load = form_mov_store = form_mov

    def form_movzx(self, state, i):
        to, source = i.operands
        value = self.data(state, i, source)
        grow = to.size * 8 - value.size()
        self.write(state, to.reg, value if not grow else
                   state.d.zext(value, grow) if i.form == "movzx" else state.d.sext(value, grow))
        return None

    form_movsx = form_movzx

    def form_cdq(self, state, i):
        d = state.d
        w = 64 if i.mnemonic == "cqo" else 32
        a = "rax" if w == 64 else "eax"
        value = self.data_register(state, i, a)
        self.write(state, "rdx" if w == 64 else "edx", d.ashr(value, d.bv(w - 1, w)))
        return None

    def form_cdqe(self, state, i):
        d = state.d
        if i.mnemonic == "cdqe":
            self.write(state, "rax", d.sext(self.data_register(state, i, "eax"), 32))
        else:
            self.write(state, "eax", d.sext(self.data_register(state, i, "ax"), 16))
        return None

    def data_register(self, state, i, name):
        value = self.read(state, name)
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def form_lea(self, state, i):
        d = state.d
        to, mem = i.operands
        if mem.segment:
            raise Unsupported(f"{i}")
        if mem.base == "rip" or mem.base is None or i.relocation is not None:
            self.put(state, i, to, self.address_of(state, i, mem))
            return None
        base = self.read(state, mem.base)
        index = self.read(state, mem.index) if mem.index else None
        if isinstance(base, Address) and index is None and to.size == self.width // 8:
            self.put(state, i, to, base.plus(mem.disp))
        elif isinstance(base, Address) or isinstance(index, Address):
            raise Unsupported(f"address arithmetic the prover cannot follow: {i}")
        else:  # arithmetic on data, as lea (%rdx,%rdx,1) or lea -0x3ff(%rsi)
            w = base.size()
            scaled = d.bv(0, w) if index is None else \
                d.shl(index, d.bv({1: 0, 2: 1, 4: 2, 8: 3}[mem.scale], w))
            self.put(state, i, to, d.extract(to.size * 8 - 1, 0, base + scaled + d.bv(mem.disp & ones(w), w)))
        return None

    # arithmetic
    def operands_of(self, state, i):
        to, source = i.operands[0], i.operands[1]
        a = self.get(state, i, to)
        b = self.get(state, i, source, to.size)
        if source.is_imm:  # a sign-extended immediate, at the operation's width
            b = state.d.bv(source.imm & ones(to.size * 8), to.size * 8)
        return to, a, b

    def form_add(self, state, i):
        d = state.d
        to, a, b = self.operands_of(state, i)
        w = to.size * 8
        if isinstance(a, Address) or isinstance(b, Address) or i.relocation is not None:
            return self.address_arithmetic(state, i, a, b)
        carry = d.bv(0, 1)
        if i.form in ("adc", "sbb"):
            if "cf" not in state.flags:
                raise Unsupported(f"a carry in that no instruction left defined: {i}")
            carry = d.ite(state.flags["cf"], d.bv(1, 1), d.bv(0, 1))
        wide_a, wide_b, wide_c = d.zext(a, 1), d.zext(b, 1), d.zext(carry, w)
        if i.form in ("add", "adc"):
            wide = wide_a + wide_b + wide_c
            result = d.extract(w - 1, 0, wide)
            overflow = d.and_(bit(d, a, w - 1) == bit(d, b, w - 1), bit(d, result, w - 1) != bit(d, a, w - 1))
        else:
            wide = wide_a - wide_b - wide_c
            result = d.extract(w - 1, 0, wide)
            overflow = d.and_(bit(d, a, w - 1) != bit(d, b, w - 1), bit(d, result, w - 1) != bit(d, a, w - 1))
        state.flags = {"cf": bit(d, wide, w), "of": overflow, **self.result_flags(d, result, w)}
        if i.form != "cmp":
            self.put(state, i, to, result)
        return None

    form_adc = form_sub = form_sbb = form_cmp = form_add

    def address_arithmetic(self, state, i, a, b):
        """An address plus or minus a number (the stack pointer's own
        arithmetic): its flags are left undefined."""
        if i.form not in ("add", "sub") or isinstance(b, Address) or not i.operands[1].is_imm or \
                i.operands[0].size != self.width // 8 or not i.operands[0].is_reg:
            raise Unsupported(f"address arithmetic the prover cannot follow: {i}")
        r = i.relocation
        imm = i.operands[1].imm
        if r is not None:  # add $_GLOBAL_OFFSET_TABLE_ - ., reg: the GOT's address
            if r.kind != "R_386_GOTPC" or not isinstance(a, Address) or a.base != "code" or \
                    r.offset != i.address + i.size - 4 or imm != r.offset - a.offset:
                raise Unsupported(f"a relocated immediate the model cannot place: {i}")
            self.put(state, i, i.operands[0], Address("got", 0))
        else:
            self.put(state, i, i.operands[0], a.plus(imm if i.form == "add" else -imm))
        state.flags = {}
        return None

    def form_inc(self, state, i):
        d = state.d
        to = i.operands[0]
        a = self.data(state, i, to)
        w = to.size * 8
        result = a + d.bv(1, w) if i.form == "inc" else a - d.bv(1, w)
        overflow = d.eq(a, d.bv(ones(w - 1), w) if i.form == "inc" else d.bv(1 << (w - 1), w))
        flags = {"of": overflow, **self.result_flags(d, result, w)}
        if "cf" in state.flags:  # kept
            flags["cf"] = state.flags["cf"]
        state.flags = flags
        self.put(state, i, to, result)
        return None

    form_dec = form_inc

    def form_neg(self, state, i):
        d = state.d
        to = i.operands[0]
        a = self.data(state, i, to)
        w = to.size * 8
        result = -a
        state.flags = {"cf": d.not_(d.eq(a, d.bv(0, w))), "of": d.eq(a, d.bv(1 << (w - 1), w)),
                       **self.result_flags(d, result, w)}
        self.put(state, i, to, result)
        return None

    def form_not(self, state, i):
        to = i.operands[0]
        self.put(state, i, to, ~self.data(state, i, to))
        return None

    def form_and(self, state, i):
        to, source = i.operands
        if i.form == "xor" and to.is_reg and source.is_reg and to.reg == source.reg:  # zero, whatever it held
            result = state.d.bv(0, to.size * 8)
            self.put(state, i, to, result)
            self.logic_flags(state, result, to.size * 8)
            return None
        to, a, b = self.operands_of(state, i)
        if isinstance(a, Address) or isinstance(b, Address):
            raise Unsupported(f"logic on an address: {i}")
        result = {"and": a & b, "test": a & b, "or": a | b, "xor": a ^ b}[i.form]
        if i.form != "test":
            self.put(state, i, to, result)
        self.logic_flags(state, result, to.size * 8)
        return None

    form_or = form_xor = form_test = form_and

    def form_imul(self, state, i):
        d = state.d
        ops = i.operands
        if len(ops) == 2:
            to, a, b = ops[0], self.data(state, i, ops[0]), self.data(state, i, ops[1])
        elif len(ops) == 3 and ops[2].is_imm:
            w = ops[0].size * 8
            to, a, b = ops[0], self.data(state, i, ops[1]), d.bv(ops[2].imm & ones(w), w)
        else:
            raise Unsupported(f"a multiplication into two registers: {i}")
        w = to.size * 8
        result = a * b
        full = d.sext(a, w) * d.sext(b, w)
        overflow = d.not_(d.eq(full, d.sext(result, w)))
        state.flags = {"cf": overflow, "of": overflow}
        self.write(state, to.reg, result)
        return None

    # shifts and rotates
    def count_of(self, state, i, width):
        """A shift's count, taken modulo 32, or 64 for a 64-bit operand, whatever the operand's width."""
        d = state.d
        ops = i.operands
        if len(ops) == 1:
            count = d.bv(1, 8)
        elif ops[-1].is_imm:
            count = d.bv(ops[-1].imm & 0xFF, 8)
        else:
            count = self.data(state, i, ops[-1])
        return d.zext(d.extract(7, 0, count), width - 8) & d.bv(63 if width == 64 else 31, width)

    def form_shl(self, state, i):
        d = state.d
        to = i.operands[0]
        value = self.data(state, i, to)
        w = to.size * 8
        count = self.count_of(state, i, w)
        one = d.bv(1, w)
        if i.form == "shl":
            result = d.shl(value, count)
            out = bit(d, d.shl(value, count - one), w - 1)
            of = bit(d, result, w - 1) != out
        elif i.form == "shr":
            result = d.lshr(value, count)
            out = bit(d, d.lshr(value, count - one), 0)
            of = bit(d, value, w - 1)
        else:
            result = d.ashr(value, count)
            out = bit(d, d.ashr(value, count - one), 0)
            of = false(d)
        new = self.result_flags(d, result, w)
        if w >= 32 or d.decide(d.ult(count, d.bv(w, w))) is True:  # else CF is undefined
            new["cf"] = out
        if d.decide(d.eq(count, one)) is True:  # else OF is undefined
            new["of"] = of
        self.counted_flags(state, count, new)
        self.put(state, i, to, result)
        return None

    form_shr = form_sar = form_shl

    def form_rol(self, state, i):
        """rol and ror: by the count modulo the width; CF and OF as the
        count before that reduction says (unchanged for zero)."""
        d = state.d
        to = i.operands[0]
        value = self.data(state, i, to)
        w = to.size * 8
        count = self.count_of(state, i, w)
        by = count & d.bv(w - 1, w)
        if i.form == "rol":
            result = d.shl(value, by) | d.lshr(value, d.bv(w, w) - by)
            new = {"cf": bit(d, result, 0)}
            of = bit(d, result, w - 1) != bit(d, result, 0)
        else:
            result = d.lshr(value, by) | d.shl(value, d.bv(w, w) - by)
            new = {"cf": bit(d, result, w - 1)}
            of = bit(d, result, w - 1) != bit(d, result, w - 2)
        if d.decide(d.eq(count, d.bv(1, w))) is True:
            new["of"] = of
        self.counted_flags(state, count, new, kept=("zf", "sf", "pf"))
        self.put(state, i, to, result)
        return None

    form_ror = form_rol

    def form_shld(self, state, i):
        d = state.d
        to, other = i.operands[0], i.operands[1]
        w = to.size * 8
        if w < 32:
            raise Unsupported(f"a double shift of a narrow operand: {i}")
        high, low = self.data(state, i, to), self.data(state, i, other)
        count = self.count_of(state, i, w)
        back = d.bv(w, w) - count
        if i.form == "shld":
            result = d.shl(high, count) | d.lshr(low, back)
            out = bit(d, d.shl(high, count - d.bv(1, w)), w - 1)
        else:
            result = d.lshr(high, count) | d.shl(low, back)
            out = bit(d, d.lshr(high, count - d.bv(1, w)), 0)
        new = {"cf": out, **self.result_flags(d, result, w)}
        if d.decide(d.eq(count, d.bv(1, w))) is True:
            new["of"] = bit(d, result, w - 1) != bit(d, high, w - 1)
        # written whatever the count: a 32-bit one clears the upper half of its register
        self.put(state, i, to, d.ite(d.eq(count, d.bv(0, w)), high, result))
        self.counted_flags(state, count, new)
        return None

    form_shrd = form_shld

    def form_shlx(self, state, i):
        d = state.d
        to, source, amount = i.operands
        value, count = self.data(state, i, source), self.data(state, i, amount)
        w = to.size * 8
        count = count & d.bv(w - 1, w)
        self.write(state, to.reg, {"shlx": d.shl, "shrx": d.lshr, "sarx": d.ashr}[i.form](value, count))
        return None

    form_shrx = form_sarx = form_shlx

    def form_rorx(self, state, i):
        d = state.d
        to, source, amount = i.operands
        w = to.size * 8
        self.write(state, to.reg, d.rotl(self.data(state, i, source), (w - amount.imm % w) % w))
        return None

    # bits
    def form_bt(self, state, i):
        d = state.d
        to, index = i.operands
        w = to.size * 8
        if index.is_imm:
            n = d.bv(index.imm % w, w)
        elif to.is_reg:
            n = self.data(state, i, index) & d.bv(w - 1, w)
        else:
            raise Unsupported(f"a bit of memory chosen by a register: {i}")
        value = self.data(state, i, to)
        mask = d.shl(d.bv(1, w), n)
        selected = d.not_(d.eq(value & mask, d.bv(0, w)))
        flags = {"cf": selected}
        if "zf" in state.flags:
            flags["zf"] = state.flags["zf"]
        state.flags = flags
        if i.form != "bt":
            self.put(state, i, to, {"bts": value | mask, "btr": value & ~mask, "btc": value ^ mask}[i.form])
        return None

    form_bts = form_btr = form_btc = form_bt

    def form_lzcnt(self, state, i):
        d = state.d
        to, source = i.operands
        value = self.data(state, i, source)
        w = to.size * 8
        if i.form == "popcnt":
            result = population(d, value)
            state.flags = {"cf": false(d), "of": false(d), "sf": false(d), "pf": false(d),
                           "zf": d.eq(value, d.bv(0, w))}
        else:
            result = leading_zeros(d, value) if i.form == "lzcnt" else trailing_zeros(d, value)
            state.flags = {"cf": d.eq(value, d.bv(0, w)), "zf": d.eq(result, d.bv(0, w))}
        self.write(state, to.reg, result)
        return None

    form_tzcnt = form_popcnt = form_lzcnt

    def form_andn(self, state, i):
        d = state.d
        to, first, second = i.operands
        result = ~self.data(state, i, first) & self.data(state, i, second)
        w = to.size * 8
        state.flags = {"cf": false(d), "of": false(d), "zf": d.eq(result, d.bv(0, w)), "sf": bit(d, result, w - 1)}
        self.write(state, to.reg, result)
        return None

    def form_bextr(self, state, i):
        d = state.d
        to, source, control = i.operands
        value, control = self.data(state, i, source), self.data(state, i, control)
        w = to.size * 8
        start = d.zext(d.extract(7, 0, control), w - 8)
        length = d.zext(d.extract(15, 8, control), w - 8)
        mask = d.ite(d.ult(length, d.bv(w, w)), d.shl(d.bv(1, w), length) - d.bv(1, w), d.bv(ones(w), w))
        result = d.lshr(value, start) & mask
        state.flags = {"cf": false(d), "of": false(d), "zf": d.eq(result, d.bv(0, w))}
        self.write(state, to.reg, result)
        return None

    def form_bzhi(self, state, i):
        d = state.d
        to, source, index = i.operands
        value, index = self.data(state, i, source), self.data(state, i, index)
        w = to.size * 8
        n = d.zext(d.extract(7, 0, index), w - 8)
        inside = d.ult(n, d.bv(w, w))
        result = d.ite(inside, value & (d.shl(d.bv(1, w), n) - d.bv(1, w)), value)
        state.flags = {"cf": d.not_(inside), "of": false(d), "zf": d.eq(result, d.bv(0, w)),
                       "sf": bit(d, result, w - 1)}
        self.write(state, to.reg, result)
        return None

    def form_blsi(self, state, i):
        d = state.d
        to, source = i.operands
        value = self.data(state, i, source)
        w = to.size * 8
        zero = d.eq(value, d.bv(0, w))
        result = {"blsi": value & -value, "blsr": value & (value - d.bv(1, w)),
                  "blsmsk": value ^ (value - d.bv(1, w))}[i.form]
        state.flags = {"cf": d.not_(zero) if i.form == "blsi" else zero, "of": false(d),
                       "zf": false(d) if i.form == "blsmsk" else d.eq(result, d.bv(0, w)),
                       "sf": bit(d, result, w - 1)}
        self.write(state, to.reg, result)
        return None

    form_blsr = form_blsmsk = form_blsi

    # conditions
    def form_setcc(self, state, i):
        d = state.d
        condition = self.condition(state, i, i.mnemonic[3:])
        self.put(state, i, i.operands[0], d.ite(condition, d.bv(1, 8), d.bv(0, 8)))
        return None

    def form_cmovcc(self, state, i):
        d = state.d
        to, source = i.operands
        condition = self.condition(state, i, i.mnemonic[4:])
        value = self.data(state, i, source)  # read, from memory too, whatever the condition
        self.write(state, to.reg, d.ite(condition, value, self.data(state, i, to)))
        return None

    # vector registers
    def vector(self, state, name):
        return state.registers[name]

    def vector_source(self, state, i, op, size):
        """A vector operand's low size bytes: a register's or memory's."""
        if op.is_reg:
            value = self.read(state, op.reg)
            if isinstance(value, Address):
                raise Unsupported(f"an address used as data: {i}")
            return value if size * 8 == value.size() else state.d.extract(size * 8 - 1, 0, value)
        aligned = size == 16 and len(i.operands) == 2 and not i.mnemonic.startswith("v") and \
            i.base_mnemonic not in UNALIGNED_MOVES  # legacy SSE's 16-byte operands must be aligned
        value = self.load(state, self.address_of(state, i, op, aligned), size, i)
        if isinstance(value, Address):
            raise Unsupported(f"an address loaded into a vector register: {i}")
        return value

    def sources(self, i):
        """A vector form's destination and its sources: VEX's three operands,
        or legacy SSE's two, whose destination is its first source."""
        ops = i.operands
        return (ops[0], ops[1], ops[2]) if len(ops) == 3 else (ops[0], ops[0], ops[1])

    def form_movd_to_vector(self, state, i):
        d = state.d
        to, source = i.operands
        size = 4 if i.form == "movd_to_vector" else 8
        value = self.vector_source(state, i, source, size) if is_vector(source) else self.data(state, i, source, size)
        self.write(state, to.reg, d.zext(value, 128 - 8 * size))
        return None

    form_movq_to_vector = form_movd_to_vector

    def form_movd_to_general(self, state, i):
        to, source = i.operands
        size = 4 if i.form == "movd_to_general" else 8
        self.put(state, i, to, self.vector_source(state, i, source, size), size)
        return None

    form_movq_to_general = form_movd_to_general

    def form_movsd_load(self, state, i):
        self.write(state, i.operands[0].reg, state.d.zext(self.vector_source(state, i, i.operands[1], 8), 64))
        return None

    def form_movsd_store(self, state, i):
        self.put(state, i, i.operands[0], self.vector_source(state, i, i.operands[1], 8), 8)
        return None

    def form_movsd_merge(self, state, i):
        d = state.d
        to, first, second = self.sources(i)
        upper = d.extract(127, 64, self.vector_source(state, i, first, 16))
        self.write(state, to.reg, d.concat(upper, self.vector_source(state, i, second, 8)))
        return None

    def form_vector_move(self, state, i):
        to, source = i.operands
        aligned = i.base_mnemonic in ALIGNED_MOVES
        if source.is_mem:
            value = self.load(state, self.address_of(state, i, source, aligned), 16, i)
            if isinstance(value, Address):
                raise Unsupported(f"an address loaded into a vector register: {i}")
        else:
            value = self.vector_source(state, i, source, 16)
        if to.is_mem:
            state.store(self.address_of(state, i, to, aligned), value, 16, False, i)
        else:
            self.write(state, to.reg, value)
        return None

    form_vector_load = form_vector_store = form_vector_move

    def form_pxor(self, state, i):
        to, first, second = self.sources(i)
        a, b = self.vector_source(state, i, first, 16), self.vector_source(state, i, second, 16)
        self.write(state, to.reg, {"pxor": a ^ b, "pand": a & b, "pandn": ~a & b, "por": a | b}[i.form])
        return None

    form_pand = form_pandn = form_por = form_pxor

    def form_psllq(self, state, i):
        d = state.d
        ops = i.operands
        to, source, amount = (ops[0], ops[1], ops[2]) if len(ops) == 3 else (ops[0], ops[0], ops[1])
        if not amount.is_imm:
            raise Unsupported(f"a vector shift by a register: {i}")
        value = self.vector_source(state, i, source, 16)
        shift = d.shl if i.form == "psllq" else d.lshr
        n = d.bv(min(amount.imm & 0xFF, 64), 64)
        lanes = [shift(d.extract(hi, hi - 63, value), n) for hi in (127, 63)]
        self.write(state, to.reg, d.concat(*lanes))
        return None

    form_psrlq = form_psllq

    def form_punpckldq(self, state, i):
        d = state.d
        to, first, second = self.sources(i)
        a, b = self.vector_source(state, i, first, 16), self.vector_source(state, i, second, 16)
        if i.form == "punpckldq":
            result = d.concat(d.extract(63, 32, b), d.extract(63, 32, a), d.extract(31, 0, b), d.extract(31, 0, a))
        else:
            result = d.concat(d.extract(63, 0, b), d.extract(63, 0, a))
        self.write(state, to.reg, result)
        return None

    form_punpcklqdq = form_punpckldq

    def form_pinsrd(self, state, i):
        d = state.d
        ops = i.operands
        to, first, source, select = (ops[0], ops[1], ops[2], ops[3]) if len(ops) == 4 else \
            (ops[0], ops[0], ops[1], ops[2])
        size = 4 if i.form == "pinsrd" else 8
        lanes = 16 // size
        n = select.imm % lanes
        value = self.data(state, i, source, size)
        old = self.vector_source(state, i, first, 16)
        parts = [value if k == n else d.extract(8 * size * (k + 1) - 1, 8 * size * k, old)
                 for k in reversed(range(lanes))]
        self.write(state, to.reg, d.concat(*parts))
        return None

    form_pinsrq = form_pinsrd

    def form_pextrd(self, state, i):
        d = state.d
        to, source, select = i.operands
        size = 4 if i.form == "pextrd" else 8
        n = select.imm % (16 // size)
        value = self.vector_source(state, i, source, 16)
        self.put(state, i, to, d.extract(8 * size * (n + 1) - 1, 8 * size * n, value), size)
        return None

    form_pextrq = form_pextrd

    def form_pshufb(self, state, i):
        d = state.d
        to, first, second = self.sources(i)
        a, control = self.vector_source(state, i, first, 16), self.vector_source(state, i, second, 16)
        data = [d.extract(8 * k + 7, 8 * k, a) for k in range(16)]
        result = []
        for k in reversed(range(16)):
            selector = d.extract(8 * k + 7, 8 * k, control)
            byte = d.bv(0, 8)
            for n in reversed(range(16)):
                byte = d.ite(d.eq(d.extract(3, 0, selector), d.bv(n, 4)), data[n], byte)
            result.append(d.ite(bit(d, selector, 7), d.bv(0, 8), byte))
        self.write(state, to.reg, d.concat(*result))
        return None

    def form_ptest(self, state, i):
        d = state.d
        a = self.vector_source(state, i, i.operands[0], 16)
        b = self.vector_source(state, i, i.operands[1], 16)
        state.flags = {"zf": d.eq(a & b, d.bv(0, 128)), "cf": d.eq(~a & b, d.bv(0, 128)), "of": false(d),
                       "sf": false(d), "pf": false(d)}
        return None

    # SSE arithmetic and comparison
    def form_subsd(self, state, i):
        d = state.d
        to, first, second = self.sources(i)
        destination = self.vector_source(state, i, first, 16)
        a = d.extract(63, 0, destination)
        b = self.vector_source(state, i, second, 8)
        operation = d.fp_sub if i.form == "subsd" else d.fp_div
        result, flags = operation(a, b, self.sse_nan_rule)
        state.events.append(Event("fp", i, operation="subtraction" if i.form == "subsd" else "division",
                                  operands=(a, b), result=result, flags=flags))
        self.write(state, to.reg, d.concat(d.extract(127, 64, destination), result))
        return None

    form_divsd = form_subsd

    def compare(self, state, i, a, b, signaling, rule):
        """comisd and ucomisd, and the x87's fcomi and fucomi: ZF, PF and CF
        as the relation of a to b (all set where unordered), the others
        cleared; a comparison event, with invalid for a signaling NaN (or,
        where signaling, any NaN)."""
        d = state.d
        relations, flags = d.fp_compare(a, b, rule, signaling)
        state.events.append(Event("fp", i, operation="comparison", operands=(a, b), result=None, flags=flags))
        state.flags = {"zf": d.or_(relations["eq"], relations["unordered"]), "pf": relations["unordered"],
                       "cf": d.or_(relations["lt"], relations["unordered"]), "of": false(d), "sf": false(d)}

    def form_comisd(self, state, i):
        a = self.vector_source(state, i, i.operands[0], 8)
        b = self.vector_source(state, i, i.operands[1], 8)
        self.compare(state, i, a, b, i.form == "comisd", self.sse_nan_rule)
        return None

    form_ucomisd = form_comisd

    def form_control(self, state, i):
        state.events.append(Event("control", i))
        return None

    def form_wait(self, state, i):  # a pending unmasked exception traps here: its flag is raised already
        return None
