# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the 32-bit Arm model (prover/isa/arm.py): for
each form, instructions with registers and immediates chosen at random and
at the edges, in each encoding the form has (A32, and Thumb's 32-bit and
16-bit ones), A32's conditional and Thumb's IT forms among them, run by the
harness arm.S (see check_conformance.py) under an A-profile processor or
its emulator (qemu-arm), which runs A32 and Thumb-2 alike.

What cannot run there: nothing of the model's forms is M-profile only (the
M-profile's Thumb encodings of them are the A-profile's, which run here), but
the M-profile's own decoding (capstone's M class) and a Cortex-M's
restrictions (Thumb-1 alone on ARMv6-M) are the model's refusals, not
semantics; qemu-arm's user mode cannot run an M-profile processor."""

from check_conformance import Case, Label, double, value

from prover import binary64
from prover.domain import Bits
from prover.machine import Address

MODEL = "arm"
HARNESS = "arm.S"
SLOTS = [f"r{n}" for n in range(13)] + ["sp", "lr", "apsr", "fpscr"] + [f"d{n}" for n in range(32)] + ["exit"]
MODES = {0: binary64.NEAREST, 1: binary64.UPWARD, 2: binary64.DOWNWARD, 3: binary64.TOWARD_ZERO}
FP_FLAGS = {"invalid": 0, "divide_by_zero": 1, "overflow": 2, "underflow": 3, "inexact": 4}
DATA = [f"r{n}" for n in range(13)] + ["lr"]  # the registers a case may hold data in
LOW = [f"r{n}" for n in range(8)]
CONDITIONS = ["eq", "ne", "hs", "lo", "mi", "pl", "vs", "vc", "hi", "ls", "ge", "lt", "gt", "le"]
OPPOSITE = {c: CONDITIONS[n ^ 1] for n, c in enumerate(CONDITIONS)}
MASK32 = 0xFFFFFFFF
# Faults put into a copy of the model, each of which a check must catch (check_model_faults.py).
MODEL_FAULTS = [
    ("arm.py", '"adc": (False, False, "c")', '"adc": (False, False, 0)',
     "adc and adcs ignore the carry in", "conformance"),
    ("arm.py", '"sbc": (False, True, "c")', '"sbc": (False, True, 1)', "sbc and sbcs ignore the carry in",
     "conformance"),
    ("arm.py", 'state.flags["c"], state.flags["v"] = carry, overflow',
     'state.flags["c"], state.flags["v"] = d.not_(carry), overflow', "an arithmetic's carry set inverted",
     "conformance"),
    ("arm.py", "out = d.ite(d.ule(amount, d.bv(32, 32)), bit(d, d.lshr(value, d.bv(32, 32) - amount), 0), never(d))",
     "out = d.ite(d.ult(amount, d.bv(32, 32)), bit(d, d.lshr(value, d.bv(32, 32) - amount), 0), never(d))",
     "lsl by a register of 32 carries nothing out", "conformance"),
    ("arm.py", "turn = amount & d.bv(31, 32)", "turn = amount",
     "a rotation by a register takes all of its low byte, not the amount modulo 32", "conformance"),
    ("arm.py", "return bit(d, d.bv(imm, 32), 31) if rotated else state.flags[\"c\"]",
     "return state.flags[\"c\"]", "a rotated immediate leaves the carry", "conformance"),
    ("arm.py", '"orn": lambda a, b: a | ~b', '"orn": lambda a, b: a | b', "orn does not invert", "conformance"),
    ("arm.py", 'value = (d.sext if f["signed"] else d.zext)(value, 32 - 8 * width)',
     'value = d.zext(value, 32 - 8 * width)', "ldrsb and ldrsh extend with zeros", "conformance"),
    ("arm.py", 'address = base if mode == "post_indexed" else base.plus(offset)', 'address = base.plus(offset)',
     "a post-indexed access at the base plus the offset", "conformance"),
    ("arm.py", "state.store(at, value, width, False, i)\n                continue\n            value = state.load(at, width",
     "state.store(at, value, width, width == 2, i)\n                continue\n            value = state.load(at, width",
     "a halfword stored in the wrong byte order", "conformance"),
    ("arm.py", '"ia": 0, "ib": 4, "db": -total, "da": 4 - total', '"ia": 0, "ib": 0, "db": -total, "da": -total',
     "stmib, stmda, ldmib and ldmda start at the base", "conformance"),
    ("arm.py", "condition = zero if i.form == \"cbz\" else d.not_(zero)", "condition = zero",
     "cbnz branches on zero", "conformance"),
    ("arm.py", 'cs.ARM_CC_HI: ("hi", lambda d, f: d.and_(f["c"], d.not_(f["z"])))',
     'cs.ARM_CC_HI: ("hi", lambda d, f: f["c"])', "hi ignores Z", "conformance"),
    ("arm.py", 'state.flags["fpscr_c"] = d.not_(relations["lt"])', 'state.flags["fpscr_c"] = relations["gt"]',
     "a comparison's C only for greater", "conformance"),
    ("arm.py", "return value ^ 0xFFFFFFFFFFFFFFFF if op else value", "return value",
     "vmvn's immediate not inverted", "conformance"),
    ("arm.py", 'self.set(state, names[0], d.extract(31, 0, value), i)\n            self.set(state, names[1], d.extract(63, 32, value), i)',
     'self.set(state, names[0], d.extract(63, 32, value), i)\n            self.set(state, names[1], d.extract(31, 0, value), i)',
     "vmov of a double to two core registers swaps its words", "conformance"),
    ("arm.py", 'state.store(address, self.data(state, f["register"], i), size, False, i)',
     'state.store(address, self.data(state, f["register"], i), size, size == 8, i)',
     "vstr of a double stores it in the wrong byte order", "conformance"),
    ("arm.py", 'words = [(names[0], address, 4), (names[1], address.plus(4), 4)]',
     'words = [(names[1], address, 4), (names[0], address.plus(4), 4)]',
     "ldrd and strd swap their registers' words", "conformance"),
    ("arm.py", 'words = [(names[0], address, 4), (names[1], address.plus(4), 4)]',
     'words = [(names[1], address, 4), (names[0], address.plus(4), 4)]',
     "strd stores its registers' words swapped (the code stores *iptr with it)", "cross-validation"),
]


def prologue(name, case=None):
    thumb = case is not None and case.inputs.get("_thumb")
    lines = ["    .syntax unified", "    .arch armv7-a", "    .fpu neon-vfpv4",
             "    .eabi_attribute Tag_Advanced_SIMD_arch, 2"]
    lines += ["    .thumb" if thumb else "    .arm", "    .p2align 2", f"    .globl {name}",
              f"    .type {name}, %function"]
    return lines + (["    .thumb_func"] if thumb else []) + [f"{name}:"]


def jump(label, case=None):
    if case is not None and case.inputs.get("_thumb"):  # a load of the pc: to the harness's A32 code
        return ["ldr.w pc, 1f", ".p2align 2", f"1: .word {label}"]
    return [f"b {label}"]


def code_address_bit(case):
    return 1 if case.inputs.get("_thumb") else 0


def rounding(inputs):
    return MODES[inputs["fpscr"] >> 22 & 3]


def defaults(rng):
    inputs = {name: value(rng, 32) for name in [f"r{n}" for n in range(13)] + ["lr"]}
    for n in range(32):
        inputs[f"d{n}"] = double(rng)
    inputs.update(sp=Address("sp", 0), apsr=rng.getrandbits(4) << 28,
                  fpscr=rng.getrandbits(2) << 22 | rng.getrandbits(4) << 28, exit=0)
    return inputs


def case(form, rng, lines, thumb=False, setup=(), **inputs):
    """A Case; its inputs' "_thumb", no slot, says whether its snippet is
    Thumb code (for prologue, jump and code_address_bit)."""
    made = defaults(rng)
    made.update(inputs)
    made["_thumb"] = thumb
    return Case(form, [lines] if isinstance(lines, str) else list(lines), made, tuple(setup))


def listed(names):
    """A register list, its braces kept from the framework's formatting of the lines."""
    return "{{" + ", ".join(names) + "}}"


def pick(rng, registers=DATA, avoid=()):
    return rng.choice([r for r in registers if r not in avoid])


def modified_immediate(rng, thumb):
    """An immediate A32 (an 8-bit value rotated by an even amount) or
    Thumb-2 (also its byte patterns) can encode, often with bit 31 set."""
    byte = rng.choice([0, 1, 0x80, 0xFF, 0x7F, rng.getrandbits(8)])
    if thumb and rng.random() < 0.3:
        return rng.choice([byte | byte << 16, byte << 8 | byte << 24, byte * 0x01010101])
    if thumb:
        byte |= 0x80 if byte else 0
        shift = rng.randrange(0, 25)
        return (byte << shift) & MASK32 if rng.random() < 0.7 else byte & 0xFF
    turn = rng.randrange(0, 16) * 2
    return ((byte >> turn) | (byte << (32 - turn))) & MASK32 if turn else byte


def shift_text(rng, by_register, register_amount=None, k=0):
    """A shift of the register operand: by an immediate at the edges, or by
    a register; the kinds in turn, so that each is in every form's cases."""
    kinds = ["lsl", "lsr", "asr", "ror"] + ([] if by_register else ["rrx"])
    kind = kinds[k % len(kinds)]
    if by_register:
        return f"{kind} {register_amount}"
    if kind == "rrx":
        return "rrx"
    amounts = {"lsl": [0, 1, 31, rng.randrange(32)], "lsr": [1, 31, 32, rng.randrange(1, 33)],
               "asr": [1, 31, 32, rng.randrange(1, 33)], "ror": [1, 31, rng.randrange(1, 32)]}[kind]
    amount = amounts[k // len(kinds) % len(amounts)]
    return "" if kind == "lsl" and amount == 0 else f"{kind} #{amount}"


def shift_amount(rng, k=None):
    """A register's value as a shift amount: its low byte 0, 1, 31, 32, 33,
    63, 255 and the like, in turn where k is given."""
    edges = [32, 0, 31, 1, 33, 255, 64, rng.randrange(256)]
    low = edges[k // 4 % len(edges)] if k is not None else rng.choice(edges)
    return low | rng.choice([0, rng.getrandbits(24) << 8])


OPERATIONS = ("and", "eor", "sub", "rsb", "add", "adc", "sbc", "rsc", "orr", "orn", "bic", "mov", "mvn")
COMPARISONS = ("tst", "teq", "cmp", "cmn")


def split_form(form):
    for kind in ("shifted_by_register", "immediate", "register"):
        if form.endswith("_" + kind):
            return form[:-len(kind) - 1], kind
    return form, None


def data_processing(form, rng, k):
    """A case of a data-processing form, in A32 (conditional at times), Thumb-2 or 16-bit Thumb."""
    head, kind = split_form(form)
    operation = head[:-1] if head.endswith("s") and head[:-1] in OPERATIONS else head
    flags = "s" if head != operation else ""
    encodings = ["a32"]
    if operation not in ("rsc",) and (kind != "shifted_by_register" or operation == "mov"):
        encodings.append("t32")
    narrow = narrow_form(operation, flags, kind)
    if narrow:
        encodings.append("t16")
    if operation == "orn":
        encodings = ["t32"]
    encoding = encodings[k % len(encodings)]
    thumb = encoding != "a32"
    inputs = {}
    rd, rn, rm, rs = pick(rng), pick(rng), pick(rng), pick(rng)
    if encoding == "t16":
        return narrow(rng, flags, kind)
    condition = rng.choice(CONDITIONS) if encoding == "a32" and rng.random() < 0.25 else ""
    width = ".w" if encoding == "t32" else ""
    if kind == "immediate":
        second = f"#{modified_immediate(rng, thumb):#x}"
    elif kind == "register":
        shift = shift_text(rng, False, k=k // len(encodings))
        second = rm + (f", {shift}" if shift else "")
    else:
        second = f"{rm}, {shift_text(rng, True, rs, k // len(encodings))}"
        inputs[rs] = shift_amount(rng, k // len(encodings))
    if rng.random() < 0.3:
        inputs[rn] = rng.choice([0, MASK32, 0x80000000, 0x7FFFFFFF])
    if operation == "mov" and kind == "register" and encoding == "t32" and ", " in second:
        # the shift's own mnemonic: the assembler takes no width suffix on a shifted move
        shift = second.split(", ")[1].split()
        line = f"rrx{flags} {rd}, {rm}" if shift[0] == "rrx" else f"{shift[0]}{flags}.w {rd}, {rm}, {shift[1]}"
    elif operation == "mov" and kind == "shifted_by_register" and encoding == "t32":
        shift = rng.choice(["lsl", "lsr", "asr", "ror"])
        line = f"{shift}{flags}{width} {rd}, {rm}, {rs}"
    elif operation in COMPARISONS:
        line = f"{operation}{condition}{width} {rn}, {second}"
    elif operation in ("mov", "mvn"):
        line = f"{operation}{flags}{condition}{width} {rd}, {second}"
    else:
        line = f"{operation}{flags}{condition}{width} {rd}, {rn}, {second}"
    return case(form, rng, line, thumb=thumb, **inputs)


def narrow_form(operation, flags, kind):
    """A maker of the 16-bit Thumb case of a form, where one exists outside
    an IT block (where a 16-bit data-processing instruction sets the flags)."""
    low = lambda rng: pick(rng, LOW)  # noqa: E731
    if kind == "register" and flags and operation in ("and", "eor", "adc", "sbc", "orr", "bic", "mvn"):
        return lambda rng, f, k: (lambda d, m: case(f"{operation}s_register", rng,
                                                    f"{operation}s.n {d}, {m}" if operation == "mvn"
                                                    else f"{operation}s.n {d}, {d}, {m}", thumb=True))(low(rng),
                                                                                                       low(rng))
    if operation in ("add", "sub") and flags and kind in ("register", "immediate"):
        def made(rng, f, k):
            d, n = low(rng), low(rng)
            if kind == "register":
                return case(f"{operation}s_register", rng, f"{operation}s.n {d}, {n}, {low(rng)}", thumb=True)
            if rng.random() < 0.5:
                return case(f"{operation}s_immediate", rng, f"{operation}s.n {d}, {n}, #{rng.randrange(8)}",
                            thumb=True)
            return case(f"{operation}s_immediate", rng, f"{operation}s.n {d}, {d}, #{rng.randrange(256)}", thumb=True)
        return made
    if operation == "add" and not flags and kind == "register":
        return lambda rng, f, k: case("add_register", rng, f"add.n {pick(rng, ['r8', 'r9', 'r10', 'r12', 'lr'])}, "
                                                           f"{pick(rng)}" if rng.random() < 0.5 else
                                      f"add.n {low(rng)}, {pick(rng, ['r8', 'r11', 'r12'])}", thumb=True)
    if operation == "mov" and not flags and kind == "register":
        return lambda rng, f, k: case("mov_register", rng, f"mov.n {pick(rng)}, {pick(rng)}", thumb=True)
    if operation == "mov" and flags and kind == "immediate":
        return lambda rng, f, k: case("movs_immediate", rng, f"movs.n {low(rng)}, #{rng.randrange(256)}", thumb=True)
    if operation == "mov" and flags and kind == "register":
        def made(rng, f, k):
            shift = rng.choice(["lsl", "lsr", "asr"])
            amount = rng.randrange(0 if shift == "lsl" else 1, 32 if shift == "lsl" else 33)
            if shift == "lsl" and amount == 0:
                return case("movs_register", rng, f"movs.n {low(rng)}, {low(rng)}", thumb=True)
            return case("movs_register", rng, f"{shift}s.n {low(rng)}, {low(rng)}, #{amount}", thumb=True)
        return made
    if operation == "mov" and flags and kind == "shifted_by_register":
        def made(rng, f, k):
            d, s = low(rng), low(rng)
            return case("movs_shifted_by_register", rng, f"{rng.choice(['lsl', 'lsr', 'asr', 'ror'])}s.n {d}, {d}, {s}",
                        thumb=True, **{s: shift_amount(rng)} if s != d else {})
        return made
    if operation == "rsb" and flags and kind == "immediate":
        return lambda rng, f, k: case("rsbs_immediate", rng, f"rsbs.n {low(rng)}, {low(rng)}, #0", thumb=True)
    if operation in ("cmp", "cmn", "tst") and kind == "register":
        return lambda rng, f, k: case(f"{operation}_register", rng, f"{operation}.n {low(rng)}, {low(rng)}",
                                      thumb=True)
    if operation == "cmp" and kind == "immediate":
        return lambda rng, f, k: case("cmp_immediate", rng, f"cmp.n {low(rng)}, #{rng.randrange(256)}", thumb=True)
    return None


def addressed(rng, size, negative=True):
    """A base register's Address and an offset within the buffer, aligned to size."""
    base = rng.choice(["iptr", "sp"])
    offset = rng.randrange(-24, 24) * size if negative else rng.randrange(0, 24) * size
    return Address(base, 0), offset


def transfer(form, rng, k):
    name, mode = form.split("_", 1)
    size = {"ldr": 4, "str": 4, "ldrb": 1, "strb": 1, "ldrh": 2, "strh": 2, "ldrsb": 1, "ldrsh": 2, "ldrd": 8,
            "strd": 8}[name]
    alignment = min(size, 4)
    if mode == "literal":
        return literal(form, rng, k, name)
    encodings = ["a32", "t32"]
    if mode == "register" and name not in ("ldrd", "strd") or \
            mode == "immediate" and name not in ("ldrd", "strd", "ldrsb", "ldrsh"):
        encodings.append("t16")
    if mode == "register" and name in ("ldrd", "strd"):
        encodings = ["a32"]
    encoding = encodings[k % len(encodings)]
    thumb = encoding != "a32"
    base = pick(rng, DATA)
    targets = [pick(rng, DATA, avoid=(base,))]
    if size == 8:
        first = rng.choice([n for n in range(0, 12, 2) if f"r{n}" != base and f"r{n + 1}" != base]) \
            if encoding == "a32" else None
        if first is not None:
            targets = [f"r{first}", f"r{first + 1}"]
        else:
            targets = [pick(rng, DATA, avoid=(base,))]
            targets.append(pick(rng, DATA, avoid=(base, targets[0])))
    inputs, setup = {}, []
    pointer, offset = addressed(rng, alignment, negative=mode != "immediate" or encoding != "t16")
    if encoding == "t16":
        base = pick(rng, LOW)
        targets = [pick(rng, LOW, avoid=(base,))]
        if mode == "immediate" and rng.random() < 0.2 and size == 4:
            base = "sp"
    if base != "sp":
        inputs[base] = pointer
    width = ".w" if encoding == "t32" else ".n" if encoding == "t16" else ""
    condition = rng.choice(CONDITIONS) if encoding == "a32" and rng.random() < 0.2 else ""
    if encoding == "t32" and mode == "immediate" and rng.random() < 0.5:
        offset = abs(offset)
    if encoding == "t16" and mode == "immediate":
        offset = abs(offset) % (32 * alignment if base != "sp" else 1024)
    registers = ", ".join(targets)
    if mode in ("immediate", "pre_indexed", "post_indexed"):
        if encoding == "a32" and size in (2, 8) or name in ("ldrsb",) and encoding == "a32":
            offset = max(-255, min(255, offset))
        if encoding == "t32" and mode != "immediate" or encoding == "t32" and offset < 0:
            offset = max(-255, min(255, offset))
        if size == 8 and encoding == "t32":
            offset -= offset % 4
        place = {"immediate": f"[{base}, #{offset}]", "pre_indexed": f"[{base}, #{offset}]!",
                 "post_indexed": f"[{base}], #{offset}"}[mode]
        if mode == "post_indexed" and encoding == "a32" and size == 4 and rng.random() < 0.3:
            index = pick(rng, DATA, avoid=[base] + targets)
            inputs[index] = rng.randrange(-16, 16) * 4 & MASK32
            place = f"[{base}], {'-' if rng.random() < 0.5 else ''}{index}"
    else:
        index = pick(rng, LOW if encoding == "t16" else DATA, avoid=[base] + targets)
        shift = rng.randrange(4) if encoding == "t32" else 0
        if encoding == "a32" and size in (1, 4) and name not in ("ldrsb",):
            shift = rng.choice([0, 0, 1, 2, 3])
        step = rng.randrange(-12, 12) * alignment
        inputs[index] = (step >> shift << shift if shift else step) & MASK32
        if shift:
            inputs[index] = (step >> shift) & MASK32
        subtract = "-" if encoding == "a32" and rng.random() < 0.3 else ""
        place = f"[{base}, {subtract}{index}" + (f", lsl #{shift}" if shift else "") + "]"
    if name == "ldr" and mode != "register" and encoding != "t16" and not condition and rng.random() < 0.25:
        # a load of the pc, a return: the setup stores a return address where it reads
        holder = pick(rng, DATA, avoid=(base,))
        inputs[holder] = Label(rng.choice(["exit", "taken"]))
        setup.append(f"str {holder}, [{base}, #{offset if mode != 'post_indexed' else 0}]")
        registers = "pc"
    line = f"{name}{condition}{width} {registers}, {place}"
    return case(form, rng, line, thumb=thumb, setup=setup, **inputs)


def literal(form, rng, k, name):
    thumb = k % 2 == 1
    registers = [pick(rng, DATA)]
    if name == "ldrd":
        first = rng.randrange(0, 12, 2)
        registers = [f"r{first}", f"r{first + 1}"]
    words = ", ".join(f"{rng.getrandbits(32):#x}" for _ in range(2))
    lines = [f"{name}{'.w' if thumb and rng.random() < 0.5 else ''} {', '.join(registers)}, 1f", "b 2f",
             ".p2align 3", f"1: .word {words}", "2:"]
    return case(form, rng, lines, thumb=thumb)


MULTIPLE = {"stm": "ia", "stmdb": "db", "stmib": "ib", "stmda": "da", "ldm": "ia", "ldmdb": "db", "ldmib": "ib",
            "ldmda": "da", "push": "db", "pop": "ia"}


def multiple(form, rng, k):
    thumb = form not in ("stmib", "stmda", "ldmib", "ldmda") and k % 2 == 1
    load = form.startswith("ld") or form == "pop"
    if form in ("push", "pop"):
        base = "sp"
    else:
        base = pick(rng, DATA)
    pool = [r for r in DATA if r != base]
    count = rng.randrange(1, 6)
    registers = sorted(rng.sample(pool, count), key=lambda r: 14 if r == "lr" else int(r[1:]))
    if thumb and load and "lr" in registers:
        registers.remove("lr")
    while len(registers) < 2:  # the assembler makes a transfer of one register a ldr or str
        registers = sorted(set(registers + [pick(rng, pool[:-1] if thumb and load else pool)]),
                           key=lambda r: 14 if r == "lr" else int(r[1:]))
    inputs, setup = {}, []
    if base != "sp":
        inputs[base] = Address(rng.choice(["iptr", "sp"]), rng.randrange(-8, 8) * 4)
    writeback = "!" if form not in ("push", "pop") and rng.random() < 0.5 else ""
    returning = load and rng.random() < 0.3
    if returning:
        # the return address in memory: stored by the setup where the load reads its last word
        holder = pick(rng, DATA, avoid=[base] + registers)
        inputs[holder] = Label(rng.choice(["exit", "taken"]))
        # the pc is the highest register, the list's last word
        total = 4 * (len(registers) + 1)
        offset = {"ia": total - 4, "ib": total, "db": -4, "da": 0}[MULTIPLE[form]]
        setup = [f"str {holder}, [{base}, #{offset}]"]
        registers = registers + ["pc"]
    if form == "push":
        line = f"push{'.w' if thumb and rng.random() < 0.5 else ''} {listed(registers)}"
    elif form == "pop":
        line = f"pop{'.w' if thumb and rng.random() < 0.5 else ''} {listed(registers)}"
    else:
        line = f"{form}{'.w' if thumb else ''} {base}{writeback}, {listed(registers)}"
    return case(form, rng, line, thumb=thumb, setup=setup, **inputs)


def vfp_multiple(form, rng, k):
    thumb = k % 2 == 1
    double_registers = rng.random() < 0.7
    if double_registers:
        first = rng.randrange(0, 30)
        count = rng.randrange(1, min(5, 32 - first) + 1)
        registers = f"d{first}" + (f"-d{first + count - 1}" if count > 1 else "")
    else:
        first = rng.randrange(0, 30)
        count = rng.randrange(1, min(5, 32 - first) + 1)
        registers = f"s{first}" + (f"-s{first + count - 1}" if count > 1 else "")
    inputs = {}
    if form in ("vpush", "vpop"):
        line = f"{form} {listed([registers])}"
    else:
        base = pick(rng, DATA)
        inputs[base] = Address(rng.choice(["iptr", "sp"]), rng.randrange(-8, 8) * 4)
        writeback = "!" if form.endswith("db") or rng.random() < 0.5 else ""
        line = f"{form} {base}{writeback}, {listed([registers])}"
    return case(form, rng, line, thumb=thumb, **inputs)


def branch(form, rng, k):
    thumb = k % 3 != 0
    if form == "b":
        return case(form, rng, f"b{'.w' if thumb and rng.random() < 0.5 else ''} {{taken}}", thumb=thumb)
    if form == "b_cond":
        return case(form, rng, f"b{rng.choice(CONDITIONS)}{'.w' if thumb and rng.random() < 0.5 else ''} {{taken}}",
                    thumb=thumb)
    if form in ("cbz", "cbnz"):  # to a local label: the assembler resolves no cbz to a global one
        register = pick(rng, LOW)
        return case(form, rng, [f"{form} {register}, 1f", "b 2f", "1: b {taken}", "2:"], thumb=True,
                    **{register: rng.choice([0, 0, 1, MASK32, value(rng, 32)])})
    register = pick(rng, DATA)
    return case(form, rng, f"bx {register}", thumb=thumb, **{register: Label(rng.choice(["exit", "taken"]))})


def it_block(form, rng, k):
    """An IT block of one to four instructions, each then or else, a store
    and a flag-setting one among them at times and a branch last."""
    condition = rng.choice(CONDITIONS)
    count = rng.randrange(1, 5)
    pattern = "".join(rng.choice("te") for _ in range(count - 1))
    lines = [f"it{pattern} {condition}"]
    conditions = [condition] + [condition if p == "t" else OPPOSITE[condition] for p in pattern]
    pointer = pick(rng, LOW)
    data = [r for r in LOW if r != pointer]
    for n, c in enumerate(conditions):
        d, a, b = rng.choice(data), rng.choice(data), rng.choice(data)
        choices = [f"add{c} {d}, {a}, {b}", f"mov{c} {d}, #{rng.randrange(256)}", f"sub{c} {d}, {a}, #{rng.randrange(8)}",
                   f"adds{c}.w {d}, {a}, {b}", f"eor{c}.w {d}, {a}, #{modified_immediate(rng, True):#x}",
                   f"lsl{c} {d}, {d}, {b}", f"str{c} {d}, [{pointer}]"]
        if n == len(conditions) - 1:
            choices.append(f"b{c} {{taken}}")
        lines.append(rng.choice(choices))
    return case(form, rng, lines, thumb=True, **{pointer: Address(rng.choice(["iptr", "sp"]), 4 * rng.randrange(-4, 4))})


def miscellaneous(form, rng, k):
    thumb = k % 2 == 1
    width = ".w" if thumb else ""
    rd, rn, rm, ra = pick(rng), pick(rng), pick(rng), pick(rng)
    if form in ("movw", "movt"):
        return case(form, rng, f"{form} {rd}, #{rng.choice([0, 1, 0x3FF, 0x8000, 0xFFFF, rng.getrandbits(16)]):#x}",
                    thumb=thumb)
    if form in ("mul", "muls"):
        if form == "muls" and thumb:
            d, n = pick(rng, LOW), pick(rng, LOW)
            return case(form, rng, f"muls.n {d}, {n}, {d}", thumb=True)
        return case(form, rng, f"{form}{width if form == 'mul' else ''} {rd}, {rn}, {rm}", thumb=thumb and form == "mul")
    if form in ("mla", "mls"):
        return case(form, rng, f"{form} {rd}, {rn}, {rm}, {ra}", thumb=thumb)
    if form in ("umull", "smull"):
        high = pick(rng, DATA, avoid=(rd,))
        return case(form, rng, f"{form} {rd}, {high}, {rn}, {rm}", thumb=thumb)
    if form in ("clz", "rbit", "rev", "rev16", "revsh"):
        narrow = form in ("rev", "rev16", "revsh") and k % 3 == 2
        if narrow:
            return case(form, rng, f"{form}.n {pick(rng, LOW)}, {pick(rng, LOW)}", thumb=True,
                        **{})
        return case(form, rng, f"{form}{width} {rd}, {rm}", thumb=thumb,
                    **{rm: rng.choice([0, 1, MASK32, 0x80000000, 0x00010000, value(rng, 32)])})
    if form in ("ubfx", "sbfx", "bfi"):
        lsb = rng.choice([0, 1, 15, 20, 31, rng.randrange(32)])
        field = rng.randrange(1, 33 - lsb)
        return case(form, rng, f"{form} {rd}, {rn}, #{lsb}, #{field}", thumb=thumb)
    if form == "bfc":
        lsb = rng.choice([0, 1, 20, 31, rng.randrange(32)])
        return case(form, rng, f"bfc {rd}, #{lsb}, #{rng.randrange(1, 33 - lsb)}", thumb=thumb)
    if form in ("uxtb", "uxth", "sxtb", "sxth"):
        if k % 3 == 2:
            return case(form, rng, f"{form}.n {pick(rng, LOW)}, {pick(rng, LOW)}", thumb=True)
        rotation = rng.choice([0, 8, 16, 24])
        return case(form, rng, f"{form}{width} {rd}, {rm}" + (f", ror #{rotation}" if rotation else ""), thumb=thumb)
    if form == "nop":
        return case(form, rng, "nop", thumb=thumb)
    return None


def floating_point(form, rng, k):
    thumb = k % 2 == 1
    core, other = pick(rng), pick(rng)
    d, e, f = (f"d{rng.randrange(32)}" for _ in range(3))
    s, t = (f"s{rng.randrange(32)}" for _ in range(2))
    if form == "vmov_core_from_single":
        return case(form, rng, f"vmov {core}, {s}", thumb=thumb)
    if form == "vmov_single_from_core":
        return case(form, rng, f"vmov {s}, {core}", thumb=thumb)
    if form == "vmov_core_pair_from_double":
        return case(form, rng, f"vmov {core}, {pick(rng, DATA, avoid=(core,))}, {d}", thumb=thumb)
    if form == "vmov_double_from_core_pair":
        return case(form, rng, f"vmov {d}, {core}, {other}", thumb=thumb)
    if form == "vmov_core_from_scalar":
        return case(form, rng, f"vmov.32 {core}, {d}[{rng.randrange(2)}]", thumb=thumb)
    if form == "vmov_scalar_from_core":
        return case(form, rng, f"vmov.32 {d}[{rng.randrange(2)}], {core}", thumb=thumb)
    if form == "vmov_double":
        return case(form, rng, f"vmov.f64 {d}, {e}", thumb=thumb)
    if form == "vmov_single":
        return case(form, rng, f"vmov.f32 {s}, {t}", thumb=thumb)
    if form in ("vmov_double_immediate", "vmov_single_immediate"):
        imm8 = rng.getrandbits(8)
        sign, b6, top, low = imm8 >> 7, imm8 >> 6 & 1, imm8 >> 4 & 3, imm8 & 15
        number = (-1) ** sign * (1 + low / 16) * 2.0 ** ((top - 3) if b6 else (top + 1))
        register = d if form == "vmov_double_immediate" else s
        return case(form, rng, f"vmov.f{64 if register[0] == 'd' else 32} {register}, #{number!r}", thumb=thumb)
    if form == "vmov_simd_immediate":
        choice = rng.randrange(6)
        if choice == 0:
            line = f"vmov.i32 {d}, #{rng.choice([0, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 0x80 << 8 * rng.randrange(4)]):#x}"
        elif choice == 1:
            line = f"vmvn.i32 {d}, #{rng.choice([0, 0xFF, 0xFF00, 0x12 << 16, 0x34 << 24]):#x}"
        elif choice == 2:
            line = f"vmov.i64 {d}, #{sum(0xFF << 8 * b for b in range(8) if rng.random() < 0.5):#x}"
        elif choice == 3:
            line = f"vmov.i8 {d}, #{rng.getrandbits(8):#x}"
        elif choice == 4:
            line = f"vmov.i16 {d}, #{rng.choice([0x12, 0x3400, 0xFF]):#x}"
        else:
            line = f"vmov.i32 {d}, #{rng.choice([0x12FF, 0x34FFFF]):#x}"
        return case(form, rng, line, thumb=thumb)
    if form == "vorr_simd":
        return case(form, rng, f"vorr {d}, {e}, {rng.choice([e, f])}", thumb=thumb)
    if form in ("vldr_double", "vldr_single", "vstr_double", "vstr_single"):
        base = pick(rng, DATA)
        offset = 4 * rng.randrange(-16, 16)
        register = d if form.endswith("double") else s
        return case(form, rng, f"{form[:4]} {register}, [{base}, #{offset}]", thumb=thumb,
                    **{base: Address(rng.choice(["iptr", "sp"]), 0)})
    if form == "vldr_literal":
        register = d if rng.random() < 0.6 else s
        words = ", ".join(f"{rng.getrandbits(32):#x}" for _ in range(2))
        return case(form, rng, [f"vldr {register}, 1f", "b 2f", ".p2align 3", f"1: .word {words}", "2:"],
                    thumb=thumb)
    if form in ("vneg_double", "vabs_double"):
        return case(form, rng, f"{form[:4]}.f64 {d}, {e}", thumb=thumb)
    if form in ("vneg_single", "vabs_single"):
        return case(form, rng, f"{form[:4]}.f32 {s}, {t}", thumb=thumb)
    if form in ("vsub_double", "vdiv_double"):
        return case(form, rng, f"{form[:4]}.f64 {d}, {e}, {f}", thumb=thumb)
    if form in ("vcmp_double", "vcmpe_double"):
        name = form.split("_")[0]
        return case(form, rng, f"{name}.f64 {d}, {e if rng.random() < 0.8 else '#0'}", thumb=thumb)
    if form in ("vcmp_single", "vcmpe_single"):
        name = form.split("_")[0]
        singles = {f"d{n}": single_pair(rng) for n in range(16)}
        return case(form, rng, f"{name}.f32 {s}, {t if rng.random() < 0.8 else '#0'}", thumb=thumb, **singles)
    if form == "vmrs_flags":
        return case(form, rng, "vmrs APSR_nzcv, fpscr", thumb=thumb)
    if form == "vmsr":
        return case(form, rng, f"vmsr fpscr, {core}", thumb=thumb, **{core: rng.getrandbits(2) << 22})
    return None


SINGLE_EDGES = (0, 0x80000000, 1, 0x007FFFFF, 0x00800000, 0x3F800000, 0xBF800000, 0x7F7FFFFF, 0x7F800000,
                0xFF800000, 0x7FC00000, 0xFFC00001, 0x7F800001, 0x7FA00000)


def single_pair(rng):
    def one():
        return rng.choice(SINGLE_EDGES) if rng.random() < 0.6 else rng.getrandbits(32)
    return one() << 32 | one()


def cases(form, rng, count):
    head, kind = split_form(form)
    made = []
    for k in range(count):
        if kind is not None and (head in OPERATIONS or head in COMPARISONS or head[:-1] in OPERATIONS):
            made.append(data_processing(form, rng, k))
        elif form.split("_")[0] in ("ldr", "ldrb", "ldrh", "ldrsb", "ldrsh", "ldrd", "str", "strb", "strh", "strd"):
            made.append(transfer(form, rng, k))
        elif form in MULTIPLE:
            made.append(multiple(form, rng, k))
        elif form in ("vpush", "vpop", "vldmia", "vldmdb", "vstmia", "vstmdb"):
            made.append(vfp_multiple(form, rng, k))
        elif form in ("b", "b_cond", "cbz", "cbnz", "bx"):
            made.append(branch(form, rng, k))
        elif form == "it":
            made.append(it_block(form, rng, k))
        elif form.startswith("v"):
            made.append(floating_point(form, rng, k))
        else:
            made.append(miscellaneous(form, rng, k))
    return [c for c in made if c is not None]


def enter(isa, state, inputs):
    d = state.d
    for name in [f"r{n}" for n in range(13)] + ["lr", "sp"]:
        v = inputs[name]
        state.registers[name] = v if isinstance(v, Address) else d.bv(v.v if isinstance(v, Bits) else v, 32)
    for n in range(32):
        state.registers[f"d{n}"] = d.bv(inputs[f"d{n}"], 64)
    apsr, fpscr = inputs["apsr"] >> 28, inputs["fpscr"] >> 28
    state.flags = {"n": bool(apsr & 8), "z": bool(apsr & 4), "c": bool(apsr & 2), "v": bool(apsr & 1),
                   "fpscr_n": bool(fpscr & 8), "fpscr_z": bool(fpscr & 4), "fpscr_c": bool(fpscr & 2),
                   "fpscr_v": bool(fpscr & 1)}


def observe(isa, state, real, inputs):
    def number(v):
        return real(v) if isinstance(v, Address) else v.v

    slots = {name: number(state.registers[name]) for name in [f"r{n}" for n in range(13)] + ["sp", "lr"]}
    for n in range(32):
        slots[f"d{n}"] = state.registers[f"d{n}"].v
    f = state.flags
    slots["apsr"] = f["n"] << 31 | f["z"] << 30 | f["c"] << 29 | f["v"] << 28
    if not any(e.kind == "control" for e in state.events):  # a write of the FPSCR is no effect the model has
        fpscr = inputs["fpscr"] & (3 << 22)
        fpscr |= f["fpscr_n"] << 31 | f["fpscr_z"] << 30 | f["fpscr_c"] << 29 | f["fpscr_v"] << 28
        for e in state.events:
            if e.kind == "fp":
                for flag, position in FP_FLAGS.items():
                    fpscr |= bool(e.flags[flag]) << position
        slots["fpscr"] = fpscr
    return slots


def form_of(isa, instruction):
    return instruction.form
