# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""32-bit Arm, A32 and T32 (Thumb-2), with VFP: armhf and Cortex-M."""

import re

from .disassembly import branch_target
from .rules import CannotFollow, MemoryAccess, Rules, integer, operand_list

CONDITIONS = "eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le"
LOADS = re.compile(rf"(ldr(b|h|sb|sh|d)?|vldr|ldm(ia|ib|da|db|fd|ea)?|vldm\w*|pop|vpop|ldrex\w*)({CONDITIONS})?")
STORES = re.compile(rf"(str(b|h|d)?|vstr|stm(ia|ib|da|db|fd|ea)?|vstm\w*|push|vpush|strex\w*)({CONDITIONS})?")
NO_DESTINATION = re.compile(rf"(str\w*|stm\w*|push|vpush|cmp|cmn|tst|teq|b\w*|cb\w+|it\w*|nop|vstr\w*|vcmpe?|vmsr"
                            rf"|dmb|dsb|isb|svc|bkpt)({CONDITIONS})?(\.\w+)*")


class Arm(Rules):
    FP_OPERAND = re.compile(r"(?<![\w#])[sdq]([12]?[0-9]|3[01])\b|\b(fpscr|fpexc|fpsid|mvfr\d)\b", re.IGNORECASE)
    MOVES = re.compile(rf"v(mov|ldr|str|ldm\w*|stm\w*|push|pop)({CONDITIONS})?(\.\w+)*")
    SUBTRACTION = re.compile(rf"vsub({CONDITIONS})?\.f64")
    DIVISION = re.compile(rf"vdiv({CONDITIONS})?\.f64")
    STACK_POINTERS = ("sp",)
    IPTR = "r0"
    POINTER_SIZE = 4

    def __init__(self, instructions):
        for i in instructions:
            i.mnemonic = re.sub(r"\.[nw]$", "", i.mnemonic)

    def condition(self, i, base):
        m = re.fullmatch(rf"{base}({CONDITIONS}|al)?", i.mnemonic)
        return None if m is None else (m.group(1) or "al")

    def returns(self, i):
        """None, or whether the return is taken only on a condition."""
        for base in ("bx", "pop", r"ldm\w*"):
            condition = self.condition(i, base)
            if condition and (base != "bx" and re.search(r"\bpc\b", i.operands) or i.operands == "lr"):
                return condition != "al"
        return None

    def problem(self, i):
        if self.condition(i, "blx?") is not None and i.mnemonic not in ("bls", "blt", "ble"):
            return "call"
        if self.condition(i, "svc") is not None:
            return "call"
        if self.returns(i) is None and (self.condition(i, "bx") or re.search(r"\bpc\b", i.operands.split(",")[0])):
            return "indirect branch"
        if (self.condition(i, "b") or i.mnemonic in ("cbz", "cbnz")) and i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        conditional_return = self.returns(i)
        if conditional_return is not None:
            return [next_address] if conditional_return else []
        condition = self.condition(i, "b")
        if condition == "al":
            return [branch_target(i)]
        if condition or i.mnemonic in ("cbz", "cbnz"):
            return [branch_target(i), next_address]
        return [next_address]

    # Memory and addresses.

    def register(self, name):
        return {"r13": "sp", "r14": "lr", "r15": "pc", "fp": "r11", "ip": "r12"}.get(name, name)

    @staticmethod
    def registers_in_list(i):
        m = re.search(r"\{([^}]*)\}", i.operands)
        if not m:
            raise CannotFollow("the register list")
        count = 0
        for part in m.group(1).split(","):
            part = part.strip()
            if r := re.fullmatch(r"[rds](\d+)-[rds](\d+)", part):
                count += int(r.group(2)) - int(r.group(1)) + 1
            else:
                count += 1
        return count, [p.strip() for p in m.group(1).split(",")]

    @staticmethod
    def address(i):
        """Base, displacement and written-back amount of [rN], [rN, #d],
        [rN, #d]! or [rN], #d."""
        if m := re.search(r"\[(\w+)(?:, #(-?\w+))?\](!)?(?:, #(-?\w+))?", i.operands):
            displacement = integer(m.group(2)) if m.group(2) else 0
            post = integer(m.group(4)) if m.group(4) else None
            written_back = displacement if m.group(3) else post
            base = None if m.group(1) == "pc" else m.group(1)
            return base, displacement if post is None else 0, written_back
        raise CannotFollow("the address")

    def accesses(self, i):
        m = i.mnemonic
        store, load = STORES.fullmatch(m), LOADS.fullmatch(m)
        if not (store or load):
            return []
        kind = "store" if store else "load"
        word = (store or load).group(1)
        operands = operand_list(i.operands)
        if word in ("push", "pop", "vpush", "vpop"):
            count, _ = self.registers_in_list(i)
            size = count * (8 if word.startswith("v") and "d" in i.operands else 4)
            return [MemoryAccess(kind, "sp", -size if word.endswith("push") else 0, size)]
        if re.fullmatch(r"v?(ldm|stm)\w*", word):
            count, _ = self.registers_in_list(i)
            base = operands[0].rstrip("!")
            if not re.fullmatch(r"v?(ldm|stm)(ia|fd|ea)?", word):
                raise CannotFollow("a decrementing multiple transfer")
            return [MemoryAccess(kind, base, 0, count * (8 if "d" in i.operands.split("{")[1][:2] else 4))]
        base, displacement, _ = self.address(i)
        if word in ("vldr", "vstr"):
            size = 8 if operands[0].startswith("d") else 4
        else:
            size = {"b": 1, "h": 2, "sb": 1, "sh": 2, "d": 8}.get((store or load).group(2) or "", 4)
        destination = operands[0] if load and re.fullmatch(r"r\d+|ip|fp|lr", operands[0]) else None
        return [MemoryAccess(kind, base, displacement, size, destination)]

    def effects(self, i):
        m = i.mnemonic
        operands = operand_list(i.operands)
        store, load = STORES.fullmatch(m), LOADS.fullmatch(m)
        if store or load:
            word = (store or load).group(1)
            if word in ("push", "pop", "vpush", "vpop"):
                count, names = self.registers_in_list(i)
                size = count * (8 if word.startswith("v") and "d" in i.operands else 4)
                killed = [(n, None, None) for n in names if word == "pop"]
                return [("sp", "sp", -size if word.endswith("push") else size)] + killed
            if re.fullmatch(r"v?(ldm|stm)\w*", word):
                count, names = self.registers_in_list(i)
                base = operands[0].rstrip("!")
                effects = [(base, base, 4 * count)] if operands[0].endswith("!") else []
                return effects + ([(n, None, None) for n in names] if load else [])
            base, _, written_back = self.address(i)
            effects = [(base, base, written_back)] if written_back is not None else []
            if load:
                count = 2 if word == "ldrd" else 1
                effects += [(o, None, None) for o in operands[:count] if not o.startswith(("s", "d"))]
            return effects
        if m.startswith("vmov") and len(operands) == 3 and operands[2].startswith("d"):
            return [(operands[0], None, None), (operands[1], None, None)]  # vmov r2, r3, d0
        if m.startswith("vmrs"):
            return [(operands[0], None, None)] if operands and operands[0] != "APSR_nzcv" else []
        if not operands or NO_DESTINATION.fullmatch(m) or m.startswith("v") \
                or not re.fullmatch(r"r\d+|sp|lr|ip|fp", operands[0]):
            return []
        target = operands[0]
        if re.fullmatch(r"movs?", m) and len(operands) == 2 and re.fullmatch(r"r\d+|sp|ip|fp|lr", operands[1]):
            return [(target, operands[1], 0)]
        if re.fullmatch(r"(add|sub)s?w?", m) and not i.relocations:
            amount = None
            if len(operands) == 3 and operands[2].startswith("#"):
                source, amount = operands[1], integer(operands[2])
            elif len(operands) == 2 and operands[1].startswith("#"):
                source, amount = target, integer(operands[1])
            if amount is not None:
                return [(target, source, amount if m.startswith("add") else -amount)]
        return [(target, None, None)]
