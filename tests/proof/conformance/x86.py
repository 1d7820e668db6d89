# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases that x86-64 and i386 share (prover/isa/x86.py's
forms), in AT&T syntax, with registers, widths, addressing and encodings
(legacy SSE, VEX, EVEX) chosen at random and operands at the edges; each
ISA's module (x86_64.py, i386.py) names its registers and its own forms.

The processor runs them natively. Encodings the processor here lacks are
left out of the cases, never run: EVEX (and xmm16 to xmm31) without
AVX-512F and AVX-512VL, VEX without AVX; a form that needs an extension the
processor lacks (BMI1, BMI2, LZCNT, POPCNT, SSSE3, SSE4.1) gets no case, and
the check fails for it. Capstone 4 reads an EVEX arithmetic form with a
memory operand and a first source of xmm16 to xmm31 with a register index
that is none (V' misread): the model refuses it, and no case has it."""

from check_conformance import Case, Label, double, value

from prover import binary64
from prover.domain import Bits
from prover.machine import Address


def cpu_flags():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("flags"):
                    return set(line.split(":", 1)[1].split())
    except OSError:
        pass
    return set()


FEATURES = cpu_flags()
AVX = "avx" in FEATURES
EVEX = {"avx512f", "avx512vl"} <= FEATURES
# The extension each form needs beyond SSE2.
NEEDS = {"lzcnt": "abm", "tzcnt": "bmi1", "popcnt": "popcnt", "andn": "bmi1", "bextr": "bmi1", "blsi": "bmi1",
         "blsr": "bmi1", "blsmsk": "bmi1", "bzhi": "bmi2", "shlx": "bmi2", "shrx": "bmi2", "sarx": "bmi2",
         "rorx": "bmi2", "pshufb": "ssse3", "pinsrd": "sse4_1", "pextrd": "sse4_1", "pinsrq": "sse4_1",
         "pextrq": "sse4_1", "ptest": "sse4_1"}
MODES = {0: binary64.NEAREST, 1: binary64.DOWNWARD, 2: binary64.UPWARD, 3: binary64.TOWARD_ZERO}
FLAG_BITS = {"cf": 0x1, "pf": 0x4, "zf": 0x40, "sf": 0x80, "of": 0x800}
ARITHMETIC_FLAGS = 0x8D5  # CF, PF, AF, ZF, SF, OF
# MXCSR's and the x87 status word's exception flags, as the domains name them
EXCEPTION_BITS = {"invalid": 0x1, "divide_by_zero": 0x4, "overflow": 0x8, "underflow": 0x10, "inexact": 0x20}
SUFFIXES = ("o", "no", "b", "ae", "e", "ne", "be", "a", "s", "ns", "p", "np", "l", "ge", "le", "g")
SUFFIX = {8: "b", 16: "w", 32: "l", 64: "q"}


class Machine:
    """What the cases of one ISA need: its registers by width (data
    registers only: the stack pointer is the stack's), its stack pointer
    its vector registers, and whether its cases have EVEX encodings."""

    def __init__(self, width, registers, stack_pointer, vectors, evex=True):
        self.width, self.registers, self.stack_pointer, self.vectors = width, registers, stack_pointer, vectors
        self.evex = evex and EVEX

    def widths(self):
        return [w for w in (8, 16, 32, 64) if w <= self.width]


class Maker:
    """The parts of one case: its lines and the inputs it sets beyond the defaults."""

    def __init__(self, machine, rng, form, defaults):
        self.m, self.rng, self.form = machine, rng, form
        self.inputs = defaults(rng)
        self.used = set()  # full registers an operand names

    def register(self, width, avoid=()):
        choices = [f for f, names in self.m.registers.items() if width in names and f not in avoid]
        full = self.rng.choice(choices)
        self.used.add(full)
        return full, "%" + self.m.registers[full][width]

    def data(self, full, v):
        self.inputs[full] = v

    def memory(self, size, aligned=False):
        """A memory operand at an address a register holds: the stack
        pointer, or a register given the stack's address or *iptr's. The
        stack's place in the harness's buffer is 16-aligned (enter tells
        the model so); an aligned operand is at a multiple of 16 from it."""
        rng = self.rng
        if aligned or rng.random() < 0.4:
            displacement = rng.randrange(-8, 8) * 16 + (0 if aligned or size >= 16 else rng.randrange(16 - size + 1))
            if rng.random() < 0.5:
                return f"{displacement}(%{self.m.stack_pointer})"
            full, name = self.register(self.m.width, avoid=self.used)
            self.data(full, Address("sp", 0))
            return f"{displacement}({name})"
        full, name = self.register(self.m.width, avoid=self.used)
        self.data(full, Address("iptr", 0))
        return f"{rng.randrange(-16, 16) * size}({name})"

    def immediate(self, width, signed32=True):
        v = value(self.rng, width)
        if width == 64 and signed32:  # an immediate of 64-bit arithmetic: 32 bits, sign-extended
            v = v & 0xFFFFFFFF
            v = v - (1 << 32) if v >> 31 else v
        return v & ((1 << width) - 1) if width < 64 else v

    def vector(self, evex=False):
        top = self.m.vectors if evex else min(self.m.vectors, 16)
        return f"%xmm{self.rng.randrange(top)}"

    def encoding(self, vex=True, evex=True):
        """'', 'v' or '{evex} v': legacy SSE, VEX or EVEX, as the processor runs them."""
        choices = [""] + (["v"] if vex and AVX else []) + (["{{evex}} v"] if evex and self.m.evex else [])
        return self.rng.choice(choices)

    def case(self, *lines):
        return Case(self.form, list(lines), self.inputs)


def shift_count(rng, width):
    return rng.choice([0, 1, 2, width // 2 - 1, width // 2, width - 1, width, width + 1, 31, 32, 33, 63, 64, 65,
                       127, 255, rng.getrandbits(8)])


def cases(machine, form, rng, count, defaults, own):
    """About count cases of form; own(maker, k) makes those of the ISA's own forms."""
    if form in NEEDS and NEEDS[form] not in FEATURES:
        return []
    made = []
    for k in range(count):
        mk = Maker(machine, rng, form, defaults)
        case = own(mk, k) if own else None
        if case is None:
            case = common(machine, mk, form, k)
        if case is None:
            return []
        made.append(case)
    return made


ALU = ("add", "adc", "sub", "sbb", "cmp", "and", "or", "xor", "test")
SHIFTS = ("shl", "shr", "sar", "rol", "ror")


def common(m, mk, form, k):
    rng = mk.rng
    widths = m.widths()
    w = widths[k % len(widths)]
    s = SUFFIX[w]
    if form == "nop":
        return mk.case(rng.choice(["nop", "nopl 0(%eax)" if m.width == 32 else "nopl 0(%rax)", "xchg %ax, %ax",
                                   "nopw 0(%eax,%eax,1)" if m.width == 32 else "nopw 0(%rax,%rax,1)"]))
    if form == "endbr":
        return mk.case("endbr64" if m.width == 64 else "endbr32")
    if form == "ret":
        mk.inputs["return"] = Label(rng.choice(["exit", "taken"]))
        return mk.case("ret")
    if form == "jmp":
        return mk.case("jmp {taken}")
    if form == "jcc":
        return mk.case(f"j{rng.choice(SUFFIXES)} {{taken}}")
    if form == "push":
        if rng.random() < 0.3:
            return mk.case(f"push $ {rng.choice([0, 1, -1, 127, -128, 0x7FFFFFFF, -0x80000000, rng.getrandbits(16)])}")
        full, name = mk.register(m.width)
        return mk.case(f"push {name}")
    if form == "pop":
        full, name = mk.register(m.width)
        return mk.case(f"pop {name}")
    if form == "mov":
        a, an = mk.register(w)
        if rng.random() < 0.5:
            b, bn = mk.register(w)
            return mk.case(f"mov{s} {bn}, {an}")
        if w == 64 and rng.random() < 0.5:
            return mk.case(f"movabsq ${value(rng, 64):#x}, {an}")
        return mk.case(f"mov{s} ${mk.immediate(w):#x}, {an}")
    if form == "mov_load":
        place = mk.memory(w // 8)
        a, an = mk.register(w, avoid=mk.used)
        return mk.case(f"mov{s} {place}, {an}")
    if form == "mov_store":
        place = mk.memory(w // 8)
        if rng.random() < 0.3:
            return mk.case(f"mov{s} ${mk.immediate(w):#x}, {place}")
        a, an = mk.register(w, avoid=mk.used)
        return mk.case(f"mov{s} {an}, {place}")
    if form in ("movzx", "movsx"):
        to = rng.choice([v for v in widths if v >= 16])
        source = rng.choice([v for v in (8, 16, 32) if v < to and (v < 32 or form == "movsx" and to == 64)])
        mnemonic = ("movz" if form == "movzx" else "movs") + SUFFIX[source][0] + SUFFIX[to][0]
        if source == 32:
            mnemonic = "movslq"
        if rng.random() < 0.4:
            place = mk.memory(source // 8)
            a, an = mk.register(to, avoid=mk.used)
            return mk.case(f"{mnemonic} {place}, {an}")
        b, bn = mk.register(source)
        a, an = mk.register(to)
        return mk.case(f"{mnemonic} {bn}, {an}")
    if form == "cdq":
        return mk.case(rng.choice(["cltd"] + (["cqto"] if m.width == 64 else [])))
    if form == "cdqe":
        return mk.case(rng.choice(["cwtl"] + (["cltq"] if m.width == 64 else [])))
    if form == "lea":
        if rng.random() < 0.25:  # an address plus a displacement
            a, an = mk.register(m.width)
            return mk.case(f"lea {rng.randrange(-64, 64)}(%{m.stack_pointer}), {an}")
        to = rng.choice([v for v in widths if v >= 16])
        b, bn = mk.register(m.width)
        mk.data(b, value(rng, m.width))
        parts = bn
        if rng.random() < 0.7:
            c, cn = mk.register(m.width)
            mk.data(c, value(rng, m.width))
            parts += f", {cn}, {rng.choice([1, 2, 4, 8])}"
        a, an = mk.register(to)
        return mk.case(f"lea {rng.choice([0, 1, -1, -0x3ff, 0x7fffffff, -0x80000000, rng.getrandbits(12)])}"
                       f"({parts}), {an}")
    if form in ALU:
        a, an = mk.register(w)
        shape = rng.choice(["rr", "ir", "mr", "rm", "im", "same"])
        if form == "test" and shape == "mr":
            shape = "rm"
        if shape == "same":
            return mk.case(f"{form}{s} {an}, {an}")
        if shape in ("rr",):
            b, bn = mk.register(w)
            if form in ("add", "sub", "cmp", "adc", "sbb") and rng.random() < 0.3:
                mk.data(a, rng.choice([0, 1, (1 << w) - 1, 1 << (w - 1), (1 << (w - 1)) - 1]))
            return mk.case(f"{form}{s} {bn}, {an}")
        if shape == "ir":
            if form in ("add", "sub") and rng.random() < 0.15:  # the stack pointer's own arithmetic
                return mk.case(f"{form} ${rng.choice([4, 8, 16, 0x28, 0x100])}, %{m.stack_pointer}")
            return mk.case(f"{form}{s} ${mk.immediate(w):#x}, {an}")
        place = mk.memory(w // 8)
        a, an = mk.register(w, avoid=mk.used)
        if shape == "mr":
            return mk.case(f"{form}{s} {place}, {an}")
        if shape == "rm":
            return mk.case(f"{form}{s} {an}, {place}")
        return mk.case(f"{form}{s} ${mk.immediate(w):#x}, {place}")
    if form in ("inc", "dec", "neg", "not"):
        if rng.random() < 0.3:
            return mk.case(f"{form}{s} {mk.memory(w // 8)}")
        a, an = mk.register(w)
        if rng.random() < 0.4:
            mk.data(a, rng.choice([0, 1, (1 << w) - 1, 1 << (w - 1), (1 << (w - 1)) - 1]))
        return mk.case(f"{form}{s} {an}")
    if form == "imul":
        w = rng.choice([v for v in widths if v >= 16])
        s = SUFFIX[w]
        if rng.random() < 0.5:
            source = mk.memory(w // 8) if rng.random() < 0.3 else mk.register(w)[1]
            a, an = mk.register(w, avoid=mk.used)
            return mk.case(f"imul{s} {source}, {an}")
        source = mk.register(w)[1]
        a, an = mk.register(w)
        return mk.case(f"imul{s} ${mk.immediate(min(w, 32)) if w > 16 else value(rng, 16):#x}, {source}, {an}"
                       if w != 64 else f"imul{s} ${mk.immediate(64)}, {source}, {an}")
    if form in SHIFTS:
        how = rng.choice(["imm", "cl", "one", "mem"])
        if how == "cl":
            target = mk.register(w, avoid=("rcx", "ecx"))[1]
            mk.data("rcx" if m.width == 64 else "ecx", shift_count(rng, w) | rng.getrandbits(m.width) & ~0xFF)
            return mk.case(f"{form}{s} %cl, {target}")
        target = mk.memory(w // 8) if how == "mem" else mk.register(w)[1]
        if how == "one":
            return mk.case(f"{form}{s} {target}")
        return mk.case(f"{form}{s} ${shift_count(rng, w) & 0xFF}, {target}")
    if form in ("shld", "shrd"):
        w = rng.choice([v for v in widths if v >= 32])
        s = SUFFIX[w]
        a, an = mk.register(w, avoid=("rcx", "ecx"))
        b, bn = mk.register(w, avoid=("rcx", "ecx"))
        if rng.random() < 0.5:
            mk.data("rcx" if m.width == 64 else "ecx", shift_count(rng, w))
            return mk.case(f"{form}{s} %cl, {bn}, {an}")
        return mk.case(f"{form}{s} ${shift_count(rng, w) & 0xFF}, {bn}, {an}")
    if form in ("bt", "bts", "btr", "btc"):
        w = rng.choice([v for v in widths if v >= 16])
        s = SUFFIX[w]
        how = rng.choice(["imm", "reg", "mem"])
        if how == "mem":
            return mk.case(f"{form}{s} ${rng.randrange(256)}, {mk.memory(w // 8)}")
        a, an = mk.register(w)
        if how == "imm":
            return mk.case(f"{form}{s} ${rng.choice([0, 1, w - 1, w, rng.randrange(256)])}, {an}")
        b, bn = mk.register(w, avoid=(a,))
        return mk.case(f"{form}{s} {bn}, {an}")
    if form in ("lzcnt", "tzcnt", "popcnt"):
        w = rng.choice([v for v in widths if v >= 16])
        s = SUFFIX[w]
        source = mk.memory(w // 8) if rng.random() < 0.3 else None
        if source is None:
            b, source = mk.register(w)
            if rng.random() < 0.3:
                mk.data(b, rng.choice([0, 1, 1 << (w - 1), (1 << w) - 1]))
        a, an = mk.register(w, avoid=mk.used)
        return mk.case(f"{form}{s} {source}, {an}")
    if form in ("andn", "bextr", "bzhi", "shlx", "shrx", "sarx"):
        w = rng.choice([v for v in widths if v >= 32])
        b, bn = mk.register(w)
        c, cn = mk.register(w)
        if form in ("bextr", "bzhi"):
            mk.data(c, rng.choice([shift_count(rng, w), shift_count(rng, w) << 8 | shift_count(rng, w),
                                   value(rng, w)]))
        elif form != "andn":
            mk.data(c, shift_count(rng, w) | rng.getrandbits(w) & ~0xFF if rng.random() < 0.3 else shift_count(rng, w))
        a, an = mk.register(w)
        # AT&T: the r/m operand first, then the VEX.vvvv one (andn's first source; the others' control)
        return mk.case(f"{form} {cn}, {bn}, {an}" if form != "andn" else f"{form} {bn}, {cn}, {an}")
    if form in ("blsi", "blsr", "blsmsk"):
        w = rng.choice([v for v in widths if v >= 32])
        b, bn = mk.register(w)
        if rng.random() < 0.3:
            mk.data(b, rng.choice([0, 1, 1 << (w - 1)]))
        a, an = mk.register(w)
        return mk.case(f"{form} {bn}, {an}")
    if form == "rorx":
        w = rng.choice([v for v in widths if v >= 32])
        b, bn = mk.register(w)
        a, an = mk.register(w)
        return mk.case(f"rorx ${shift_count(rng, w) & 0xFF}, {bn}, {an}")
    if form == "setcc":
        target = mk.memory(1) if rng.random() < 0.3 else mk.register(8)[1]
        return mk.case(f"set{rng.choice(SUFFIXES)} {target}")
    if form == "cmovcc":
        w = rng.choice([v for v in widths if v >= 16])
        source = mk.memory(w // 8) if rng.random() < 0.3 else mk.register(w)[1]
        a, an = mk.register(w, avoid=mk.used)
        return mk.case(f"cmov{rng.choice(SUFFIXES)}{SUFFIX[w]} {source}, {an}")
    return vector_case(m, mk, form, k)


def vector_case(m, mk, form, k):
    rng = mk.rng
    e = mk.encoding()
    evex = e.startswith("{")
    if form in ("movd_to_vector", "movq_to_vector"):
        size = 4 if form == "movd_to_vector" else 8
        mnemonic = f"{e}mov{'d' if size == 4 else 'q'}"
        choice = rng.choice(["general", "memory", "vector"] if size == 8 else ["general", "memory"])
        if choice == "general" and size == 8 and m.width == 32:
            choice = "memory"
        if choice == "general":
            source = mk.register(size * 8)[1]
        elif choice == "memory":
            source = mk.memory(size)
        else:
            source = mk.vector(evex)
        return mk.case(f"{mnemonic} {source}, {mk.vector(evex)}")
    if form in ("movd_to_general", "movq_to_general"):
        size = 4 if form == "movd_to_general" else 8
        mnemonic = f"{e}mov{'d' if size == 4 else 'q'}"
        general = (size == 4 or m.width == 64) and rng.random() < 0.6
        target = mk.register(size * 8)[1] if general else mk.memory(size)
        return mk.case(f"{mnemonic} {mk.vector(evex)}, {target}")
    if form == "movsd_load":
        return mk.case(f"{e}movsd {mk.memory(8)}, {mk.vector(evex)}")
    if form == "movsd_store":
        return mk.case(f"{e}movsd {mk.vector(evex)}, {mk.memory(8)}")
    if form == "movsd_merge":
        if e:
            return mk.case(f"{e}movsd {mk.vector(evex)}, {mk.vector(evex)}, {mk.vector(evex)}")
        return mk.case(f"movsd {mk.vector()}, {mk.vector()}")
    if form in ("vector_move", "vector_load", "vector_store"):
        names = ["movaps", "movapd", "movdqa", "movups", "movupd", "movdqu"]
        if evex:
            names = ["movaps", "movapd", "movdqa64", "movdqa32", "movups", "movupd", "movdqu64", "movdqu32"]
        name = rng.choice(names)
        aligned = name.startswith("mova") or name.startswith("movdqa")
        mnemonic = (e + name) if not evex else "v" + name  # no {evex} prefix needed: the d/q forms are EVEX's
        if evex and name in ("movaps", "movapd", "movups", "movupd"):
            mnemonic = "{{evex}} v" + name
        if form == "vector_move":
            return mk.case(f"{mnemonic} {mk.vector(evex)}, {mk.vector(evex)}")
        place = mk.memory(16, aligned=aligned)
        if form == "vector_load":
            return mk.case(f"{mnemonic} {place}, {mk.vector(evex)}")
        return mk.case(f"{mnemonic} {mk.vector(evex)}, {place}")
    if form in ("pxor", "pand", "pandn", "por"):
        e = mk.encoding(evex=False)  # the EVEX forms of these capstone 4 reads are the d/q ones
        names = {"pxor": ["pxor", "xorps", "xorpd"], "pand": ["pand", "andps", "andpd"],
                 "pandn": ["pandn", "andnps", "andnpd"], "por": ["por", "orps", "orpd"]}[form]
        if m.evex and rng.random() < 0.25:
            mnemonic = "v" + form + rng.choice("dq")
            return mk.case(f"{mnemonic} {mk.vector(True)}, {mk.vector(True)}, {mk.vector(True)}")
        mnemonic = e + rng.choice(names)
        source = mk.memory(16, aligned=not e) if rng.random() < 0.3 else mk.vector()
        if e:
            return mk.case(f"{mnemonic} {source}, {mk.vector()}, {mk.vector()}")
        return mk.case(f"{mnemonic} {source}, {mk.vector()}")
    if form in ("psllq", "psrlq"):
        e = mk.encoding(evex=False)
        n = rng.choice([0, 1, 31, 32, 33, 63, 64, 65, 127, 255, rng.randrange(256)])
        if e:
            return mk.case(f"{e}{form} ${n}, {mk.vector()}, {mk.vector()}")
        return mk.case(f"{form} ${n}, {mk.vector()}")
    if form in ("punpckldq", "punpcklqdq"):
        e = mk.encoding(evex=False)
        name = rng.choice({"punpckldq": ["punpckldq", "unpcklps"], "punpcklqdq": ["punpcklqdq", "unpcklpd"]}[form])
        source = mk.memory(16, aligned=not e) if rng.random() < 0.3 else mk.vector()
        if e:
            return mk.case(f"{e}{name} {source}, {mk.vector()}, {mk.vector()}")
        return mk.case(f"{name} {source}, {mk.vector()}")
    if form in ("pinsrd", "pinsrq"):
        e = mk.encoding(evex=False)
        size = 4 if form == "pinsrd" else 8
        n = rng.choice([0, 1, 2, 3, rng.randrange(256)]) if size == 4 else rng.choice([0, 1, rng.randrange(256)])
        source = mk.memory(size) if rng.random() < 0.3 else mk.register(size * 8)[1]
        if e:
            return mk.case(f"{e}{form} ${n}, {source}, {mk.vector()}, {mk.vector()}")
        return mk.case(f"{form} ${n}, {source}, {mk.vector()}")
    if form in ("pextrd", "pextrq"):
        e = mk.encoding(evex=False)
        size = 4 if form == "pextrd" else 8
        n = rng.choice([0, 1, 2, 3, rng.randrange(256)]) if size == 4 else rng.choice([0, 1, rng.randrange(256)])
        target = mk.memory(size) if rng.random() < 0.3 else mk.register(size * 8)[1]
        return mk.case(f"{e}{form} ${n}, {mk.vector()}, {target}")
    if form == "pshufb":
        e = mk.encoding(evex=False)
        source = mk.memory(16, aligned=not e) if rng.random() < 0.3 else mk.vector()
        if e:
            return mk.case(f"{e}pshufb {source}, {mk.vector()}, {mk.vector()}")
        return mk.case(f"pshufb {source}, {mk.vector()}")
    if form == "ptest":
        e = mk.encoding(evex=False)
        a = mk.vector()
        if rng.random() < 0.3:
            mk.inputs[a[1:] + "_lo"], mk.inputs[a[1:] + "_hi"] = 0, 0
        source = mk.memory(16, aligned=not e) if rng.random() < 0.3 else a
        return mk.case(f"{e}ptest {source}, {mk.vector()}")
    if form in ("subsd", "divsd"):
        memory = rng.random() < 0.3
        source = mk.memory(8) if memory else mk.vector(evex)
        if e:
            # capstone 4 reads EVEX's V' of a memory form as an index register (which the model refuses)
            return mk.case(f"{e}{form} {source}, {mk.vector(evex and not memory)}, {mk.vector(evex)}")
        return mk.case(f"{form} {source}, {mk.vector()}")
    if form in ("comisd", "ucomisd"):
        source = mk.memory(8) if rng.random() < 0.3 else mk.vector(evex)
        return mk.case(f"{e}{form} {source}, {mk.vector(evex)}")
    if form == "control":
        return mk.case(rng.choice(["fnclex", f"fldcw {mk.memory(2)}", "fninit"]))
    return None


def vector_defaults(inputs, rng, count):
    for n in range(count):
        inputs[f"xmm{n}_lo"], inputs[f"xmm{n}_hi"] = double(rng), rng.choice([double(rng), value(rng)])


def flags_of(inputs):
    eflags = inputs["eflags"]
    return {name: bool(eflags & bit) for name, bit in FLAG_BITS.items()}


def observe_flags(state, slots):
    for name, bit_value in FLAG_BITS.items():
        if name in state.flags:
            slots[name] = bit_value if state.flags[name] else 0


def raised(state, x87):
    """The exception flags the path's operations raised, as MXCSR's (or the x87's) bits."""
    bits = 0
    for e in state.events:
        if e.kind == "fp" and e.instruction.mnemonic.startswith("f") == x87:
            for flag, b in EXCEPTION_BITS.items():
                if e.flags[flag]:
                    bits |= b
    return bits


def number(real, v):
    return real(v) if isinstance(v, Address) else v.v


def enter_common(isa, state, inputs, gprs, stack_pointer):
    d = state.d
    for r in gprs:
        v = inputs[r]
        state.registers[r] = v if isinstance(v, (Address, Bits)) else d.bv(v, isa.width)
    for n in range(isa.vector_registers):
        state.registers[f"xmm{n}"] = d.bv(inputs[f"xmm{n}_hi"] << 64 | inputs[f"xmm{n}_lo"], 128)
    state.flags = flags_of(inputs)
    isa.entry_alignment = 0  # the stack pointer starts at the buffer's 16-aligned stack place
    # the label the harness stores at the stack pointer, for ret
    sp, label = state.registers[stack_pointer], inputs["return"]
    label = label.v if isinstance(label, Bits) else label
    for n in range(isa.width // 8):
        state.memory[sp.plus(n)] = d.bv(label >> (8 * n) & 0xFF, 8)


def rounding(inputs):
    return MODES[inputs["mxcsr"] >> 13 & 3]
