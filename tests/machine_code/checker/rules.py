# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""What each ISA's module tells the analyses: which instructions are
floating-point operations, which are calls or branches out, where control
goes next, and what each instruction reads and writes of memory and of the
registers that may hold an address."""

import re

from .disassembly import BRANCH_TARGET


class MemoryAccess:
    """A load or store of size bytes at base + displacement. A base of None
    is an address the instruction gives itself (PC-relative, absolute)."""

    def __init__(self, kind, base, displacement, size, destination=None):
        self.kind = kind  # "load" or "store"
        self.base = base
        self.displacement = displacement
        self.size = size
        self.destination = destination  # the register a load writes, where that matters


class CannotFollow(Exception):
    """An address, or a change to a register, that the rules cannot read."""


class Rules:
    """The defaults of every ISA's rules.

    Floating point: told by what an instruction touches rather than by a list
    of operations to miss. Any instruction that names a floating-point or
    vector register, or the floating-point control or status register, is an
    operation unless it is one of a short list of moves, loads and stores,
    none of which computes, compares, converts, changes a sign or changes the
    floating-point environment.

    Memory and addresses: accesses(i) lists what i loads and stores;
    effects(i) lists the registers i writes, each as (register, source,
    displacement) where the new value is source + displacement, or
    (register, None, None) where it is anything else."""
    FP_OPERAND = re.compile(r"(?!)")   # a floating-point, vector or control register among the operands
    FP_MNEMONIC = re.compile(r"(?!)")  # instructions that touch such state without naming it
    MOVES = re.compile(r"(?!)")
    SUBTRACTION = re.compile(r"(?!)")
    DIVISION = re.compile(r"(?!)")
    STACK_POINTERS = ()  # registers that address modf's own stack frame at entry
    IPTR = None          # the register that holds iptr at entry, or ("stack", offset) of its argument slot
    POINTER_SIZE = 8

    def floating_point(self, i):
        operands = BRANCH_TARGET.sub("", i.operands)  # an address such as d0 names no register
        touches = self.FP_MNEMONIC.fullmatch(i.mnemonic) or self.FP_OPERAND.search(operands)
        return bool(touches) and not self.is_move(i)

    def is_move(self, i):
        return bool(self.MOVES.fullmatch(i.mnemonic))

    def kind(self, i):
        if self.SUBTRACTION.fullmatch(i.mnemonic):
            return "subtraction"
        if self.DIVISION.fullmatch(i.mnemonic):
            return "division"
        return None

    def accesses(self, i):
        return []

    def effects(self, i):
        return []

    def register(self, name):
        """A register's canonical name, so that aliases (%eax, %rax) are one."""
        return name


def integer(text):
    """An immediate or displacement as objdump prints it: decimal or hex, signed."""
    text = text.strip().lstrip("#$")
    negative = text.startswith("-")
    value = int(text.lstrip("+-"), 0)
    return -value if negative else value


def operand_list(operands):
    """Operands split at top-level commas (not inside brackets or parentheses)."""
    result, depth, current = [], 0, ""
    for c in operands:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if c == "," and depth == 0:
            result.append(current.strip())
            current = ""
        else:
            current += c
    if current.strip():
        result.append(current.strip())
    return result
