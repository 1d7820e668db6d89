# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Alpha under the Linux (OSF) calling standard: the semantics of the
instructions that GCC emits for this kind of code for any Alpha processor
(EV4 to EV67: the base instruction set, BWX's byte and word accesses and
sign extensions, FIX's moves between the register files, CIX's counts) at
any optimisation level, each by its form, and nothing else; decoded from
the instruction words by a decoder of its own (capstone 4 has no Alpha);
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
and ignore writes. iptr and sp are at least 8-byte aligned (a double's
alignment, the stack's 16), which places ldq_u's and stq_u's quadword.

Each IEEE operation names its own rounding in the instruction: chopped (/c),
toward minus infinity (/m), to nearest (no qualifier) or dynamic (/d, the
FPCR's, which is the caller's); only /d rounds in the domain's rounding mode.
Its trap qualifier says what the processor does with an exception: with /s
the system completes the operation in software as IEEE 754 has it (NaN,
infinite and subnormal operands included, which the hardware otherwise
traps on), and /u makes underflow an exception; without /i, inexact is none,
and the flag is left as it was. Only /su and /sui, each with software
completion and underflow, are modelled (and /su of the comparisons, which
have no underflow); an operation without /s is refused, for its NaN or
infinite operand traps to a signal. The comparisons give 2.0 where their
relation holds and +0 where not; cmptlt and cmptle signal invalid for any
NaN, cmpteq and cmptun for a signaling one. The floating-point branches and
conditional moves test the register's bits, not its value: no operation.

Before EV6 an arithmetic trap is imprecise: the instructions after the
operation up to a trapb (its shadow) may run before the trap is taken, and
the system, having completed the operation, runs them again from the one
after it. So the shadow must give the same results run twice: no
instruction in it writes a register that the operation or any instruction
of the shadow up to it reads, nor the operation's result, nor one written
before in the shadow; nor stores bytes it loaded; nor leaves the path or
traps itself, which the semantics require; a store in the shadow is taken
as after the operation, where its program order puts it. EV6 and later
processors take arithmetic traps precisely: code that uses their FIX
instructions (ftoit, itoft) runs on nothing else, and there an operation
has no shadow. The library is built without the tests'
-mfp-rounding-mode=d, so its subtraction and division are /su: they round
to nearest whatever the caller's mode, and the proof shows their results,
exact, to be the contract's in every mode.

The default NaN is the architecture's canonical quiet NaN, 0xfff8000000000000
(qemu-alpha 7.2 gives 0x7ff8000000000000); of NaN operands the one in Fb is
taken before the one in Fa, whatever their kinds, and quieted (qemu-alpha
picks between two NaNs by x87's rule instead). modf divides +0 by its
argument, so its NaN result is its NaN argument quieted: neither the default
NaN nor a choice between two NaNs can reach it, and neither the
cross-validation nor the conformance test, under qemu-alpha, can tell them."""

from .. import binary64
from ..domain import leading_zeros
from ..machine import Address, Event, Unsupported
from ..nan_rules import SecondNanQuieted
from . import Isa

CANONICAL_NAN = 0xFFF8000000000000
TWO = 0x4000000000000000  # what a comparison gives where its relation holds
NAMES = ["v0"] + [f"t{n}" for n in range(8)] + [f"s{n}" for n in range(6)] + ["fp"] + \
    [f"a{n}" for n in range(6)] + [f"t{n}" for n in range(8, 12)] + ["ra", "t12", "at", "gp", "sp", "zero"]
CALLEE_SAVED = [f"s{n}" for n in range(6)] + ["fp", "gp"]
FLOAT_CALLEE_SAVED = tuple(f"f{n}" for n in range(2, 10))
UNOP, NOP, FNOP = 0x2FFE0000, 0x47FF041F, 0x5FFF041F  # ldq_u $31,0($30); bis $31,$31,$31; cpys $f31,$f31,$f31
TRAPB = 0x60000000

# memory format: opcode -> (form, bytes, signed, register file)
MEMORY = {0x08: ("lda", 0, False, "i"), 0x09: ("ldah", 0, False, "i"), 0x0A: ("ldbu", 1, False, "i"),
          0x0B: ("ldq_u", 8, False, "i"), 0x0C: ("ldwu", 2, False, "i"), 0x0D: ("stw", 2, False, "i"),
          0x0E: ("stb", 1, False, "i"), 0x0F: ("stq_u", 8, False, "i"), 0x23: ("ldt", 8, False, "f"),
          0x27: ("stt", 8, False, "f"), 0x28: ("ldl", 4, True, "i"), 0x29: ("ldq", 8, False, "i"),
          0x2C: ("stl", 4, False, "i"), 0x2D: ("stq", 8, False, "i")}
# integer operate format: (opcode, function) -> form
OPERATE = {(0x10, 0x00): "addl", (0x10, 0x02): "s4addl", (0x10, 0x09): "subl", (0x10, 0x0B): "s4subl",
           (0x10, 0x0F): "cmpbge", (0x10, 0x12): "s8addl", (0x10, 0x1B): "s8subl", (0x10, 0x1D): "cmpult",
           (0x10, 0x20): "addq", (0x10, 0x22): "s4addq", (0x10, 0x29): "subq", (0x10, 0x2B): "s4subq",
           (0x10, 0x2D): "cmpeq", (0x10, 0x32): "s8addq", (0x10, 0x3B): "s8subq", (0x10, 0x3D): "cmpule",
           (0x10, 0x4D): "cmplt", (0x10, 0x6D): "cmple",
           (0x11, 0x00): "and", (0x11, 0x08): "bic", (0x11, 0x14): "cmovlbs", (0x11, 0x16): "cmovlbc",
           (0x11, 0x20): "bis", (0x11, 0x24): "cmoveq", (0x11, 0x26): "cmovne", (0x11, 0x28): "ornot",
           (0x11, 0x40): "xor", (0x11, 0x44): "cmovlt", (0x11, 0x46): "cmovge", (0x11, 0x48): "eqv",
           (0x11, 0x64): "cmovle", (0x11, 0x66): "cmovgt",
           (0x12, 0x02): "mskbl", (0x12, 0x06): "extbl", (0x12, 0x0B): "insbl", (0x12, 0x12): "mskwl",
           (0x12, 0x16): "extwl", (0x12, 0x1B): "inswl", (0x12, 0x22): "mskll", (0x12, 0x26): "extll",
           (0x12, 0x2B): "insll", (0x12, 0x30): "zap", (0x12, 0x31): "zapnot", (0x12, 0x32): "mskql",
           (0x12, 0x34): "srl", (0x12, 0x36): "extql", (0x12, 0x39): "sll", (0x12, 0x3B): "insql",
           (0x12, 0x3C): "sra", (0x12, 0x52): "mskwh", (0x12, 0x57): "inswh", (0x12, 0x5A): "extwh",
           (0x12, 0x62): "msklh", (0x12, 0x67): "inslh", (0x12, 0x6A): "extlh", (0x12, 0x72): "mskqh",
           (0x12, 0x77): "insqh", (0x12, 0x7A): "extqh",
           (0x13, 0x00): "mull", (0x13, 0x20): "mulq", (0x13, 0x30): "umulh",
           (0x1C, 0x00): "sextb", (0x1C, 0x01): "sextw", (0x1C, 0x30): "ctpop", (0x1C, 0x32): "ctlz",
           (0x1C, 0x33): "cttz"}
# the one-operand forms of opcode 0x1c: Ra is $31
UNARY = ("sextb", "sextw", "ctpop", "ctlz", "cttz")
BRANCHES = {0x30: "br", 0x31: "fbeq", 0x32: "fblt", 0x33: "fble", 0x35: "fbne", 0x36: "fbge", 0x37: "fbgt",
            0x38: "blbc", 0x39: "beq", 0x3A: "blt", 0x3B: "ble", 0x3C: "blbs", 0x3D: "bne", 0x3E: "bge",
            0x3F: "bgt"}
# opcode 0x17's functions: the copies of signs, the conditional moves, the FPCR
FLOAT_OPERATE = {0x020: "cpys", 0x021: "cpysn", 0x022: "cpyse", 0x024: "mt_fpcr", 0x02A: "fcmoveq",
                 0x02B: "fcmovne", 0x02C: "fcmovlt", 0x02D: "fcmovge", 0x02E: "fcmovle", 0x02F: "fcmovgt"}
# opcode 0x16's IEEE T-format operations, by the low six bits of the function
IEEE = {0x21: "subt", 0x23: "divt", 0x24: "cmptun", 0x25: "cmpteq", 0x26: "cmptlt", 0x27: "cmptle"}
OPERATIONS = {"subt": "subtraction", "divt": "division"}
COMPARISONS = ("cmptun", "cmpteq", "cmptlt", "cmptle")
TRAP_QUALIFIERS = {0: "", 1: "u", 5: "su", 7: "sui"}
ROUNDING_QUALIFIERS = {0: "c", 1: "m", 2: "", 3: "d"}
# the rounding each qualifier fixes, by binary64's names; dynamic is the domain's
ROUNDING = {"c": binary64.TOWARD_ZERO, "m": binary64.DOWNWARD, "": binary64.NEAREST, "d": None}
# the forms of the FIX extension, which only processors with precise arithmetic traps have
FIX = ("ftoit", "itoft")
IEEE_FORMS = tuple(f"{operation}/{trap}{rounding}" for operation in ("subt", "divt") for trap in ("su", "sui")
                   for rounding in ("", "c", "m", "d")) + tuple(f"{c}/su" for c in COMPARISONS)


def signed(value, bits):
    return value - (1 << bits) if value >> (bits - 1) & 1 else value


def literal(value):
    """As objdump prints an operate literal or a hint: 0, else in hex."""
    return f"{value:#x}" if value else "0"


class Instruction:
    """One instruction word: its fields, the name of its form (None where the
    semantics have none) and its text as objdump prints it."""

    def __init__(self, address, word):
        self.address, self.word, self.size = address, word, 4
        self.opcode = word >> 26
        self.ra, self.rb, self.rc = (word >> 21) & 31, (word >> 16) & 31, word & 31
        self.displacement = signed(word & 0xFFFF, 16)
        self.is_literal = (word >> 12) & 1
        self.literal = (word >> 13) & 0xFF
        self.function = (word >> 5) & 0x7F
        self.form, self.target, self.text = None, None, None
        self.trap = self.rounding = None
        self.decode()
        if self.text is None:
            self.text = f".long {word:#010x}"

    @property
    def operation(self):  # the form's mnemonic, without qualifiers
        return self.form.split("/")[0] if self.form else None

    def __str__(self):
        return f"{self.address:#x}: {self.text}"

    @property
    def transfers_control(self):
        return self.form in BRANCHES.values() or self.form in ("ret", "jmp")

    def second(self):
        return literal(self.literal) if self.is_literal else NAMES[self.rb]

    def decode(self):
        w, op = self.word, self.opcode
        fields = (w >> 5) & 0x7FF
        if op in MEMORY:
            self.decode_memory(*MEMORY[op])
        elif (op, self.function) in OPERATE:
            if not self.is_literal and (w >> 13) & 7:
                return  # the unused bits of a register operand set
            self.decode_operate(OPERATE[op, self.function])
        elif op == 0x1C and fields == 0x070 and self.rb == 31:
            self.form, self.text = "ftoit", f"ftoit $f{self.ra},{NAMES[self.rc]}"
        elif op == 0x14 and fields == 0x024 and self.rb == 31:
            self.form, self.text = "itoft", f"itoft {NAMES[self.ra]},$f{self.rc}"
        elif op == 0x16:
            trap, rounding, function = fields >> 8, (fields >> 6) & 3, fields & 0x3F
            if function in IEEE and trap in TRAP_QUALIFIERS:
                operation = IEEE[function]
                if operation in COMPARISONS and (rounding != 2 or trap not in (0, 5)):
                    return
                self.trap, self.rounding = TRAP_QUALIFIERS[trap], ROUNDING_QUALIFIERS[rounding]
                qualifiers = self.trap + self.rounding
                self.form = f"{operation}/{qualifiers}" if qualifiers else operation
                self.text = f"{self.form} $f{self.ra},$f{self.rb},$f{self.rc}"
        elif op == 0x17 and fields in FLOAT_OPERATE:
            self.decode_float_operate(FLOAT_OPERATE[fields])
        elif op == 0x18:
            if w == TRAPB:
                self.form, self.text = "trapb", "trapb"
        elif op == 0x1A:
            kind, hint = (w >> 14) & 3, w & 0x3FFF
            if kind == 2 and self.ra == 31:
                self.form = "ret"
                self.text = "ret" if (self.rb, hint) == (26, 1) else f"ret zero,({NAMES[self.rb]}),{literal(hint)}"
            elif kind == 0 and self.ra == 31 and hint == 0:
                self.form, self.text = "jmp", f"jmp ({NAMES[self.rb]})"
        elif op in BRANCHES:
            self.form = BRANCHES[op]
            self.target = self.address + 4 + 4 * signed(w & 0x1FFFFF, 21)
            if self.form == "br":
                if self.ra == 31:  # a branch that links is a call: no form
                    self.text = f"br {self.target:x}"
                else:
                    self.form = None
            elif self.form.startswith("fb"):
                self.text = f"{self.form} $f{self.ra},{self.target:x}"
            else:
                self.text = f"{self.form} {NAMES[self.ra]},{self.target:x}"

    def decode_memory(self, name, size, sign, registers):
        ra, rb, disp = self.ra, self.rb, self.displacement
        if self.word == UNOP:
            self.form, self.text = "unop", "unop"
            return
        self.form = name
        if name in ("lda", "ldah"):
            self.text = f"{name} {NAMES[ra]},{disp}" + ("" if rb == 31 else f"({NAMES[rb]})")
            return
        register = f"$f{ra}" if registers == "f" else NAMES[ra]
        self.text = f"{name} {register},{disp}({NAMES[rb]})"

    def decode_operate(self, name):
        ra, rc, b = NAMES[self.ra], NAMES[self.rc], self.second()
        if name in UNARY:
            if self.ra != 31 or self.is_literal:  # (the assembler takes no literal for them)
                return
            self.form, self.text = name, f"{name} {b},{rc}"
            return
        self.form = name
        if name == "bis":
            if not self.is_literal and self.ra == self.rb == 31:
                self.text = "nop" if self.rc == 31 else f"clr {rc}"
            elif self.ra == 31 or (not self.is_literal and self.ra == self.rb):
                self.text = f"mov {b},{rc}"
            else:
                self.text = f"or {ra},{b},{rc}"
        elif name in ("subl", "subq") and self.ra == 31:
            self.text = f"neg{name[-1]} {b},{rc}"
        elif name == "addl" and self.ra == 31:
            self.text = f"sextl {b},{rc}"
        elif name == "ornot" and self.ra == 31:
            self.text = f"not {b},{rc}"
        elif name == "bic":
            self.text = f"andnot {ra},{b},{rc}"
        else:
            self.text = f"{name} {ra},{b},{rc}"

    def decode_float_operate(self, name):
        fa, fb, fc = f"$f{self.ra}", f"$f{self.rb}", f"$f{self.rc}"
        if name == "mt_fpcr":
            if self.ra == self.rb == self.rc:
                self.form, self.text = name, f"mt_fpcr {fa}"
            return
        self.form = name
        if name == "cpys" and self.ra == self.rb == 31:
            self.text = "fnop" if self.rc == 31 else f"fclr {fc}"
        elif name == "cpys" and self.ra == 31:
            self.text = f"fabs {fb},{fc}"
        elif name in ("cpys", "cpysn") and self.ra == self.rb:
            self.text = f"{'fmov' if name == 'cpys' else 'fneg'} {fa},{fc}"
        else:
            self.text = f"{name} {fa},{fb},{fc}"


def decode(data, address):
    """The instruction of four bytes of code at address."""
    return Instruction(address, int.from_bytes(data, "little"))


def registers_of(i):
    """The registers an instruction reads and those it writes, by name."""
    def integer(n):
        return set() if n == 31 else {NAMES[n]}

    def floating(n):
        return set() if n == 31 else {f"f{n}"}

    form, operation = i.form, i.operation
    b = set() if i.is_literal else integer(i.rb)
    if form in ("unop", "trapb") or form is None:
        return set(), set()
    if form in MEMORY_FORMS:
        _, _, _, file = next(v for v in MEMORY.values() if v[0] == form)
        data = floating(i.ra) if file == "f" else integer(i.ra)
        if form in ("lda", "ldah") or form.startswith("ld"):
            return integer(i.rb), data
        return integer(i.rb) | data, set()
    if form in OPERATE.values():
        reads = b | (integer(i.ra) if form not in UNARY else set())
        if form.startswith("cmov"):
            reads |= integer(i.rc)
        return reads, integer(i.rc)
    if form == "ftoit":
        return floating(i.ra), integer(i.rc)
    if form == "itoft":
        return integer(i.ra), floating(i.rc)
    if operation in IEEE.values() or form in FLOAT_OPERATE.values():
        reads = floating(i.ra) | floating(i.rb) | (floating(i.rc) if form.startswith("fcmov") else set())
        return reads, floating(i.rc) if form != "mt_fpcr" else set()
    return set(), set()


MEMORY_FORMS = tuple(v[0] for v in MEMORY.values())


class Alpha(Isa):
    name = "Alpha, Linux (OSF) calling standard"
    big_endian = False
    nan_rule = SecondNanQuieted(CANONICAL_NAN)
    callee_area = ()
    float_callee_saved = FLOAT_CALLEE_SAVED
    forms = tuple(sorted(set(v[0] for v in MEMORY.values()) | set(OPERATE.values()) |
                         set(BRANCHES.values()) | set(FLOAT_OPERATE.values()) | set(IEEE_FORMS) |
                         {"unop", "trapb", "ret", "jmp", "ftoit", "itoft"}))

    @classmethod
    def accepts(cls, obj):
        return obj.machine in (0x9026, "EM_ALPHA") and obj.elf_class == 64 and not obj.big_endian

    def __init__(self, obj):
        code = obj.code
        self.instructions = {a: decode(code[a:a + 4], a) for a in range(0, len(code) - len(code) % 4, 4)}
        # Code with FIX's instructions runs on EV6 and later only, which take arithmetic traps precisely.
        self.precise_traps = any(i.form in FIX for i in self.instructions.values())

    decode = staticmethod(decode)

    def is_padding(self, i):
        return i.word in (UNOP, NOP, FNOP)

    def mutant(self, code):
        """The first lda of -1023 made -1022, or of 1023 made 1022."""
        for at in range(0, len(code) - 3, 4):
            i = decode(code[at:at + 4], at)
            if i.form == "lda" and i.displacement in (-1023, 1023):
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
        state.registers["trap shadow"] = None  # the open shadow of an operation whose trap may still come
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
        if i.form in ("ldq_u", "stq_u"):  # the aligned quadword that holds the address
            address = Address(address.base, address.offset & ~7)
        if address.base == "sp" and isinstance(sp, Address) and address.offset < sp.offset:
            raise Unsupported(f"an access below the stack pointer, where the system may build a signal's frame "
                              f"(the ABI has no red zone): {i}")
        return address

    def check_shadow(self, state, i):
        """What may lie in the trap shadow of an operation with software
        completion, which the system runs again once it has completed the
        operation: nothing that leaves the path, could trap itself, or
        would read another value the second time."""
        shadow = state.registers["trap shadow"]
        if shadow is None or i.form == "trapb":
            return
        trigger = shadow["trigger"]
        reads, writes = registers_of(i)
        read = shadow["read"] | reads
        if i.transfers_control or i.operation in IEEE.values() or i.form == "mt_fpcr" or i.form is None or \
                writes & (read | shadow["written"] | registers_of(trigger)[1]):
            raise Unsupported(f"{i} in the trap shadow of {trigger}, which a trapb must close first "
                              f"for the system to complete the operation")
        state.registers["trap shadow"] = {**shadow, "read": read, "written": shadow["written"] | writes}

    def load(self, state, address, size, i):
        shadow = state.registers["trap shadow"]
        if shadow is not None:  # a store in the shadow must not change what this load reads the second time
            state.registers["trap shadow"] = {**shadow, "loaded": shadow["loaded"] |
                                              {address.plus(n) for n in range(size)}}
        return state.load(address, size, False, i, lambda a: state.initial(a, i))

    def store(self, state, address, value, size, i):
        shadow = state.registers["trap shadow"]
        if shadow is not None and shadow["loaded"] & {address.plus(n) for n in range(size)}:
            raise Unsupported(f"{i} in the trap shadow of {shadow['trigger']} stores bytes the shadow loaded, "
                              f"which the system's second run would load changed")
        state.store(address, value, size, False, i)

    def step(self, state, i):
        if i.form is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        self.check_shadow(state, i)
        if i.transfers_control:
            return self.transfer(state, i)
        self.run(state, i)
        state.pc = i.address + 4
        return None

    @staticmethod
    def integer_condition(d, form, value):
        zero = d.bv(0, 64)
        low = d.eq(d.extract(0, 0, value), d.bv(1, 1))
        return {"beq": d.eq(value, zero), "bne": d.not_(d.eq(value, zero)), "blt": d.slt(value, zero),
                "ble": d.sle(value, zero), "bgt": d.not_(d.sle(value, zero)), "bge": d.not_(d.slt(value, zero)),
                "blbc": d.not_(low), "blbs": low}[form]

    @staticmethod
    def float_condition(d, test, value):
        """A floating-point branch's or move's test of the bits: +0 and -0
        are zero, and the sign bit decides the rest, NaNs included."""
        zero = d.eq(d.extract(62, 0, value), d.bv(0, 63))
        negative = d.eq(d.extract(63, 63, value), d.bv(1, 1))
        return {"eq": zero, "ne": d.not_(zero), "lt": d.and_(negative, d.not_(zero)),
                "ge": d.or_(d.not_(negative), zero), "le": d.or_(negative, zero),
                "gt": d.and_(d.not_(negative), d.not_(zero))}[test]

    def transfer(self, state, i):
        d = state.d
        if i.form in ("ret", "jmp"):  # to the register's address, its low two bits ignored
            target = self.get(state, i.rb)
            state.return_target = target.plus(-(target.offset & 3)) if isinstance(target, Address) else \
                target & d.bv(~3 & (1 << 64) - 1, 64)
            state.returned = True
            return None
        if i.form == "br":
            state.pc = i.target
            return None
        if i.form.startswith("fb"):
            condition = self.float_condition(d, i.form[2:], self.get_float(state, i.ra, i))
        else:
            condition = self.integer_condition(d, i.form, self.data(state, i.ra, i))
        taken, not_taken = state.copy(), state.copy()
        taken.pc, not_taken.pc = i.target, i.address + 4
        return [(condition, taken), (d.not_(condition), not_taken)]

    def run(self, state, i):
        """Runs an instruction that does not transfer control."""
        d, form = state.d, i.form
        if form in ("unop", "trapb"):
            if form == "trapb":  # every trap of the operations before it is taken here
                state.registers["trap shadow"] = None
            return
        if form in ("lda", "ldah"):
            base = self.get(state, i.rb)
            offset = i.displacement << (16 if form == "ldah" else 0)
            self.put(state, i.ra, base.plus(offset) if isinstance(base, Address) else base + d.bv(offset, 64))
        elif form in MEMORY_FORMS:
            self.memory(state, i)
        elif form == "ftoit":
            self.put(state, i.rc, self.get_float(state, i.ra, i))
        elif form == "itoft":
            self.put_float(state, i.rc, self.data(state, i.ra, i))
        elif i.operation in IEEE.values():
            self.ieee(state, i)
        elif form in FLOAT_OPERATE.values():
            self.float_operate(state, i)
        else:
            self.operate(state, i)

    def memory(self, state, i):
        d = state.d
        _, size, sign, file = next(v for v in MEMORY.values() if v[0] == i.form)
        address = self.memory_address(state, i)
        if i.form.startswith("ld"):
            value = self.load(state, address, size, i)
            if file == "f":
                if isinstance(value, Address):
                    raise Unsupported(f"an address loaded into a floating-point register: {i}")
                self.put_float(state, i.ra, value)
                return
            if size < 8:
                if isinstance(value, Address):
                    raise Unsupported(f"part of an address loaded: {i}")
                value = (d.sext if sign else d.zext)(value, 64 - 8 * size)
            self.put(state, i.ra, value)
            return
        value = self.get_float(state, i.ra, i) if file == "f" else self.get(state, i.ra)
        if size < 8:
            if isinstance(value, Address):
                raise Unsupported(f"part of an address stored: {i}")
            value = d.extract(8 * size - 1, 0, value)
        self.store(state, address, value, size, i)

    def ieee(self, state, i):
        d = state.d
        if "s" not in i.trap:
            raise Unsupported(f"an operation without software completion, whose NaN, infinite or subnormal "
                              f"operand traps: {i}")
        a, b = self.get_float(state, i.ra, i), self.get_float(state, i.rb, i)
        if i.operation in OPERATIONS:
            kind = OPERATIONS[i.operation]
            operation = d.fp_sub if kind == "subtraction" else d.fp_div
            result, flags = operation(a, b, self.nan_rule, rounding=ROUNDING[i.rounding])
            if "i" not in i.trap:  # inexact is no exception of the operation: its flag is left as it was
                flags = {**flags, "inexact": d.eq(d.bv(0, 1), d.bv(1, 1))}
        else:
            kind = "comparison"
            relations, flags = d.fp_compare(a, b, self.nan_rule, signaling=i.operation in ("cmptlt", "cmptle"))
            holds = {"cmptun": relations["unordered"], "cmpteq": relations["eq"], "cmptlt": relations["lt"],
                     "cmptle": d.or_(relations["lt"], relations["eq"])}[i.operation]
            result = d.ite(holds, d.bv(TWO, 64), d.bv(0, 64))
        state.events.append(Event("fp", i, operation=kind, operands=(a, b), result=result, flags=flags))
        self.put_float(state, i.rc, result)
        if not self.precise_traps:
            reads, writes = registers_of(i)
            state.registers["trap shadow"] = {"trigger": i, "read": frozenset(reads), "written": frozenset(),
                                              "loaded": frozenset()}

    def float_operate(self, state, i):
        d, form = state.d, i.form
        if form == "mt_fpcr":
            state.events.append(Event("control", i))
            return
        a, b = self.get_float(state, i.ra, i), self.get_float(state, i.rb, i)
        if form.startswith("fcmov"):
            value = d.ite(self.float_condition(d, form[5:], a), b, self.get_float(state, i.rc, i))
            self.put_float(state, i.rc, value)
            return
        sign = d.extract(63, 63, a)
        if form == "cpys":
            value = d.concat(sign, d.extract(62, 0, b))
        elif form == "cpysn":
            value = d.concat(~sign, d.extract(62, 0, b))
        else:  # cpyse: the sign and exponent of Fa, the fraction of Fb
            value = d.concat(d.extract(63, 52, a), d.extract(51, 0, b))
        self.put_float(state, i.rc, value)

    def operate(self, state, i):
        d, form = state.d, i.form
        a = self.get(state, i.ra)
        b = d.bv(i.literal, 64) if i.is_literal else self.get(state, i.rb)
        if form == "bis" and (isinstance(a, Address) or isinstance(b, Address)):
            # a move of an address: with $31, or of a register to itself
            if i.ra == 31 or (not i.is_literal and i.rb in (31, i.ra)):
                self.put(state, i.rc, b if i.ra == 31 else a)
                return
        if form in ("addq", "subq") and isinstance(a, Address) and i.is_literal:  # an address moved by a number
            self.put(state, i.rc, a.plus(i.literal if form == "addq" else -i.literal))
            return
        if isinstance(a, Address) or isinstance(b, Address):
            raise Unsupported(f"an address used as data: {i}")
        one, zero = d.bv(1, 64), d.bv(0, 64)

        def long(x):
            return d.sext(d.extract(31, 0, x), 32)

        def byte_mask(n):  # the eight bits of a byte mask as a 64-bit mask
            return d.concat(*[d.ite(d.eq(d.extract(k, k, n), d.bv(1, 1)), d.bv(0xFF, 8), d.bv(0, 8))
                              for k in reversed(range(8))])

        position = d.extract(2, 0, b)  # the byte number of the byte manipulations
        bits = d.zext(position, 61) * 8
        width = {"b": 0x1, "w": 0x3, "l": 0xF, "q": 0xFF}.get(form[3:4]) if form[:3] in ("ext", "ins", "msk") else None
        if form in ("addl", "s4addl", "s8addl", "addq", "s4addq", "s8addq"):
            scaled = a * {"s4": 4, "s8": 8}.get(form[:2], 1)
            value = long(scaled + b) if form.endswith("l") else scaled + b
        elif form in ("subl", "s4subl", "s8subl", "subq", "s4subq", "s8subq"):
            scaled = a * {"s4": 4, "s8": 8}.get(form[:2], 1)
            value = long(scaled - b) if form.endswith("l") else scaled - b
        elif form in ("cmpeq", "cmplt", "cmple", "cmpult", "cmpule"):
            holds = {"cmpeq": d.eq, "cmplt": d.slt, "cmple": d.sle, "cmpult": d.ult, "cmpule": d.ule}[form](a, b)
            value = d.ite(holds, one, zero)
        elif form == "cmpbge":  # bit n: byte n of Ra at least byte n of Rb, unsigned
            value = d.concat(d.bv(0, 56), *[d.ite(d.ule(d.extract(8 * k + 7, 8 * k, b), d.extract(8 * k + 7, 8 * k, a)),
                                                  d.bv(1, 1), d.bv(0, 1)) for k in reversed(range(8))])
        elif form in ("and", "bic", "bis", "ornot", "xor", "eqv"):
            value = {"and": a & b, "bic": a & ~b, "bis": a | b, "ornot": a | ~b, "xor": a ^ b, "eqv": a ^ ~b}[form]
        elif form.startswith("cmov"):
            holds = self.integer_condition(d, "b" + form[4:], a)
            value = d.ite(holds, b, self.data(state, i.rc, i))
        elif form in ("sll", "srl", "sra"):
            count = b & d.bv(63, 64)
            value = {"sll": d.shl, "srl": d.lshr, "sra": d.ashr}[form](a, count)
        elif form in ("zap", "zapnot"):
            mask = byte_mask(d.extract(7, 0, b))
            value = a & (~mask if form == "zap" else mask)
        elif form[:3] == "ext" and form.endswith("l"):
            value = d.lshr(a, bits) & d.bv((1 << (8 * width.bit_length())) - 1, 64)
        elif form[:3] == "ext":  # the high part: shifted left by 64 - 8 n, modulo 64
            value = d.shl(a, (d.bv(64, 64) - bits) & d.bv(63, 64)) & d.bv((1 << (8 * width.bit_length())) - 1, 64)
        elif form[:3] == "ins":
            mask = d.shl(d.zext(d.bv(width, 8), 8), d.zext(position, 13))  # 16 bits: the bytes of both parts
            if form.endswith("l"):
                value = d.shl(a, bits) & byte_mask(d.extract(7, 0, mask))
            else:  # what passes the quadword's top: nothing where n is 0
                value = d.ite(d.eq(position, d.bv(0, 3)), zero, d.lshr(a, d.bv(64, 64) - bits)) & \
                    byte_mask(d.extract(15, 8, mask))
        elif form[:3] == "msk":
            mask = d.shl(d.zext(d.bv(width, 8), 8), d.zext(position, 13))
            value = a & ~byte_mask(d.extract(7, 0, mask) if form.endswith("l") else d.extract(15, 8, mask))
        elif form == "mull":
            value = long(a * b)
        elif form == "mulq":
            value = a * b
        elif form == "umulh":
            value = d.extract(127, 64, d.zext(a, 64) * d.zext(b, 64))
        elif form in ("sextb", "sextw"):
            width_bits = 8 if form == "sextb" else 16
            value = d.sext(d.extract(width_bits - 1, 0, b), 64 - width_bits)
        elif form == "ctlz":
            value = leading_zeros(d, b)
        elif form == "cttz":  # the leading zeros of the ones below the lowest set bit, from 64
            value = d.bv(64, 64) - leading_zeros(d, ~b & (b - one))
        elif form == "ctpop":
            value = b
            for shift, mask in ((1, 0x5555555555555555), (2, 0x3333333333333333), (4, 0x0F0F0F0F0F0F0F0F),
                                (8, 0x00FF00FF00FF00FF), (16, 0x0000FFFF0000FFFF), (32, 0x00000000FFFFFFFF)):
                m = d.bv(mask, 64)
                value = (value & m) + (d.lshr(value, d.bv(shift, 64)) & m)
        else:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        self.put(state, i.rc, value)
