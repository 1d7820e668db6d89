# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""A function's instructions as GNU objdump disassembles them, with the
relocations on each and the local labels that branches name."""

import re
import subprocess
import sys

INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f ]+?)\s*\t(\S+)\s*(.*)$")
RELOCATION = re.compile(r"^\s*([0-9a-f]+): (R_\S+)\s+(\S+)")
INLINE_RELOCATION = re.compile(r"([0-9a-f]+): (R_\S+)\s+(\S+)")
TARGET = re.compile(r"\b([0-9a-f]+) <")
BRANCH_TARGET = re.compile(r"\b[0-9a-f]+ <[^>]*>")
# x86 prefix tokens that objdump prints before the mnemonic; the segment ones
# it prints with a colon stay with their operand.
PREFIX = re.compile(r"rep|repz|repe|repnz|repne|bnd|notrack|lock|xacquire|xrelease"
                    r"|data16|data32|addr16|addr32|rex(\.[WRXB]+)?|[c-gs]s")


class Instruction:
    def __init__(self, address, raw, mnemonic, operands, prefixes=()):
        self.address = address
        self.raw = raw
        self.mnemonic = mnemonic
        self.operands = operands
        self.prefixes = list(prefixes)
        self.relocations = []
        self.target = None  # a branch's target, where a relocation to a local label gives it

    def __str__(self):
        prefixes = "".join(p + " " for p in self.prefixes)
        return f"{self.address:#x}: {prefixes}{self.mnemonic} {self.operands}".rstrip()


def split_prefixes(mnemonic, operands):
    """objdump's prefix tokens ("data16 data16 rex.W call", "repz ret") apart
    from the mnemonic and operands that follow them."""
    prefixes = []
    while PREFIX.fullmatch(mnemonic) and operands:
        prefixes.append(mnemonic)
        mnemonic, _, operands = operands.partition(" ")
        operands = operands.strip()
    return prefixes, mnemonic, operands


def disassemble(objdump, path, function):
    """The instructions of function and the object's file format."""
    text = subprocess.run([objdump, "-d", "-w", "-r", path], check=True,
                          capture_output=True, text=True).stdout
    file_format = re.search(r"file format (\S+)", text).group(1)
    x86 = "x86-64" in file_format or "i386" in file_format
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
            operands, _, relocations = m.group(4).partition("\t")  # objdump -w puts relocations on the line
            prefixes, mnemonic, operands = split_prefixes(m.group(3), operands) if x86 else ([], m.group(3), operands)
            operands = re.sub(r"\s+#\s.*$", "", operands)  # a comment: "0x0(%rip)        # 8 <fixture+0x8>"
            i = Instruction(int(m.group(1), 16), m.group(2).split(), mnemonic, operands, prefixes)
            i.relocations = [f"{kind} {symbol}" for _, kind, symbol in INLINE_RELOCATION.findall(relocations)]
            instructions.append(i)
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
