# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the AArch64 model (prover/isa/aarch64.py): for
each form, instructions with registers and immediates chosen at random and
at the edges, run by the harness aarch64.S (see check_conformance.py)."""

from check_conformance import Case, Label, double, value

from prover import binary64
from prover.domain import Bits
from prover.machine import Address

MODEL = "aarch64"
HARNESS = "aarch64.S"
SLOTS = ([f"v{n}_{half}" for n in range(32) for half in ("lo", "hi")] + [f"x{n}" for n in range(28)] +
         ["x29", "x30", "sp", "nzcv", "fpcr", "fpsr", "exit"])
# x28 is the harness's; 31 is the zero register or sp, as the form reads it
REGISTERS = [n for n in range(31) if n != 28]
MODES = {0: binary64.NEAREST, 1: binary64.UPWARD, 2: binary64.DOWNWARD, 3: binary64.TOWARD_ZERO}
FP_FLAGS = {"invalid": 0, "divide_by_zero": 1, "overflow": 2, "underflow": 3, "inexact": 4}
# Faults put into a copy of the model, each of which a check must catch (check_model_faults.py).
MODEL_FAULTS = [
    ("aarch64.py", "amount = amount & d.bv(width - 1, width)", "amount = amount",
     "lslv and lsrv take all of the amount register, not its low bits", "conformance"),
    ("aarch64.py", '"c": d.not_(d.ult(a, b))', '"c": d.ult(a, b)', "subs sets the carry inverted", "conformance"),
    ("aarch64.py", "state.store(address, value, size, False, i)", "state.store(address, value, size, size == 8, i)",
     "a doubleword stored in the wrong byte order", "conformance"),
    ("aarch64.py", "state.store(address, value, size, False, i)", "state.store(address, value, size, size == 8, i)",
     "a doubleword stored in the wrong byte order", "cross-validation"),
]


def prologue(name):
    return [f"    .globl {name}", f"    .type {name}, %function", f"{name}:"]


def jump(label):
    return [f"b {label}"]


def rounding(inputs):
    return MODES[inputs["fpcr"] >> 22 & 3]


def defaults(rng):
    inputs = {f"x{n}": value(rng) for n in REGISTERS}
    for n in range(32):
        inputs[f"v{n}_lo"], inputs[f"v{n}_hi"] = double(rng), value(rng)
    inputs.update(sp=Address("sp", 0), nzcv=rng.getrandbits(4) << 28, fpcr=rng.getrandbits(2) << 22, fpsr=0, exit=0)
    return inputs


def register(rng, zero=True):
    """A general register's number; 31 (the zero register) where zero."""
    return rng.choice(REGISTERS + ([31] if zero else []))


def name(n, width):
    if n == 31:
        return "xzr" if width == 64 else "wzr"
    return f"{'x' if width == 64 else 'w'}{n}"


def case(form, rng, line, **inputs):
    made = defaults(rng)
    made.update(inputs)
    return Case(form, [line], made)


def shift_amount(rng, width):
    return rng.choice([0, 1, width // 2 - 1, width // 2, width - 1, width, width + 1, 2 * width - 1, 255,
                       rng.getrandbits(64)])


def cases(form, rng, count):
    made = []
    for k in range(count):
        width = 64 if k % 2 else 32
        d, n, m = register(rng), register(rng, False), register(rng)
        if form == "nop":
            made.append(case(form, rng, "nop"))
        elif form == "fmov_to_general":
            made.append(case(form, rng, f"fmov {name(d, 64)}, d{rng.randrange(32)}"))
        elif form == "fmov_to_vector":
            made.append(case(form, rng, f"fmov d{rng.randrange(32)}, {name(n, 64)}"))
        elif form == "movi":
            bytes_set = rng.choice([0, 0xFF, 0x01, 0x80, rng.getrandbits(8)])  # each byte all ones or all zeros
            imm = sum(0xFF << (8 * b) for b in range(8) if bytes_set >> b & 1)
            made.append(case(form, rng, f"movi d{rng.randrange(32)}, #{imm:#x}"))
        elif form in ("ubfm", "sbfm"):
            lsb = rng.randrange(width)
            field = rng.randrange(1, width - lsb + 1)
            if lsb == 0 and field in (8, 16, 32):  # sxtb, uxth and the like: extensions the model does not read
                field -= 1
            shifted = rng.randrange(1, width)
            unsigned = form == "ubfm"
            line = rng.choice([f"{'ubfx' if unsigned else 'sbfx'} {name(d, width)}, {name(n, width)}, #{lsb}, #{field}",
                               f"{'lsr' if unsigned else 'asr'} {name(d, width)}, {name(n, width)}, #{shifted}"]
                              + ([f"lsl {name(d, width)}, {name(n, width)}, #{shifted}"] if unsigned else []))
            made.append(case(form, rng, line))
        elif form in ("sub_immediate", "subs_immediate"):
            imm = rng.choice([0, 1, 0x3FF, 0xFFF, rng.randrange(4096)])
            shift = ", lsl #12" if rng.random() < 0.25 else ""
            mnemonic = "subs" if form == "subs_immediate" else "sub"
            target = name(register(rng, False), width) if form == "sub_immediate" or rng.random() < 0.5 else "cmp"
            line = (f"cmp {name(n, width)}, #{imm}{shift}" if target == "cmp"
                    else f"{mnemonic} {target}, {name(n, width)}, #{imm}{shift}")
            made.append(case(form, rng, line))
        elif form in ("sub_register", "subs_register"):
            mnemonic = "subs" if form == "subs_register" else "sub"
            line = (f"cmp {name(n, width)}, {name(m, width)}" if form == "subs_register" and rng.random() < 0.5
                    else f"{mnemonic} {name(d, width)}, {name(n, width)}, {name(m, width)}")
            made.append(case(form, rng, line, **{f"x{m}": rng.choice([value(rng), 0])} if m != 31 else {}))
        elif form in ("and_register", "orn_register"):
            mnemonic = "and" if form == "and_register" else "orn"
            made.append(case(form, rng, f"{mnemonic} {name(d, width)}, {name(n, width)}, {name(m, width)}"))
        elif form in ("and_immediate", "orr_immediate"):
            mask = rng.choice([0x7FF, 0xFFFFF, 0x80000000, 0xFFFFFFFE, 0x7FFFFFFF] +
                              ([0xFFFFFFFFFFFFF, 0x8000000000000000, 0x7FFFFFFFFFFFFFFF] if width == 64 else []))
            mnemonic = "and" if form == "and_immediate" else "orr"
            made.append(case(form, rng, f"{mnemonic} {name(register(rng, False), width)}, {name(n, width)}, #{mask:#x}"))
        elif form in ("movz", "movn"):
            shift = rng.randrange(4 if width == 64 else 2) * 16
            imm = rng.choice([0, 1, 0xFFFF, 0x7FF0, rng.getrandbits(16)])
            made.append(case(form, rng, f"{form} {name(d, width)}, #{imm:#x}, lsl #{shift}"))
        elif form in ("lslv", "lsrv"):
            mnemonic = "lsl" if form == "lslv" else "lsr"
            inputs = {f"x{m}": shift_amount(rng, width)} if m != 31 else {}
            made.append(case(form, rng, f"{mnemonic} {name(d, width)}, {name(n, width)}, {name(m, width)}", **inputs))
        elif form == "b_cond":
            condition = rng.choice(["eq", "ne", "hs", "lo", "mi", "pl", "vs", "vc", "hi", "ls", "ge", "lt", "gt",
                                    "le", "al"])
            made.append(case(form, rng, f"b.{condition} {{taken}}"))
        elif form == "ret":
            register_number = rng.choice([30, d if d != 31 else 30])
            made.append(case(form, rng, f"ret {name(register_number, 64)}",
                             **{f"x{register_number}": Label(rng.choice(["exit", "taken"]))}))
        elif form in ("load", "store"):
            size = rng.choice([1, 2, 4, 8, 8])
            vector = size == 8 and rng.random() < 0.3
            offset = rng.randrange(0, 64) * size
            base = rng.choice(["iptr", "sp"])
            t = register(rng)
            base_register = register(rng, False)
            while base_register == t:  # a base loaded over, or an address stored as data: not modelled
                base_register = register(rng, False)
            if vector:
                rt = f"d{rng.randrange(32)}"
            else:
                rt = name(t, 64 if size == 8 else 32)
            mnemonic = ("ldr" if form == "load" else "str") + ({1: "b", 2: "h"}.get(size, "") if not vector else "")
            if rng.random() < 0.2:  # the stack pointer as the base
                place, inputs = f"[sp, #{offset}]", {}
            else:
                place, inputs = f"[{name(base_register, 64)}, #{offset}]", {f"x{base_register}": Address(base, 0)}
            made.append(case(form, rng, f"{mnemonic} {rt}, {place}", **inputs))
        elif form in ("fsub", "fdiv"):
            made.append(case(form, rng, f"{form} d{rng.randrange(32)}, d{rng.randrange(32)}, d{rng.randrange(32)}"))
        elif form == "msr":
            made.append(case(form, rng, f"msr {rng.choice(['fpcr', 'fpsr'])}, {name(n, 64)}",
                             **({f"x{n}": rng.getrandbits(2) << 22} if n != 31 else {})))
        else:
            return []
    return made


def enter(isa, state, inputs):
    d = state.d
    for n in range(31):
        v = inputs.get(f"x{n}", 0)
        state.registers[f"x{n}"] = v if isinstance(v, (Address, Bits)) else d.bv(v, 64)
    for n in range(32):
        state.registers[f"v{n}"] = d.bv(inputs[f"v{n}_hi"] << 64 | inputs[f"v{n}_lo"], 128)
    state.registers["sp"] = inputs["sp"]
    nzcv = inputs["nzcv"] >> 28
    state.flags = {"n": bool(nzcv & 8), "z": bool(nzcv & 4), "c": bool(nzcv & 2), "v": bool(nzcv & 1)}


def observe(isa, state, real, inputs):
    def number(v):
        return real(v) if isinstance(v, Address) else v.v

    slots = {f"x{n}": number(state.registers[f"x{n}"]) for n in range(31) if n != 28}
    for n in range(32):
        v = state.registers[f"v{n}"].v
        slots[f"v{n}_lo"], slots[f"v{n}_hi"] = v & ((1 << 64) - 1), v >> 64
    slots["sp"] = number(state.registers["sp"])
    f = state.flags
    slots["nzcv"] = (f["n"] << 31 | f["z"] << 30 | f["c"] << 29 | f["v"] << 28)
    written = [e for e in state.events if e.kind == "control"]
    if not written:  # a write of fpcr or fpsr is no effect the model has: every path with one fails
        slots["fpcr"] = inputs["fpcr"]
        fpsr = 0
        for e in state.events:
            if e.kind == "fp":
                for flag, bit in FP_FLAGS.items():
                    fpsr |= bool(e.flags[flag]) << bit
        slots["fpsr"] = fpsr
    return slots


def form_of(isa, instruction):
    return instruction.form
