#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Checks that the library was built for the ISA and by the compiler that
the build names: its toolchain file (cmake/toolchains/<triplet>[-clang].cmake),
or on the host the host's processor and the compiler given. The ELF header
gives the class, the byte order and the machine (and for some triplets an
ABI flag); the .comment section gives the compiler. A toolchain file that
includes the wrong triplet's file, or a Clang file that falls back to GCC,
fails here.

With --leg, the build is one of the project's presets, named by its own
name (the presets pass it): the library must also be built for the
processor that name says, read from its ELF header, its attribute sections
(readelf -A: Arm's architecture, profile, FPU and float ABI, RISC-V's ISA
string and float ABI, PowerPC's and MIPS's float ABI) and, where only the
code tells, its instructions (objdump -d: i386's x87 or SSE2 division). A
preset named for one processor that builds another fails here."""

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

# Each preset by its name: the triplet whose ELF header it has, and what
# must (True) or must not (False) be found in readelf -h and -A's lines, or
# in the code (objdump -d), as (where, pattern, found).
HOST = ("x86_64", [])
ARM_HARD_FLOAT = [("attributes", r"Tag_ABI_VFP_args: VFP registers", True)]
ARM_SOFT_FLOAT = [("attributes", r"Tag_ABI_VFP_args: VFP registers", False), ("attributes", r"Tag_FP_arch", False)]
POWERPC_HARD = [("attributes", r"Tag_GNU_Power_ABI_FP: hard float", True)]
LEGS = {
    "default": HOST, "clang": HOST, "shared": HOST, "sanitize": HOST,
    "powerpc": ("powerpc", POWERPC_HARD), "powerpc-clang": ("powerpc", [("attributes", r"soft float", False)]),
    "powerpc-shared": ("powerpc", POWERPC_HARD),
    "powerpc-eabi": ("powerpc", POWERPC_HARD),
    "powerpc-eabi-soft-float": ("powerpc", [("attributes", r"Tag_GNU_Power_ABI_FP: soft float", True)]),
    "powerpc64": ("powerpc64", [("header", r"Flags:\s*0x0", True)] + POWERPC_HARD),
    "powerpc64le": ("powerpc64le", [("header", r"abiv2", True)] + POWERPC_HARD),
    "i686": ("i686", [("code", r"\bfdiv", True), ("code", r"%xmm", False)]),
    "i686-clang": ("i686", [("code", r"\bfdiv", True), ("code", r"%xmm", False)]),
    "i686-sse2": ("i686", [("code", r"\bdivsd\b", True), ("code", r"\bfdiv", False)]),
    "aarch64": ("aarch64", []),
    "armhf": ("arm", [("attributes", r"Tag_CPU_arch: v7\n", True), ("attributes", r"Tag_CPU_arch_profile: Application", True),
                      ("attributes", r"Tag_FP_arch: VFPv3-D16", True)] + ARM_HARD_FLOAT),
    "armel": ("arm", [("attributes", r"Tag_CPU_arch: v5TE", True)] + ARM_SOFT_FLOAT),
    "arm-none-eabi": ("arm", [("attributes", r"Tag_CPU_arch: v7E-M", True),
                              ("attributes", r"Tag_CPU_arch_profile: Microcontroller", True),
                              ("attributes", r"Tag_FP_arch: FPv5/FP-D16", True),
                              ("attributes", r"Tag_ABI_HardFP_use: SP only", False)] + ARM_HARD_FLOAT),
    "cortex-m4f": ("arm", [("attributes", r"Tag_CPU_arch: v7E-M", True),
                           ("attributes", r"Tag_CPU_arch_profile: Microcontroller", True),
                           ("attributes", r"Tag_FP_arch: VFPv4-D16", True),
                           ("attributes", r"Tag_ABI_HardFP_use: SP only", True)] + ARM_HARD_FLOAT),
    "cortex-m0": ("arm", [("attributes", r"Tag_CPU_arch: v6S-M", True),
                          ("attributes", r"Tag_CPU_arch_profile: Microcontroller", True)] + ARM_SOFT_FLOAT),
    "riscv64": ("riscv64", [("attributes", r'Tag_RISCV_arch: "rv64i[^"]*_m[^"]*_a[^"]*_f[^"]*_d[^"]*_c', True)]),
    "riscv64-unknown-elf": ("riscv64", [("attributes", r'Tag_RISCV_arch: "rv64i[^"]*_m[^"]*_a[^"]*_f[^"]*_d[^"]*_c',
                                         True)]),
    "riscv32-unknown-elf": ("riscv32", [("attributes", r'Tag_RISCV_arch: "rv32i[^"]*_m[^"]*_a[^"]*_c', True),
                                        ("attributes", r'Tag_RISCV_arch: "[^"]*_f', False),
                                        ("header", r"RVC, soft-float ABI", True)]),
    "riscv32imafc-unknown-elf": ("riscv32imafc", [("attributes", r'Tag_RISCV_arch: "rv32i[^"]*_m[^"]*_a[^"]*_f[^"]*_c',
                                                   True), ("attributes", r'Tag_RISCV_arch: "[^"]*_d', False),
                                                  ("header", r"RVC, single-float ABI", True)]),
    "s390x": ("s390x", []),
    "mips": ("mips", [("attributes", r"ISA: MIPS32r2", True), ("attributes", r"FP ABI: Hard float", True)]),
    "mipsel": ("mipsel", [("attributes", r"ISA: MIPS32r2", True), ("attributes", r"FP ABI: Hard float", True)]),
    "mips64el": ("mips64el", [("attributes", r"ISA: MIPS64r2", True), ("attributes", r"FP ABI: Hard float", True)]),
    "mipsr6el": ("mipsisa32r6el", [("attributes", r"ISA: MIPS32r6", True), ("header", r"nan2008", True)]),
    "m68k": ("m68k", []),
    "sparc64": ("sparc64", []),
    "hppa": ("hppa", [("header", r"PA-RISC 1\.1", True)]),
    "alpha": ("alpha", []),
}


def leg_mismatches(leg, library, readelf, objdump, triplet):
    """What the library shows that the preset's name does not say."""
    if leg not in LEGS:
        return [f"no expectation for the preset {leg}: say in LEGS what it builds"]
    leg_triplet, checks = LEGS[leg]
    wrong = [] if triplet.startswith(leg_triplet) or (leg_triplet == "x86_64" and triplet == "x86_64") else \
        [f"the toolchain's triplet is {triplet}, not {leg_triplet}"]
    texts = {"header": subprocess.run([readelf, "-h", library], capture_output=True, text=True).stdout,
             "attributes": subprocess.run([readelf, "-A", library], capture_output=True, text=True).stdout + "\n"}
    if any(where == "code" for where, _, _ in checks):
        texts["code"] = subprocess.run([objdump, "-d", library], check=True, capture_output=True, text=True).stdout
    for where, pattern, wanted in checks:
        if bool(re.search(pattern, texts[where])) != wanted:
            wrong.append(f"{where} {'without' if wanted else 'with'} {pattern!r}")
    return wrong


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
    parser.add_argument("--objdump", default="objdump")
    parser.add_argument("--leg", help="the preset that made the build, by its name")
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
    if args.leg:
        wrong += [f"the preset {args.leg}: {w}" for w in
                  leg_mismatches(args.leg, args.library, args.readelf, args.objdump, triplet)]
    if wrong:
        sys.exit(f"{args.library}, named {triplet} with {compiler}: " + "; ".join(wrong))
    print(f"{args.library}: {found['class']} {order}-endian {found['machine']}, built by {compiler}, "
          f"as {triplet} with {compiler} names" + (f", for the processor the preset {args.leg} names" if args.leg else ""))


if __name__ == "__main__":
    main()
