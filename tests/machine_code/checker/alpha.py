# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Alpha. Memory-format instructions name their register first, operate
formats their result last."""

import re

from .disassembly import branch_target
from .rules import CannotFollow, MemoryAccess, Rules, integer, operand_list

LOADS = re.compile(r"ld([bwlqtsgf])u?|ld[lq]_l")
STORES = re.compile(r"st([bwlqtsgf])|st[lq]_c")
SIZES = {"b": 1, "w": 2, "l": 4, "q": 8, "t": 8, "s": 4, "g": 8, "f": 4}
NO_DESTINATION = re.compile(r"st\w+|f?b\w+|br|bsr|jmp|jsr|ret|nop|unop|fnop|trapb|excb|mb|wmb|call_pal|mt_fpcr")


class Alpha(Rules):
    FP_OPERAND = re.compile(r"\$f\d+\b")
    # cpys with two equal sources is a move, which objdump prints as fmov (or fclr for $f31)
    MOVES = re.compile(r"ld[tsgf]|st[tsgf]|fmov|fclr|ftoi[ts]|itof[tsf]")
    SUBTRACTION = re.compile(r"subt(/\w+)?")
    DIVISION = re.compile(r"divt(/\w+)?")
    CONDITIONAL = re.compile(r"f?b(eq|ne|lt|le|gt|ge)|blb[cs]")
    STACK_POINTERS = ("sp",)
    CONSTANT_BASES = ("gp",)
    IPTR = "a1"

    def is_move(self, i):
        operands = operand_list(i.operands)
        if i.mnemonic == "cpys":
            return len(operands) == 3 and operands[0] == operands[1]
        return super().is_move(i)

    def floating_point(self, i):
        return i.mnemonic in ("mf_fpcr", "mt_fpcr") or super().floating_point(i)

    def problem(self, i):
        m = i.mnemonic
        if m in ("bsr", "jsr", "call_pal", "callsys", "jsr_coroutine"):
            return "call"
        if m == "jmp":
            return "indirect branch"
        if (m == "br" or self.CONDITIONAL.fullmatch(m)) and i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        m = i.mnemonic
        if m == "ret":
            return []
        if m == "br":
            return [branch_target(i)]
        if self.CONDITIONAL.fullmatch(m):
            return [branch_target(i), next_address]
        return [next_address]

    # Memory and addresses.

    def register(self, name):
        return {"$30": "sp", "$29": "gp", "$17": "a1", "$15": "fp"}.get(name, name)

    @staticmethod
    def address(text, i):
        m = re.fullmatch(r"(-?\w+)?\((\w+)\)", text)
        if not m:
            raise CannotFollow("the address")
        try:
            return m.group(2), integer(m.group(1)) if m.group(1) else 0
        except ValueError:
            raise CannotFollow("the address") from None

    def accesses(self, i):
        m = i.mnemonic
        if m.startswith(("ldq_u", "stq_u")):
            raise CannotFollow("an unaligned access")
        store, load = STORES.fullmatch(m), LOADS.fullmatch(m)
        if not (store or load):
            return []
        operands = operand_list(i.operands)
        base, displacement = self.address(operands[1], i)
        width = (store or load).group(1) or m[2]
        destination = operands[0] if load and not operands[0].startswith("$f") else None
        return [MemoryAccess("store" if store else "load", base, displacement, SIZES[width], destination)]

    def effects(self, i):
        m = i.mnemonic
        operands = operand_list(i.operands)
        if not operands or NO_DESTINATION.fullmatch(m):
            return []
        if LOADS.fullmatch(m) or m in ("lda", "ldah"):  # memory format: the register first
            target = operands[0]
            if "(" not in operands[1]:  # lda t2,52: no base register
                return [(target, None, None)]
            if m == "lda" and not i.relocations:
                base, displacement = self.address(operands[1], i)
                return [(target, base, displacement)]
            if m == "ldah" and not i.relocations:
                base, displacement = self.address(operands[1], i)
                return [(target, base, displacement * 65536)]
            return [(target, None, None)]
        target = operands[-1]
        if target.startswith("$f"):
            return []
        if m == "mov" and len(operands) == 2 and not re.fullmatch(r"-?\d+|0x\w+", operands[0]):
            return [(target, operands[0], 0)]
        return [(target, None, None)]
