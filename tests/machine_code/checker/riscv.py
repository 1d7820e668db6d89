# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""64-bit RISC-V with the D extension."""

import re

from .disassembly import branch_target
from .rules import CannotFollow, MemoryAccess, Rules, integer, operand_list

LOADS = re.compile(r"l([bhwd])u?|fl([wdq])|lr\.([wd])\S*")
STORES = re.compile(r"s([bhwd])|fs([wdq])|sc\.([wd])\S*")
SIZES = {"b": 1, "h": 2, "w": 4, "d": 8, "q": 16}
NO_DESTINATION = re.compile(r"s[bhwd]|fs[wdq]|b\w+|j|jr|ret|nop|fence\S*|ecall|ebreak|sc\.\S+")


class RiscV(Rules):
    FP_OPERAND = re.compile(r"\bf[tsa]?\d+\b|\b(frm|fflags|fcsr)\b")
    FP_MNEMONIC = re.compile(r"f[rs](rm|flags|csr)i?")
    # fsgnj.d with two equal sources is a move, which objdump prints as fmv.d
    MOVES = re.compile(r"fl[dw]|fs[dw]|fmv\.\w+(\.\w+)?")
    SUBTRACTION = re.compile(r"fsub\.d")
    DIVISION = re.compile(r"fdiv\.d")
    BRANCH = re.compile(r"b(eq|ne|lt|ge|ltu|geu|gt|le|gtu|leu)z?")
    STACK_POINTERS = ("sp",)
    IPTR = "a0"

    def problem(self, i):
        m, operands = i.mnemonic, i.operands.split(",")
        if m in ("call", "ecall") or (m in ("jal", "jalr") and (len(operands) == 1 or operands[0] != "zero")):
            return "call"
        if m == "tail" or (m == "jr" and i.operands != "ra"):
            return "indirect branch" if m == "jr" else "jump out of the function"
        if (m == "j" or self.BRANCH.fullmatch(m)) and i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        m = i.mnemonic
        if m == "ret" or (m == "jr" and i.operands == "ra"):
            return []
        if m == "j" or m == "jal":
            return [branch_target(i)]
        if self.BRANCH.fullmatch(m):
            return [branch_target(i), next_address]
        return [next_address]

    # Memory and addresses.

    def register(self, name):
        return {"x2": "sp", "fp": "s0", "x8": "s0", "x10": "a0"}.get(name, name)

    def accesses(self, i):
        store, load = STORES.fullmatch(i.mnemonic), LOADS.fullmatch(i.mnemonic)
        if not (store or load):
            return []
        operands = operand_list(i.operands)
        m = re.fullmatch(r"(.*)\((\w+)\)", operands[-1])
        if not m:
            raise CannotFollow("the address")
        width = next(g for g in (store or load).groups() if g)
        try:
            displacement = integer(m.group(1)) if m.group(1) else 0
        except ValueError:  # %lo(symbol): a constant's address
            if not i.relocations:
                raise CannotFollow("the address") from None
            displacement = None
        destination = operands[0] if load and not operands[0].startswith("f") else None
        access = MemoryAccess("store" if store else "load", m.group(2), displacement or 0, SIZES[width], destination)
        if displacement is None:
            access.base = None
        return [access]

    def effects(self, i):
        m = i.mnemonic
        operands = operand_list(i.operands)
        if not operands or NO_DESTINATION.fullmatch(m) or operands[0].startswith("f") and m.startswith("f"):
            return []
        if m == "jal" or m == "jalr":
            return [(operands[0], None, None)]
        target = operands[0]
        if m == "mv":
            return [(target, operands[1], 0)]
        if m == "addi" and not i.relocations:
            return [(target, operands[1], integer(operands[2]))]
        return [(target, None, None)]
