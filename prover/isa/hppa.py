# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""32-bit PA-RISC 1.1 under the Linux (hppa-linux-gnu) ABI: the semantics of
the instructions that GCC emits for modf, and nothing else, decoded from the
instruction words by a decoder of its own (capstone 4 has no PA-RISC);
check_decoder.py holds its reading to binutils' objdump, whose PA-RISC 2.0
mnemonics it prints. Bits are numbered as the architecture numbers them, 0
the most significant.

The double argument arrives in fr5 (its argument words arg0 and arg1 go
unused), iptr in arg2, r24; the return address in rp (r2), the result goes
back in fr4. The stack grows upward: a function's own frame lies at and above
the stack pointer it was entered with, its caller's below it. There the
caller's frame ends with its frame marker, eight words at sp-32 to sp-1, of
which the callee may store its return pointer in the one at sp-20 (the others
hold the caller's previous sp, its PIC register, the words the linker's stubs
save the return pointer in); below the marker lie the argument words, sp-36
downward, of which the caller always allocates four, where a callee may store
its argument registers. The caller keeps r3 to r18, dp (r27: code that is not
position-independent reaches its data from it after a call without loading
it again), sp, and fr12 to fr21 whole. r19, the PIC register, is not kept: a
caller restores its own copy after each call, for a stub of the linker loads
the callee's into it.

Every branch has a delay slot, the instruction after it, which runs on the
way the branch takes unless the branch nullifies it: with ,n an unconditional
branch always does, a conditional one where it is taken forward or not taken
backward. cmpclr nullifies the instruction after it where its condition
holds. fr0 to fr3 hold the FPU's status register (fr0's left word) and its
exception registers: a load into any of them is a write of a status register.

The FPU rounds in the domain's rounding mode. NaNs are of the encoding before
IEEE 754-2008: a NaN with the top fraction bit set signals. The default NaN
is 0x7ff4000000000000, and an operation makes a signaling NaN operand quiet
by clearing that bit and setting the next one (nan_rules.PaRiscLegacyNan):
what qemu-hppa does, which the cross-validation checks on both kinds."""

from ..machine import Address, Event, Unsupported
from ..nan_rules import PaRiscLegacyNan
from . import Isa

DEFAULT_NAN = 0x7FF4000000000000
NOP = 0x08000240  # or r0,r0,r0
CALLEE_SAVED = [f"r{n}" for n in range(3, 19)] + ["r27"] + [f"fr{n}" for n in range(12, 22)]
NAMES = {2: "rp", 27: "dp", 28: "ret0", 29: "ret1", 30: "sp"}
# The compare conditions by c + 8 f: f negates; as objdump writes them.
CONDITIONS = ("", "=", "<", "<=", "<<", "<<=", "sv", "od", "tr", "<>", ">=", ">", ">>=", ">>", "nsv", "ev")
# those modelled, each of the operands (a, b) of the subtraction a - b that the instruction computes
MODELLED_CONDITIONS = {
    "=": lambda d, a, b: d.eq(a, b),
    "<": lambda d, a, b: d.slt(a, b),
    "<=": lambda d, a, b: d.sle(a, b),
    "<<": lambda d, a, b: d.ult(a, b),
    "<<=": lambda d, a, b: d.ule(a, b),
    "<>": lambda d, a, b: d.not_(d.eq(a, b)),
    ">=": lambda d, a, b: d.not_(d.slt(a, b)),
    ">": lambda d, a, b: d.not_(d.sle(a, b)),
    ">>=": lambda d, a, b: d.not_(d.ult(a, b)),
    ">>": lambda d, a, b: d.not_(d.ule(a, b)),
}


def field(word, first, last):
    """Bits first to last of word, 0 the most significant."""
    return (word >> (31 - last)) & ((1 << (last - first + 1)) - 1)


def low_sign(value, bits):
    """A field whose sign is its least significant bit, the rest its magnitude."""
    return (value >> 1) - (1 << (bits - 1)) if value & 1 else value >> 1


def low_sign_field(value, bits):
    """The field that low_sign reads as value."""
    return ((value + (1 << (bits - 1))) << 1 | 1) if value < 0 else value << 1


def signed(value, bits):
    return value - (1 << bits) if value >> (bits - 1) & 1 else value


def register_name(n):
    return NAMES.get(n, f"r{n}")


def float_name(n, right=False):
    """A floating-point register (or its right word) as objdump names it: those
    of the status and exception registers by the exception register's number."""
    if n < 4:
        return "fr0" if n == 0 and not right else f"fpe{2 * n + right}"
    return f"fr{n}R" if right else f"fr{n}"


def number(value):
    """An immediate as objdump writes it: in hex, without prefix."""
    return f"-{-value:x}" if value < 0 else f"{value:x}"


class Instruction:
    """One instruction word: its fields, the name of the operation decoded
    (None where the semantics have none) and its text as objdump prints it."""

    def __init__(self, address, word):
        self.address, self.word, self.size = address, word, 4
        self.opcode = field(word, 0, 5)
        self.operation, self.text = None, None
        self.target = None  # a branch's, within the function
        self.condition, self.nullify = None, False
        self.decode()
        if self.text is None:
            self.text = f".word {word:#010x}"

    def __str__(self):
        return f"{self.address:#x}: {self.text}"

    @property
    def transfers_control(self):
        return self.operation in ("cmpb", "cmpib", "b", "bv")

    def decode(self):
        decoder = {0x00: self.decode_system, 0x02: self.decode_arithmetic, 0x03: self.decode_short_memory,
                   0x09: self.decode_float_memory, 0x0B: self.decode_float_memory, 0x0C: self.decode_float,
                   0x0D: self.decode_ldo, 0x12: self.decode_long_memory, 0x1A: self.decode_long_memory,
                   0x20: self.decode_compare_branch, 0x21: self.decode_compare_branch,
                   0x22: self.decode_compare_branch, 0x23: self.decode_compare_branch,
                   0x34: self.decode_extract, 0x35: self.decode_deposit, 0x3A: self.decode_branch}.get(self.opcode)
        if decoder:
            decoder()

    def decode_system(self):
        w = self.word
        # mtctl r, cr11 (mtsar); no other control register, no space field
        if field(w, 19, 26) == 0xC2 and field(w, 6, 10) == 11 and field(w, 16, 18) == 0 and field(w, 27, 31) == 0:
            self.operation, self.r = "mtsar", field(w, 11, 15)
            self.text = f"mtsar {register_name(self.r)}"

    def decode_arithmetic(self):
        w = self.word
        self.r2, self.r1, self.t = field(w, 6, 10), field(w, 11, 15), field(w, 27, 31)
        c, f, ext6 = field(w, 16, 18), field(w, 19, 19), field(w, 20, 25)
        if field(w, 26, 26):
            return
        r1, r2, t = register_name(self.r1), register_name(self.r2), register_name(self.t)
        if ext6 == 0x22:  # cmpclr: t = 0, the next instruction nullified where r1 - r2 meets the condition
            self.operation, self.condition = "cmpclr", CONDITIONS[c + 8 * f]
            self.text = f"cmpclr{',' + self.condition if self.condition else ''} {r1},{r2},{t}"
            return
        if c or f:
            return
        if ext6 == 0x09:
            self.operation = "or"
            self.text = "nop" if w == NOP else f"copy {r1},{t}" if self.r2 == 0 else f"or {r1},{r2},{t}"
        elif ext6 in (0x08, 0x00):
            self.operation = "and" if ext6 == 0x08 else "andcm"
            self.text = f"{self.operation} {r1},{r2},{t}"

    def memory_fields(self):
        """Reads the base of a memory form; False where the form names a space register."""
        self.b = field(self.word, 6, 10)
        return field(self.word, 16, 17) == 0

    def decode_ldo(self):
        w = self.word
        self.b, self.t = field(w, 6, 10), field(w, 11, 15)
        if field(w, 16, 17):
            return
        self.displacement = low_sign(field(w, 18, 31), 14)
        self.operation = "ldo"
        self.text = f"ldi {number(self.displacement)},{register_name(self.t)}" if self.b == 0 else \
            f"ldo {number(self.displacement)}({register_name(self.b)}),{register_name(self.t)}"

    def decode_long_memory(self):  # ldw, stw with a 14-bit displacement
        w = self.word
        if not self.memory_fields():
            return
        self.t = self.r = field(w, 11, 15)
        self.displacement = low_sign(field(w, 18, 31), 14)
        self.address_text = f"{number(self.displacement)}({register_name(self.b)})"
        if self.opcode == 0x12:
            self.operation, self.text = "ldw", f"ldw {self.address_text},{register_name(self.t)}"
        else:
            self.operation, self.text = "stw", f"stw {register_name(self.r)},{self.address_text}"

    def decode_short_memory(self):  # ldw, stw with a 5-bit displacement
        w = self.word
        if not self.memory_fields() or field(w, 18, 18) or not field(w, 19, 19) or field(w, 20, 21) or \
                field(w, 26, 26):
            return
        ext4 = field(w, 22, 25)
        if ext4 == 0x2:
            self.t, self.displacement = field(w, 27, 31), low_sign(field(w, 11, 15), 5)
            self.address_text = f"{number(self.displacement)}({register_name(self.b)})"
            self.operation, self.text = "ldw", f"ldw {self.address_text},{register_name(self.t)}"
        elif ext4 == 0xA:
            self.r, self.displacement = field(w, 11, 15), low_sign(field(w, 27, 31), 5)
            self.address_text = f"{number(self.displacement)}({register_name(self.b)})"
            self.operation, self.text = "stw", f"stw {register_name(self.r)},{self.address_text}"

    def decode_float_memory(self):  # fldw, fstw, fldd, fstd with a 5-bit displacement
        w = self.word
        if not self.memory_fields() or field(w, 18, 18) or not field(w, 19, 19) or field(w, 20, 21) or \
                field(w, 26, 26):
            return
        unit = field(w, 23, 25)
        double = self.opcode == 0x0B
        if (double and unit) or (not double and unit & 6):
            return
        self.right = not double and unit == 1
        self.t = field(w, 27, 31)
        self.displacement = low_sign(field(w, 11, 15), 5)
        address = f"{number(self.displacement)}({register_name(self.b)})"
        register = float_name(self.t, self.right)
        store = field(w, 22, 22)
        self.operation = ("fst" if store else "fld") + ("d" if double else "w")
        self.text = f"{self.operation} {register},{address}" if store else f"{self.operation} {address},{register}"

    def decode_float(self):
        w = self.word
        self.r1, self.r2, self.t = field(w, 6, 10), field(w, 11, 15), field(w, 27, 31)
        sub, fmt, kind = field(w, 16, 18), field(w, 19, 20), field(w, 21, 22)
        if fmt != 1 or field(w, 23, 26):  # doubles only, no other unit
            return
        if kind == 0 and sub == 2 and self.r2 == 0:
            self.operation = "fcpy"
            self.text = f"fcpy,dbl {float_name(self.r1)},{float_name(self.t)}"
        elif kind == 3 and sub in (1, 3):
            self.operation = "fsub" if sub == 1 else "fdiv"
            self.text = f"{self.operation},dbl {float_name(self.r1)},{float_name(self.r2)},{float_name(self.t)}"

    def decode_extract(self):
        w = self.word
        self.r, self.t, c, ext3 = field(w, 6, 10), field(w, 11, 15), field(w, 16, 18), field(w, 19, 21)
        self.position, self.length = field(w, 22, 26), 32 - field(w, 27, 31)
        if ext3 == 6 and c == 0:  # extrw,u at a fixed position
            self.operation = "extrw,u"
            self.text = f"extrw,u {register_name(self.r)},{self.position},{self.length},{register_name(self.t)}"

    def decode_deposit(self):
        w = self.word
        self.t, c, ext3 = field(w, 6, 10), field(w, 16, 18), field(w, 19, 21)
        self.immediate, self.length = low_sign(field(w, 11, 15), 5), 32 - field(w, 27, 31)
        if c:
            return
        if ext3 == 4 and field(w, 22, 26) == 0:  # depwi,z at the position in sar
            self.operation = "depwi,z"
            self.text = f"depwi,z {number(self.immediate)},sar,{self.length},{register_name(self.t)}"
        elif ext3 == 7:  # depwi at a fixed position
            self.operation, self.position = "depwi", 31 - field(w, 22, 26)
            self.text = f"depwi {number(self.immediate)},{self.position},{self.length},{register_name(self.t)}"

    def decode_compare_branch(self):
        w = self.word
        self.r2, c, self.nullify = field(w, 6, 10), field(w, 16, 18), bool(field(w, 30, 30))
        self.condition = CONDITIONS[c + 8 * (self.opcode in (0x22, 0x23))]
        distance = signed(field(w, 31, 31) << 11 | field(w, 29, 29) << 10 | field(w, 19, 28), 12)
        self.backward = distance < 0
        self.target = self.address + 8 + 4 * distance
        completers = (f",{self.condition}" if self.condition else "") + (",n" if self.nullify else "")
        if self.opcode in (0x20, 0x22):
            self.operation, self.r1 = "cmpb", field(w, 11, 15)
            first = register_name(self.r1)
        else:
            self.operation, self.immediate = "cmpib", low_sign(field(w, 11, 15), 5)
            first = number(self.immediate)
        self.text = f"{self.operation}{completers} {first},{register_name(self.r2)},{self.target:x}"

    def decode_branch(self):
        w = self.word
        ext3, self.nullify = field(w, 16, 18), bool(field(w, 30, 30))
        n = ",n" if self.nullify else ""
        if ext3 == 0 and field(w, 6, 10) == 0:  # b,l to r0: a branch that links nothing
            distance = signed(field(w, 31, 31) << 16 | field(w, 11, 15) << 11 | field(w, 29, 29) << 10 |
                              field(w, 19, 28), 17)
            self.operation, self.target = "b", self.address + 8 + 4 * distance
            self.text = f"b,l{n} {self.target:x},r0"
        elif ext3 == 6 and field(w, 11, 15) == 0 and field(w, 19, 29) == 0 and field(w, 31, 31) == 0:
            self.operation, self.b = "bv", field(w, 6, 10)  # bv r0(b): to b, no index
            self.text = f"bv{n} r0({register_name(self.b)})"


def decode(data, address):
    """The instruction of four bytes of code at address."""
    return Instruction(address, int.from_bytes(data, "big"))


class Hppa32(Isa):
    name = "32-bit PA-RISC 1.1, Linux ABI"
    big_endian = True
    nan_rule = PaRiscLegacyNan(DEFAULT_NAN)
    # Offsets from the entry sp, below which the caller's frame lies.
    callee_area = ((-20, 4, "the frame marker's word for the callee's return pointer"),
                   (-48, 16, "the four argument words, where a callee may store its argument registers"))
    float_callee_saved = tuple(f"fr{n}" for n in range(12, 22))

    @classmethod
    def accepts(cls, obj):
        # EF_PARISC_ARCH 0x210: PA-RISC 1.1 (2.0's code may use 64-bit registers)
        return obj.machine == "EM_PARISC" and obj.elf_class == 32 and obj.big_endian and obj.flags & 0xFFFF == 0x210

    def __init__(self, obj):
        code = obj.code
        self.instructions = {a: decode(code[a:a + 4], a) for a in range(0, len(code) - len(code) % 4, 4)}

    decode = staticmethod(decode)

    def in_caller_frame(self, offset):
        return offset < 0

    def is_padding(self, i):
        return i.word == NOP

    def mutant(self, code):
        """The first ldo of -1023 from a register made -1022."""
        for at in range(0, len(code) - 3, 4):
            i = decode(code[at:at + 4], at)
            if i.operation == "ldo" and i.b != 0 and i.displacement == -1023:
                patched = i.word & ~0x3FFF | low_sign_field(-1022, 14)
                return f"{at:#x}: {i.text} made one off", code[:at] + patched.to_bytes(4, "big") + code[at + 4:]
        raise Unsupported("no ldo of -1023 from a register in the code to change")

    def enter(self, state, argument, free):
        d = state.d
        for n in range(1, 32):
            state.registers[f"r{n}"] = free(f"r{n}", 32)
        for n in range(32):
            state.registers[f"fr{n}"] = free(f"fr{n}", 64)
        state.registers["sar"] = free("sar", 32) & d.bv(31, 32)
        state.registers["fr5"] = argument
        state.registers["r24"] = Address("iptr", 0)
        state.registers["r30"] = Address("sp", 0)
        state.registers["r2"] = Address("return", 0)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's frame at {address}")

    def returned_value(self, state):
        return state.registers["fr4"]

    def frame_restored(self, state):
        return state.registers["r30"] == Address("sp", 0) and state.return_target == Address("return", 0)

    # general registers; r0 reads as zero and ignores writes
    def get(self, state, n):
        return state.d.bv(0, 32) if n == 0 else state.registers[f"r{n}"]

    def data(self, state, n, i):
        value = self.get(state, n)
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def put(self, state, n, value):
        if n != 0:
            state.registers[f"r{n}"] = value

    def memory_address(self, state, i):
        base = self.get(state, i.b)
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        return base.plus(i.displacement)

    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    def condition(self, state, i, a, b):
        if i.condition not in MODELLED_CONDITIONS:
            raise Unsupported(f"a condition the prover has no semantics for: {i}")
        return MODELLED_CONDITIONS[i.condition](state.d, a, b)

    def step(self, state, i):
        if i.operation is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        if i.transfers_control:
            return self.transfer(state, i)
        if i.operation == "cmpclr":  # t = 0; the next instruction nullified where the condition holds
            holds = self.condition(state, i, self.data(state, i.r1, i), self.data(state, i.r2, i))
            self.put(state, i.t, state.d.bv(0, 32))
            nullified, not_nullified = state.copy(), state.copy()
            nullified.pc, not_nullified.pc = i.address + 8, i.address + 4
            return [(holds, nullified), (state.d.not_(holds), not_nullified)]
        self.run(state, i)
        state.pc = i.address + 4
        return None

    def delay_slot(self, state, i):
        """Runs the instruction after the branch i."""
        slot = self.instructions.get(i.address + 4)
        if slot is None:
            raise Unsupported(f"the delay slot of {i} lies outside the function")
        if slot.transfers_control or slot.operation == "cmpclr":
            raise Unsupported(f"a delay slot that branches or nullifies: {slot}")
        if slot.operation is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {slot}")
        state.trace.append(slot.address)
        self.run(state, slot)

    def transfer(self, state, i):
        d = state.d
        if i.operation == "bv":  # the target read before the slot runs
            target = self.get(state, i.b)
            if not (isinstance(target, Address) and target.base == "return"):
                raise Unsupported(f"an indirect branch: {i}")
            if not i.nullify:
                self.delay_slot(state, i)
            state.return_target, state.returned = target, True
            return None
        if i.target not in self.instructions:
            raise Unsupported(f"a branch out of the function: {i}")
        if i.operation == "b":
            if not i.nullify:
                self.delay_slot(state, i)
            state.pc = i.target
            return None
        # cmpb, cmpib: the condition of the operands before the slot runs
        first = d.bv(i.immediate, 32) if i.operation == "cmpib" else self.data(state, i.r1, i)
        taken_if = self.condition(state, i, first, self.data(state, i.r2, i))
        taken, not_taken = state.copy(), state.copy()
        if not (i.nullify and not i.backward):  # ,n: a forward branch taken skips its slot
            self.delay_slot(taken, i)
        if not (i.nullify and i.backward):  # ... and a backward one not taken
            self.delay_slot(not_taken, i)
        taken.pc, not_taken.pc = i.target, i.address + 8
        return [(taken_if, taken), (d.not_(taken_if), not_taken)]

    def run(self, state, i):
        """Runs an instruction that neither branches nor nullifies."""
        d, operation = state.d, i.operation
        if operation == "ldo":
            base = self.get(state, i.b)
            self.put(state, i.t, base.plus(i.displacement) if isinstance(base, Address) else
                     base + d.bv(i.displacement, 32))
        elif operation == "or" and i.r2 == 0:  # copy, an address too
            self.put(state, i.t, self.get(state, i.r1))
        elif operation in ("or", "and", "andcm"):
            a, b = self.data(state, i.r1, i), self.data(state, i.r2, i)
            self.put(state, i.t, a | b if operation == "or" else a & b if operation == "and" else a & ~b)
        elif operation == "mtsar":  # the shift amount register keeps the low five bits
            state.registers["sar"] = self.data(state, i.r, i) & d.bv(31, 32)
        elif operation == "extrw,u":
            if i.length > i.position + 1:
                raise Unsupported(f"a field beyond the word: {i}")
            value = d.lshr(self.data(state, i.r, i), d.bv(31 - i.position, 32))
            self.put(state, i.t, value & d.bv((1 << i.length) - 1, 32))
        elif operation == "depwi,z":  # the field's rightmost bit at bit sar; what lies left of bit 0 is lost
            value = d.bv(i.immediate & ((1 << i.length) - 1), 32)
            self.put(state, i.t, d.shl(value, d.bv(31, 32) - state.registers["sar"]))
        elif operation == "depwi":
            if i.length > i.position + 1:
                raise Unsupported(f"a field beyond the word: {i}")
            shift = 31 - i.position
            mask = ((1 << i.length) - 1) << shift
            kept = self.data(state, i.t, i) & d.bv(~mask & 0xFFFFFFFF, 32)
            self.put(state, i.t, kept | d.bv((i.immediate << shift) & mask, 32))
        elif operation == "ldw":
            self.put(state, i.t, state.load(self.memory_address(state, i), 4, True, i, self.initial_byte(state, i)))
        elif operation == "stw":
            state.store(self.memory_address(state, i), self.get(state, i.r), 4, True, i)
        elif operation in ("fldw", "fldd"):
            size = 8 if operation == "fldd" else 4
            value = state.load(self.memory_address(state, i), size, True, i, self.initial_byte(state, i))
            if i.t < 4:  # the status register and the exception registers
                state.events.append(Event("control", i))
                return
            name = f"fr{i.t}"
            if size == 4:
                old = state.registers[name]
                value = d.concat(d.extract(63, 32, old), value) if i.right else \
                    d.concat(value, d.extract(31, 0, old))
            state.registers[name] = value
        elif operation == "fstd":
            if i.t < 4:
                raise Unsupported(f"a store of the status register: {i}")
            state.store(self.memory_address(state, i), state.registers[f"fr{i.t}"], 8, True, i)
        elif operation in ("fcpy", "fsub", "fdiv"):
            if min(i.r1, i.t, i.r2 if operation != "fcpy" else 4) < 4:
                raise Unsupported(f"an operation on the status or exception registers: {i}")
            a = state.registers[f"fr{i.r1}"]
            if operation == "fcpy":
                state.registers[f"fr{i.t}"] = a
                return
            b = state.registers[f"fr{i.r2}"]
            result, flags = (d.fp_sub if operation == "fsub" else d.fp_div)(a, b, self.nan_rule)
            state.events.append(Event("fp", i, operation="subtraction" if operation == "fsub" else "division",
                                      operands=(a, b), result=result, flags=flags))
            state.registers[f"fr{i.t}"] = result
        else:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
