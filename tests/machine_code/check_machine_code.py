#!/usr/bin/env python3
"""Checks a function's machine code, as objdump disassembles it, for the
routine's promises: it calls nothing, has no cycle in its control flow, and
performs no floating-point operation but at most one subtraction and at most
one division, never more than one of them on any path. For x86-64, i386,
PowerPC, AArch64, 32-bit Arm, RISC-V and IBM Z objects. Moves, loads, stores
and sign operations of floating-point registers are not operations; every
instruction that computes with or compares floating-point values is. Exits 1
and says what is broken otherwise."""

import argparse
import re
import subprocess
import sys

INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f ]+?)\s*\t(\S+)\s*(.*)$")
RELOCATION = re.compile(r"^\s*([0-9a-f]+): (R_\S+)\s+(\S+)")
TARGET = re.compile(r"\b([0-9a-f]+) <")
PREFIXES = {"rep", "repz", "repe", "repnz", "repne", "bnd", "notrack", "lock", "data16", "cs", "ds"}


class Instruction:
    def __init__(self, address, raw, mnemonic, operands):
        self.address = address
        self.raw = raw
        self.mnemonic = mnemonic
        self.operands = operands
        self.relocations = []

    def __str__(self):
        return f"{self.address:#x}: {self.mnemonic} {self.operands}".rstrip()


def disassemble(objdump, path, function):
    """The instructions of function and the object's file format."""
    text = subprocess.run([objdump, "-d", "-w", "-r", path], check=True,
                          capture_output=True, text=True).stdout
    file_format = re.search(r"file format (\S+)", text).group(1)
    instructions, inside = [], False
    for line in text.splitlines():
        if m := re.match(r"^[0-9a-f]+ <(.*)>:$", line):
            if not m.group(1).startswith(".L"):  # local labels, as RISC-V objects keep them, are no new function
                inside = m.group(1) == function
            continue
        if not inside:
            continue
        if m := INSTRUCTION.match(line):
            mnemonic, operands = m.group(3), m.group(4)
            operands, *relocations = operands.split("\t")  # objdump -w puts relocations on the line
            while mnemonic in PREFIXES and operands:  # "repz ret", "bnd jmp", ...
                mnemonic, _, operands = operands.partition(" ")
                operands = operands.strip()
            instructions.append(Instruction(int(m.group(1), 16), m.group(2).split(), mnemonic, operands))
            instructions[-1].relocations = [r for r in relocations if RELOCATION.match(r)]
        elif (m := RELOCATION.match(line)) and instructions:
            instructions[-1].relocations.append(m.group(2) + " " + m.group(3))
    if not instructions:
        sys.exit(f"no function <{function}> in {path}")
    return instructions, file_format


def branch_target(instruction):
    m = TARGET.search(instruction.operands)
    return int(m.group(1), 16) if m else None


class X86:
    FLOATING_POINT = [
        r"v?(add|sub|mul|div|sqrt|min|max|rcp|rsqrt|round|hadd|hsub|addsub|dp)[sp][sd]",
        r"vf(n?m(add|sub)|maddsub|msubadd)\w*", r"v?u?comis[sd]", r"v?cmp\w*[sp][sd]", r"v?cvt\w*",
        # x87 arithmetic, comparisons and conversions; its loads, stores,
        # exchanges, constants and sign operations are moves
        r"fi?(add|sub|subr|mul|div|divr)[pslq]?", r"f(sqrt|prem1?|rndint|scale|xtract|tst|sin|cos|sincos|ptan|patan)",
        r"f(2xm1|yl2x|yl2xp1)", r"fu?comi?p{0,2}[sl]?", r"ficomp?[sl]?", r"fistt?p?[slq]?",
    ]
    X87_STORE = re.compile(r"fstp?[slt]?")
    SUBTRACTION = re.compile(r"v?subsd|fi?subr?[pslq]?")
    DIVISION = re.compile(r"v?divsd|fi?divr?[pslq]?")

    def floating_point(self, i):
        return any(re.fullmatch(p, i.mnemonic) for p in self.FLOATING_POINT)

    def kind(self, i):
        if self.SUBTRACTION.fullmatch(i.mnemonic):
            return "subtraction"
        if self.DIVISION.fullmatch(i.mnemonic):
            return "division"
        return None

    def stores_unchanged_value(self, i):
        """An x87 store to memory: of a value only loaded, it would trap on a
        subnormal with underflow enabled (and the load has quieted a signaling NaN)."""
        return bool(self.X87_STORE.fullmatch(i.mnemonic)) and "(" in i.operands

    def problem(self, i):
        if i.mnemonic.startswith(("call", "lcall")):
            return "call"
        if i.mnemonic.startswith("j") and (i.relocations or "*" in i.operands):
            return "jump out of the function"
        return None

    def successors(self, i, next_address):
        m = i.mnemonic
        if m.startswith("ret") or m in ("ud2", "hlt"):
            return []
        if m.startswith("jmp"):
            return [branch_target(i)]
        if m.startswith("j"):
            return [branch_target(i), next_address]
        return [next_address]


class PowerPC:
    FLOATING_POINT = {
        "fadd", "fadds", "fsub", "fsubs", "fmul", "fmuls", "fdiv", "fdivs", "fmadd", "fmadds", "fmsub", "fmsubs",
        "fnmadd", "fnmadds", "fnmsub", "fnmsubs", "fsqrt", "fsqrts", "fre", "fres", "frsqrte", "frsqrtes", "fsel",
        "frsp", "fctiw", "fctiwz", "fctid", "fctidz", "fcfid", "fcfids", "frin", "friz", "frip", "frim", "fcmpu",
        "fcmpo",
    }
    NEXT_INSTRUCTION_LINK = 0x429F0005  # bcl 20,31,.+4: reads the program counter, calls nothing

    def __init__(self, instructions, little_endian):
        for i in instructions:
            raw = i.raw[::-1] if little_endian else i.raw
            i.word = int("".join(raw), 16)

    def floating_point(self, i):
        return i.mnemonic.rstrip(".") in self.FLOATING_POINT

    def kind(self, i):
        return {"fsub": "subtraction", "fdiv": "division"}.get(i.mnemonic.rstrip("."))

    @staticmethod
    def fields(word):
        opcode, extended, link = word >> 26, (word >> 1) & 0x3FF, word & 1
        always = (word >> 21) & 0x14 == 0x14  # BO: branch whatever the condition and the count
        return opcode, extended, link, always

    def problem(self, i):
        opcode, extended, link, _ = self.fields(i.word)
        branch = opcode in (16, 18) or (opcode == 19 and extended in (16, 528))
        if not branch:
            return None
        if opcode == 19 and extended == 528:
            return "call" if link else "indirect branch"
        if link and i.word != self.NEXT_INSTRUCTION_LINK:
            return "call"
        if i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        opcode, extended, _, always = self.fields(i.word)
        if i.word == self.NEXT_INSTRUCTION_LINK:
            return [next_address]
        if opcode == 18:
            return [branch_target(i)]
        if opcode == 16:
            return [branch_target(i)] if always else [branch_target(i), next_address]
        if opcode == 19 and extended == 16:  # return from subroutine, perhaps conditionally
            return [] if always else [next_address]
        return [next_address]


class MnemonicRules:
    """An ISA whose floating-point operations are told by one mnemonic
    pattern, and their kinds by a table of mnemonics."""
    FLOATING_POINT = re.compile(r"(?!)")
    KINDS = {}

    def floating_point(self, i):
        return bool(self.FLOATING_POINT.fullmatch(i.mnemonic))

    def kind(self, i):
        return self.KINDS.get(i.mnemonic)


class AArch64(MnemonicRules):
    FLOATING_POINT = re.compile(r"f(add|sub|mul|div|sqrt|n?madd|n?msub|nmul|max|min|maxnm|minnm|abd|recpe|rsqrte"
                                r"|rint\w|cvt\w*|cmpe?|ccmpe?)|[su]cvtf")
    KINDS = {"fsub": "subtraction", "fdiv": "division"}
    CONDITIONAL = re.compile(r"b\.\w+|cbn?z|tbn?z")

    def problem(self, i):
        if i.mnemonic in ("bl", "blr"):
            return "call"
        if i.mnemonic == "br":
            return "indirect branch"
        if (i.mnemonic == "b" or self.CONDITIONAL.fullmatch(i.mnemonic)) and i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        if i.mnemonic == "ret":
            return []
        if i.mnemonic == "b":
            return [branch_target(i)]
        if self.CONDITIONAL.fullmatch(i.mnemonic):
            return [branch_target(i), next_address]
        return [next_address]


class Arm:
    """A32 and T32 (Thumb-2), as GCC emits for armhf."""
    CONDITIONS = "eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le"
    FLOATING_POINT = re.compile(r"v(add|sub|mul|div|sqrt|n?mla|n?mls|nmul|fn?m[as]|cmpe?|cvt\w*|rint\w|max\w*|min\w*)"
                                rf"({CONDITIONS})?\.f(32|64)(\.\w+)?")

    def __init__(self, instructions):
        for i in instructions:
            i.mnemonic = re.sub(r"\.[nw]$", "", i.mnemonic)

    def floating_point(self, i):
        return bool(self.FLOATING_POINT.fullmatch(i.mnemonic))

    def kind(self, i):
        m = re.fullmatch(rf"v(sub|div)({self.CONDITIONS})?\.f64", i.mnemonic)
        return {"sub": "subtraction", "div": "division"}[m.group(1)] if m else None

    def condition(self, i, base):
        m = re.fullmatch(rf"{base}({self.CONDITIONS}|al)?", i.mnemonic)
        return None if m is None else (m.group(1) or "al")

    def returns(self, i):
        """None, or whether the return is taken only on a condition."""
        for base in ("bx", "pop", "ldm\w*"):
            condition = self.condition(i, base)
            if condition and (base != "bx" and re.search(r"\bpc\b", i.operands) or i.operands == "lr"):
                return condition != "al"
        return None

    def problem(self, i):
        if self.condition(i, "blx?") is not None and i.mnemonic not in ("bls", "blt", "ble"):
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


class RiscV(MnemonicRules):
    FLOATING_POINT = re.compile(r"f(add|sub|mul|div|sqrt|min|max|n?madd|n?msub|cvt\.\w+\.\w+|eq|lt|le)\.[sdq]"
                                r"|fcvt\.\w+\.\w+")
    KINDS = {"fsub.d": "subtraction", "fdiv.d": "division"}
    BRANCH = re.compile(r"b(eq|ne|lt|ge|ltu|geu|gt|le|gtu|leu)z?")

    def problem(self, i):
        m, operands = i.mnemonic, i.operands.split(",")
        if m == "call" or (m in ("jal", "jalr") and (len(operands) == 1 or operands[0] != "zero")):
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


class IbmZ(MnemonicRules):
    FLOATING_POINT = re.compile(r"(a|s|m|d|sq|ma|ms|c|k|fi|lt|le|ld|ce|cd|cf|cg|cx)[deg]?[xdeg]?b(r|ra)?"
                                r"|c[dex][fg]br|c[fg][dex]br")
    KINDS = {"sdbr": "subtraction", "sdb": "subtraction", "ddbr": "division", "ddb": "division"}
    CALLS = re.compile(r"bras?l?|basr?")

    def floating_point(self, i):  # the same letters also name integer instructions
        return super().floating_point(i) and "%f" in i.operands

    @staticmethod
    def register_branch(i):
        """The register of a branch to an address in a register (br, bner, bcr 15, ...), else None."""
        m = re.fullmatch(r"b\w*r", i.mnemonic)
        if not m or i.mnemonic in ("basr", "bctr", "bctgr"):
            return None
        return i.operands.split(",")[-1]

    def problem(self, i):
        if self.CALLS.fullmatch(i.mnemonic):
            return "call"
        register = self.register_branch(i)
        if register is not None and register != "%r14":
            return "indirect branch"
        if branch_target(i) is not None and i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        register = self.register_branch(i)
        if register is not None:  # a return, perhaps conditionally
            return [] if i.mnemonic == "br" or i.operands.startswith("15,") else [next_address]
        target = branch_target(i)
        if target is None or i.mnemonic in ("larl", "lrl", "lgrl", "exrl"):
            return [next_address]
        if i.mnemonic in ("j", "jg") or i.operands.startswith("15,"):
            return [target]
        return [target, next_address]


def check(instructions, isa):
    errors, problems = [], {}
    by_address = {i.address: n for n, i in enumerate(instructions)}
    for i in instructions:
        if problem := isa.problem(i):
            errors.append(f"{problem}: {i}")
            problems[i.address] = problem
    operations = [i for i in instructions if isa.floating_point(i)]
    for i in operations:
        if isa.kind(i) is None:
            errors.append(f"floating-point operation other than a subtraction or a division: {i}")
    for kind in ("subtraction", "division"):
        found = [str(i) for i in operations if isa.kind(i) == kind]
        if len(found) > 1:
            errors.append(f"more than one {kind}: {', '.join(found)}")

    # Depth-first over the control flow: a back edge is a cycle; count the
    # floating-point operations on the heaviest path from each instruction.
    state, heaviest = {}, {}

    def visit(n):
        state[n] = "open"
        i = instructions[n]
        next_address = instructions[n + 1].address if n + 1 < len(instructions) else None
        most = 0
        if i.address in problems:  # a call returns; other branches out do not come back
            successors = [next_address] if problems[i.address] == "call" else []
        else:
            successors = isa.successors(i, next_address)
        for target in successors:
            if target not in by_address:
                errors.append(f"control leaves the function: {i}")
                continue
            t = by_address[target]
            if state.get(t) == "open":
                errors.append(f"cycle: {i} leads back to {instructions[t]}")
                continue
            if t not in state:
                visit(t)
            most = max(most, heaviest.get(t, 0))
        heaviest[n] = most + isa.floating_point(i)
        state[n] = "done"

    sys.setrecursionlimit(10000 + 4 * len(instructions))
    visit(0)
    if heaviest[0] > 1:
        errors.append(f"a path through the function performs {heaviest[0]} floating-point operations")

    # x87: no store of a floating-point register before the path has done its
    # subtraction or division, whose results are never subnormal or signaling.
    if hasattr(isa, "stores_unchanged_value"):
        unchanged, pending = set(), [0]
        while pending:
            n = pending.pop()
            if n in unchanged:
                continue
            unchanged.add(n)
            i = instructions[n]
            if isa.stores_unchanged_value(i):
                errors.append(f"x87 store of a value no operation produced: {i}")
            if isa.floating_point(i) or i.address in problems:
                continue
            next_address = instructions[n + 1].address if n + 1 < len(instructions) else None
            pending += [by_address[t] for t in isa.successors(i, next_address) if t in by_address]
    return errors, operations


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--objdump", default="objdump")
    parser.add_argument("--function", default="modf")
    parser.add_argument("object")
    args = parser.parse_args()

    instructions, file_format = disassemble(args.objdump, args.object, args.function)
    if "x86-64" in file_format or "i386" in file_format:
        isa = X86()
    elif "powerpc" in file_format:
        isa = PowerPC(instructions, little_endian=file_format.endswith("le"))
    elif "aarch64" in file_format:
        isa = AArch64()
    elif "littlearm" in file_format or "bigarm" in file_format:
        isa = Arm(instructions)
    elif "riscv" in file_format:
        isa = RiscV()
    elif "s390" in file_format:
        isa = IbmZ()
    else:
        sys.exit(f"no rules for {file_format}")

    errors, operations = check(instructions, isa)
    for error in errors:
        print(f"{args.function}: {error}")
    if errors:
        return 1
    listed = ", ".join(str(i) for i in operations) or "none"
    print(f"{args.function} ({file_format}): {len(instructions)} instructions, no call, no cycle; "
          f"floating-point operations: {listed}; at most one on any path")
    return 0


if __name__ == "__main__":
    sys.exit(main())
