# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the x86-64 model (prover/isa/x86_64.py): each
form of x86.py's cases, run natively by the harness x86_64.S (see
check_conformance.py). EVEX encodings and xmm16 to xmm31 run only on a
processor with AVX-512F and AVX-512VL (x86.py says which others a form
needs)."""

from check_conformance import Label, value

import x86
from prover.domain import Bits
from prover.machine import Address

MODEL = "x86_64"
HARNESS = "x86_64.S"
GPRS = ["rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp"] + [f"r{n}" for n in range(8, 16)]
SLOTS = (GPRS + [f"xmm{n}_{half}" for n in range(32) for half in ("lo", "hi")] +
         ["eflags", "cf", "pf", "zf", "sf", "of", "mxcsr", "return", "exit"])
FLAGS = ["-DCONFORMANCE_AVX512"] if x86.EVEX else []
NAMES = {"rax": "eax ax al", "rbx": "ebx bx bl", "rcx": "ecx cx cl", "rdx": "edx dx dl", "rsi": "esi si sil",
         "rdi": "edi di dil", "rbp": "ebp bp bpl", **{f"r{n}": f"r{n}d r{n}w r{n}b" for n in range(8, 16)}}
MACHINE = x86.Machine(64, {full: dict(zip((64, 32, 16, 8), [full] + names.split())) for full, names in NAMES.items()},
                      "rsp", 32 if x86.EVEX else 16)
# Faults put into a copy of the model, each of which a check must catch (check_model_faults.py).
MODEL_FAULTS = [
    ("x86.py", "return d.zext(d.extract(7, 0, count), width - 8) & d.bv(63 if width == 64 else 31, width)",
     "return d.zext(d.extract(7, 0, count), width - 8) & d.bv(31, width)",
     "shifts of a 64-bit operand take their count modulo 32", "conformance"),
    ("x86.py", 'carry = d.ite(state.flags["cf"], d.bv(1, 1), d.bv(0, 1))', "carry = d.bv(0, 1)",
     "adc and sbb ignore the carry in", "conformance"),
    ("x86.py", '"sf": bit(d, result, width - 1), "pf": parity(d, result)}',
     '"sf": bit(d, result, width - 1), "pf": d.not_(parity(d, result))}', "PF inverted", "conformance"),
    ("x86.py", 'if i.form != "cmp":\n            self.put(state, i, to, result)',
     'if i.form != "cmp":\n            self.put(state, i, to, result + d.bv(i.form == "sbb", w))',
     "sbb one too many", "conformance"),
    ("x86.py", "self.put(state, i, i.operands[0], self.vector_source(state, i, i.operands[1], 8), 8)",
     "self.put(state, i, i.operands[0], state.d.extract(127, 64, self.vector_source(state, i, i.operands[1], 16)),"
     " 8)",
     "movsd stores the wrong bytes (the register's upper half)", "conformance"),
    ("x86.py", "self.write(state, to.reg, d.zext(value, 128 - 8 * size))",
     "self.write(state, to.reg, d.concat(d.extract(127, 8 * size, self.read(state, to.reg)), value))",
     "movq and movd to a vector register keep its upper half", "conformance"),
    ("x86.py", '"cf": d.or_(relations["lt"], relations["unordered"])', '"cf": relations["lt"]',
     "comisd and ucomisd leave CF clear where unordered", "conformance"),
    ("x86.py", "width == 32:  # a 32-bit result clears", "width == 99:  # a 32-bit result clears",
     "a 32-bit write keeps the upper half of a 64-bit register", "conformance"),
    ("x86.py", 'else state.d.sext(value, grow))', 'else state.d.zext(value, grow))', "movsx extends with zeros",
     "conformance"),
    ("x86.py", 'state.flags = {"cf": d.not_(inside),', 'state.flags = {"cf": inside,',
     "bzhi's CF inverted", "conformance"),
    ("x86.py", "state.flags = {\"zf\": d.eq(a & b, d.bv(0, 128)), \"cf\": d.eq(~a & b, d.bv(0, 128))",
     "state.flags = {\"zf\": d.eq(a & b, d.bv(0, 128)), \"cf\": d.eq(a & ~b, d.bv(0, 128))",
     "ptest's CF of the operands the other way round", "conformance"),
    ("x86.py", "self.write(state, to.reg, d.concat(d.extract(127, 64, destination), result))",
     "self.write(state, to.reg, d.zext(result, 64))", "subsd clears the destination's upper half",
     "conformance"),
    ("x86.py", "self.put(state, i, i.operands[0], self.vector_source(state, i, i.operands[1], 8), 8)",
     "self.put(state, i, i.operands[0], self.vector_source(state, i, i.operands[1], 8) ^ state.d.bv(1, 64), 8)",
     "movsd stores its double with the low bit flipped", "cross-validation"),
]


BYTE_ADDRESSED = True


def prologue(name):
    return [f"    .globl {name}", f"    .type {name}, @function", f"{name}:"]


def jump(label):
    return [f"jmp {label}"]


rounding = x86.rounding


def defaults(rng):
    inputs = {r: value(rng) for r in GPRS if r != "rsp"}
    x86.vector_defaults(inputs, rng, 32)
    inputs.update(rsp=Address("sp", 0), eflags=rng.getrandbits(12) & x86.ARITHMETIC_FLAGS, mxcsr=rng.randrange(4) << 13,
                  cf=0, pf=0, zf=0, sf=0, of=0, exit=0, **{"return": Label("exit")})
    return inputs


def cases(form, rng, count):
    return x86.cases(MACHINE, form, rng, count, defaults, None)


def enter(isa, state, inputs):
    isa.vector_registers = MACHINE.vectors
    x86.enter_common(isa, state, inputs, GPRS, "rsp")


def observe(isa, state, real, inputs):
    slots = {r: x86.number(real, state.registers[r]) for r in GPRS}
    for n in range(isa.vector_registers):
        v = state.registers[f"xmm{n}"]
        if isinstance(v, Bits):
            slots[f"xmm{n}_lo"], slots[f"xmm{n}_hi"] = v.v & ((1 << 64) - 1), v.v >> 64
    x86.observe_flags(state, slots)
    if not any(e.kind == "control" for e in state.events):  # a control write is no effect the model has
        slots["mxcsr"] = inputs["mxcsr"] & 0x6000 | 0x1F80 | x86.raised(state, False)
    return slots


def form_of(isa, instruction):
    return instruction.form
