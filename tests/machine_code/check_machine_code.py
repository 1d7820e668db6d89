#!/usr/bin/env python3
"""Checks a function's machine code, as objdump disassembles it, for the
routine's promises: it calls nothing, has no cycle in its control flow, and
performs no floating-point operation but subtractions and divisions, and at
most one of them on any path (a compiler may copy the one subtraction into
two paths). For x86-64, i386,
32- and 64-bit PowerPC, AArch64, 32-bit Arm, RISC-V, IBM Z, MIPS, m68k,
SPARC, PA-RISC and Alpha objects. Where a branch has a delay slot, the slot
runs on every path through the branch. Every instruction
that touches a floating-point or vector register or the floating-point
control register is an operation, but for a short list of moves, loads,
stores and sign operations. Exits 1 and says what is broken otherwise."""

import argparse
import re
import subprocess
import sys

INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f ]+?)\s*\t(\S+)\s*(.*)$")
RELOCATION = re.compile(r"^\s*([0-9a-f]+): (R_\S+)\s+(\S+)")
INLINE_RELOCATION = re.compile(r"([0-9a-f]+): (R_\S+)\s+(\S+)")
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
        self.target = None  # a branch's target, where a relocation to a local label gives it

    def __str__(self):
        return f"{self.address:#x}: {self.mnemonic} {self.operands}".rstrip()


def disassemble(objdump, path, function):
    """The instructions of function and the object's file format."""
    text = subprocess.run([objdump, "-d", "-w", "-r", path], check=True,
                          capture_output=True, text=True).stdout
    file_format = re.search(r"file format (\S+)", text).group(1)
    instructions, inside, labels = [], False, {}
    for line in text.splitlines():
        if m := re.match(r"^([0-9a-f]+) <(.*)>:$", line):
            if m.group(2).startswith((".L", "$L")):  # local labels, as RISC-V and MIPS objects keep them
                if inside:
                    labels[m.group(2)] = int(m.group(1), 16)
            else:
                inside = m.group(2) == function
            continue
        if not inside:
            continue
        if m := INSTRUCTION.match(line):
            mnemonic, operands = m.group(3), m.group(4)
            operands, _, relocations = operands.partition("\t")  # objdump -w puts relocations on the line
            while mnemonic in PREFIXES and operands:  # "repz ret", "bnd jmp", ...
                mnemonic, _, operands = operands.partition(" ")
                operands = operands.strip()
            instructions.append(Instruction(int(m.group(1), 16), m.group(2).split(), mnemonic, operands))
            instructions[-1].relocations = [f"{kind} {symbol}" for _, kind, symbol in INLINE_RELOCATION.findall(relocations)]
        elif (m := RELOCATION.match(line)) and instructions:
            instructions[-1].relocations.append(m.group(2) + " " + m.group(3))
    for i in instructions:  # a branch to a local label through a relocation stays in the function
        for r in list(i.relocations):
            symbol = r.split()[-1]
            if symbol in labels:
                i.target = labels[symbol]
                i.relocations.remove(r)
    if not instructions and not function.startswith("."):
        # 64-bit PowerPC's ELFv1 names the code .modf, modf being its descriptor
        return disassemble(objdump, path, "." + function)
    if not instructions:
        sys.exit(f"no function <{function.lstrip('.')}> in {path}")
    return instructions, file_format


def branch_target(instruction):
    if instruction.target is not None:
        return instruction.target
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
    MOVES = re.compile(r"lf[sd](u?x?)|stfd(u?x?)|fmr|fneg|fabs|fnabs|fcpsgn"
                       # moves between general and vector-scalar registers, and the zeroing xor
                       r"|m[ft]fprw?[dz]|m[ft]vsrw?[dz]|xxlor|xxlxor")
    SUBTRACTION = re.compile(r"fsub|xssubdp")
    DIVISION = re.compile(r"fdiv|xsdivdp")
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
    ADDRESS_LOADS = ("larl", "lrl", "lgrl", "lgfrl", "llgfrl", "exrl", "ldrl")  # relative addresses, no branches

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
        if branch_target(i) is not None and i.relocations and i.mnemonic not in self.ADDRESS_LOADS:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        register = self.register_branch(i)
        if register is not None:  # a return, perhaps conditionally
            return [] if i.mnemonic == "br" or i.operands.startswith("15,") else [next_address]
        target = branch_target(i)
        if target is None or i.mnemonic in self.ADDRESS_LOADS:
            return [next_address]
        if i.mnemonic in ("j", "jg") or i.operands.startswith("15,"):
            return [target]
        return [target, next_address]


class Mips(RegisterRules):
    """MIPS I to release 6, 32- and 64-bit. The legacy neg.d and abs.d are
    arithmetic there (they signal on a signaling NaN), so they count."""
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


class M68k(RegisterRules):
    """68020 and later with a 68881-style FPU, in GNU objdump's MIT syntax. Its
    registers hold extended precision, so, as for x87, a value only loaded is
    never stored from one."""
    FP_OPERAND = re.compile(r"%fp[0-7]\b|%fp(cr|sr|iar)\b")
    FP_MNEMONIC = re.compile(r"f\w+")
    MOVES = re.compile(r"fmove[bwlsdxp]?|fmovem[xl]?")
    CONTROL = re.compile(r"%fp(cr|sr|iar)\b")
    SUBTRACTION = re.compile(r"f[sd]?sub[bwlsdxp]?")
    DIVISION = re.compile(r"f[sd]?div[bwlsdxp]?")
    CONDITIONS = "hi|ls|cc|cs|ne|eq|vc|vs|pl|mi|ge|lt|gt|le|hs|lo"
    CONDITIONAL = re.compile(rf"b({CONDITIONS})[sbwl]?|db\w+")
    X87_STORE = re.compile(r"fmove[sdx]?")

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


class Sparc(RegisterRules):
    """SPARC V8 and V9. Every branch, call and return has a delay slot."""
    FP_OPERAND = re.compile(r"%f\d+\b|%fsr\b|%fcc[0-3]\b")
    MOVES = re.compile(r"ldd?|std?|ldx|stx|ldq|stq|ldu?w|fmov[sdq]\w*|fneg[sdq]|fabs[sdq]|fzeros?|fones?")
    SUBTRACTION = re.compile(r"fsubd")
    DIVISION = re.compile(r"fdivd")
    BRANCH = re.compile(r"(b|br|fb)\w*")
    TRAPS = re.compile(r"t(a|n|ne|e|g|le|ge|l|gu|leu|cc|cs|pos|neg|vc|vs)")

    def __init__(self, instructions):
        for i in instructions:  # the annul and prediction completers of a branch change no path
            i.mnemonic = i.mnemonic.split(",")[0]

    def floating_point(self, i):  # a load or store of the status register is no move
        return bool(re.search(r"%fsr\b", i.operands)) or super().floating_point(i)

    def has_delay_slot(self, i):
        m = i.mnemonic
        return bool(self.BRANCH.fullmatch(m) and branch_target(i) is not None) or m in (
            "call", "jmpl", "jmp", "retl", "ret", "return", "rett")

    def problem(self, i):
        m = i.mnemonic
        if m == "call" or self.TRAPS.fullmatch(m):
            return "call"
        if m == "jmpl" or m == "jmp" and not re.search(r"%o7\s*\+\s*8|%i7\s*\+\s*8", i.operands):
            return "indirect branch"
        if self.BRANCH.fullmatch(m) and branch_target(i) is not None and i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        m = i.mnemonic
        if m in ("retl", "ret", "return", "rett", "jmp"):
            return []
        if self.BRANCH.fullmatch(m) and branch_target(i) is not None:
            if m in ("b", "ba", "fba", "bra"):
                return [branch_target(i)]
            if m in ("bn", "fbn"):
                return [next_address]
            return [branch_target(i), next_address]
        return [next_address]


class Hppa(RegisterRules):
    """PA-RISC 1.1 and 2.0. Every branch has a delay slot; a nullified slot is
    counted as run. fr0 holds the status register: any access to it counts."""
    FP_OPERAND = re.compile(r"\bfr\d+[LR]?\b")
    MOVES = re.compile(r"f(ld|st)[dw]\w*|fcpy\S*")
    SUBTRACTION = re.compile(r"fsub,dbl")
    DIVISION = re.compile(r"fdiv,dbl")
    CONDITIONAL = re.compile(r"(comb|comib|cmpb|cmpib|addb|addib|movb|movib|bb|bvb)(,\S*)?")

    def floating_point(self, i):
        if re.search(r"\bfr0[LR]?\b", i.operands):
            return True
        return super().floating_point(i)

    def has_delay_slot(self, i):
        b = i.mnemonic.split(",")[0]
        return b in ("b", "bl", "bv", "be", "ble", "bve", "blr") or bool(self.CONDITIONAL.fullmatch(i.mnemonic))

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


class Alpha(RegisterRules):
    FP_OPERAND = re.compile(r"\$f\d+\b")
    MOVES = re.compile(r"ld[tsgf]|st[tsgf]|cpys|cpysn|cpyse|fmov|fneg|fabs|fclr|ftoi[ts]|itof[tsf]")
    SUBTRACTION = re.compile(r"subt(/\w+)?")
    DIVISION = re.compile(r"divt(/\w+)?")
    CONDITIONAL = re.compile(r"f?b(eq|ne|lt|le|gt|ge)|blb[cs]")

    def floating_point(self, i):
        return i.mnemonic in ("mf_fpcr", "mt_fpcr") or super().floating_point(i)

    def problem(self, i):
        m = i.mnemonic
        if m in ("bsr", "jsr", "call_pal", "callsys", "jsr_coroutine"):
            return "call"
        if m == "jmp":
            return "indirect branch"
        if (m == "br" or self.CONDITIONAL.fullmatch(m)) and i.relocations:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        m = i.mnemonic
        if m == "ret":
            return []
        if m == "br":
            return [branch_target(i)]
        if self.CONDITIONAL.fullmatch(m):
            return [branch_target(i), next_address]
        return [next_address]


def successor_table(instructions, isa, problems):
    """Where control may go after each instruction. A call returns; other
    branches out do not come back. After a branch with a delay slot, the slot
    runs and then control goes where the branch sends it."""
    delayed = getattr(isa, "has_delay_slot", lambda i: False)

    def address(n):
        return instructions[n].address if n < len(instructions) else None

    def flow(i, next_address):
        if i.address in problems:
            return [next_address] if problems[i.address] == "call" else []
        return isa.successors(i, next_address)

    table = []
    for n, i in enumerate(instructions):
        if n > 0 and delayed(instructions[n - 1]):
            table.append(flow(instructions[n - 1], address(n + 1)))
        elif delayed(i):
            table.append([address(n + 1)])
        else:
            table.append(flow(i, address(n + 1)))
    return table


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

    # Depth-first over the control flow: a back edge is a cycle; count the
    # floating-point operations on the heaviest path from each instruction.
    state, heaviest = {}, {}
    successors = successor_table(instructions, isa, problems)

    def visit(n):
        state[n] = "open"
        i = instructions[n]
        most = 0
        for target in successors[n]:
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
            pending += [by_address[t] for t in successors[n] if t in by_address]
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
    elif "mips" in file_format:
        isa = Mips()
    elif "m68k" in file_format:
        isa = M68k()
    elif "sparc" in file_format:
        isa = Sparc(instructions)
    elif "hppa" in file_format:
        isa = Hppa()
    elif "alpha" in file_format:
        isa = Alpha()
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
