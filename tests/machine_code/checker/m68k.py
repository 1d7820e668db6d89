# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""68020 and later with a 68881-style FPU, in GNU objdump's MIT syntax. Its
registers hold extended precision, so, as for x87, a value only loaded is
never stored from one."""

import re

from .disassembly import branch_target
from .rules import CannotFollow, MemoryAccess, Rules, integer, operand_list

CONDITIONS = "hi|ls|cc|cs|ne|eq|vc|vs|pl|mi|ge|lt|gt|le|hs|lo"
# %aN@, %aN@(d), %aN@+, %aN@-, %sp@..., %fp@..., %pc@(d); indexed forms have a comma inside
MEMORY = re.compile(r"%(a[0-7]|sp|fp|pc)@(?:\((-?\w+)\)|([+-]))?")
ABSOLUTE = re.compile(r"(0x)?[0-9a-f]+( <[^>]*>)?")
PURE_STORES = re.compile(r"move[bwl]?|movea[wl]?|clr[bwl]|fmove[bwlsdxp]?|fmovem[xl]?|movem[wl]|st\w*|s(hi|ls|cc|cs|ne|eq)")
READS_ONLY = re.compile(r"cmp\w*|tst\w*|btst\w*|fcmp\w*|ftst\w*|chk\w*|pea|jmp|jsr")
SIZES = {"b": 1, "w": 2, "l": 4, "s": 4, "d": 8, "x": 12, "p": 12}


def register(name):
    return {"%a7": "%sp", "%a6": "%fp"}.get(name, name)


class M68k(Rules):
    FP_OPERAND = re.compile(r"%fp[0-7]\b|%fp(cr|sr|iar)\b")
    FP_MNEMONIC = re.compile(r"f\w+")
    CONTROL = re.compile(r"%fp(cr|sr|iar)\b")
    SUBTRACTION = re.compile(r"f[sd]?sub[bwlsdxp]?")
    DIVISION = re.compile(r"f[sd]?div[bwlsdxp]?")
    CONDITIONAL = re.compile(rf"b({CONDITIONS})[sbwl]?|db\w+")
    X87_STORE = re.compile(r"fmove[sdx]?")
    STACK_POINTERS = ("%sp",)
    IPTR = ("stack", 12)  # after the return address and the double
    POINTER_SIZE = 4

    def is_move(self, i):
        """fmove of a double or extended value between memory and a
        floating-point register, or between two of them, and fmovem, which
        saves and restores them. To or from a data register, or as a single,
        fmove converts."""
        m = i.mnemonic
        if re.fullmatch(r"fmovem[x]?", m):
            return True
        if not re.fullmatch(r"fmove[dx]?", m):
            return False
        return not re.search(r"%[da][0-7]\b(?!@)", i.operands) and not self.CONTROL.search(i.operands)

    def floating_point(self, i):
        return super().floating_point(i) or bool(self.CONTROL.search(i.operands))

    def stores_unchanged_value(self, i):
        if not self.X87_STORE.fullmatch(i.mnemonic) or "," not in i.operands:
            return False
        source, destination = i.operands.rsplit(",", 1)
        return bool(re.fullmatch(r"%fp[0-7]", source.strip())) and not destination.strip().startswith("%")

    def problem(self, i):
        m = i.mnemonic
        if m.startswith(("jsr", "bsr", "trap")):
            return "call"
        if m.startswith("jmp"):
            return "indirect branch"
        if (re.fullmatch(r"bra[sbwl]?", m) or self.CONDITIONAL.fullmatch(m)) and i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        m = i.mnemonic
        if m in ("rts", "rtd", "rtr", "rte"):
            return []
        if re.fullmatch(r"bra[sbwl]?", m):
            return [branch_target(i)]
        if self.CONDITIONAL.fullmatch(m) or re.fullmatch(r"fb\w+", m):
            return [branch_target(i), next_address]
        return [next_address]

    # Memory and addresses.

    def register(self, name):
        return register(name)

    def size(self, i):
        m = i.mnemonic
        if m.startswith(("moveml", "movemw", "fmovem")):
            registers = re.search(r"(%[adf]p?[0-7](?:[-/]%[adf]p?[0-7])*)", i.operands)
            count = 0
            for part in registers.group(1).split("/") if registers else []:
                ends = re.findall(r"\d", part)
                count += int(ends[-1]) - int(ends[0]) + 1
            return count * (12 if m.startswith("fmovem") else 4 if m.endswith("l") else 2)
        if m[-1] in SIZES:
            return SIZES[m[-1]]
        raise CannotFollow("the size")

    def accesses(self, i):
        m = i.mnemonic
        if m.startswith(("lea", "pea", "j", "b", "rt", "link", "unlk", "nop")) and not m.startswith("btst"):
            return []
        operands = operand_list(i.operands)
        result = []
        for n, text in enumerate(operands):
            if ABSOLUTE.fullmatch(text):  # an absolute address, such as a relocated 0 <symbol>
                base, place = None, None
            elif "@" in text:
                place = MEMORY.fullmatch(text)
                if not place:
                    raise CannotFollow("the address")
                base = None if place.group(1) == "pc" else register("%" + place.group(1))
            else:
                continue
            size = self.size(i)
            displacement = integer(place.group(2)) if place and place.group(2) else 0
            if place and place.group(3) == "-":
                displacement = -size
            last = n == len(operands) - 1
            writes = last and not READS_ONLY.fullmatch(m) and (len(operands) > 1 or not m.startswith("tst"))
            reads = not writes or not PURE_STORES.fullmatch(m)
            if reads:
                destination = register(operands[-1]) if not last and operands[-1].startswith("%") else None
                result.append(MemoryAccess("load", base, displacement, size, destination))
            if writes:
                result.append(MemoryAccess("store", base, displacement, size))
        return result

    def effects(self, i):
        m = i.mnemonic
        operands = operand_list(i.operands)
        effects = []
        for text in operands:  # the post-increment and pre-decrement forms move their register
            if (place := MEMORY.fullmatch(text)) and place.group(3):
                base = register("%" + place.group(1))
                effects.append((base, base, self.size(i) * (1 if place.group(3) == "+" else -1)))
        if m.startswith("link"):
            frame = register(operands[0])
            return [("%sp", "%sp", -4), (frame, "%sp", 0), ("%sp", "%sp", integer(operands[1]))]
        if not operands or READS_ONLY.fullmatch(m) or m.startswith(("b", "j", "rt", "nop", "f")):
            return effects
        destination = operands[-1]
        if not re.fullmatch(r"%([ad][0-7]|sp|fp)", destination):
            return effects
        target = register(destination)
        source = operands[0] if len(operands) == 2 else None
        if re.fullmatch(r"movea?l", m) and source and re.fullmatch(r"%([ad][0-7]|sp|fp)", source):
            return effects + [(target, register(source), 0)]
        if m.startswith("lea") and source and (place := MEMORY.fullmatch(source)) and not place.group(3) \
                and place.group(1) != "pc":
            return effects + [(target, register("%" + place.group(1)),
                               integer(place.group(2)) if place.group(2) else 0)]
        if re.fullmatch(r"(add|sub)[qa]?[wl]", m) and source and source.startswith("#"):
            amount = integer(source)
            return effects + [(target, target, amount if m.startswith("add") else -amount)]
        if m.startswith("moveml") and not source.startswith("%"):
            return effects  # a restore: the registers it loads are named before the stack, not after
        return effects + [(target, None, None)]
