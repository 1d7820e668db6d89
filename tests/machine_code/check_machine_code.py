#!/usr/bin/env python3
"""Checks a function's machine code, as objdump disassembles it, for the
routine's promises: it calls nothing, has no cycle in its control flow, and
performs no floating-point operation but at most one subtraction and at most
one division, never more than one of them on any path. For x86-64, i386,
PowerPC, AArch64, 32-bit Arm, RISC-V and IBM Z objects. Every instruction
that touches a floating-point or vector register or the floating-point
control register is an operation, but for a short list of moves, loads,
stores and sign operations. Exits 1 and says what is broken otherwise."""

import argparse
import re
import subprocess
import sys

INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f ]+?)\s*\t(\S+)\s*(.*)$")
RELOCATION = re.compile(r"^\s*([0-9a-f]+): (R_\S+)\s+(\S+)")
TARGET = re.compile(r"\b([0-9a-f]+) <")
BRANCH_TARGET = re.compile(r"\b[0-9a-f]+ <[^>]*>")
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


class RegisterRules:
    """What counts as a floating-point operation, told by what an instruction
    touches rather than by a list of operations to miss: any instruction that
    names a floating-point or vector register, or the floating-point control
    or status register, is an operation unless it is one of a short list of
    moves, loads, stores and sign operations, none of which computes, compares,
    converts or changes the floating-point environment."""
    FP_OPERAND = re.compile(r"(?!)")   # a floating-point, vector or control register among the operands
    FP_MNEMONIC = re.compile(r"(?!)")  # instructions that touch such state without naming it
    MOVES = re.compile(r"(?!)")
    SUBTRACTION = re.compile(r"(?!)")
    DIVISION = re.compile(r"(?!)")

    def floating_point(self, i):
        operands = BRANCH_TARGET.sub("", i.operands)  # an address such as d0 names no register
        touches = self.FP_MNEMONIC.fullmatch(i.mnemonic) or self.FP_OPERAND.search(operands)
        return bool(touches) and not self.MOVES.fullmatch(i.mnemonic)

    def kind(self, i):
        if self.SUBTRACTION.fullmatch(i.mnemonic):
            return "subtraction"
        if self.DIVISION.fullmatch(i.mnemonic):
            return "division"
        return None


class X86(RegisterRules):
    FP_OPERAND = re.compile(r"%([xyz]mm\d+|st\b|mm\d+|k[0-7]\b)")
    # every x87 instruction, MXCSR's loads and stores, and the state saves
    FP_MNEMONIC = re.compile(r"f\w+|v?(ld|st)mxcsr|x(save|rstor)\w*|emms")
    MOVES = re.compile(
        r"v?mov(s[sd]|[au]p[sd]|[dq]|dq[au]\d*|[hl]p[sd]|hlps|lhps|msk?p[sd])|v?(and|andn|or|xor)p[sd]"
        r"|v?p(and|andn|or|xor)|v?unpck[hl]p[sd]|v?punpck\w+|v?pinsr[bwdq]|v?pextr[bwdq]|vzero(upper|all)"
        # x87 loads, stores, exchanges, constants and sign operations, and the
        # wait that makes a pending exception of an earlier one precise
        r"|fld[slt]?|fstp?[slt]?|fxch|fldz|fld1|fchs|fabs|ffreep?|f?wait")
    SUBTRACTION = re.compile(r"v?subsd|fi?subr?p?[slq]?")
    DIVISION = re.compile(r"v?divsd|fi?divr?p?[slq]?")
    X87_STORE = re.compile(r"fstp?[slt]?")
    LOOPS = re.compile(r"loop(n?[ez])?|j[er]?cxz")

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


class PowerPC(RegisterRules):
    FP_OPERAND = re.compile(r"\b(f|v|vs)\d+\b")
    FP_MNEMONIC = re.compile(r"mffs\w*|mtfs\w+|mcrfs|m[ft]vscr")
    # lfs widens a single exactly and raises nothing, as a load of a double does
    MOVES = re.compile(r"lf[sd](u?x?)|stfd(u?x?)|fmr|fneg|fabs|fnabs|fcpsgn")
    SUBTRACTION = re.compile(r"fsub")
    DIVISION = re.compile(r"fdiv")
    # bcl 20,31,.+4 (GCC) and bl .+4 (Clang) read the program counter, call nothing
    NEXT_INSTRUCTION_LINKS = (0x429F0005, 0x48000005)

    def __init__(self, instructions, little_endian):
        for i in instructions:
            raw = i.raw[::-1] if little_endian else i.raw
            i.word = int("".join(raw), 16)

    @staticmethod
    def fields(word):
        opcode, extended, link = word >> 26, (word >> 1) & 0x3FF, word & 1
        always = (word >> 21) & 0x14 == 0x14  # BO: branch whatever the condition and the count
        return opcode, extended, link, always

    def problem(self, i):
        opcode, extended, link, _ = self.fields(i.word)
        if opcode == 17:
            return "call"  # sc: a system call
        branch = opcode in (16, 18) or (opcode == 19 and extended in (16, 528))
        if not branch:
            return None
        if opcode == 19 and extended == 528:
            return "call" if link else "indirect branch"
        if link and i.word not in self.NEXT_INSTRUCTION_LINKS:
            return "call"
        if i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        opcode, extended, _, always = self.fields(i.word)
        if i.word in self.NEXT_INSTRUCTION_LINKS:
            return [next_address]
        if opcode == 18:
            return [branch_target(i)]
        if opcode == 16:
            return [branch_target(i)] if always else [branch_target(i), next_address]
        if opcode == 19 and extended == 16:  # return from subroutine, perhaps conditionally
            return [] if always else [next_address]
        return [next_address]


class AArch64(RegisterRules):
    FP_OPERAND = re.compile(r"(?<![\w#.])[bhsdqvz]([12]?[0-9]|3[01])\b|\bfp[cs]r\b")
    MOVES = re.compile(r"fmov|fneg|fabs|ldu?r|stu?r|ld[n]?p|st[n]?p|ld1|st1|mov|movi|ins|umov|dup")
    CONDITIONAL = re.compile(r"b\.\w+|cbn?z|tbn?z")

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


class Arm(RegisterRules):
    """A32 and T32 (Thumb-2), as GCC emits for armhf."""
    CONDITIONS = "eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le"
    FP_OPERAND = re.compile(r"(?<![\w#])[sdq]([12]?[0-9]|3[01])\b|\b(fpscr|fpexc|fpsid|mvfr\d)\b", re.IGNORECASE)
    MOVES = re.compile(rf"v(mov|ldr|str|ldm\w*|stm\w*|push|pop|neg|abs)({CONDITIONS})?(\.\w+)*")
    SUBTRACTION = re.compile(rf"vsub({CONDITIONS})?\.f64")
    DIVISION = re.compile(rf"vdiv({CONDITIONS})?\.f64")

    def __init__(self, instructions):
        for i in instructions:
            i.mnemonic = re.sub(r"\.[nw]$", "", i.mnemonic)

    def condition(self, i, base):
        m = re.fullmatch(rf"{base}({self.CONDITIONS}|al)?", i.mnemonic)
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


class RiscV(RegisterRules):
    FP_OPERAND = re.compile(r"\bf[tsa]?\d+\b|\b(frm|fflags|fcsr)\b")
    FP_MNEMONIC = re.compile(r"f[rs](rm|flags|csr)i?")
    MOVES = re.compile(r"fl[dw]|fs[dw]|fmv\.\w+(\.\w+)?|fsgnjn?x?\.[sd]|fneg\.[sd]|fabs\.[sd]")
    SUBTRACTION = re.compile(r"fsub\.d")
    DIVISION = re.compile(r"fdiv\.d")
    BRANCH = re.compile(r"b(eq|ne|lt|ge|ltu|geu|gt|le|gtu|leu)z?")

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


class IbmZ(RegisterRules):
    FP_OPERAND = re.compile(r"%[fv]\d+")
    FP_MNEMONIC = re.compile(r"[es]fpc|lfpc|stfpc|srnm[bt]?|sfasr|lfas")
    MOVES = re.compile(r"ldy?|stdy?|ldr|lgdr|ldgr|lz[dex]r|l[cpn]dfr|cpsdr"
                       r"|vl|vst|vlr|vlgv[bhfg]|vlvg[bhfgp]?|vzero|vone|vrep\w*|vlei?[bhfg]|vste[bhfg]")
    SUBTRACTION = re.compile(r"sdbr?|wfsdb")
    DIVISION = re.compile(r"ddbr?|wfddb")
    CALLS = re.compile(r"bras?l?|basr?|svc")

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
