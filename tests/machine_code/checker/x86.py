# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""x86-64 and i386, in objdump's AT&T syntax: SSE and x87 arithmetic."""

import re

from .disassembly import branch_target
from .rules import CannotFollow, MemoryAccess, Rules, integer, operand_list

MEMORY = re.compile(r"(?:%[c-gs]s:)?(-?0x[0-9a-f]+|-?\d+)?\((%\w+)?(?:,(%\w+)(?:,\d)?)?\)")
ABSOLUTE = re.compile(r"(?:%[c-gs]s:)?(0x[0-9a-f]+)")
ALIASES = {}
for wide, names in {
    "rax": "al ah ax eax", "rbx": "bl bh bx ebx", "rcx": "cl ch cx ecx", "rdx": "dl dh dx edx",
    "rsi": "sil si esi", "rdi": "dil di edi", "rbp": "bpl bp ebp", "rsp": "spl sp esp",
}.items():
    for name in names.split():
        ALIASES[name] = wide
WIDTHS = {**{n: 8 for n in "rax rbx rcx rdx rsi rdi rbp rsp".split()},
          **{n: 4 for n in "eax ebx ecx edx esi edi ebp esp".split()},
          **{n: 2 for n in "ax bx cx dx si di bp sp".split()},
          **{n: 1 for n in "al ah bl bh cl ch dl dh sil dil bpl spl".split()}}
# Instructions that write their memory operand without reading it.
PURE_STORES = re.compile(r"mov[bwlq]?|movabs|v?mov(s[sd]|[dq]|[au]p[sd]|dq[au]\d*|[hl]p[sd]|nt\w+)"
                         r"|f(i|b)?stp?[slqt]?|fistt?p?[slq]*|fn?st(cw|sw|env)|set\w+|v?stmxcsr|cmov\w+")
READS_ONLY = re.compile(r"cmp[bwlq]?|test[bwlq]?|bt[bwlq]?|v?u?comis[sd]|push[lqw]?|f(i)?(com|ucom)\w*|v?ptest")
STRING_MNEMONICS = re.compile(r"(movs|stos|lods|cmps|scas|ins|outs)[bwlqd]?")


def is_string_instruction(i):
    """movsd is also SSE's: the string form names %es:(%rdi) or %ds:(%rsi), or nothing."""
    return bool(STRING_MNEMONICS.fullmatch(i.mnemonic)) and (not i.operands or "%es:" in i.operands
                                                             or "%ds:(%" in i.operands)
X87_LOADS = re.compile(r"f(i)?(ld|add|sub|subr|mul|div|divr|com|comp|ucom\w*)\w*|fldcw|fldenv|frstor|fbld")
SUFFIXED = re.compile(r"(mov|add|sub|and|or|xor|cmp|test|inc|dec|neg|not|adc|sbb|shl|shr|sar|sal|rol|ror|clr)[bwlq]")


def register(name):
    name = name.lstrip("%")
    if m := re.fullmatch(r"r(\d+)[bwd]?", name):
        return "r" + m.group(1)
    return ALIASES.get(name, name)


def register_width(name):
    name = name.lstrip("%")
    if m := re.fullmatch(r"r\d+([bwd]?)", name):
        return {"": 8, "d": 4, "w": 2, "b": 1}[m.group(1)]
    return WIDTHS.get(name)


class X86(Rules):
    FP_OPERAND = re.compile(r"%([xyz]mm\d+|st\b|mm\d+|k[0-7]\b)")
    # every x87 instruction, MXCSR's loads and stores, the state saves, and
    # every conversion, which may take its operand from memory
    FP_MNEMONIC = re.compile(r"f\w+|v?(ld|st)mxcsr|x(save|rstor)\w*|emms|v?cvt\w+")
    MOVES = re.compile(
        r"v?mov(s[sd]|[au]p[sd]|[dq]|dq[au]\d*|[hl]p[sd]|hlps|lhps|msk?p[sd])"
        r"|v?unpck[hl]p[sd]|v?punpck\w+|v?pinsr[bwdq]|v?pextr[bwdq]|vzero(upper|all)"
        # x87 loads, stores, exchanges and constants, and the wait that makes a
        # pending exception of an earlier one precise
        r"|fld[slt]?|fstp?[slt]?|fxch|fldz|fld1|ffreep?|f?wait")
    # a register xored with itself is a zero, no sign operation
    ZEROING = re.compile(r"v?(xorp[sd]|pxor)")
    SUBTRACTION = re.compile(r"v?subsd|fi?subr?p?[slq]?")
    DIVISION = re.compile(r"v?divsd|fi?divr?p?[slq]?")
    X87_STORE = re.compile(r"fstp?[slt]?")
    LOOPS = re.compile(r"loop(n?[ez])?|j[er]?cxz")
    STACK_POINTERS = ("rsp",)

    def __init__(self, wide):
        self.wide = wide
        self.IPTR = "rdi" if wide else ("stack", 12)  # i386: after the return address and the double
        self.POINTER_SIZE = 8 if wide else 4

    def is_move(self, i):
        if self.ZEROING.fullmatch(i.mnemonic):
            registers = [o for o in operand_list(i.operands) if o.startswith("%")]
            return len(set(registers)) == 1 and len(registers) >= 2
        return super().is_move(i)

    def stores_unchanged_value(self, i):
        """An x87 store to memory: of a value only loaded, it would trap on a
        subnormal with underflow enabled (and the load has quieted a signaling NaN)."""
        return bool(self.X87_STORE.fullmatch(i.mnemonic)) and "(" in i.operands

    def problem(self, i):
        m = i.mnemonic
        if m.startswith(("call", "lcall")) or m in ("syscall", "sysenter", "int", "int3", "into"):
            return "call"
        if m.startswith(("ljmp", "lret", "iret", "sysret", "sysexit")):
            return "jump out of the function"
        if (m.startswith("j") or self.LOOPS.fullmatch(m)) and (i.relocations or "*" in i.operands):
            return "jump out of the function"
        if is_string_instruction(i) and any(p.startswith("rep") for p in i.prefixes):
            return "loop (a repeated string instruction)"
        return None

    def successors(self, i, next_address):
        m = i.mnemonic
        if m.startswith("ret") or m in ("ud2", "hlt"):
            return []
        if m.startswith("jmp"):
            return [branch_target(i)]
        if m.startswith("j") or self.LOOPS.fullmatch(m):
            return [branch_target(i), next_address]
        return [next_address]

    # Memory and addresses.

    def register(self, name):
        return register(name)

    def size(self, i, operands):
        m = i.mnemonic
        if re.fullmatch(r"f(ld|st|stp|add|sub|subr|mul|div|divr|com|comp)[slt]", m):
            return {"s": 4, "l": 8, "t": 10}[m[-1]]
        if re.fullmatch(r"fi\w*[slq]", m) or re.fullmatch(r"fi\w*ll", m):
            return 8 if m.endswith(("ll", "q")) else 4 if m.endswith("l") else 2
        if re.search(r"sd$|^v?movq$|^v?mov[hl]p[sd]$|sd2|pd2", m) and "cvtsi" not in m:
            return 8
        if re.search(r"ss$|^v?movd$|ss2", m):
            return 4
        if re.fullmatch(r"v?mov([au]p[sd]|dq[au]\d*)", m):
            return 16
        widths = [register_width(o) for o in operands if o.startswith("%") and register_width(o)]
        if widths:
            return widths[0]
        if SUFFIXED.fullmatch(m):
            return {"b": 1, "w": 2, "l": 4, "q": 8}[m[-1]]
        raise CannotFollow("the size")

    def memory_operand(self, text, i):
        if m := MEMORY.fullmatch(text):
            if m.group(3):
                raise CannotFollow("an indexed address")
            base = m.group(2)
            displacement = integer(m.group(1)) if m.group(1) else 0
            if base == "%rip" or base is None:
                return None, displacement
            return register(base), displacement
        if i.relocations and ABSOLUTE.fullmatch(text):
            return None, 0
        return "no memory"

    def accesses(self, i):
        m = i.mnemonic
        if m.startswith(("lea", "nop", "prefetch", "j", "call", "ret")) or m in ("endbr64", "endbr32"):
            return []
        operands = operand_list(i.operands)
        if is_string_instruction(i):
            raise CannotFollow("a string instruction")
        width = 8 if self.wide else 4
        if m.startswith("push"):
            return [MemoryAccess("store", "rsp", -width, width)]
        if m.startswith("pop"):
            return [MemoryAccess("load", "rsp", 0, width, register(operands[0]) if operands else None)]
        result = []
        for n, text in enumerate(operands):
            place = self.memory_operand(text, i)
            if place == "no memory":
                continue
            base, displacement = place
            size = self.size(i, operands)
            if len(operands) == 1:
                reads = not PURE_STORES.fullmatch(m)
                writes = not X87_LOADS.fullmatch(m) and not READS_ONLY.fullmatch(m)
            else:
                writes = n == len(operands) - 1 and not READS_ONLY.fullmatch(m)
                reads = not writes or not PURE_STORES.fullmatch(m)
            if reads:
                destination = register(operands[-1]) if n < len(operands) - 1 and operands[-1].startswith("%") else None
                result.append(MemoryAccess("load", base, displacement, size, destination))
            if writes:
                result.append(MemoryAccess("store", base, displacement, size))
        return result

    def effects(self, i):
        m = i.mnemonic
        operands = operand_list(i.operands)
        width = 8 if self.wide else 4
        if m.startswith("push"):
            return [("rsp", "rsp", -width)]
        if m.startswith("pop"):
            return [("rsp", "rsp", width)] + ([(register(operands[0]), None, None)] if operands else [])
        if m in ("leave", "leaveq", "leavel"):
            return [("rsp", None, None), ("rbp", None, None)]
        if m.startswith(("cl", "cq", "cw", "ct")) and m in ("cltq", "cqto", "cltd", "cwtl", "cwtd"):
            return [("rax", None, None), ("rdx", None, None)]
        if re.fullmatch(r"(i?mul|i?div)[bwlq]?", m) and len(operands) == 1:
            return [("rax", None, None), ("rdx", None, None)]
        if m.startswith("xchg") and all(o.startswith("%") for o in operands):
            return [(register(o), None, None) for o in operands]
        if not operands or READS_ONLY.fullmatch(m) or m.startswith(("j", "ret", "nop", "call")):
            return []
        destination = operands[-1]
        if not destination.startswith("%") or self.FP_OPERAND.fullmatch(destination):
            return []
        target = register(destination)
        source = operands[0] if len(operands) == 2 else None
        full = register_width(destination) == width
        if re.fullmatch(r"mov[lq]?", m) and source and source.startswith("%") and full \
                and register_width(source) == width:
            return [(target, register(source), 0)]
        if m.startswith("lea") and full and (place := MEMORY.fullmatch(source or "")) and not place.group(3) \
                and place.group(2) not in (None, "%rip"):
            return [(target, register(place.group(2)), integer(place.group(1)) if place.group(1) else 0)]
        if re.fullmatch(r"(add|sub)[lq]?", m) and source and source.startswith("$") and full:
            amount = integer(source)
            return [(target, target, amount if m.startswith("add") else -amount)]
        return [(target, None, None)]
