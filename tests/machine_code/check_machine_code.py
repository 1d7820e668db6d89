#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Checks a function's machine code, as objdump disassembles it, for the
routine's promises: it calls nothing, has no cycle in its control flow, and
performs no floating-point operation but subtractions and divisions, and at
most one of them on any path (a compiler may copy the one subtraction into
two paths); on every path it stores each byte of *iptr exactly once, loads
nothing of *iptr before storing it (reading back what it stored is allowed),
and stores to no other memory than *iptr and its own stack frame. For x86-64,
i386, 32- and 64-bit PowerPC, AArch64, 32-bit Arm (A32 and Thumb-2), RISC-V,
IBM Z, MIPS, m68k, SPARC, PA-RISC and Alpha objects (the rules of each are
in checker/). Where a branch has a delay slot, the slot runs on every path
through the branch. Every instruction that touches a floating-point or vector
register or the floating-point control register is an operation, but for a
short list of moves, loads and stores; sign operations count. An instruction
the rules cannot read stops the check. Exits 1 and says what is broken otherwise."""

import argparse
import sys

from checker.aarch64 import AArch64
from checker.alpha import Alpha
from checker.arm import Arm
from checker.disassembly import disassemble
from checker.flow import check_extended_precision_stores, check_iptr, check_operations
from checker.hppa import Hppa
from checker.ibm_z import IbmZ
from checker.m68k import M68k
from checker.mips import Mips
from checker.powerpc import PowerPC
from checker.riscv import RiscV
from checker.sparc import Sparc
from checker.x86 import X86


def rules_for(file_format, instructions):
    wide = file_format.startswith("elf64")
    if "x86-64" in file_format or "i386" in file_format:
        return X86(wide)
    if "powerpc" in file_format:
        return PowerPC(instructions, little_endian=file_format.endswith("le"), wide=wide)
    if "aarch64" in file_format:
        return AArch64()
    if "littlearm" in file_format or "bigarm" in file_format:
        return Arm(instructions)
    if "riscv" in file_format:
        return RiscV()
    if "s390" in file_format:
        return IbmZ()
    if "mips" in file_format:
        return Mips(wide)
    if "m68k" in file_format:
        return M68k()
    if "sparc" in file_format:
        return Sparc(instructions)
    if "hppa" in file_format:
        return Hppa()
    if "alpha" in file_format:
        return Alpha()
    sys.exit(f"no rules for {file_format}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--objdump", default="objdump")
    parser.add_argument("--function", default="modf")
    parser.add_argument("object")
    args = parser.parse_args()

    instructions, file_format = disassemble(args.objdump, args.object, args.function)
    isa = rules_for(file_format, instructions)
    errors, operations, problems, successors = check_operations(instructions, isa)
    errors += check_extended_precision_stores(instructions, isa, problems, successors)
    # Paths through a call, out of the function or round a cycle cannot be followed to their end.
    if not problems and not any(e.startswith(("cycle", "control leaves")) for e in errors):
        errors += check_iptr(instructions, isa, successors)
    for error in errors:
        print(f"{args.function}: {error}")
    if errors:
        return 1
    listed = ", ".join(str(i) for i in operations) or "none"
    print(f"{args.function} ({file_format}): {len(instructions)} instructions, no call, no cycle; "
          f"floating-point operations: {listed}; at most one on any path; each byte of *iptr stored "
          f"once on every path, none read before it is stored, no other memory stored but the stack")
    return 0


if __name__ == "__main__":
    sys.exit(main())
