# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Alpha under the Linux (OSF) calling standard: the semantics of the
instructions that GCC emits for modf, and nothing else, decoded from the
instruction words by a decoder of its own (capstone 4 has no Alpha);
check_decoder.py holds its reading to binutils' objdump.

The double argument arrives in $f16, iptr in $17 (a1), the return address in
$26 (ra); the result goes back in $f0. The caller keeps $9 to $14 (s0 to s5),
$15 (fp), $30 (sp) and, whole, $f2 to $f9. modf sets up no gp of its own (its
symbol is NOPV): a caller that reaches it with the same gp (bsr !samegp, or
a call the linker relaxed to one) reloads none after it, so $29 comes back
as it came. The calling standard gives a callee nothing at or above its
entry sp: the six register arguments have no home there, and what lies there
is the caller's (its arguments beyond the sixth); nor is anything below the
current sp, where a signal's frame may be built. $31 and $f31 read as zero
and ignore writes. GCC's modf loads and stores only whole quadwords; of
EV4's unaligned and byte forms it has only unop (ldq_u into $31), which
loads nothing.

Each IEEE operation names its own rounding in the instruction: chopped (/c),
toward minus infinity (/m), to nearest (no qualifier) or dynamic (/d, the
FPCR's, which is the caller's); only /d rounds in the domain's rounding mode.
Its trap qualifier says what the processor does with an exception: with /s
the system completes the operation in software as IEEE 754 has it (NaN,
infinite and subnormal operands included, which the hardware otherwise
traps on), and /u makes underflow an exception; without /i, inexact is none,
and the flag is left as it was. Only /su and /sui, each with software
completion and underflow, are modelled. An arithmetic trap is imprecise: the
instructions after the operation up to a trapb (its shadow) may run before
the trap is taken, so for the system to complete it the shadow must not
change the operation's registers nor leave the path, which the semantics
require; a store in the shadow is taken as after the operation, where its
program order puts it. The library is built without the tests'
-mfp-rounding-mode=d, so its subtraction and division are /su: they round
to nearest whatever the caller's mode, and the proof shows their results,
exact, to be the contract's in every mode.

The default NaN is the architecture's canonical quiet NaN, 0xfff8000000000000
(qemu-alpha 7.2 gives 0x7ff8000000000000); of NaN operands the one in Fb is
taken before the one in Fa, whatever their kinds, and quieted (qemu-alpha
picks between two NaNs by x87's rule instead). modf divides +0 by its
argument, so its NaN result is its NaN argument quieted: neither the default
NaN nor a choice between two NaNs can reach it, and the cross-validation can
tell neither."""

from .. import binary64
from ..machine import Address, Event, Unsupported
from ..nan_rules import SecondNanQuieted
from . import Isa

CANONICAL_NAN = 0xFFF8000000000000
NAMES = ["v0"] + [f"t{n}" for n in range(8)] + [f"s{n}" for n in range(6)] + ["fp"] + \
    [f"a{n}" for n in range(6)] + [f"t{n}" for n in range(8, 12)] + ["ra", "t12", "at", "gp", "sp", "zero"]
CALLEE_SAVED = [f"s{n}" for n in range(6)] + ["fp", "gp"]
FLOAT_CALLEE_SAVED = tuple(f"f{n}" for n in range(2, 10))
UNOP, NOP, FNOP = 0x2FFE0000, 0x47FF041F, 0x5FFF041F  # ldq_u $31,0($30); bis $31,$31,$31; cpys $f31,$f31,$f31
TRAPB = 0x60000000

MEMORY = {0x08: "lda", 0x09: "ldah", 0x0B: "ldq_u", 0x23: "ldt", 0x27: "stt", 0x29: "ldq", 0x2D: "stq"}
OPERATE = {(0x10, 0x20): "addq", (0x10, 0x09): "subl", (0x10, 0x2D): "cmpeq", (0x10, 0x3D): "cmpule",
           (0x11, 0x00): "and", (0x11, 0x20): "bis", (0x11, 0x28): "ornot",
           (0x12, 0x31): "zapnot", (0x12, 0x34): "srl", (0x12, 0x39): "sll", (0x12, 0x3C): "sra"}
BRANCHES = {0x30: "br", 0x39: "beq", 0x3D: "bne"}
IEEE = {0x21: ("subt", "subtraction"), 0x23: ("divt", "division")}
TRAP_QUALIFIERS = {0: "", 1: "u", 5: "su", 7: "sui"}
ROUNDING_QUALIFIERS = {0: "c", 1: "m", 2: "", 3: "d"}
# the rounding each qualifier fixes, by binary64's names; dynamic is the domain's
ROUNDING = {"c": binary64.TOWARD_ZERO, "m": binary64.DOWNWARD, "": binary64.NEAREST, "d": None}


def signed(value, bits):
    return value - (1 << bits) if value >> (bits - 1) & 1 else value


def literal(value):
    """As objdump prints an operate literal or a hint: 0, else in hex."""
    return f"{value:#x}" if value else "0"


class Instruction:
    """One instruction word: its fields, the name of the operation decoded
    (None where the semantics have none) and its text as objdump prints it."""

    def __init__(self, address, word):
        self.address, self.word, self.size = address, word, 4
        self.opcode = word >> 26
        self.ra, self.rb, self.rc = (word >> 21) & 31, (word >> 16) & 31, word & 31
        self.displacement = signed(word & 0xFFFF, 16)
        self.is_literal = (word >> 12) & 1
        self.literal = (word >> 13) & 0xFF
        self.function = (word >> 5) & 0x7F
        self.operation, self.target, self.text = None, None, None
        self.trap = self.rounding = None
        self.decode()
        if self.text is None:
            self.text = f".long {word:#010x}"

    def __str__(self):
        return f"{self.address:#x}: {self.text}"

    @property
    def transfers_control(self):
        return self.operation in ("br", "beq", "bne", "ret")

    def second(self):
        return literal(self.literal) if self.is_literal else NAMES[self.rb]

    def decode(self):
        w, op = self.word, self.opcode
        if op in MEMORY:
            self.decode_memory(MEMORY[op])
        elif (op, self.function) in OPERATE:
            if not self.is_literal and (w >> 13) & 7:
                return  # the unused bits of a register operand set
            self.decode_operate(OPERATE[op, self.function])
        elif op == 0x16:
            fields = (w >> 5) & 0x7FF
            trap, rounding, function = fields >> 8, (fields >> 6) & 3, fields & 0x3F
            if function in IEEE and trap in TRAP_QUALIFIERS:
                self.operation, _ = IEEE[function]
                self.trap, self.rounding = TRAP_QUALIFIERS[trap], ROUNDING_QUALIFIERS[rounding]
                qualifiers = self.trap + self.rounding
                self.text = f"{self.operation}{'/' + qualifiers if qualifiers else ''} " \
                            f"$f{self.ra},$f{self.rb},$f{self.rc}"
        elif op == 0x17:
            fields = (w >> 5) & 0x7FF
            if w == FNOP:
                self.operation, self.text = "fnop", "fnop"
            elif fields == 0x024 and self.ra == self.rb == self.rc:
                self.operation, self.text = "mt_fpcr", f"mt_fpcr $f{self.ra}"
        elif op == 0x18:
            if w == TRAPB:
                self.operation, self.text = "trapb", "trapb"
        elif op == 0x1A:
            kind, hint = (w >> 14) & 3, w & 0x3FFF
            if kind == 2:
                self.operation = "ret"
                self.text = "ret" if (self.ra, self.rb, hint) == (31, 26, 1) else \
                    f"ret {NAMES[self.ra]},({NAMES[self.rb]}),{literal(hint)}"
        elif op in BRANCHES:
            self.operation = BRANCHES[op]
            self.target = self.address + 4 + 4 * signed(w & 0x1FFFFF, 21)
            if self.operation == "br" and self.ra == 31:
                self.text = f"br {self.target:x}"
            else:
                self.text = f"{self.operation} {NAMES[self.ra]},{self.target:x}"

    def decode_memory(self, name):
        ra, rb, disp = self.ra, self.rb, self.displacement
        if name == "ldq_u":
            if self.word == UNOP:
                self.operation, self.text = "unop", "unop"
            return  # other unaligned loads: no semantics
        self.operation = name
        if name in ("lda", "ldah"):
            self.text = f"{name} {NAMES[ra]},{disp}" + ("" if rb == 31 else f"({NAMES[rb]})")
            return
        register = f"$f{ra}" if name in ("ldt", "stt") else NAMES[ra]
        self.text = f"{name} {register},{disp}({NAMES[rb]})"

    def decode_operate(self, name):
        ra, rc, b = NAMES[self.ra], NAMES[self.rc], self.second()
        self.operation = name
        if name == "bis":
            if not self.is_literal and self.ra == self.rb == 31:
                self.text = "nop" if self.rc == 31 else f"clr {rc}"
            elif self.ra == 31 or (not self.is_literal and self.ra == self.rb):
                self.text = f"mov {b},{rc}"
            else:
                self.text = f"or {ra},{b},{rc}"
        elif name == "subl" and self.ra == 31:
            self.text = f"negl {b},{rc}"
        elif name == "ornot" and self.ra == 31:
            self.text = f"not {b},{rc}"
        else:
            self.text = f"{name} {ra},{b},{rc}"


def decode(data, address):
    """The instruction of four bytes of code at address."""
    return Instruction(address, int.from_bytes(data, "little"))


class Alpha(Isa):
    name = "Alpha, Linux (OSF) calling standard"
    big_endian = False
    nan_rule = SecondNanQuieted(CANONICAL_NAN)
    callee_area = ()
    float_callee_saved = FLOAT_CALLEE_SAVED

    @classmethod
    def accepts(cls, obj):
        return obj.machine in (0x9026, "EM_ALPHA") and obj.elf_class == 64 and not obj.big_endian

    def __init__(self, obj):
        code = obj.code
        self.instructions = {a: decode(code[a:a + 4], a) for a in range(0, len(code) - len(code) % 4, 4)}

    decode = staticmethod(decode)

    def is_padding(self, i):
        return i.word in (UNOP, NOP, FNOP)

    def mutant(self, code):
        """The first lda of -1023 made -1022, or of 1023 made 1022."""
        for at in range(0, len(code) - 3, 4):
            i = decode(code[at:at + 4], at)
            if i.operation == "lda" and i.displacement in (-1023, 1023):
                one_off = i.displacement + (1 if i.displacement < 0 else -1)
                patched = i.word & ~0xFFFF | one_off & 0xFFFF
                return f"{at:#x}: {i.text} made one off", code[:at] + patched.to_bytes(4, "little") + code[at + 4:]
        raise Unsupported("no lda of -1023 or 1023 in the code to change")

    def enter(self, state, argument, free):
        for name in NAMES[:31]:
            state.registers[name] = free(name, 64)
        for n in range(31):
            state.registers[f"f{n}"] = free(f"f{n}", 64)
        state.registers["f16"] = argument
        state.registers["a1"] = Address("iptr", 0)
        state.registers["sp"] = Address("sp", 0)
        state.registers["ra"] = Address("return", 0)
        state.registers["trap shadow"] = None  # the operation whose trap may still come, up to a trapb
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED + list(FLOAT_CALLEE_SAVED)}

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}")

    def returned_value(self, state):
        return state.registers["f0"]

    def frame_restored(self, state):
        return Address("sp", 0) == state.registers["sp"] and Address("return", 0) == state.return_target

    # registers
    def get(self, state, n):
        return state.d.bv(0, 64) if n == 31 else state.registers[NAMES[n]]

    def data(self, state, n, i):
        value = self.get(state, n)
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def put(self, state, n, value):
        if n != 31:
            state.registers[NAMES[n]] = value

    def get_float(self, state, n, i):
        value = state.d.bv(0, 64) if n == 31 else state.registers[f"f{n}"]
        if isinstance(value, Address):
            raise Unsupported(f"an address used as a floating-point value: {i}")
        return value

    def put_float(self, state, n, value):
        if n != 31:
            state.registers[f"f{n}"] = value

    def memory_address(self, state, i):
        base = self.get(state, i.rb)
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        address, sp = base.plus(i.displacement), state.registers["sp"]
        if address.base == "sp" and isinstance(sp, Address) and address.offset < sp.offset:
            raise Unsupported(f"an access below the stack pointer, where the system may build a signal's frame "
                              f"(the ABI has no red zone): {i}")
        return address

    def check_shadow(self, state, i):
        """What may lie in the trap shadow of an operation with software
        completion: nothing that leaves the path, touches its registers or
        could trap itself."""
        shadowing = state.registers["trap shadow"]
        if shadowing is None or i.operation == "trapb":
            return
        written = {"ldt": [i.ra], "subt": [i.rc], "divt": [i.rc]}.get(i.operation, [])
        read = {"stt": [i.ra], "subt": [i.ra, i.rb], "divt": [i.ra, i.rb], "mt_fpcr": [i.ra]}.get(i.operation, [])
        own = {shadowing.ra, shadowing.rb, shadowing.rc} - {31}
        if i.transfers_control or i.operation in ("subt", "divt", "mt_fpcr") or \
                own & set(written) or shadowing.rc in set(read) - {31}:
            raise Unsupported(f"{i} in the trap shadow of {shadowing}, which a trapb must close first "
                              f"for the system to complete the operation")

    def step(self, state, i):
        self.check_shadow(state, i)
        if i.transfers_control:
            return self.transfer(state, i)
        self.run(state, i)
        state.pc = i.address + 4
        return None

    def transfer(self, state, i):
        d = state.d
        if i.operation == "ret":
            target = self.get(state, i.rb)
            if i.ra != 31 or not (isinstance(target, Address) and target.base == "return"):
                raise Unsupported(f"a jump that is no return to the caller: {i}")
            state.return_target = target.plus(-(target.offset & 3))
            state.returned = True
            return None
        if i.operation == "br":
            if i.ra != 31:
                raise Unsupported(f"a branch that links: {i}")
            state.pc = i.target
            return None
        value = self.data(state, i.ra, i)
        condition = d.eq(value, d.bv(0, 64))
        if i.operation == "bne":
            condition = d.not_(condition)
        taken, not_taken = state.copy(), state.copy()
        taken.pc, not_taken.pc = i.target, i.address + 4
        return [(condition, taken), (d.not_(condition), not_taken)]

    def run(self, state, i):
        """Runs an instruction that does not transfer control."""
        d, operation = state.d, i.operation
        if operation is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        if operation in ("unop", "fnop"):
            return
        if operation == "trapb":  # every trap of the operations before it is taken here
            state.registers["trap shadow"] = None
        elif operation in ("lda", "ldah"):
            base = self.get(state, i.rb)
            offset = i.displacement << (16 if operation == "ldah" else 0)
            self.put(state, i.ra, base.plus(offset) if isinstance(base, Address) else base + d.bv(offset, 64))
        elif operation in ("ldq", "ldt"):
            value = state.load(self.memory_address(state, i), 8, False, i, lambda a: state.initial(a, i))
            (self.put if operation == "ldq" else self.put_float)(state, i.ra, value)
        elif operation in ("stq", "stt"):
            value = self.get(state, i.ra) if operation == "stq" else self.get_float(state, i.ra, i)
            state.store(self.memory_address(state, i), value, 8, False, i)
        elif operation in ("subt", "divt"):
            self.ieee(state, i)
        elif operation == "mt_fpcr":
            state.events.append(Event("control", i))
        else:
            self.operate(state, i)

    def ieee(self, state, i):
        d = state.d
        if "s" not in i.trap:
            raise Unsupported(f"an operation without software completion, whose NaN, infinite or subnormal "
                              f"operand traps: {i}")
        a, b = self.get_float(state, i.ra, i), self.get_float(state, i.rb, i)
        kind = "subtraction" if i.operation == "subt" else "division"
        operation = d.fp_sub if kind == "subtraction" else d.fp_div
        result, flags = operation(a, b, self.nan_rule, rounding=ROUNDING[i.rounding])
        if "i" not in i.trap:  # inexact is no exception of the operation: its flag is left as it was
            flags = {**flags, "inexact": d.eq(d.bv(0, 1), d.bv(1, 1))}
        state.events.append(Event("fp", i, operation=kind, operands=(a, b), result=result, flags=flags))
        self.put_float(state, i.rc, result)
        state.registers["trap shadow"] = i

    def operate(self, state, i):
        d, operation = state.d, i.operation
        a = self.get(state, i.ra)
        b = d.bv(i.literal, 64) if i.is_literal else self.get(state, i.rb)
        if operation == "bis" and (isinstance(a, Address) or isinstance(b, Address)):
            # a move of an address: with $31, or of a register to itself
            if i.ra == 31 or (not i.is_literal and i.rb in (31, i.ra)):
                self.put(state, i.rc, b if i.ra == 31 else a)
                return
        if isinstance(a, Address) or isinstance(b, Address):
            raise Unsupported(f"an address used as data: {i}")
        one, zero = d.bv(1, 64), d.bv(0, 64)
        count = b & d.bv(63, 64)
        if operation == "addq":
            value = a + b
        elif operation == "subl":
            value = d.sext(d.extract(31, 0, a - b), 32)
        elif operation == "cmpeq":
            value = d.ite(d.eq(a, b), one, zero)
        elif operation == "cmpule":
            value = d.ite(d.ule(a, b), one, zero)
        elif operation == "and":
            value = a & b
        elif operation == "bis":
            value = a | b
        elif operation == "ornot":
            value = a | ~b
        elif operation == "sll":
            value = d.shl(a, count)
        elif operation == "srl":
            value = d.lshr(a, count)
        elif operation == "sra":
            value = d.ashr(a, count)
        elif operation == "zapnot":  # keeps byte n where bit n of the mask is set
            def kept(n):
                byte = d.extract(8 * n + 7, 8 * n, a)
                if i.is_literal:
                    return byte if i.literal >> n & 1 else d.bv(0, 8)
                return d.ite(d.eq(d.extract(n, n, b), d.bv(1, 1)), byte, d.bv(0, 8))
            value = d.concat(*[kept(n) for n in reversed(range(8))])
        else:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        self.put(state, i.rc, value)
