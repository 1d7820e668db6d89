# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""64-bit SPARC (V9) under the Linux 64-bit ABI: the semantics of the
instructions that GCC and Clang emit for modf, and nothing else, decoded from
the instruction words by a decoder of its own (capstone 4 names V9's return
rett and stops at some V9 branches); check_decoder.py holds its reading to
binutils' objdump.

The double argument arrives in %d0 (%f0:%f1), iptr in %o1, the address of
the call in %o7, so the function returns to %o7 + 8; the result goes back in
%d0. The stack pointer is biased: the frame it points to begins 2047 bytes
above it, and there the caller's frame begins with the 16-doubleword save
area of its register window, then the six doublewords of the parameter
array, where a callee may store its register arguments. Every branch, jump
and return has a delay slot, run after the branch has read the condition
codes, on the way it takes, unless an annulled branch skips it. save and restore shift the register window: a function's
ins are its caller's outs, and the caller's locals and ins are out of its
reach until it restores. The caller keeps %o6, its locals and ins, %g2 and
%g3 (the application's) and %g6 and %g7 (the system's); %g1, %g4, %g5 and
the outs are scratch in the 64-bit ABI, and so are all floating-point
registers.

The FPU rounds in the domain's rounding mode; its default NaN is
0x7fffffffffffffff, and of NaN operands a signaling one takes precedence, the
second operand's where both are of a kind. (qemu-sparc64 7.2 picks between two
NaN operands by x87's rule instead; modf's operations never have two, so the
cross-validation cannot tell, and the rule is the architecture's.)"""

import capstone

from ..machine import Address, Event, Unsupported
from ..nan_rules import SignalingFirstSecondOperandFirst
from . import Isa

BIAS = 2047
DEFAULT_NAN = 0x7FFFFFFFFFFFFFFF
NOP = 0x01000000  # sethi 0, %g0
CALLEE_SAVED = ["g2", "g3", "g6", "g7"] + [f"{kind}{n}" for kind in "li" for n in range(8)]
REGISTERS = [f"{kind}{n}" for kind in "goli" for n in range(8)]
CONDITIONS = ("n", "e", "le", "l", "leu", "cs", "neg", "vs", "a", "ne", "g", "ge", "gu", "cc", "pos", "vc")
# the conditions modelled, each from the operands (a, b) of the subtraction that set the codes
MODELLED_CONDITIONS = {
    "e": lambda d, a, b: d.eq(a, b),
    "ne": lambda d, a, b: d.not_(d.eq(a, b)),
    "gu": lambda d, a, b: d.ult(b, a),  # neither carry (a < b) nor zero
}


def signed(value, bits):
    return value - (1 << bits) if value >> (bits - 1) & 1 else value


def register_name(n):
    name = REGISTERS[n]
    return {"o6": "sp", "i6": "fp"}.get(name, name)


def double_register(field):
    """A double register's number from its 5-bit field: bit 0 is bit 5 of the number."""
    return (field & 0x1E) | (field & 1) << 5


def immediate(value):
    """As objdump prints an immediate: in decimal up to 9, else in hex."""
    return str(value) if value <= 9 else f"{value:#x}"


class Instruction:
    """One instruction word: its fields, the name of the operation decoded
    (None where the semantics have none) and its text as objdump prints it."""

    def __init__(self, address, word):
        self.address, self.word, self.size = address, word, 4
        self.op = word >> 30
        self.rd = (word >> 25) & 31
        self.op2 = (word >> 22) & 7
        self.op3 = (word >> 19) & 0x3F
        self.rs1 = (word >> 14) & 31
        self.i = (word >> 13) & 1
        self.simm13 = signed(word & 0x1FFF, 13)
        self.rs2 = word & 31
        self.opf = (word >> 5) & 0x1FF
        self.annul = (word >> 29) & 1
        self.condition = CONDITIONS[(word >> 25) & 15]
        self.operation, self.target, self.cc, self.text = None, None, None, None
        self.decode()
        if self.text is None:
            self.text = f".word {word:#010x}"

    def __str__(self):
        return f"{self.address:#x}: {self.text}"

    @property
    def transfers_control(self):
        return self.operation in ("bicc", "bpcc", "jmpl", "return")

    # the operands as objdump writes them
    def second(self):
        return immediate(self.simm13) if self.i else "%" + register_name(self.rs2)

    def address_text(self):
        base = "%" + register_name(self.rs1)
        if self.i:
            return f"[ {base} + {immediate(self.simm13)} ]" if self.simm13 else f"[ {base} ]"
        return f"[ {base} + %{register_name(self.rs2)} ]" if self.rs2 else f"[ {base} ]"

    def jump_text(self):
        base = "%" + register_name(self.rs1)
        if self.i:
            return f"{base} + {immediate(self.simm13)}" if self.simm13 else base
        return f"{base} + %{register_name(self.rs2)}" if self.rs2 else base

    def decode(self):
        if self.op == 0:
            self.decode_branch_or_sethi()
        elif self.op == 2:
            self.decode_arithmetic()
        elif self.op == 3:
            self.decode_memory()

    def decode_branch_or_sethi(self):
        w = self.word
        if self.op2 == 4:  # sethi
            value = (w & 0x3FFFFF) << 10
            self.operation = "sethi"
            self.text = "nop" if w == NOP else \
                f"sethi %hi({value:#x}), %{register_name(self.rd)}".replace("%hi(0x0)", "%hi(0)")
            return
        if self.op2 not in (1, 2):  # no FBfcc, FBPfcc, BPr, illtrap
            return
        name = "b" if self.condition == "a" else "b" + self.condition
        suffix = ",a" if self.annul else ""
        if self.op2 == 2:  # Bicc: on the 32-bit codes, 22-bit displacement
            self.operation, self.cc = "bicc", "icc"
            self.target = self.address + 4 * signed(w & 0x3FFFFF, 22)
            self.text = f"{name}{suffix} {self.target:x}"
            return
        cc = (w >> 20) & 3
        if cc in (1, 3):
            return
        self.operation, self.cc = "bpcc", "icc" if cc == 0 else "xcc"
        self.target = self.address + 4 * signed(w & 0x7FFFF, 19)
        prediction = "" if (w >> 19) & 1 else ",pn"
        self.text = f"{name}{suffix}{prediction} %{self.cc}, {self.target:x}"

    def decode_arithmetic(self):
        op3, rd, rs1 = self.op3, self.rd, self.rs1
        if not self.i and (self.word >> 5) & 0xFF and op3 not in (0x25, 0x26, 0x27, 0x34):
            return  # the unused bits of a register form set: no instruction decoded here
        d, s1 = "%" + register_name(rd), "%" + register_name(rs1)
        simple = {0x00: "add", 0x01: "and", 0x02: "or", 0x04: "sub", 0x06: "orn", 0x14: "subcc"}
        if op3 in simple:
            self.operation = simple[op3]
            if op3 == 0x02 and rs1 == 0:
                self.text = f"mov {self.second()}, {d}"
            elif op3 == 0x02 and self.i and self.simm13 == 0:
                self.text = f"mov {s1}, {d}"
            elif op3 == 0x14 and rd == 0:
                self.text = f"cmp {s1}, {self.second()}"
            else:
                self.text = f"{self.operation} {s1}, {self.second()}, {d}"
            return
        if op3 in (0x25, 0x26, 0x27):  # shifts: only their 64-bit forms
            x = (self.word >> 12) & 1
            if not x or (self.i and (self.word >> 6) & 0x3F) or (not self.i and (self.word >> 5) & 0x7F):
                return
            self.operation = {0x25: "sllx", 0x26: "srlx", 0x27: "srax"}[op3]
            count = immediate(self.word & 0x3F) if self.i else "%" + register_name(self.rs2)
            self.text = f"{self.operation} {s1}, {count}, {d}"
            return
        if op3 == 0x34:
            names = {0x46: "fsubd", 0x4E: "fdivd"}
            if self.opf in names:
                self.operation = names[self.opf]
                self.text = f"{self.operation} %f{double_register(rs1)}, %f{double_register(self.rs2)}, " \
                            f"%f{double_register(rd)}"
            return
        if op3 == 0x38:
            self.operation = "jmpl"
            if rd == 0 and self.i and self.simm13 == 8 and rs1 in (15, 31):
                self.text = "retl" if rs1 == 15 else "ret"
            else:
                self.text = f"jmp {self.jump_text()}" if rd == 0 else f"jmpl {self.jump_text()}, {d}"
            return
        if op3 == 0x39:
            if rd == 0:
                self.operation = "return"
                self.text = f"return {self.jump_text()}"
            return
        if op3 in (0x3C, 0x3D):
            self.operation = "save" if op3 == 0x3C else "restore"
            plain = rd == 0 and rs1 == 0 and not self.i and self.rs2 == 0
            self.text = self.operation if plain else f"{self.operation} {s1}, {self.second()}, {d}"

    def decode_memory(self):
        op3, rd = self.op3, self.rd
        if not self.i and (self.word >> 5) & 0xFF:
            return  # an address space given: the alternate-space forms are other instructions
        address = self.address_text()
        if op3 == 0x0B:
            self.operation, self.text = "ldx", f"ldx {address}, %{register_name(rd)}"
        elif op3 == 0x0E:
            self.operation = "stx"
            self.text = f"clrx {address}" if rd == 0 else f"stx %{register_name(rd)}, {address}"
        elif op3 == 0x23:
            self.operation, self.text = "lddf", f"ldd {address}, %f{double_register(rd)}"
        elif op3 == 0x27:
            self.operation, self.text = "stdf", f"std %f{double_register(rd)}, {address}"
        elif op3 == 0x21 and rd in (0, 1):
            self.operation = "ldfsr" if rd == 0 else "ldxfsr"
            self.text = f"{'ld' if rd == 0 else 'ldx'} {address}, %fsr"


def decode(data, address):
    """The instruction of four bytes of code at address."""
    return Instruction(address, int.from_bytes(data, "big"))


def physical(name, depth):
    """The register the name means in the window depth saves below the
    caller's (0): the name itself in the caller's window; the ins of a window
    are the outs of the one above it."""
    kind, n = name[0], name[1:]
    if kind == "g":
        return name
    if kind == "i":
        if depth == 0:
            return name
        kind, depth = "o", depth - 1
    return f"{kind}{n}" if depth == 0 else f"{kind}{n} of window {depth}"


class Sparc64(Isa):
    name = "64-bit SPARC V9, Linux ABI"
    big_endian = True
    nan_rule = SignalingFirstSecondOperandFirst(DEFAULT_NAN)
    # Offsets from where the caller's frame begins (the entry %sp + 2047): the
    # save area of the caller's window at 0 to 127 is the caller's, for the
    # system writes the window there when it spills it.
    callee_area = ((128, 48, "the parameter array: six doublewords where a callee may store its register arguments"),)
    float_callee_saved = ()

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_SPARCV9" and obj.elf_class == 64 and obj.big_endian

    def __init__(self, obj):
        code = obj.code
        self.instructions = {a: decode(code[a:a + 4], a) for a in range(0, len(code) - len(code) % 4, 4)}
        md = capstone.Cs(capstone.CS_ARCH_SPARC, capstone.CS_MODE_V9 | capstone.CS_MODE_BIG_ENDIAN)
        for i in md.disasm(code, 0):  # a name for a word the decoder leaves undecoded, in messages
            if self.instructions[i.address].operation is None:
                self.instructions[i.address].text = f"{i.mnemonic} {i.op_str} (capstone's reading)"
        self.free = None

    decode = staticmethod(decode)

    def is_padding(self, i):
        return i.word == NOP

    def mutant(self, code):
        """The first add of -1023 made -1022, or sub of 1023 made 1022."""
        for at in range(0, len(code) - 3, 4):
            i = decode(code[at:at + 4], at)
            if i.operation in ("add", "sub") and i.i and i.simm13 == (-1023 if i.operation == "add" else 1023):
                patched = (i.word & ~0x1FFF | (i.simm13 + (1 if i.operation == "add" else -1)) & 0x1FFF)
                return f"{at:#x}: {i.text} made one off", code[:at] + patched.to_bytes(4, "big") + code[at + 4:]
        raise Unsupported("no add of -1023 or sub of 1023 in the code to change")

    def enter(self, state, argument, free):
        self.free = free
        for name in REGISTERS[1:]:
            state.registers[name] = free(name, 64)
        for n in range(0, 64, 2):
            state.registers[f"d{n}"] = free(f"d{n}", 64)
        state.registers["d0"] = argument
        state.registers["o1"] = Address("iptr", 0)
        state.registers["o6"] = Address("sp", -BIAS)
        state.registers["o7"] = Address("return", -8)
        state.registers["window"] = 0  # windows saved below the caller's
        state.registers["windows made"] = 0
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}

    def new_window(self, state, depth, what):
        """The locals and outs of a window that save opens hold what the
        processor left there: anything."""
        for kind in "lo":
            for n in range(8):
                state.registers[physical(f"{kind}{n}", depth)] = self.free(f"{kind}{n}_of_{what}", 64)

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}")

    def returned_value(self, state):
        return state.registers["d0"]

    def frame_restored(self, state):
        return state.registers["window"] == 0 and Address("sp", -BIAS) == state.registers["o6"] and \
            Address("return", 0) == state.return_target

    # registers of the current window
    def get(self, state, n, i):
        if n == 0:
            return state.d.bv(0, 64)
        return state.registers[physical(REGISTERS[n], state.registers["window"])]

    def data(self, state, n, i):
        value = self.get(state, n, i)
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def put(self, state, n, value):
        if n != 0:
            state.registers[physical(REGISTERS[n], state.registers["window"])] = value

    def sum(self, state, i):
        """rs1 + (simm13 or rs2): an address stays one where the other term is a number or %g0."""
        d = state.d
        a = self.get(state, i.rs1, i)
        b = d.bv(i.simm13, 64) if i.i else self.get(state, i.rs2, i)
        if isinstance(a, Address) or isinstance(b, Address):
            if i.i and isinstance(a, Address):
                return a.plus(i.simm13)
            if not i.i and (i.rs1 == 0 or i.rs2 == 0):
                return a if i.rs2 == 0 else b
            raise Unsupported(f"address arithmetic the prover cannot follow: {i}")
        return a + b

    def memory_address(self, state, i):
        address = self.sum(state, i)
        if not isinstance(address, Address):
            raise Unsupported(f"an address from registers that hold data: {i}")
        return address

    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    def delay_slot(self, state, i):
        """Runs the instruction after the transfer of control i."""
        slot = self.instructions.get(i.address + 4)
        if slot is None:
            raise Unsupported(f"the delay slot of {i} lies outside the function")
        if slot.transfers_control:
            raise Unsupported(f"a transfer of control in a delay slot: {slot}")
        state.trace.append(slot.address)
        self.run(state, slot)

    def step(self, state, i):
        if i.transfers_control:
            return self.transfer(state, i)
        self.run(state, i)
        state.pc = i.address + 4
        return None

    def transfer(self, state, i):
        d = state.d
        following = i.address + 8
        if i.operation in ("jmpl", "return"):
            if i.operation == "jmpl" and i.rd != 0:
                raise Unsupported(f"a jump that links (a call): {i}")
            target = self.sum(state, i)
            if not (isinstance(target, Address) and target.base == "return"):
                raise Unsupported(f"an indirect jump: {i}")
            if i.operation == "return":  # restores the window before its delay slot runs
                self.leave_window(state, i)
            self.delay_slot(state, i)
            state.return_target = target
            state.returned = True
            return None
        # bicc, bpcc
        if i.condition == "a":  # ba,a skips its delay slot
            if not i.annul:
                self.delay_slot(state, i)
            state.pc = i.target
            return None
        if i.condition not in MODELLED_CONDITIONS:
            raise Unsupported(f"a branch on a condition the prover has no semantics for: {i}")
        if i.cc not in state.flags:
            raise Unsupported(f"a branch on condition codes that no comparison set: {i}")
        a, b = state.flags[i.cc]
        condition = MODELLED_CONDITIONS[i.condition](d, a, b)
        if not i.annul:  # the slot runs whichever way the branch goes, after the codes are read
            self.delay_slot(state, i)
        taken, not_taken = state.copy(), state.copy()
        if i.annul:  # the slot runs only if the branch is taken
            self.delay_slot(taken, i)
        taken.pc, not_taken.pc = i.target, following
        return [(condition, taken), (d.not_(condition), not_taken)]

    def leave_window(self, state, i):
        if state.registers["window"] == 0:
            raise Unsupported(f"a restore of the caller's window: {i}")
        state.registers["window"] -= 1

    def run(self, state, i):
        """Runs an instruction that does not transfer control."""
        d, operation = state.d, i.operation
        if operation is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        if operation == "sethi":
            self.put(state, i.rd, d.bv((i.word & 0x3FFFFF) << 10, 64))
        elif operation in ("add", "sub", "and", "or", "orn", "subcc"):
            self.arithmetic(state, i)
        elif operation in ("sllx", "srlx", "srax"):
            value = self.data(state, i.rs1, i)
            count = d.bv(i.word & 0x3F, 64) if i.i else self.data(state, i.rs2, i) & d.bv(0x3F, 64)
            shift = {"sllx": d.shl, "srlx": d.lshr, "srax": d.ashr}[operation]
            self.put(state, i.rd, shift(value, count))
        elif operation in ("save", "restore"):
            value = self.sum(state, i)  # in the window it leaves
            if operation == "save":
                state.registers["window"] += 1
                state.registers["windows made"] += 1
                self.new_window(state, state.registers["window"], f"save_{state.registers['windows made']}")
            else:
                self.leave_window(state, i)
            self.put(state, i.rd, value)  # in the window it enters
        elif operation in ("ldx", "lddf", "ldfsr", "ldxfsr"):
            size = 4 if operation == "ldfsr" else 8
            value = state.load(self.memory_address(state, i), size, True, i, self.initial_byte(state, i))
            if operation == "ldx":
                self.put(state, i.rd, value)
            elif operation == "lddf":
                state.registers[f"d{double_register(i.rd)}"] = value
            else:
                state.events.append(Event("control", i))
        elif operation in ("stx", "stdf"):
            value = self.get(state, i.rd, i) if operation == "stx" else state.registers[f"d{double_register(i.rd)}"]
            state.store(self.memory_address(state, i), value, 8, True, i)
        elif operation in ("fsubd", "fdivd"):
            a = state.registers[f"d{double_register(i.rs1)}"]
            b = state.registers[f"d{double_register(i.rs2)}"]
            result, flags = (d.fp_sub if operation == "fsubd" else d.fp_div)(a, b, self.nan_rule)
            state.events.append(Event("fp", i, operation="subtraction" if operation == "fsubd" else "division",
                                      operands=(a, b), result=result, flags=flags))
            state.registers[f"d{double_register(i.rd)}"] = result
        else:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")

    def arithmetic(self, state, i):
        d, operation = state.d, i.operation
        if operation == "add":
            self.put(state, i.rd, self.sum(state, i))
            return
        a = self.get(state, i.rs1, i)
        b = d.bv(i.simm13, 64) if i.i else self.get(state, i.rs2, i)
        if operation == "sub" and isinstance(a, Address) and i.i:
            self.put(state, i.rd, a.plus(-i.simm13))
            return
        if operation == "or" and (isinstance(a, Address) or isinstance(b, Address)):
            # a move of an address: or with %g0 or 0
            if i.rs1 == 0 and not i.i:
                self.put(state, i.rd, b)
                return
            if (i.i and i.simm13 == 0) or (not i.i and i.rs2 == 0):
                self.put(state, i.rd, a)
                return
        if isinstance(a, Address) or isinstance(b, Address):
            raise Unsupported(f"an address used as data: {i}")
        if operation == "subcc":
            # the integer condition codes of the low words, the extended ones of the whole
            state.flags = {"icc": (d.extract(31, 0, a), d.extract(31, 0, b)), "xcc": (a, b)}
            self.put(state, i.rd, a - b)
            return
        self.put(state, i.rd, {"sub": lambda: a - b, "and": lambda: a & b, "or": lambda: a | b,
                               "orn": lambda: a | ~b}[operation]())
