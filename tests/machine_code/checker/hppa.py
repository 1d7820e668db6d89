# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""PA-RISC 1.1 and 2.0. Every branch has a delay slot: an unconditional
branch with ,n skips it, and a conditional one's nullified slot is counted as
run. fr0 holds the status register: any access to it counts."""

import re

from .disassembly import branch_target
from .rules import CannotFollow, MemoryAccess, Rules, integer, operand_list

LOADS = re.compile(r"(ld([whbd])|fld([dw]))(s|x)?")
STORES = re.compile(r"(st([whbd])|fst([dw]))(s)?|stby")
NO_DESTINATION = re.compile(r"st\w*|fst\w*|b\w*|comi?b\w*|cmpi?b\w*|addi?b\w*|movi?b\w*|bb\w*|mt\w+|nop|f\w+|sync|break")
NAMES = {"sp": "r30", "rp": "r2", "ret0": "r28", "ret1": "r29", "dp": "r27"}


class Hppa(Rules):
    FP_OPERAND = re.compile(r"\bfr\d+[LR]?\b")
    MOVES = re.compile(r"f(ld|st)[dw]\w*|fcpy\S*")
    SUBTRACTION = re.compile(r"fsub,dbl")
    DIVISION = re.compile(r"fdiv,dbl")
    CONDITIONAL = re.compile(r"(comb|comib|cmpb|cmpib|addb|addib|movb|movib|bb|bvb)(,\S*)?")
    STACK_POINTERS = ("r30",)
    IPTR = "r24"  # arg2: the double takes the first two argument words
    POINTER_SIZE = 4

    def floating_point(self, i):
        if re.search(r"\bfr0[LR]?\b", i.operands):
            return True
        return super().floating_point(i)

    def has_delay_slot(self, i):
        """An unconditional branch that nullifies (bv,n) never runs its slot."""
        b, *completers = i.mnemonic.split(",")
        if b in ("b", "bl", "bv", "be", "ble", "bve", "blr"):
            return "n" not in completers
        return bool(self.CONDITIONAL.fullmatch(i.mnemonic))

    @staticmethod
    def links(i):
        b, *completers = i.mnemonic.split(",")
        return b in ("bl", "ble", "blr") or "l" in completers and b in ("b", "be") and not i.operands.endswith(",r0")

    def problem(self, i):
        b = i.mnemonic.split(",")[0]
        if self.links(i) or b in ("gate", "break"):
            return "call"
        if b in ("bv", "bve") and not re.fullmatch(r"r0\((rp|r2)\)|\(rp\)|\(r2\)", i.operands):
            return "indirect branch"
        if b == "be":
            return "branch out of the function"
        if (b == "b" or self.CONDITIONAL.fullmatch(i.mnemonic)) and i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        b = i.mnemonic.split(",")[0]
        if b in ("bv", "bve"):
            return []
        if b == "b":
            return [branch_target(i)]
        if self.CONDITIONAL.fullmatch(i.mnemonic):
            return [branch_target(i), next_address]
        return [next_address]

    # Memory and addresses.

    def register(self, name):
        return NAMES.get(name, name)

    @staticmethod
    def address(text, i):
        """Base and displacement of d(base) or d(space,base)."""
        m = re.fullmatch(r"(-?\w+)?\((?:sr\d,)?(\w+)\)", text)
        if not m:
            raise CannotFollow("the address")
        if m.group(1) and re.fullmatch(r"r\d+|\w+\d", m.group(1)) and not re.fullmatch(r"-?[0-9a-f]+", m.group(1)):
            raise CannotFollow("an indexed address")
        try:
            return NAMES.get(m.group(2), m.group(2)), int(m.group(1), 16) if m.group(1) else 0
        except ValueError:
            if i.relocations:  # R'symbol: a constant's address
                return None, 0
            raise CannotFollow("the address") from None

    def accesses(self, i):
        word, *completers = i.mnemonic.split(",")
        store, load = STORES.fullmatch(word), LOADS.fullmatch(word)
        if not (store or load):
            return []
        if any(c in ("ma", "mb", "m") for c in completers):
            raise CannotFollow("an address that modifies its base")
        operands = operand_list(i.operands)
        text = operands[-1] if store else operands[0]
        base, displacement = self.address(text, i)
        width = next(g for g in (store or load).groups()[1:3] if g) if word != "stby" else "b"
        size = {"w": 4, "h": 2, "b": 1, "d": 8}[width]
        destination = self.register(operands[-1]) if load and not operands[-1].startswith("fr") else None
        return [MemoryAccess("store" if store else "load", base, displacement, size, destination)]

    def effects(self, i):
        word = i.mnemonic.split(",")[0]
        operands = operand_list(i.operands)
        if not operands or NO_DESTINATION.fullmatch(word) or operands[-1].startswith("fr"):
            return []
        target = self.register(operands[-1])
        if word == "copy":
            return [(target, self.register(operands[0]), 0)]
        if word == "ldo" and not i.relocations:
            base, displacement = self.address(operands[0], i)
            return [(target, base, displacement)]
        return [(target, None, None)]
