# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""64-bit PowerPC in its two Linux ABIs: ELFv1 (big-endian, functions named
by descriptors) and ELFv2 (little-endian). The semantics of the instructions
that GCC and Clang emit for modf in either, and nothing else, decoded from
the instruction words (capstone 4 names no POWER8 move between register
files; its text serves messages only); what the widths share is in
powerpc.py.

Both ABIs give a double argument the first doubleword of the parameter
area as well as f1, so iptr, the second parameter, arrives in r4; the
return address is in the link register, the result goes back in f1. The
caller keeps r1, r2 (the TOC pointer), r13 (the thread pointer), r14-r31,
f14-f31, v20-v31 and cr2-cr4. The FPU and the VSX scalar unit round in the
domain's rounding mode; the default NaN is 0x7ff8000000000000, and an
operation on a NaN gives its first NaN operand quieted.

A VSX register 0-31 is a floating-point register (doubleword 0) and a
doubleword 1 that both ABIs leave volatile and that no modelled form reads
but xxlxor of one register with itself, zero whatever it holds: it is left
untracked. Registers v0-v31 (VSX 32-63) are modelled whole.

ELFv1 code reaches constants through the TOC: r2 holds Address("toc", 0).
In a relocatable object an addis of sym@toc@ha and a load of sym@toc@l
together address sym exactly, whatever the linker puts between the two; in
a shared library the descriptor gives the TOC's address. Loads there read
the object's read-only data (elf_object.FunctionObject.constants)."""

import capstone

from ..machine import Address, Unsupported
from ..nan_rules import FirstNanQuieted
from .powerpc import DEFAULT_NAN, GROUP_ENDING_NOP, NOP, PowerPC, mask

CALLEE_SAVED = (["r2"] + [f"r{n}" for n in range(13, 32)] + [f"f{n}" for n in range(14, 32)]
                + [f"v{n}" for n in range(20, 32)] + ["cr2", "cr3", "cr4"])
TOC16_HA, TOC16_LO = "R_PPC64_TOC16_HA", "R_PPC64_TOC16_LO"


def traceback_table(code):
    """The length of the traceback table that GCC and Clang put after the
    code within the symbol's size: a zero word, the version (0), the
    language, and six bytes of flags whose zeros call for no optional field;
    0 where the code ends without one."""
    end = len(code) - len(code) % 4
    table = code[end - 12:end]
    return 12 if len(table) == 12 and table[:5] == bytes(5) and table[6:] == bytes(6) else 0


def single_to_double(d, word, i):
    """lfs: a single's bits widened to a double's, exactly (a NaN unquieted)."""
    sign, exponent, fraction = d.extract(31, 31, word), d.extract(30, 23, word), d.extract(22, 0, word)
    zero_exponent = d.eq(exponent, d.bv(0, 8))
    if d.decide(d.and_(zero_exponent, d.not_(d.eq(fraction, d.bv(0, 23))))) is not False:
        raise Unsupported(f"a load of a single that may be subnormal: {i}")
    widened = d.ite(d.eq(exponent, d.bv(255, 8)), d.bv(0x7FF, 11),
                    d.ite(zero_exponent, d.bv(0, 11), d.zext(exponent, 3) + d.bv(1023 - 127, 11)))
    return d.concat(sign, widened, fraction, d.bv(0, 29))


class PowerPC64(PowerPC):
    WIDTH = 64
    nan_rule = FirstNanQuieted(DEFAULT_NAN)
    float_callee_saved = tuple(f"f{n}" for n in range(14, 32)) + tuple(f"v{n}" for n in range(20, 32))
    relocation_types = (TOC16_HA, TOC16_LO)
    OBJDUMP = ("-m", "powerpc:common64", "-M", "power8")
    FORMS = frozenset({
        "addi", "addis", "subfic", "cmplwi", "cmpldi", "cmpld", "bc", "bclr", "ori", "mr", "and", "or", "nor",
        "sld", "srd", "rlwinm", "rldicl", "rldicr", "rldic", "rldimi", "sradi", "ld", "std", "lfd", "lfs", "stfd",
        "fsub", "fdiv", "mfvsrd", "mtvsrd", "xxlxor", "xssubdp", "xsdivdp",
        "mtfsb0", "mtfsb1", "mtfsfi", "mtfsf", "mtfsb0.", "mtfsb1.", "mtfsfi.", "mtfsf."})

    @classmethod
    def accepts(cls, obj):
        raise NotImplementedError

    def __init__(self, obj):
        code = obj.code[:len(obj.code) - len(obj.code) % 4 - traceback_table(obj.code)]
        mode = capstone.CS_MODE_64 | (capstone.CS_MODE_BIG_ENDIAN if self.big_endian else capstone.CS_MODE_LITTLE_ENDIAN)
        md = capstone.Cs(capstone.CS_ARCH_PPC, mode)
        texts = {}
        for a in range(0, len(code), 4):  # word by word: capstone stops at a word it cannot decode
            for i in md.disasm(code[a:a + 4], a):
                texts[a] = f"{i.mnemonic} {i.op_str}"
        relocations = {}
        for offset, kind, _, target, place, _ in obj.relocations:
            if offset & ~3 in relocations:
                raise Unsupported(f"two relocations on the instruction at {offset & ~3:#x}")
            # the 16-bit field of a D-form is the word's low half
            if offset & 3 != (2 if self.big_endian else 0):
                raise Unsupported(f"a relocation of {target} at {offset:#x}, not of an instruction's 16-bit field")
            relocations[offset & ~3] = (kind, target, place)
        self.instructions = self.decode(code, texts, relocations)
        self.constants = obj.constants
        self.toc = None

    def is_padding(self, i):
        return i.word in (NOP, GROUP_ENDING_NOP)

    def toc_at_entry(self, free):
        raise NotImplementedError

    def enter(self, state, argument, free):
        d = state.d
        for n in range(32):
            state.registers[f"r{n}"] = free(f"r{n}", 64)
            state.registers[f"f{n}"] = free(f"f{n}", 64)
            state.registers[f"v{n}"] = free(f"v{n}", 128)
        for n in range(8):
            state.registers[f"cr{n}"] = tuple(d.eq(free(f"cr{n}{b}", 1), d.bv(1, 1)) for b in "lges")
        state.registers["f1"] = argument
        state.registers["r1"] = Address("sp", 0)
        state.registers["r2"] = self.toc_at_entry(free)
        state.registers["r4"] = Address("iptr", 0)
        state.registers["lr"] = Address("return", 0)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}

    def callee_saved_now(self, state, name):
        now = state.registers[name]
        if isinstance(state.callee_saved[name], Address) and not isinstance(now, Address):
            return Address(f"data in {name}", 0)  # the TOC pointer overwritten: unequal, as an address
        return now

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}")

    # memory
    def constant_byte(self, state, a, i):
        for start, data in self.constants.items():
            if 0 <= a.offset - start < len(data):
                return state.d.bv(data[a.offset - start], 8)
        raise Unsupported(f"a load of {a.offset:#x}, which is no read-only data of the object: {i}")

    def initial_byte(self, state, i):
        return lambda a: self.constant_byte(state, a, i) if a.base == "constant" else state.initial(a, i)

    def load(self, state, address, size, i):
        if address.base == "toc":  # a linked object's TOC: its address is known
            if self.toc is None:
                raise Unsupported(f"a load through the TOC that no relocation places: {i}")
            address = Address("constant", self.toc + address.offset)
        return super().load(state, address, size, i)

    def relocated(self, state, i):
        kind, target, place = i.relocation
        if place is None:
            raise Unsupported(f"an address of {target}, which is no read-only data of the object: {i}")
        if kind == TOC16_HA:
            return i.form == "addis"
        return kind == TOC16_LO and i.form in ("lfd", "lfs")

    def address(self, state, i, displacement=None):
        if i.relocation is None:
            return super().address(state, i, displacement)
        _, target, place = i.relocation  # sym@toc@l from the register that holds TOC + sym@toc@ha
        if state.registers[f"r{i.ra}"] != Address("toc+high", place):
            raise Unsupported(f"a low part of {target}'s TOC offset added to what is not its high part: {i}")
        return Address("constant", place)

    # the 64-bit forms
    def form_addis(self, state, i):
        if i.relocation is None:
            return super().form_addis(state, i)
        if i.ra != 2 or state.registers["r2"] != Address("toc", 0):
            raise Unsupported(f"a TOC offset added to what is not the TOC pointer: {i}")
        state.registers[f"r{i.rt}"] = Address("toc+high", i.relocation[2])
        return None

    def form_ld(self, state, i):
        state.registers[f"r{i.rt}"] = self.load(state, self.address(state, i, i.ds), 8, i)

    def form_std(self, state, i):
        self.store(state, self.address(state, i, i.ds), state.registers[f"r{i.rt}"], 8, i)

    def form_lfs(self, state, i):
        single = self.float_load(state, self.address(state, i), 4, i)
        state.registers[f"f{i.rt}"] = single_to_double(state.d, single, i)

    def rotated(self, state, i):
        """An MD-form's source rotated by its 6-bit shift, and its 6-bit mask bound."""
        return state.d.rotl(self.data(state, i.rt, i), i.sh6), i.sh6, i.mb6

    def form_rldicl(self, state, i):
        rotated, _, begin = self.rotated(state, i)
        state.registers[f"r{i.ra}"] = rotated & self.bv(state, mask(begin, 63, 64))

    def form_rldicr(self, state, i):
        rotated, _, end = self.rotated(state, i)
        state.registers[f"r{i.ra}"] = rotated & self.bv(state, mask(0, end, 64))

    def form_rldic(self, state, i):
        rotated, shift, begin = self.rotated(state, i)
        state.registers[f"r{i.ra}"] = rotated & self.bv(state, mask(begin, 63 - shift, 64))

    def form_rldimi(self, state, i):
        rotated, shift, begin = self.rotated(state, i)
        m = mask(begin, 63 - shift, 64)
        state.registers[f"r{i.ra}"] = (rotated & self.bv(state, m)) | \
            (self.data(state, i.ra, i) & self.bv(state, ~m & (1 << 64) - 1))

    def form_sradi(self, state, i):  # the carry it sets no modelled form reads
        state.registers[f"r{i.ra}"] = state.d.ashr(self.data(state, i.rt, i), self.bv(state, i.sh6))

    # VSX: registers 0-31 overlay the floating-point registers
    def float_register(self, n, i):
        if n >= 32:
            raise Unsupported(f"a vector register as a scalar operand: {i}")
        return f"f{n}"

    def form_mfvsrd(self, state, i):
        state.registers[f"r{i.ra}"] = state.registers[self.float_register(i.xt, i)]

    def form_mtvsrd(self, state, i):
        state.registers[self.float_register(i.xt, i)] = self.data(state, i.ra, i)

    def xx3(self, i):
        return i.xt, i.xa, i.xb

    def form_xxlxor(self, state, i):
        d = state.d
        t, a, b = self.xx3(i)
        if a == b:
            value = d.bv(0, 128)
        elif min(t, a, b) >= 32:
            value = state.registers[f"v{a - 32}"] ^ state.registers[f"v{b - 32}"]
        else:
            raise Unsupported(f"an xxlxor that reads doubleword 1 of a floating-point register: {i}")
        if t >= 32:
            state.registers[f"v{t - 32}"] = value
        else:
            state.registers[f"f{t}"] = d.extract(127, 64, value)

    def form_xssubdp(self, state, i):
        t, a, b = (self.float_register(n, i) for n in self.xx3(i))
        self.operation(state, i, "subtraction", t, a, b)

    def form_xsdivdp(self, state, i):
        t, a, b = (self.float_register(n, i) for n in self.xx3(i))
        self.operation(state, i, "division", t, a, b)


class PowerPC64ElfV1(PowerPC64):
    name = "64-bit PowerPC, ELFv1"
    big_endian = True
    # The frame header above the back chain: the CR save word (of its
    # doubleword), the LR save doubleword, two doublewords reserved for the
    # compiler and the linker, the TOC save doubleword; then the parameter
    # save area, eight doublewords that every caller provides.
    callee_area = ((8, 4, "the CR save word"), (16, 8, "the LR save doubleword"),
                   (40, 8, "the TOC save doubleword"), (48, 64, "the parameter save area"))

    @classmethod
    def accepts(cls, obj):
        # A relocatable object leaves the ABI flag clear; its descriptor tells.
        return obj.machine == "EM_PPC64" and obj.elf_class == 64 and obj.big_endian and \
            (obj.flags & 3 == 1 or obj.flags & 3 == 0 and obj.descriptor is not None)

    def __init__(self, obj):
        super().__init__(obj)
        if obj.descriptor is None:
            raise Unsupported("an ELFv1 function without a descriptor")
        if obj.linked:
            self.toc = obj.descriptor[1]

    def toc_at_entry(self, free):
        return Address("toc", 0)


class PowerPC64ElfV2(PowerPC64):
    name = "64-bit PowerPC, ELFv2"
    big_endian = False
    # The CR save word (the word after it is reserved), the LR save
    # doubleword and the TOC save doubleword. A parameter save area follows
    # only where the callee's parameters may not all travel in registers
    # (too many, variadic, no prototype): modf's two do, so there is none.
    callee_area = ((8, 4, "the CR save word"), (16, 8, "the LR save doubleword"),
                   (24, 8, "the TOC save doubleword"))

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_PPC64" and obj.elf_class == 64 and not obj.big_endian and obj.flags & 3 == 2

    def __init__(self, obj):
        super().__init__(obj)
        if obj.other >> 5:
            # 1: r2 not kept; more: a global entry that sets up the TOC before the local one
            raise Unsupported(f"st_other {obj.other:#x}: a function whose entry treats r2 as other than "
                              "the caller's TOC pointer, kept")

    def toc_at_entry(self, free):
        return free("r2", 64)
