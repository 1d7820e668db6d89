# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the RISC-V model's RV32 classes (RiscV32 under
ilp32, RiscV32SingleFloat under ilp32f): the cases of riscv.py at XLEN 32,
run by the same harness (riscv.S, RV32 with F) as a static program of
riscv64-unknown-elf-gcc under qemu-riscv32, with system calls of its own
(conformance_riscv32_linux.c), for Debian has no C library for RV32 Linux."""

from check_conformance import Case, Label, double, value  # noqa: F401  (taken by riscv.py from here)

import riscv
from riscv import enter, form_of, jump, observe, rounding  # noqa: F401

MODEL = "riscv"
CLASSES = ("RiscV32", "RiscV32SingleFloat")
HARNESS = "riscv.S"
PLATFORM = "conformance_riscv32_linux.c"
# GCC 12 fails on the runner's C with Zbs at XLEN 32 (an internal error): the
# snippets alone take the bit-manipulation extensions
FLAGS = ("-march=rv32imafc", "-mabi=ilp32f", "-nostdlib", "-ffreestanding")
SLOTS = riscv.SLOTS
UNRUN = {name: "binary32 arithmetic: the model only marks it as a floating-point operation, its result left "
               "free, which the contract for a processor without binary64 arithmetic allows on no path"
         for name in ("fadd.s", "fsub.s", "fmul.s", "fdiv.s")}
MODEL_FAULTS = [
    ("riscv.py", "return b & d.bv(w - 1, w)  # shifts take", "return b  # shifts take",
     "sll, srl and sra take all of rs2, not its low log2(XLEN) bits", "conformance"),
    ("riscv.py", 'return make("c." + name, name, ("rd", "shamt")', 'return make("c." + name, "srli", ("rd", "shamt")',
     "c.srai expanded as c.srli", "conformance"),
    ("riscv.py", '"mulhu": lambda s, d, a, b, w: d.extract(2 * w - 1, w, d.zext(a, w)',
     '"mulhu": lambda s, d, a, b, w: d.extract(2 * w - 1, w, d.sext(a, w)', "mulhu extends rs1 signed", "conformance"),
    ("riscv.py", "state.store(self.address(state, i), f[F_NAMES[i.rs2]], 4, False, i)",
     "state.store(self.address(state, i), f[F_NAMES[i.rs2]], 4, True, i)", "fsw stores the wrong bytes",
     "conformance"),
]


def prologue(name):
    return [line.replace(".option norvc", ".option norvc\n    .option arch, +zba, +zbb, +zbs")
            for line in riscv.prologue(name)]


def cases(form, rng, count):
    return riscv.cases_for(32, form, rng, count)
