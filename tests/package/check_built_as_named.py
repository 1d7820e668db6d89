#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Checks that the library was built for the ISA and by the compiler that
the build names: its toolchain file (cmake/toolchains/<triplet>[-clang].cmake),
or on the host the host's processor and the compiler given. The ELF header
gives the class, the byte order and the machine (and for some triplets an
ABI flag); the .comment section gives the compiler. A toolchain file that
includes the wrong triplet's file, or a Clang file that falls back to GCC,
fails here."""

import argparse
import re
import subprocess
import sys

# triplet (first match wins): class, byte order, machine, a flag the header must show
EXPECTED = [
    ("x86_64", "ELF64", "little", "Advanced Micro Devices X86-64", None),
    ("i686", "ELF32", "little", "Intel 80386", None),
    ("powerpc64le", "ELF64", "little", "PowerPC64", None),
    ("powerpc64", "ELF64", "big", "PowerPC64", None),
    ("powerpc", "ELF32", "big", "PowerPC", None),
    ("aarch64", "ELF64", "little", "AArch64", None),
    ("arm", "ELF32", "little", "ARM", None),
    ("riscv64", "ELF64", "little", "RISC-V", "double-float ABI"),
    ("riscv32imafc", "ELF32", "little", "RISC-V", "single-float ABI"),
    ("riscv32", "ELF32", "little", "RISC-V", "soft-float ABI"),
    ("s390x", "ELF64", "big", "IBM S/390", None),
    ("mipsisa32r6el", "ELF32", "little", "MIPS R3000", "mips32r6"),
    ("mips64el", "ELF64", "little", "MIPS R3000", None),
    ("mipsel", "ELF32", "little", "MIPS R3000", "o32"),
    ("mips", "ELF32", "big", "MIPS R3000", "o32"),
    ("m68k", "ELF32", "big", "MC68000", None),
    ("sparc64", "ELF64", "big", "Sparc v9", None),
    ("hppa", "ELF32", "big", "HPPA", None),
    ("alpha", "ELF64", "little", "Alpha", None),
]
COMPILERS = {"gcc": r"GCC: \(", "clang": r"clang version"}


def named(toolchain_file, host_processor, compiler):
    """The triplet and the compiler that the build names."""
    if toolchain_file:
        name = re.sub(r"\.cmake$", "", toolchain_file.rsplit("/", 1)[-1])
        return (name[:-len("-clang")], "clang") if name.endswith("-clang") else (name, "gcc")
    return host_processor, "clang" if "clang" in compiler.rsplit("/", 1)[-1] else "gcc"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--toolchain-file", default="")
    parser.add_argument("--host-processor", required=True)
    parser.add_argument("--compiler", required=True, help="the C++ compiler the build was given")
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("library")
    args = parser.parse_args()

    triplet, compiler = named(args.toolchain_file, args.host_processor, args.compiler)
    expected = next((e for e in EXPECTED if triplet.startswith(e[0])), None)
    if expected is None:
        sys.exit(f"no expectation for the triplet {triplet}")
    _, elf_class, order, machine, flag = expected
    header = subprocess.run([args.readelf, "-h", args.library], check=True, capture_output=True, text=True).stdout
    comment = subprocess.run([args.readelf, "-p", ".comment", args.library], check=True,
                             capture_output=True, text=True).stdout

    def field(name):
        values = set(re.findall(rf"^\s*{name}:\s*(.*?)\s*$", header, re.MULTILINE))
        return values.pop() if len(values) == 1 else f"{len(values)} different values"

    found = {"class": field("Class"), "byte order": field("Data"), "machine": field("Machine"), "flags": field("Flags")}
    wrong = []
    if found["class"] != elf_class:
        wrong.append(f"class {found['class']}, not {elf_class}")
    if f"{order} endian" not in found["byte order"]:
        wrong.append(f"byte order {found['byte order']}, not {order} endian")
    if found["machine"] != machine:
        wrong.append(f"machine {found['machine']}, not {machine}")
    if flag and flag not in found["flags"]:
        wrong.append(f"flags {found['flags']}, without {flag}")
    if not re.search(COMPILERS[compiler], comment):
        built_by = re.findall(r"\]\s+(.*)", comment)
        wrong.append(f"built by {', '.join(sorted(set(built_by))) or 'no compiler named in .comment'}, not {compiler}")
    if wrong:
        sys.exit(f"{args.library}, named {triplet} with {compiler}: " + "; ".join(wrong))
    print(f"{args.library}: {found['class']} {order}-endian {found['machine']}, built by {compiler}, "
          f"as {triplet} with {compiler} names")


if __name__ == "__main__":
    main()
