# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""32- and 64-bit PowerPC, big- and little-endian: the classic FPU and VSX."""

import re

from .disassembly import branch_target
from .rules import CannotFollow, MemoryAccess, Rules, integer, operand_list

STORES = re.compile(r"st(b|h|w|d|fs|fd)(u)?(x)?|stfiwx|st(h|w|d)brx|stmw|st(w|d)cx\.|stxsdx|stxvd2x")
LOADS = re.compile(r"l(bz|hz|ha|wz|wa|d|fs|fd)(u)?(x)?|l(h|w|d)brx|lmw|l(w|d)arx|lfiw[az]x|lxsdx|lxvd2x")
SIZES = {"b": 1, "h": 2, "w": 4, "d": 8, "fs": 4, "fd": 8, "bz": 1, "hz": 2, "ha": 2, "wz": 4, "wa": 4}
NO_GENERAL_DESTINATION = re.compile(r"st\w+|cmp\w*|b\w*|mt\w+|t[wd]\w*|sync|lwsync|isync|eieio|nop|[di]cb\w+|f\w+|x[xsv]\w+")


class PowerPC(Rules):
    FP_OPERAND = re.compile(r"\b(f|v|vs)\d+\b")
    FP_MNEMONIC = re.compile(r"mffs\w*|mtfs\w+|mcrfs|m[ft]vscr")
    # lfs widens a single exactly and raises nothing, as a load of a double does
    MOVES = re.compile(r"lf[sd](u?x?)|stfd(u?x?)|fmr"
                       # moves between general and vector-scalar registers
                       r"|m[ft]fprw?[dz]|m[ft]vsrw?[dz]")
    SUBTRACTION = re.compile(r"fsub|xssubdp")
    DIVISION = re.compile(r"fdiv|xsdivdp")
    # bcl 20,31,.+4 (GCC) and bl .+4 (Clang) read the program counter, call nothing
    NEXT_INSTRUCTION_LINKS = (0x429F0005, 0x48000005)
    STACK_POINTERS = ("r1",)

    def __init__(self, instructions, little_endian, wide):
        for i in instructions:
            raw = i.raw[::-1] if little_endian else i.raw
            i.word = int("".join(raw), 16)
        # The double travels in f1; the 64-bit ABIs give it the first
        # doubleword of the parameter area too, so iptr comes in r4.
        self.IPTR = "r4" if wide else "r3"
        self.POINTER_SIZE = 8 if wide else 4
        self.CONSTANT_BASES = ("r2",) if wide else ()  # the TOC

    def is_move(self, i):
        operands = operand_list(i.operands)
        if i.mnemonic in ("xxlor", "xxlxor"):  # a copy, or a zero: the two sources are one register
            return len(operands) == 3 and operands[1] == operands[2]
        return super().is_move(i)

    @staticmethod
    def fields(word):
        opcode, extended, link = word >> 26, (word >> 1) & 0x3FF, word & 1
        always = (word >> 21) & 0x14 == 0x14  # BO: branch whatever the condition and the count
        return opcode, extended, link, always

    def problem(self, i):
        opcode, extended, link, _ = self.fields(i.word)
        if opcode == 17:
            return "call"  # sc: a system call
        branch = opcode in (16, 18) or (opcode == 19 and extended in (16, 528))
        if not branch:
            return None
        if opcode == 19 and extended == 528:
            return "call" if link else "indirect branch"
        if link and i.word not in self.NEXT_INSTRUCTION_LINKS:
            return "call"
        if i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        opcode, extended, _, always = self.fields(i.word)
        if i.word in self.NEXT_INSTRUCTION_LINKS:
            return [next_address]
        if opcode == 18:
            return [branch_target(i)]
        if opcode == 16:
            return [branch_target(i)] if always else [branch_target(i), next_address]
        if opcode == 19 and extended == 16:  # return from subroutine, perhaps conditionally
            return [] if always else [next_address]
        return [next_address]

    # Memory and addresses.

    def place(self, i, operands):
        """Base, displacement and whether the base is updated, of a D-form
        address d(rA), rA = r0 meaning no base; X-forms index by a register."""
        if m := re.fullmatch(r"(-?\w+)?\((r\d+)\)", operands[1]):
            base = None if m.group(2) == "r0" else m.group(2)
            return base, integer(m.group(1)) if m.group(1) else 0
        raise CannotFollow("an indexed address")

    def accesses(self, i):
        m = i.mnemonic
        store, load = STORES.fullmatch(m), LOADS.fullmatch(m)
        if not (store or load):
            return []
        operands = operand_list(i.operands)
        base, displacement = self.place(i, operands)
        if m in ("stmw", "lmw"):
            size = 4 * (32 - int(operands[0][1:]))
        else:
            size = SIZES.get((store or load).group(1))
            if size is None:
                raise CannotFollow("the size")
        destination = operands[0] if load and not operands[0].startswith(("f", "v")) else None
        return [MemoryAccess("store" if store else "load", base, displacement, size, destination)]

    def effects(self, i):
        m = i.mnemonic
        operands = operand_list(i.operands)
        effects = []
        if (STORES.fullmatch(m) or LOADS.fullmatch(m)) and m[-1] != "x" and "u" in m[2:]:
            base, displacement = self.place(i, operands)
            effects.append((base, base, displacement))  # the update forms write the address back
        if not operands or not re.fullmatch(r"r\d+", operands[0]) or NO_GENERAL_DESTINATION.fullmatch(m):
            return effects
        target = operands[0]
        if m == "mr":
            return effects + [(target, operands[1], 0)]
        if m == "addi" and operands[1] != "r0" and not i.relocations:
            return effects + [(target, operands[1], integer(operands[2]))]
        if m == "ori" and integer(operands[2]) == 0:  # a move, GCC's ori 2,2,0 among them
            return effects + [(target, operands[1], 0)]
        # a linked object's TOC-relative address: the TOC pointer plus a high part
        if m == "addis" and operands[1] in self.CONSTANT_BASES and not i.relocations:
            return effects + [(target, operands[1], integer(operands[2]) << 16)]
        return effects + [(target, None, None)]
