# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""SPARC V8 and V9. Every branch, call and return has a delay slot."""

import re

from .disassembly import branch_target
from .rules import CannotFollow, MemoryAccess, Rules, integer, operand_list

LOADS = re.compile(r"ld(d|x|q|ub|uh|uw|sb|sh|sw)?|ldstub")
STORES = re.compile(r"st(d|x|q|b|h|w)?|clr([bhwx])?")
SIZES = {None: 4, "d": 8, "x": 8, "q": 16, "ub": 1, "uh": 2, "uw": 4, "sb": 1, "sh": 2, "sw": 4,
         "b": 1, "h": 2, "w": 4}
NO_DESTINATION = re.compile(r"st\w*|clr[bhwx]|cmp|tst|b\w*|fb\w*|call|jmpl?|ret\w*|return|nop|save|restore|t\w+"
                            r"|f\w+|wr\w*")
WINDOWED = [f"%{kind}{n}" for kind in "iol" for n in range(8)]


def register(name):
    return {"%sp": "%o6", "%fp": "%i6", "%r14": "%o6", "%r30": "%i6"}.get(name, name)


class Sparc(Rules):
    FP_OPERAND = re.compile(r"%f\d+\b|%fsr\b|%fcc[0-3]\b")
    MOVES = re.compile(r"ldd?|std?|ldx|stx|ldq|stq|ldu?w|fmov[sdq]\w*|fzeros?|fones?")
    SUBTRACTION = re.compile(r"fsubd")
    DIVISION = re.compile(r"fdivd")
    BRANCH = re.compile(r"(b|br|fb)\w*")
    TRAPS = re.compile(r"t(a|n|ne|e|g|le|ge|l|gu|leu|cc|cs|pos|neg|vc|vs)")
    STACK_POINTERS = ("%o6",)
    IPTR = "%o1"

    def __init__(self, instructions):
        for i in instructions:  # the annul and prediction completers of a branch change no path
            i.mnemonic = i.mnemonic.split(",")[0]

    def floating_point(self, i):  # a load or store of the status register is no move
        return bool(re.search(r"%fsr\b", i.operands)) or super().floating_point(i)

    def has_delay_slot(self, i):
        m = i.mnemonic
        return bool(self.BRANCH.fullmatch(m) and branch_target(i) is not None) or m in (
            "call", "jmpl", "jmp", "retl", "ret", "return", "rett")

    def problem(self, i):
        m = i.mnemonic
        if m == "call" or self.TRAPS.fullmatch(m):
            return "call"
        if m == "jmpl" or m == "jmp" and not re.search(r"%o7\s*\+\s*8|%i7\s*\+\s*8", i.operands):
            return "indirect branch"
        if self.BRANCH.fullmatch(m) and branch_target(i) is not None and i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        m = i.mnemonic
        if m in ("retl", "ret", "return", "rett", "jmp"):
            return []
        if self.BRANCH.fullmatch(m) and branch_target(i) is not None:
            if m in ("b", "ba", "fba", "bra"):
                return [branch_target(i)]
            if m in ("bn", "fbn"):
                return [next_address]
            return [branch_target(i), next_address]
        return [next_address]

    # Memory and addresses.

    def register(self, name):
        return register(name)

    @staticmethod
    def address(text, i):
        """Base and displacement of [ %r ], [ %r + d ] or [ %r + %lo(symbol) ]."""
        m = re.fullmatch(r"\[\s*(%\w+)\s*(?:([+-])\s*(\S+))?\s*\]", text)
        if not m:
            raise CannotFollow("the address")
        base, offset = register(m.group(1)), m.group(3)
        if offset is None:
            return base, 0
        if offset.startswith("%lo(") and i.relocations:
            return None, 0
        if offset.startswith("%"):
            raise CannotFollow("an indexed address")
        return base, integer(offset) * (-1 if m.group(2) == "-" else 1)

    def accesses(self, i):
        m = i.mnemonic
        store, load = STORES.fullmatch(m), LOADS.fullmatch(m)
        operands = operand_list(i.operands)
        if not (store or load) or not any(o.startswith("[") for o in operands):
            return []
        if "%fsr" in i.operands:
            return []  # the status register: no memory the check follows (and an operation)
        base, displacement = self.address(next(o for o in operands if o.startswith("[")), i)
        width = (store or load).group(1) if not m.startswith("clr") else store.group(2) or "w"
        size = SIZES.get(width)
        if size is None:
            raise CannotFollow("the size")
        destination = register(operands[-1]) if load and not operands[-1].startswith("%f") else None
        return [MemoryAccess("store" if store else "load", base, displacement, size, destination)]

    def effects(self, i):
        m = i.mnemonic
        operands = operand_list(i.operands)
        if m == "save":  # a new register window: the caller's outs are the ins
            frame = [(f"%i{n}", f"%o{n}", 0) for n in range(8)]
            return frame + [("%o6", "%i6", integer(operands[1]) if len(operands) == 3 else 0)] + \
                [(r, None, None) for r in WINDOWED if r[1] in "ol" and r != "%o6"]
        if m in ("restore", "return"):
            return [(f"%o{n}", f"%i{n}", 0) for n in range(8)] + [(r, None, None) for r in WINDOWED if r[1] in "il"]
        if LOADS.fullmatch(m) and operands and not operands[-1].startswith("%f"):
            return [(register(operands[-1]), None, None)]
        if not operands or NO_DESTINATION.fullmatch(m) or not re.fullmatch(r"%[giol][0-7]|%sp|%fp", operands[-1]):
            return []
        target = register(operands[-1])
        if m == "mov" and len(operands) == 2 and operands[0].startswith("%"):
            return [(target, register(operands[0]), 0)]
        if m in ("add", "sub") and len(operands) == 3 and not operands[1].startswith("%") and not i.relocations:
            amount = integer(operands[1])
            return [(target, register(operands[0]), amount if m == "add" else -amount)]
        return [(target, None, None)]
