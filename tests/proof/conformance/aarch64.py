# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the AArch64 model (prover/isa/aarch64.py): for
each form, instructions with registers and immediates chosen at random and
at the edges, run by the harness aarch64.S (see check_conformance.py).
qemu-aarch64 runs every form the model has."""

from check_conformance import Case, Label, double, value

from prover import binary64
from prover.domain import Bits
from prover.isa.aarch64 import CONDITIONS, bit_masks
from prover.machine import Address

MODEL = "aarch64"
HARNESS = "aarch64.S"
SLOTS = ([f"v{n}_{half}" for n in range(32) for half in ("lo", "hi")] + [f"x{n}" for n in range(28)] +
         ["x29", "x30", "sp", "nzcv", "fpcr", "fpsr", "exit"])
# x28 is the harness's; 31 is the zero register or sp, as the form reads it
REGISTERS = [n for n in range(31) if n != 28]
MODES = {0: binary64.NEAREST, 1: binary64.UPWARD, 2: binary64.DOWNWARD, 3: binary64.TOWARD_ZERO}
FP_FLAGS = {"invalid": 0, "divide_by_zero": 1, "overflow": 2, "underflow": 3, "inexact": 4}
# Faults put into a copy of the model, each of which a check must catch
# (check_model_faults.py): one or more for each kind of form.
MODEL_FAULTS = [
    ("aarch64.py", "amount = amount & d.bv(width - 1, width)", "amount = amount",
     "lslv and lsrv take all of the amount register, not its low bits", "conformance"),
    ("aarch64.py", '"c": d.eq(d.extract(width, width, unsigned), d.bv(1, 1))',
     '"c": d.not_(d.eq(d.extract(width, width, unsigned), d.bv(1, 1)))', "the carry out inverted", "conformance"),
    ("aarch64.py", "self.bit(d, state.flags[\"c\"])", "d.bv(0, 1)", "adc and adcs ignore the carry in", "conformance"),
    ("aarch64.py", "d.extract(width, width, signed_sum),", "d.extract(width - 1, width - 1, unsigned),",
     "no signed overflow ever", "conformance"),
    ("aarch64.py", "state.store(address, value, size, False, i)", "state.store(address, value, size, size == 8, i)",
     "a doubleword stored in the wrong byte order", "conformance"),
    ("aarch64.py", "state.store(address, value, size, False, i)", "state.store(address, value, size, size == 8, i)",
     "a doubleword stored in the wrong byte order", "cross-validation"),
    ("aarch64.py", "self.write(state, rt, f[\"signed_to\"], d.sext(", "self.write(state, rt, f[\"signed_to\"], d.zext(",
     "a signed load extended with zeros", "conformance"),
    ("aarch64.py", "self.transfer(state, i, address.plus(f[\"bytes\"]), rt2)", "self.transfer(state, i, address, rt2)",
     "a pair's second register at the first's address", "conformance"),
    ("aarch64.py", "return (base if f[\"post\"] else moved), moved", "return moved, moved",
     "a post-index access at the moved address", "conformance"),
    ("aarch64.py", "top = d.sext(d.extract(imms, imms, source), width - 1)",
     "top = d.sext(d.extract(width - 1, width - 1, source), width - 1)",
     "sbfm extends the register's sign, not the field's", "conformance"),
    ("aarch64.py", "result = (old & d.bv(~(0xFFFF << f[\"shift\"]) & ones(width), width)) | d.bv(value, width)",
     "result = d.bv(value, width)", "movk clears the rest of the register", "conformance"),
    ("aarch64.py", '"csinc": b + 1,', '"csinc": b,', "csinc does not increment", "conformance"),
    ("aarch64.py", "d.eq(d.bv(given >> (3 - k) & 1, 1), d.bv(1, 1))", "d.eq(d.bv(given >> k & 1, 1), d.bv(1, 1))",
     "ccmp's flags where the condition fails in the wrong order", "conformance"),
    ("aarch64.py", "return self.two_ways(state, zero if i.form == \"cbz\" else d.not_(zero), f[\"target\"])",
     "return self.two_ways(state, d.not_(zero) if i.form == \"cbz\" else zero, f[\"target\"])",
     "cbz and cbnz branch the other way", "conformance"),
    ("aarch64.py", "part = d.sext(part, width - size) if option & 4 else d.zext(part, width - size)",
     "part = d.zext(part, width - size)", "an extended register operand never sign-extended", "conformance"),
    ("aarch64.py", "return d.rotl(x, width - amount)", "return d.rotl(x, amount)",
     "a shifted register operand rotated left, not right", "conformance"),
    ("aarch64.py", "\"rev16\": 16, \"rev32\": 32", "\"rev16\": 32, \"rev32\": 32", "rev16 reverses words", "conformance"),
    ("aarch64.py", "state.registers[f\"v{n}\"] = state.d.zext(value, 128 - width) if width < 128 else value",
     "state.registers[f\"v{n}\"] = state.d.concat(state.d.extract(127, width, state.registers[f\"v{n}\"]), value) "
     "if width < 128 else value", "a write of a vector register's low bits keeps the rest", "conformance"),
    ("aarch64.py", '"v": relations["unordered"]}', '"v": d.not_(d.true())}',
     "a comparison with a NaN not unordered", "conformance"),
    ("aarch64.py", "exponent = (b6 ^ 1) << 10 | (0xFF if b6 else 0) << 2 | fraction >> 4",
     "exponent = (b6 ^ 1) << 10 | (0x7F if b6 else 0) << 2 | fraction >> 4",
     "fmov's immediate expanded wrong", "conformance"),
    ("aarch64.py", "address = Address(\"constant\", self.entry + f[\"target\"])",
     "address = Address(\"constant\", self.entry + f[\"target\"] + 4)", "a literal read one word off", "conformance"),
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


def register(rng, zero=True, avoid=()):
    """A general register's number; 31 (the zero register) where zero."""
    return rng.choice([n for n in REGISTERS + ([31] if zero else []) if n not in avoid])


def name(n, width):
    if n == 31:
        return "xzr" if width == 64 else "wzr"
    return f"{'x' if width == 64 else 'w'}{n}"


def case(form, rng, line, **inputs):
    made = defaults(rng)
    made.update(inputs)
    return Case(form, line if isinstance(line, list) else [line], made)


def shift_amount(rng, width):
    return rng.choice([0, 1, width // 2 - 1, width // 2, width - 1, width, width + 1, 2 * width - 1, 255,
                       rng.getrandbits(64)])


def condition(rng):
    return rng.choice(CONDITIONS)


def logical_mask(rng, width):
    """A valid logical immediate of width bits."""
    while True:
        n = rng.getrandbits(1) if width == 64 else 0
        masks = bit_masks(n, rng.getrandbits(6), rng.getrandbits(6), width, True)
        if masks:
            return masks[0]


def small(rng, width):
    """An immediate of width bits: an edge or at random."""
    return rng.choice([0, 1, (1 << width) - 1, 1 << (width - 1), rng.getrandbits(width)])


def register_cases(form, rng, width):
    """Cases of the data-processing forms on general registers."""
    d, n, m, a = register(rng), register(rng), register(rng), register(rng)
    w = width
    mnemonic = form.split("_")[0]
    if form.startswith(("ccmp", "ccmn")):
        second = f"#{rng.randrange(32)}" if form.endswith("immediate") else name(m, w)
        return case(form, rng, f"{mnemonic} {name(n, w)}, {second}, #{rng.randrange(16)}, {condition(rng)}")
    if form.startswith("f") or "load" in form or "store" in form:
        return None
    if form in ("add_immediate", "sub_immediate"):
        imm, shift = small(rng, 12), ", lsl #12" if rng.random() < 0.25 else ""
        if w == 64 and rng.random() < 0.3:  # the stack pointer, an address
            return case(form, rng, f"{mnemonic} {rng.choice(['sp', name(register(rng, False), 64)])}, sp, #{imm}{shift}")
        return case(form, rng, f"{mnemonic} {name(register(rng, False), w)}, {name(register(rng, False), w)}, #{imm}{shift}")
    if form in ("adds_immediate", "subs_immediate"):
        imm, shift = small(rng, 12), ", lsl #12" if rng.random() < 0.25 else ""
        source = name(register(rng, False), w)
        if rng.random() < 0.3:
            return case(form, rng, f"{'cmp' if form[0] == 's' else 'cmn'} {source}, #{imm}{shift}")
        return case(form, rng, f"{mnemonic} {name(d, w)}, {source}, #{imm}{shift}")
    if form.endswith("_immediate") and mnemonic in ("and", "orr", "eor", "ands"):
        target = name(d, w) if mnemonic == "ands" else name(register(rng, False), w)
        return case(form, rng, f"{mnemonic} {target}, {name(n, w)}, #{logical_mask(rng, w):#x}")
    if form in ("movz", "movn", "movk"):
        shift = rng.randrange(4 if w == 64 else 2) * 16
        return case(form, rng, f"{form} {name(d, w)}, #{small(rng, 16):#x}, lsl #{shift}")
    if form in ("sbfm", "bfm", "ubfm"):
        immr, imms = rng.randrange(w), rng.randrange(w)
        if rng.random() < 0.5:
            imms = rng.choice([0, 7, 15, 31, w - 1, immr, (immr - 1) % w])
        return case(form, rng, f"{form} {name(d, w)}, {name(n, w)}, #{immr}, #{imms}")
    if form == "extr":
        lsb = rng.choice([0, 1, w - 1, rng.randrange(w)])
        second = n if rng.random() < 0.3 else m
        return case(form, rng, f"extr {name(d, w)}, {name(n, w)}, {name(second, w)}, #{lsb}")
    if form.endswith("_register") and mnemonic in ("add", "adds", "sub", "subs"):
        shift = rng.choice(["lsl", "lsr", "asr"])
        amount = rng.choice([0, 1, w - 1, rng.randrange(w)])
        return case(form, rng, f"{mnemonic} {name(d, w)}, {name(n, w)}, {name(m, w)}, {shift} #{amount}",
                    **({f"x{m}": rng.choice([value(rng), 0, (1 << 64) - 1])} if m != 31 else {}))
    if form.endswith("_extended"):
        extend = rng.choice(["uxtb", "uxth", "uxtw", "uxtx", "sxtb", "sxth", "sxtw", "sxtx"])
        index = name(m, 64 if extend.endswith("x") and w == 64 else 32)
        amount = rng.randrange(5)
        flags = mnemonic.endswith("s")
        if not flags and w == 64 and rng.random() < 0.3:  # an address plus a number
            return case(form, rng, f"{mnemonic} {name(register(rng, False), 64)}, sp, {index}, {extend} #{amount}")
        return case(form, rng, f"{mnemonic} {name(register(rng, False), w)}, {name(register(rng, False), w)}, "
                                f"{index}, {extend} #{amount}")
    if form in ("adc", "adcs", "sbc", "sbcs"):
        return case(form, rng, f"{form} {name(d, w)}, {name(n, w)}, {name(m, w)}")
    if form.endswith("_register"):
        shift = rng.choice(["lsl", "lsr", "asr", "ror"])
        amount = rng.choice([0, 1, w - 1, rng.randrange(w)])
        return case(form, rng, f"{mnemonic} {name(d, w)}, {name(n, w)}, {name(m, w)}, {shift} #{amount}")
    if form in ("lslv", "lsrv", "asrv", "rorv"):
        inputs = {f"x{m}": shift_amount(rng, w)} if m != 31 else {}
        return case(form, rng, f"{form[:3]} {name(d, w)}, {name(n, w)}, {name(m, w)}", **inputs)
    if form in ("csel", "csinc", "csinv", "csneg"):
        second = n if rng.random() < 0.3 else m
        return case(form, rng, f"{form} {name(d, w)}, {name(n, w)}, {name(second, w)}, {condition(rng)}")
    if form in ("rbit", "rev16", "rev", "clz", "cls"):
        return case(form, rng, f"{form} {name(d, w)}, {name(n, w)}")
    if form == "rev32":
        return case(form, rng, f"rev32 {name(d, 64)}, {name(n, 64)}")
    if form in ("madd", "msub"):
        return case(form, rng, f"{form} {name(d, w)}, {name(n, w)}, {name(m, w)}, {name(a, w)}")
    if form in ("smaddl", "smsubl", "umaddl", "umsubl"):
        return case(form, rng, f"{form} {name(d, 64)}, {name(n, 32)}, {name(m, 32)}, {name(a, 64)}")
    if form in ("smulh", "umulh"):
        return case(form, rng, f"{form} {name(d, 64)}, {name(n, 64)}, {name(m, 64)}")
    return None


def memory_case(form, rng):
    """A load or store of each width and register kind at an address in the buffer."""
    pair = "_pair" in form
    load = form.startswith("load")
    kinds = [(8, "x", None), (4, "w", None), (8, "d", None), (4, "s", None), (16, "q", None)]
    if pair:
        kinds += [(4, "x", "sw")] if load else []
    else:
        kinds += [(1, "w", None), (2, "w", None), (1, "b", None), (2, "h", None)]
        if load:
            kinds += [(1, "w", "sb"), (1, "x", "sb"), (2, "w", "sh"), (2, "x", "sh"), (4, "x", "sw")]
    size, kind, signed = rng.choice(kinds)
    vector = kind in "bhsdq"
    base_register = register(rng, False)
    t = register(rng, avoid=(base_register,))
    t2 = register(rng, avoid=(base_register, t))
    first, second = rng.sample(range(32), 2)
    rt = f"{kind}{first}" if vector else name(t, 64 if kind == "x" else 32)
    rt2 = f"{kind}{second}" if vector else name(t2, 64 if kind == "x" else 32)
    inputs = {}
    if rng.random() < 0.2:
        base = "sp"
    else:
        base = name(base_register, 64)
        inputs[f"x{base_register}"] = Address(rng.choice(["iptr", "sp"]), rng.randrange(-8, 9) * 8)
    if pair:
        mnemonic = ("ldp" if load else "stp") + (signed or "")
        offset = rng.randrange(-16, 16) * size
        place = {"load_pair": f"[{base}, #{offset}]", "store_pair": f"[{base}, #{offset}]"}.get(
            form, f"[{base}, #{offset}]!" if form.endswith("pre_index") else f"[{base}], #{offset}")
        return case(form, rng, f"{mnemonic} {rt}, {rt2}, {place}", **inputs)
    suffix = {1: "b", 2: "h"}.get(size, "") if not vector else ""
    signed_part = ("s" + {1: "b", 2: "h", 4: "w"}[size]) if signed else suffix
    mode = form.split("_", 1)[1]
    if mode == "unsigned_offset":
        line = f"{'ldr' if load else 'str'}{signed_part} {rt}, [{base}, #{rng.randrange(0, 32) * size}]"
    elif mode == "unscaled":
        line = f"{'ldur' if load else 'stur'}{signed_part} {rt}, [{base}, #{rng.randrange(-256, 256)}]"
    elif mode in ("pre_index", "post_index"):
        offset = rng.randrange(-256, 256)
        place = f"[{base}, #{offset}]!" if mode == "pre_index" else f"[{base}], #{offset}"
        line = f"{'ldr' if load else 'str'}{signed_part} {rt}, {place}"
    else:  # register offset
        index_register = register(rng, False, avoid=(base_register, t))
        extend = rng.choice(["lsl", "uxtw", "sxtw", "sxtx"])
        scaled = rng.random() < 0.5
        shift = {1: 0, 2: 1, 4: 2, 8: 3, 16: 4}[size]
        index = rng.randrange(-16, 17) if extend.startswith("s") else rng.randrange(0, 17)
        inputs[f"x{index_register}"] = (index & ((1 << 64) - 1)) | (rng.getrandbits(32) << 32 if extend.endswith("w")
                                                                      else 0)
        if extend == "sxtw":
            inputs[f"x{index_register}"] = (rng.getrandbits(32) << 32) | (index & 0xFFFFFFFF)
        index_name = name(index_register, 32 if extend.endswith("w") else 64)
        amount = f" #{shift}" if scaled else ""
        if extend == "lsl":
            extended = f", lsl #{shift}" if scaled else ""
        else:
            extended = f", {extend}{amount}"
        line = f"{'ldr' if load else 'str'}{signed_part} {rt}, [{base}, {index_name}{extended}]"
    return case(form, rng, line, **inputs)


def float_case(form, rng):
    d, n, m = rng.randrange(32), rng.randrange(32), rng.randrange(32)
    g = register(rng)
    if form == "fmov_register":
        p = rng.choice("ds")
        return case(form, rng, f"fmov {p}{d}, {p}{n}")
    if form == "fmov_to_general":
        return case(form, rng, rng.choice([f"fmov {name(g, 64)}, d{n}", f"fmov {name(g, 32)}, s{n}",
                                           f"fmov {name(g, 64)}, v{n}.d[1]"]))
    if form == "fmov_to_vector":
        return case(form, rng, rng.choice([f"fmov d{d}, {name(g, 64)}", f"fmov s{d}, {name(g, 32)}",
                                           f"fmov v{d}.d[1], {name(g, 64)}"]))
    if form == "fmov_immediate":
        imm8 = rng.getrandbits(8)
        sign = -1 if imm8 >> 7 else 1
        number = sign * (16 + (imm8 & 0xF)) / 16 * 2.0 ** (((imm8 >> 4 & 7) ^ 4) - 3)
        return case(form, rng, f"fmov {rng.choice('ds')}{d}, #{number!r}")
    if form == "movi":
        bytes_set = rng.choice([0, 0xFF, 0x01, 0x80, rng.getrandbits(8)])  # each byte all ones or all zeros
        imm = sum(0xFF << (8 * b) for b in range(8) if bytes_set >> b & 1)
        return case(form, rng, rng.choice([f"movi d{d}, #{imm:#x}", f"movi v{d}.2d, #{imm:#x}",
                                           f"movi v{d}.16b, #{bytes_set:#x}", f"movi v{d}.8b, #{bytes_set:#x}"]))
    if form in ("fabs", "fneg"):
        return case(form, rng, f"{form} d{d}, d{n}")
    if form == "fcsel":
        return case(form, rng, f"fcsel d{d}, d{n}, d{m}, {condition(rng)}")
    if form in ("fcmp", "fcmpe"):
        second = "#0.0" if rng.random() < 0.3 else f"d{m}"
        return case(form, rng, f"{form} d{n}, {second}")
    if form in ("fsub", "fdiv"):
        return case(form, rng, f"{form} d{d}, d{n}, d{m}")
    return None


def cases(form, rng, count):
    made = []
    for k in range(count):
        width = 64 if k % 2 else 32
        made_one = register_cases(form, rng, width)
        if made_one is None and ("load" in form or "store" in form) and form != "load_literal":
            made_one = memory_case(form, rng)
        if made_one is None:
            made_one = float_case(form, rng)
        if made_one is None:
            made_one = other_case(form, rng, width)
        if made_one is None:
            return []
        made.append(made_one)
    return made


def other_case(form, rng, width):
    d, n = register(rng), register(rng, False)
    if form == "nop":
        return case(form, rng, "nop")
    if form == "bti":
        return case(form, rng, f"hint #{rng.choice([32, 34, 36, 38])}")
    if form == "adr":  # the address of a literal among the snippet's instructions, then a load of it
        return case(form, rng, [f"adr {name(n, 64)}, 1f", f"ldr x{register(rng, False, avoid=(n,))}, [{name(n, 64)}]",
                                "b {taken}", f"1: .quad {value(rng):#x}"])
    if form == "adrp":  # the page of read-only data, its low bits, and a load of it
        t = register(rng, False, avoid=(n,))
        low = rng.choice([f"add {name(t, 64)}, {name(n, 64)}, :lo12:1b",
                          f"ldr {name(t, 64)}, [{name(n, 64)}, :lo12:1b]",
                          f"ldr d{rng.randrange(32)}, [{name(n, 64)}, :lo12:1b]"])
        return case(form, rng, [".pushsection .rodata", ".balign 16", f"1: .quad {value(rng):#x}", ".popsection",
                                f"adrp {name(n, 64)}, 1b", low])
    if form == "load_literal":
        kind = rng.choice(["x", "w", "d", "s", "q", "sw"])
        target = f"x{d if d != 31 else 0}" if kind in ("x", "sw") else (f"w{d if d != 31 else 0}" if kind == "w"
                                                                          else f"{kind}{rng.randrange(32)}")
        return case(form, rng, [f"ldr{'sw' if kind == 'sw' else ''} {target}, 1f", "b {taken}",
                                f"1: .quad {value(rng):#x}, {value(rng):#x}"])
    if form == "b":
        return case(form, rng, "b {taken}")
    if form == "b_cond":
        return case(form, rng, f"b.{condition(rng)} {{taken}}")
    if form in ("cbz", "cbnz"):
        inputs = {f"x{n}": rng.choice([0, 1 << 32, 1 << 31, value(rng)])}
        return case(form, rng, f"{form} {name(n, width)}, {{taken}}", **inputs)
    if form in ("tbz", "tbnz"):
        bit = rng.choice([0, 31, width - 1, rng.randrange(width)])
        return case(form, rng, f"{form} {name(n, width)}, #{bit}, {{taken}}")
    if form == "ret":
        register_number = rng.choice([30, d if d != 31 else 30])
        return case(form, rng, f"ret {name(register_number, 64)}",
                    **{f"x{register_number}": Label(rng.choice(["exit", "taken"]))})
    if form == "msr":
        return case(form, rng, f"msr {rng.choice(['fpcr', 'fpsr'])}, {name(n, 64)}",
                    **({f"x{n}": rng.getrandbits(2) << 22} if n != 31 else {}))
    return None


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
        if isinstance(v, Address):  # a read-only place or its page is the address itself
            return v.offset if v.base in ("constant", "page") else real(v) & ((1 << 64) - 1)
        return v.v

    slots = {f"x{n}": number(state.registers[f"x{n}"]) for n in range(31) if n != 28}
    for n in range(32):
        v = state.registers[f"v{n}"].v
        slots[f"v{n}_lo"], slots[f"v{n}_hi"] = v & ((1 << 64) - 1), v >> 64
    slots["sp"] = number(state.registers["sp"])
    f = state.flags
    slots["nzcv"] = (bool(f["n"]) << 31 | bool(f["z"]) << 30 | bool(f["c"]) << 29 | bool(f["v"]) << 28)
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
