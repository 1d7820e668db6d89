# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""AArch64: FP/SIMD registers."""

import re

from .disassembly import branch_target
from .rules import CannotFollow, MemoryAccess, Rules, integer, operand_list

LOADS = re.compile(r"ldu?r[bh]?|ldu?rs[bhw]|ld[n]?p|ldpsw|lda?x?r[bh]?|ld1|ldtr\w*")
STORES = re.compile(r"stu?r[bh]?|st[n]?p|stl?x?r[bh]?|st1|sttr\w*")
NO_DESTINATION = re.compile(r"st\w+|cmp|cmn|tst|fcmpe?|ccmp|ccmn|b(\.\w+)?|bl|br|blr|ret|cbn?z|tbn?z|nop|hint|dmb|dsb|isb|msr|prfm")


def register(name):
    return "x" + name[1:] if re.fullmatch(r"w\d+", name) else name


class AArch64(Rules):
    FP_OPERAND = re.compile(r"(?<![\w#.])[bhsdqvz]([12]?[0-9]|3[01])\b|\bfp[cs]r\b")
    MOVES = re.compile(r"fmov|ldu?r|stu?r|ld[n]?p|st[n]?p|ld1|st1|mov|movi|ins|umov|dup")
    CONDITIONAL = re.compile(r"b\.\w+|cbn?z|tbn?z")
    STACK_POINTERS = ("sp",)
    IPTR = "x0"

    def kind(self, i):  # scalar double forms only
        if i.mnemonic in ("fsub", "fdiv") and i.operands.startswith("d"):
            return "subtraction" if i.mnemonic == "fsub" else "division"
        return None

    def problem(self, i):
        if i.mnemonic in ("bl", "blr", "svc"):
            return "call"
        if i.mnemonic in ("br", "braa", "brab"):
            return "indirect branch"
        if (i.mnemonic == "b" or self.CONDITIONAL.fullmatch(i.mnemonic)) and i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        if i.mnemonic in ("ret", "retaa", "retab"):
            return []
        if i.mnemonic == "b":
            return [branch_target(i)]
        if self.CONDITIONAL.fullmatch(i.mnemonic):
            return [branch_target(i), next_address]
        return [next_address]

    # Memory and addresses.

    def register(self, name):
        return register(name)

    @staticmethod
    def address(i):
        """Base, displacement and written-back amount of [xN], [xN, #d],
        [xN, #d]! or [xN], #d; a literal has no base."""
        if m := re.search(r"\[(\w+)(?:, #(-?\w+))?\](!)?(?:, #(-?\w+))?$", i.operands):
            if m.group(2) and not re.fullmatch(r"-?(0x)?[0-9a-f]+", m.group(2)):
                raise CannotFollow("the address")
            displacement = integer(m.group(2)) if m.group(2) else 0
            post = integer(m.group(4)) if m.group(4) else None
            written_back = displacement if m.group(3) else post
            return m.group(1), displacement if post is None else 0, written_back
        if re.search(r"\[\w+, [wx]\d+", i.operands):
            raise CannotFollow("an indexed address")
        return None, 0, None  # a literal, PC-relative

    def accesses(self, i):
        m = i.mnemonic
        store, load = STORES.fullmatch(m), LOADS.fullmatch(m)
        if not (store or load):
            return []
        operands = operand_list(i.operands)
        base, displacement, _ = self.address(i)
        if m.endswith("b") and not m.startswith("ldrs"):
            size = 1
        elif m.endswith("h"):
            size = 2
        elif m.endswith("sw"):
            size = 4
        else:
            size = {"x": 8, "d": 8, "w": 4, "s": 4, "q": 16, "h": 2, "b": 1}.get(operands[0][0])
        if size is None:
            raise CannotFollow("the size")
        if re.fullmatch(r"(ld|st)[n]?p|ldpsw", m):
            size *= 2
        if re.fullmatch(r"st\w*x\w*", m):  # a store-exclusive names its status register first
            raise CannotFollow("an exclusive store")
        destination = operands[0] if load and operands[0][0] in "xw" else None
        return [MemoryAccess("store" if store else "load", base, displacement, size, destination)]

    def effects(self, i):
        m = i.mnemonic
        operands = operand_list(i.operands)
        effects = []
        if STORES.fullmatch(m) or LOADS.fullmatch(m):
            base, _, written_back = self.address(i)
            if written_back is not None:
                effects.append((base, base, written_back))
            if LOADS.fullmatch(m):
                effects += [(o, None, None) for o in operands[:2 if "p" in m else 1] if o[0] in "xw"]
            return effects
        if not operands or NO_DESTINATION.fullmatch(m) or not re.fullmatch(r"[xw]\d+|sp", operands[0]):
            return effects
        target = operands[0]
        if m == "mov" and len(operands) == 2 and re.fullmatch(r"x\d+|sp", operands[1]) and target[0] != "w":
            return [(target, operands[1], 0)]
        if m in ("add", "sub") and len(operands) == 3 and operands[2].startswith("#") and target[0] != "w" \
                and not i.relocations:
            amount = integer(operands[2])
            return [(target, operands[1], amount if m == "add" else -amount)]
        return [(target, None, None)]
