# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""64-bit PowerPC in its two Linux ABIs: ELFv1 (functions named by
descriptors) and ELFv2, each in either byte order (ELFv1 big-endian and
ELFv2 little-endian on Linux; ELFv2 big-endian where -mabi=elfv2 builds
it). The semantics of the instructions that GCC and Clang emit for code of
this kind for POWER7 to POWER10, decoded from the instruction words
(capstone 4 names no POWER8 move between register files and no prefixed
instruction; its text serves messages only); what the widths share, and
the forms, are in powerpc.py.

Both ABIs give a double argument the first doubleword of the parameter
area as well as f1, so iptr, the second parameter, arrives in r4; the
return address is in the link register, the result goes back in f1. The
caller keeps r1, r2 (the TOC pointer), r13 (the thread pointer), r14-r31,
f14-f31, v20-v31 and cr2-cr4. The FPU and the VSX scalar unit round in the
domain's rounding mode; the default NaN is 0x7ff8000000000000, and an
operation on a NaN gives its first NaN operand quieted. Doubleword 1 of VSX
registers 0-31 is volatile in both ABIs.

Constants: ELFv1 code reaches them through the TOC, whose pointer r2 holds
at entry (a linked file's descriptor gives its address); in a relocatable
object sym@toc@ha and sym@toc@l (R_PPC64_TOC16_HA, _LO, _LO_DS, or TOC16 and
TOC16_DS alone from r2) address sym exactly, whatever the linker puts
between the two, or an entry of the TOC that holds its address. An ELFv2
function has its entry as st_other says: 0, r2 no concern of it and kept;
1, r2 not kept (POWER10's PC-relative code, which addresses constants from
the program counter: R_PPC64_PCREL34); 2 to 6, a global entry that
computes the TOC pointer from r12, the entry's address (R_PPC64_REL16_HA and
_LO of .TOC.), before the local entry at 4 to 64 bytes, where callers in the
same module enter with r2 the TOC pointer, kept. The proof enters at the
local entry, with the TOC pointer that the global entry computes, after
checking that the global entry computes it and does nothing else. Loads
there read the object's read-only data (elf_object.FunctionObject.constants)."""

import capstone

from ..domain import ConcreteDomain
from ..machine import Address, State, Unsupported
from ..nan_rules import FirstNanQuieted
from .powerpc import (DEFAULT_NAN, GROUP_ENDING_NOP, NOP, PCREL34, REL16_HA, REL16_LO, TOC16, TOC16_DS,
                      TOC16_HA, TOC16_LO, TOC16_LO_DS, PowerPC)

CALLEE_SAVED = (["r2"] + [f"r{n}" for n in range(13, 32)] + [f"f{n}" for n in range(14, 32)]
                + [f"v{n}" for n in range(20, 32)] + ["cr2", "cr3", "cr4"])

# The forms of POWER7 to POWER10: those of the 32-bit processors (but the
# word's high product, whose upper word is undefined here, and lmw and stmw,
# which no little-endian processor has), the doubleword ones, POWER9's and
# POWER10's, and VSX.
INTEGER_FORMS = (
    "addi", "addis", "addic", "addic.", "subfic", "mulli", "ori", "oris", "xori", "xoris", "andi.", "andis.",
    "cmpwi", "cmplwi", "cmpw", "cmplw", "cmpdi", "cmpldi", "cmpd", "cmpld", "bc", "bcl", "b", "bl", "bclr", "bcctr",
    "mcrf", "crand", "crandc", "cror", "crorc", "crxor", "crnand", "crnor", "creqv", "rlwinm", "rlwinm.", "rlwnm",
    "rlwnm.", "rlwimi", "rlwimi.", "rldicl", "rldicl.", "rldicr", "rldicr.", "rldic", "rldic.", "rldimi", "rldimi.",
    "rldcl", "rldcl.", "rldcr", "rldcr.", "isel", "sradi", "sradi.", "extswsli", "extswsli.",
    "add", "add.", "addc", "addc.", "adde", "adde.", "addme", "addme.", "addze", "addze.", "subf", "subf.", "subfc",
    "subfc.", "subfe", "subfe.", "subfme", "subfme.", "subfze", "subfze.", "neg", "neg.", "mullw", "mullw.",
    "mulld", "mulld.", "mulhd", "mulhd.", "mulhdu", "mulhdu.", "mr", "and", "and.", "andc", "andc.", "nor", "nor.",
    "eqv", "eqv.", "xor", "xor.", "orc", "orc.", "or", "or.", "nand", "nand.", "slw", "slw.", "srw", "srw.", "sraw",
    "sraw.", "srawi", "srawi.", "sld", "sld.", "srd", "srd.", "srad", "srad.", "cntlzw", "cntlzw.", "cntlzd",
    "cntlzd.", "cnttzw", "cnttzw.", "cnttzd", "cnttzd.", "popcntb", "popcntw", "popcntd", "extsb", "extsb.", "extsh",
    "extsh.", "extsw", "extsw.", "cmpb", "setb", "setbc", "setbcr", "setnbc", "setnbcr", "brd", "brw", "brh",
    "mfcr", "mfocrf", "mtcrf", "mtocrf", "mfspr", "mtspr",
    "lbz", "lbzu", "lbzx", "lbzux", "lhz", "lhzu", "lhzx", "lhzux", "lha", "lhau", "lhax", "lhaux", "lwz", "lwzu",
    "lwzx", "lwzux", "lwa", "lwax", "lwaux", "ld", "ldu", "ldx", "ldux", "stb", "stbu", "stbx", "stbux", "sth", "sthu",
    "sthx", "sthux", "stw", "stwu", "stwx", "stwux", "std", "stdu", "stdx", "stdux", "lhbrx", "lwbrx", "ldbrx",
    "sthbrx", "stwbrx", "stdbrx", "paddi", "plbz", "plhz", "plha", "plwz", "plwa", "pld", "pstb", "psth", "pstw",
    "pstd")
FLOATING_POINT_FORMS = (
    "lfs", "lfsu", "lfsx", "lfsux", "lfd", "lfdu", "lfdx", "lfdux", "stfd", "stfdu", "stfdx", "stfdux", "lfiwax",
    "lfiwzx", "stfiwx", "plfs", "plfd", "pstfd", "fsub", "fdiv", "fadd", "fcmpu", "fcmpo", "fmr", "fneg", "fabs",
    "fnabs", "frsp", "fcpsgn", "mtfsb0", "mtfsb1", "mtfsfi", "mtfsf", "mtfsb0.", "mtfsb1.", "mtfsfi.", "mtfsf.",
    "lxsdx", "stxsdx", "lxsd", "stxsd", "plxsd", "pstxsd", "lxsiwzx", "lxsiwax", "stxsiwx",
    "mfvsrd", "mfvsrwz", "mfvsrld", "mtvsrd", "mtvsrwz", "mtvsrwa", "mtvsrdd", "mtvsrws",
    "xssubdp", "xsdivdp", "xsadddp", "xscmpudp", "xscmpodp", "xscpsgndp", "xsabsdp", "xsnabsdp", "xsnegdp",
    "xxland", "xxlandc", "xxlor", "xxlxor", "xxlnor", "xxlorc", "xxlnand", "xxleqv", "xxpermdi", "xxsel",
    "xxspltib", "xxspltidp", "xxspltiw", "xxsplti32dx")


def traceback_table(code):
    """The length of the traceback table that GCC and Clang put after the
    code within the symbol's size: a zero word, the version (0), the
    language, and six bytes of flags whose zeros call for no optional field;
    0 where the code ends without one."""
    end = len(code) - len(code) % 4
    table = code[end - 12:end]
    return 12 if len(table) == 12 and table[:5] == bytes(5) and table[6:] == bytes(6) else 0


class PowerPC64(PowerPC):
    WIDTH = 64
    VSX = True
    nan_rule = FirstNanQuieted(DEFAULT_NAN)
    float_callee_saved = tuple(f"f{n}" for n in range(14, 32)) + tuple(f"v{n}" for n in range(20, 32))
    relocation_types = (TOC16, TOC16_HA, TOC16_LO, TOC16_DS, TOC16_LO_DS, REL16_HA, REL16_LO, PCREL34)
    OBJDUMP = (("-m", "powerpc:common64", "-M", "raw,power10"), ("-m", "powerpc:common64", "-M", "raw,ppc64"))
    forms = INTEGER_FORMS + FLOATING_POINT_FORMS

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
        self.code_place, self.constants, self.data_relocations = obj.place, obj.constants, obj.data_relocations
        self.instructions = self.decode(code, texts, self.read_relocations(obj))
        self.entry, self.toc, self.keeps_toc, self.prologue = 0, Address("toc", 0), True, ()

    def is_padding(self, i):
        return i.word in (NOP, GROUP_ENDING_NOP) or i.address in self.prologue

    def enter(self, state, argument, free):
        self.enter_common(state, free)
        state.registers["f1"] = argument
        state.registers["r1"] = Address("sp", 0)
        state.registers["r2"] = self.toc if self.toc is not None else free("r2", 64)
        state.registers["r4"] = Address("iptr", 0)
        state.registers["lr"] = Address("return", 0)
        if self.entry_r12:
            state.registers["r12"] = Address("constant", self.code_place)
        state.pc = self.entry
        saved = [r for r in CALLEE_SAVED if r != "r2" or self.keeps_toc]
        state.callee_saved = {r: self.saved_value(state, r) for r in saved}

    entry_r12 = False

    def saved_value(self, state, name):
        if name.startswith("v"):
            return state.d.concat(state.registers[f"{name}_0"], state.registers[f"{name}_1"])
        return state.registers[name]

    def callee_saved_now(self, state, name):
        if name.startswith("v"):
            halves = state.registers[f"{name}_0"], state.registers[f"{name}_1"]
            if any(isinstance(h, str) for h in halves):
                return Address(f"undefined doubleword in {name}", 0)  # unequal, as an address
            return state.d.concat(*halves)
        now = state.registers[name]
        if isinstance(state.callee_saved[name], Address) and not isinstance(now, Address):
            return Address(f"data in {name}", 0)  # the TOC pointer overwritten: unequal, as an address
        return now

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}")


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
        if obj.linked:
            # a linked function's descriptor holds its TOC pointer; a symbol of
            # the code itself (no descriptor: a program's local label) has none
            self.toc = Address("constant", obj.descriptor[1]) if obj.descriptor is not None else None
        elif obj.descriptor is None:
            raise Unsupported("an ELFv1 function without a descriptor")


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
        return obj.machine == "EM_PPC64" and obj.elf_class == 64 and obj.big_endian == cls.big_endian and \
            obj.flags & 3 == 2

    def __init__(self, obj):
        super().__init__(obj)
        local = obj.other >> 5 & 7
        if local == 0:  # one entry, r2 no concern of the function, kept
            self.toc = None
        elif local == 1:  # one entry, r12 its address, r2 not kept: the caller restores it
            self.toc, self.keeps_toc, self.entry_r12 = None, False, True
        elif local == 7:
            raise Unsupported(f"st_other {obj.other:#x}: a reserved local entry point")
        else:
            self.entry = 1 << local
            self.toc = self.toc_of_global_entry()
            self.prologue = tuple(range(0, self.entry, 4))

    def toc_of_global_entry(self):
        """The TOC pointer that the global entry computes from r12 (the
        entry's address): its instructions must do nothing else."""
        state = State(ConcreteDomain("nearest"))
        state.registers = {f"r{n}": Address(f"r{n} at entry", 0) for n in range(32)}
        state.registers["r12"] = Address("constant", self.code_place)
        state.initial = lambda a, i: (_ for _ in ()).throw(Unsupported(f"a load in the global entry: {i}"))
        while state.pc < self.entry:
            i = self.instructions.get(state.pc)
            if i is None or i.form not in ("addis", "addi") or i.rt != 2 or \
                    self.step(state, i) is not None or state.events:
                raise Unsupported(f"a global entry that does more than compute the TOC pointer from r12: {i}")
        if state.pc != self.entry:
            raise Unsupported("a global entry whose last instruction runs past the local entry")
        toc = state.registers["r2"]
        changed = [r for r, v in state.registers.items() if r not in ("r2",) and v != Address(f"{r} at entry", 0)
                   and r != "r12"]
        if not isinstance(toc, Address) or toc.base not in ("toc", "constant") or changed:
            raise Unsupported(f"a global entry that computes no TOC pointer from r12 ({toc})")
        return toc


class PowerPC64ElfV2BigEndian(PowerPC64ElfV2):
    name = "64-bit PowerPC, ELFv2, big-endian"
    big_endian = True

