# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""32-bit big-endian PowerPC under the System V ABI (Linux and bare metal
alike): the semantics of the instructions that GCC and Clang emit for modf,
and nothing else, decoded from the instruction words themselves (capstone
prints D-form immediates unsigned); what the widths share is in powerpc.py.
The double argument arrives in f1, iptr in r3, the return address in the
link register; the result goes back in f1. The FPU rounds in the domain's
rounding mode; its default NaN is 0x7ff8000000000000, and an operation on a
NaN gives its first NaN operand quieted."""

import capstone

from ..machine import Address, Unsupported
from ..nan_rules import FirstNanQuieted
from .powerpc import DEFAULT_NAN, NOP, PowerPC

CALLEE_SAVED = [f"r{n}" for n in range(13, 32)] + [f"f{n}" for n in range(14, 32)] + ["cr2", "cr3", "cr4"]


class PowerPC32(PowerPC):
    name = "32-bit PowerPC"
    big_endian = True
    nan_rule = FirstNanQuieted(DEFAULT_NAN)
    # The System V ABI gives a function the word above its caller's back
    # chain to save its link register in.
    callee_area = ((4, 4, "the link register save word"),)
    float_callee_saved = tuple(f"f{n}" for n in range(14, 32))
    WIDTH = 32
    FORMS = frozenset({
        "addi", "addis", "subfic", "cmplwi", "cmpwi", "bc", "b", "bclr", "rlwinm", "rlwinm.", "oris", "ori",
        "cmpw", "cmplw", "mr", "and", "and.", "andc", "andc.", "or", "or.", "xor", "xor.", "slw", "slw.",
        "srw", "srw.", "lwz", "stw", "stwu", "lfd", "stfd", "fsub", "fdiv", "fmr",
        "mtfsb0", "mtfsb1", "mtfsfi", "mtfsf", "mtfsb0.", "mtfsb1.", "mtfsfi.", "mtfsf."})

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_PPC" and obj.elf_class == 32 and obj.big_endian

    def __init__(self, obj):
        md = capstone.Cs(capstone.CS_ARCH_PPC, capstone.CS_MODE_32 | capstone.CS_MODE_BIG_ENDIAN)
        texts = {i.address: f"{i.mnemonic} {i.op_str}" for i in md.disasm(obj.code, 0)}
        self.instructions = self.decode(obj.code, texts)

    def is_padding(self, i):
        return i.word == NOP

    def enter(self, state, argument, free):
        d = state.d
        for n in range(32):
            state.registers[f"r{n}"] = free(f"r{n}", 32)
            state.registers[f"f{n}"] = free(f"f{n}", 64)
        for n in range(8):
            state.registers[f"cr{n}"] = tuple(d.eq(free(f"cr{n}{b}", 1), d.bv(1, 1)) for b in "lges")
        state.registers["f1"] = argument
        state.registers["r1"] = Address("sp", 0)
        state.registers["r3"] = Address("iptr", 0)
        state.registers["lr"] = Address("return", 0)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}")

    def form_lwz(self, state, i):
        state.registers[f"r{i.rt}"] = self.load(state, self.address(state, i), 4, i)

    def form_stw(self, state, i):
        self.store(state, self.address(state, i), state.registers[f"r{i.rt}"], 4, i)

    def form_stwu(self, state, i):
        address = self.address(state, i)
        self.store(state, address, state.registers[f"r{i.rt}"], 4, i)
        state.registers[f"r{i.ra}"] = address
