# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""x86-64 under the System V ABI: the semantics of the instruction forms
that GCC and Clang emit for this kind of code, for any processor from the
baseline to x86-64-v4 (SSE2, AVX, BMI, AVX-512's EVEX encodings), and
nothing else; the forms and their semantics are in x86.py. The double
argument arrives in xmm0, iptr in rdi, the return address at the stack
pointer; the result goes back in xmm0. SSE arithmetic
rounds in the domain's rounding mode; its default NaN is 0xfff8000000000000,
and an operation on a NaN gives its first NaN operand quieted."""

import capstone

from ..machine import Address, Unsupported
from ..nan_rules import FirstNanQuieted
from . import x86
from .x86 import X86

DEFAULT_NAN = 0xFFF8000000000000
GPRS = ["rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp"] + [f"r{n}" for n in range(8, 16)]
CALLEE_SAVED = ["rbx", "rbp", "r12", "r13", "r14", "r15"]
FORMS = (
    "nop", "endbr", "ret", "jmp", "jcc", "push", "pop", "mov", "mov_load", "mov_store", "movzx", "movsx", "cdq",
    "cdqe", "lea", "add", "adc", "sub", "sbb", "cmp", "and", "or", "xor", "test", "inc", "dec", "neg", "not",
    "imul", "shl", "shr", "sar", "rol", "ror", "shld", "shrd", "bt", "bts", "btr", "btc", "lzcnt", "tzcnt",
    "popcnt", "andn", "bextr", "bzhi", "blsi", "blsr", "blsmsk", "shlx", "shrx", "sarx", "rorx", "setcc",
    "cmovcc", "movd_to_vector", "movd_to_general", "movq_to_vector", "movq_to_general", "movsd_load",
    "movsd_store", "movsd_merge", "vector_move", "vector_load", "vector_store", "pxor", "pand", "pandn", "por",
    "psllq", "psrlq", "punpckldq", "punpcklqdq", "pinsrd", "pextrd", "pinsrq", "pextrq", "pshufb", "ptest",
    "subsd", "divsd", "comisd", "ucomisd", "control")


class X86_64(X86):
    name = "x86-64"
    mode = capstone.CS_MODE_64
    width = 64
    parts = x86.register_parts(64)
    stack_pointer = "rsp"
    nan_rule = sse_nan_rule = FirstNanQuieted(DEFAULT_NAN)
    relocation_types = ("R_X86_64_PC32",)
    entry_alignment = 8  # the return address below a 16-byte boundary
    forms = FORMS
    vector_registers = 32  # xmm16 to xmm31 with AVX-512

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_X86_64" and obj.elf_class == 64

    # the entry state: what the ABI gives the function
    def enter(self, state, argument, free):
        d = state.d
        for r in GPRS:
            state.registers[r] = free(r, 64)
        for n in range(self.vector_registers):
            state.registers[f"xmm{n}"] = free(f"xmm{n}", 128)
        state.registers["xmm0"] = d.concat(d.extract(127, 64, state.registers["xmm0"]), argument)
        state.registers["rdi"] = Address("iptr", 0)
        state.registers["rsp"] = Address("sp", 0)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}

    def caller_stack(self, address, free):
        """A byte of the stack at or above the entry stack pointer: the return address."""
        if 0 <= address.offset < 8:
            return ("address", Address("return", 0), address.offset, 8)
        raise Unsupported(f"a load of the caller's stack at {address}")

    def returned_value(self, state):
        return state.d.extract(63, 0, state.registers["xmm0"])

    def frame_restored(self, state):
        # Address first: a return target made of data is a domain value, which compares as a term
        return Address("sp", 8) == state.registers["rsp"] and Address("return", 0) == state.return_target
