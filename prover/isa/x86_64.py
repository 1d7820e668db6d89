# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""x86-64 under the System V ABI: the semantics of the instructions that GCC
and Clang emit for modf, and nothing else (those common to i386 are in
x86.py). The double argument arrives in xmm0, iptr in rdi, the return
address at the stack pointer; the result goes back in xmm0. SSE arithmetic
rounds in the domain's rounding mode; its default NaN is 0xfff8000000000000,
and an operation on a NaN gives its first NaN operand quieted."""

import capstone

from ..machine import Address, Unsupported
from ..nan_rules import FirstNanQuieted
from . import x86
from .x86 import CONDITIONS, X86

DEFAULT_NAN = 0xFFF8000000000000
GPRS = ["rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp"] + [f"r{n}" for n in range(8, 16)]
CALLEE_SAVED = ["rbx", "rbp", "r12", "r13", "r14", "r15"]


class X86_64(X86):
    name = "x86-64"
    mode = capstone.CS_MODE_64
    width = 64
    parts = x86.register_parts(64)
    stack_pointer = "rsp"
    nan_rule = sse_nan_rule = FirstNanQuieted(DEFAULT_NAN)
    MNEMONICS = frozenset({
        "endbr64", "ret", "jmp", *CONDITIONS, "mov", "movabs", "lea", "shr", "shl", "sar", "and", "or", "xor",
        "test", "not", "sub", "cmp", "add", "bts", "btr", "movq", "movd", "movsd", "movapd", "movaps", "movdqa",
        "pxor", "xorps", "xorpd", "subsd", "divsd"})

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_X86_64" and obj.elf_class == 64

    # the entry state: what the ABI gives the function
    def enter(self, state, argument, free):
        d = state.d
        for r in GPRS:
            state.registers[r] = free(r, 64)
        for n in range(16):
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
