# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""MIPS I to release 6, 32- and 64-bit (o32 and n64), either byte order."""

import re

from .disassembly import branch_target
from .rules import CannotFollow, MemoryAccess, Rules, integer, operand_list

LOADS = re.compile(r"l([bhwd])u?|l([wd])c1|l([wd])xc1|lu(x)c1|ll(d)?")
STORES = re.compile(r"s([bhwd])|s([wd])c1|s([wd])xc1|su(x)c1|sc(d)?")
UNALIGNED = re.compile(r"[ls][wd][lr]")
NO_DESTINATION = re.compile(r"s[bhwd]|s[wd]c1|s[wd]xc1|suxc1|b\w*|j\w*|nop|ssnop|ehb|sync|t\w+|m[t]c1|mthc1|dmtc1"
                            r"|ctc1|mt(hi|lo)|c\.\w+|cmp\.\w+|\w+\.[sd]|cache|pref")


class Mips(Rules):
    """The legacy neg.d and abs.d are arithmetic there (they signal on a
    signaling NaN), so they count."""
    FP_OPERAND = re.compile(r"\$f\d+\b")
    FP_MNEMONIC = re.compile(r"[cm][ft]c1|ctc1|cfc1")
    MOVES = re.compile(r"[ls][dw]c1|[ls][dw]xc1|[ls]uxc1|mov\.[sd]|d?m[ft]c1|m[ft]hc1")
    SUBTRACTION = re.compile(r"sub\.d")
    DIVISION = re.compile(r"div\.d")
    # Release 6's compact branches (ending in c) have no delay slot; the others have one.
    CONDITIONAL = re.compile(r"(beq|bne|beqz|bnez|bgez|bgtz|blez|bltz|bc1[tf]|bc1eqz|bc1nez)l?"
                             r"|(beq|bne|blt|bge|bltu|bgeu|bgtz|bltz|blez|bgez|beqz|bnez)c")
    CALLS = re.compile(r"bal|jal|jalr|jalx|bgezall?|bltzall?|balc|jialc|\w+alc|syscall|break|sdbbp|t(eq|ne|ge|lt)\w*")
    DELAYED = re.compile(r"(beq|bne|beqz|bnez|bgez|bgtz|blez|bltz|bc1[tf]|bc1eqz|bc1nez)l?"
                         r"|b|j|jr|jr\.hb|bal|jal|jalr|jalx|bgezall?|bltzall?")
    STACK_POINTERS = ("sp",)
    CONSTANT_BASES = ("gp",)

    def __init__(self, wide):
        # o32 gives the double the first two argument words, so iptr comes in a2; n64 gives it one.
        self.IPTR = "a1" if wide else "a2"
        self.POINTER_SIZE = 8 if wide else 4

    def has_delay_slot(self, i):
        return bool(self.DELAYED.fullmatch(i.mnemonic))

    def problem(self, i):
        m = i.mnemonic
        if self.CALLS.fullmatch(m):
            return "call"
        if m in ("jr", "jr.hb", "jrc", "jic") and i.operands != "ra":
            return "indirect branch"
        if (m in ("b", "bc", "j") or self.CONDITIONAL.fullmatch(m)) and i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        m = i.mnemonic
        if m in ("jr", "jrc", "jr.hb") and i.operands == "ra":
            return []
        if m in ("b", "bc", "j"):
            return [branch_target(i)]
        if self.CONDITIONAL.fullmatch(m):
            return [branch_target(i), next_address]
        return [next_address]

    # Memory and addresses.

    def register(self, name):
        return {"s8": "fp", "$sp": "sp", "$29": "sp", "$28": "gp"}.get(name, name)

    def accesses(self, i):
        m = i.mnemonic
        if UNALIGNED.fullmatch(m):
            raise CannotFollow("an unaligned access")
        store, load = STORES.fullmatch(m), LOADS.fullmatch(m)
        if not (store or load):
            return []
        operands = operand_list(i.operands)
        width = next((g for g in (store or load).groups() if g), "w")
        size = {"b": 1, "h": 2, "w": 4, "d": 8, "x": 8}[width]
        if "xc1" in m:
            raise CannotFollow("an indexed address")
        address = re.fullmatch(r"(.*)\((\w+)\)", operands[-1])
        if not address:
            raise CannotFollow("the address")
        try:
            base, displacement = address.group(2), integer(address.group(1)) if address.group(1) else 0
        except ValueError:  # %lo(symbol) or %got(symbol): a constant's address
            if not i.relocations:
                raise CannotFollow("the address") from None
            base, displacement = None, 0
        destination = operands[0] if load and not operands[0].startswith("$f") else None
        return [MemoryAccess("store" if store else "load", base, displacement, size, destination)]

    def effects(self, i):
        m = i.mnemonic
        operands = operand_list(i.operands)
        if m in ("mfc1", "dmfc1", "mfhc1", "cfc1") and operands:
            return [(operands[0], None, None)]
        if not operands or NO_DESTINATION.fullmatch(m) or operands[0].startswith("$f"):
            return []
        target = operands[0]
        if m == "move":
            return [(target, operands[1], 0)]
        if m in ("addiu", "daddiu") and not i.relocations:
            return [(target, operands[1], integer(operands[2]))]
        return [(target, None, None)]
