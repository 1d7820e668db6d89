# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the PowerPC models (prover/isa/powerpc32.py and
powerpc64.py, their forms in powerpc.py), for either width: for each form,
instructions with registers and immediates chosen at random and at the
edges, run by the harness powerpc32.S or powerpc64.S (see
check_conformance.py). powerpc32.py and powerpc64.py make a Width of this
module and take its functions."""

from check_conformance import Case, Label, double, value

from prover import binary64
from prover.domain import Bits
from prover.machine import Address

MODES = {0: binary64.NEAREST, 1: binary64.TOWARD_ZERO, 2: binary64.UPWARD, 3: binary64.DOWNWARD}
# The FPSCR's bits the harness gives back: the flags as their summary bits, and the controls.
FP_FLAGS = {"invalid": 0x20000000, "overflow": 0x10000000, "underflow": 0x08000000, "divide_by_zero": 0x04000000,
            "inexact": 0x02000000}
XER_SO, XER_OV, XER_CA, XER_OV32, XER_CA32 = 1 << 31, 1 << 30, 1 << 29, 1 << 19, 1 << 18
GPRS = list(range(31))  # r31 is the harness's
# bc's BO fields: every valid one (its z bits clear, no reserved hint), the hints among them.
BRANCH_BO = (0, 2, 4, 6, 7, 8, 10, 12, 14, 15, 16, 18, 20, 24, 25, 26, 27)
NO_COUNT_BO = tuple(b for b in BRANCH_BO if b & 4)
Y_HINT_BO = (5, 13, 17, 19)  # 001zy, 011zy, 1z00y, 1z01y with y set
SI16 = (0, 1, -1, 2, 0x7FFF, -0x8000, 0x100, -0x100)
UI16 = (0, 1, 0xFFFF, 0x8000, 0x7FFF, 0xFF00)
# single-precision patterns that widen exactly: zeros, normals, infinities, NaNs, subnormals
# The words before each snippet: subnormal singles, which a load normalizes, and NaNs.
DATA_SINGLES = (0x00000001, 0x00400000, 0x807FFFFF, 0x00012345, 0x7F800001, 0xFFC00001, 0x00800000, 0x80000000)
SINGLES = (0, 0x80000000, 0x3F800000, 0xBF800000, 0x40700000, 0x7F7FFFFF, 0x00800000, 0x7F800000, 0xFF800000,
           0x7FC00000, 0x7F800001, 0xFFBFFFFF, 0x00000001, 0x007FFFFF, 0x80400000)


# Faults put into a copy of the model, each of which a check must catch
# (check_model_faults.py): (file, text, faulty text, what is wrong, check,
# the widths it applies to).
FAULTS = [
    ("powerpc.py", "        bits = 6 if width == 32 else 7", "        bits = 5 if width == 32 else 6",
     "slw and srw take the amount modulo 32, sld and srd modulo 64", "conformance", (32, 64)),
    ("powerpc.py", 'carry_in = {"addc": False, "subfc": True}.get(name, state.registers["ca"])',
     'carry_in = {"addc": False, "subfc": True}.get(name, False)',
     "adde, subfe, addze and the like ignore the carry in", "conformance", (32, 64)),
    ("powerpc.py", "        state.store(address, value, size, self.big_endian, i)",
     "        state.store(address, value, size, size == 1 or not self.big_endian, i)",
     "a store of the wrong bytes: each wider than a byte in the other byte order", "conformance", (32, 64)),
    ("powerpc.py", "        state.store(address, value, size, self.big_endian, i)",
     "        state.store(address, value, size, size == 1 or not self.big_endian, i)",
     "a store of the wrong bytes: each wider than a byte in the other byte order", "cross-validation", (32, 64)),
    ("powerpc.py", "return mask(i.mb + 32, i.me + 32, 64) if self.WIDTH == 64 else mask(i.mb, i.me, 32)",
     "return mask(i.mb + 32, i.me + 32, 64) if self.WIDTH == 64 else mask(i.me, i.mb, 32)",
     "rlwinm, rlwnm and rlwimi with the mask's bounds swapped", "conformance", (32,)),
    ("powerpc.py", "return mask(i.mb + 32, i.me + 32, 64) if self.WIDTH == 64 else mask(i.mb, i.me, 32)",
     "return mask(i.me + 32, i.mb + 32, 64) if self.WIDTH == 64 else mask(i.mb, i.me, 32)",
     "rlwinm, rlwnm and rlwimi with the mask's bounds swapped", "conformance", (64,)),
    ("powerpc.py", "self.set(state, i, self.rotate_doubleword(state, i) & self.bv(state, mask(i.mb6, 63, 64)))",
     "self.set(state, i, self.rotate_doubleword(state, i) & self.bv(state, mask(i.mb6 & 31, 63, 64)))",
     "rldicl with the mask's sixth bit lost", "conformance", (64,)),
    ("powerpc.py", "(less, greater, d.eq(a, b), state.registers[\"so\"])", "(less, greater, d.eq(a, b), False)",
     "a compare that leaves XER's summary overflow out of its field", "conformance", (32, 64)),
    ("powerpc.py", "conditions.append(zero if bo & 2 else d.not_(zero))",
     "conditions.append(d.not_(zero) if bo & 2 else zero)",
     "a branch on the count register with the sense of its test inverted", "conformance", (32, 64)),
    ("powerpc.py", 'self.extend(state, value, size, kind == "sign")', "self.extend(state, value, size, False)",
     "lha and lwa extend with zeros", "conformance", (32, 64)),
    ("powerpc.py", "d.ite(nan, fb, fb ^ d.bv(1 << 63, 64))", "d.ite(nan, fb, fb)",
     "fadd subtracts", "conformance", (32, 64)),
    ("powerpc.py", '(relations["lt"], relations["gt"], relations["eq"], relations["unordered"])',
     '(relations["lt"], relations["gt"], relations["eq"], False)',
     "fcmpu and fcmpo never find their operands unordered", "conformance", (32, 64)),
    ("powerpc.py", "relations, flags = d.fp_compare(fa, fb, self.nan_rule, signaling)",
     "relations, flags = d.fp_compare(fa, fb, self.nan_rule, False)",
     "fcmpo raises invalid for a signaling NaN only, as fcmpu does", "conformance", (32, 64)),
    ("powerpc.py", '"crandc": lambda d, a, b: d.and_(a, d.not_(b))', '"crandc": lambda d, a, b: d.and_(a, b)',
     "crandc as crand", "conformance", (32, 64)),
    ("powerpc.py", "state.registers[\"ca\"] = d.and_(d.slt(source, d.bv(0, width)), d.not_(d.eq(lost, d.bv(0, width))))",
     "state.registers[\"ca\"] = d.not_(d.eq(lost, d.bv(0, width)))",
     "sraw, srawi, srad and sradi set the carry for a positive source too", "conformance", (32, 64)),
    ("powerpc.py", "    return d.concat(sign, widened, mantissa)", "    return d.concat(sign, widened, d.concat(fraction, d.bv(0, 29)))",
     "lfs widens a subnormal single without normalizing it", "conformance", (32, 64)),
    ("powerpc.py", "self.write_scalar(state, i.xt, d.sext(d.extract(31, 0, self.data(state, i.ra, i)), 32))",
     "self.write_scalar(state, i.xt, d.zext(d.extract(31, 0, self.data(state, i.ra, i)), 32))",
     "mtvsrwa extends with zeros", "conformance", (64,)),
    ("powerpc.py", 'return Address("constant", self.code_place + i.address + i.d)',
     'return Address("constant", self.code_place + i.address + 4 + i.d)',
     "a PC-relative address from the suffix rather than the prefix", "conformance", (64,)),
    ("powerpc.py", "            raise Unsupported(f\"a rounding to single precision of what may not be a single: {i}\")\n"
     "        self.write_scalar(state, i.rt, value)",
     "            raise Unsupported(f\"a rounding to single precision of what may not be a single: {i}\")\n"
     "        self.write_scalar(state, i.rb, value)", "frsp writes its source register", "conformance", (32, 64)),
    ("powerpc.py", "first, second = state.registers[a[selector >> 1]], state.registers[b[selector & 1]]",
     "first, second = state.registers[a[selector & 1]], state.registers[b[selector >> 1]]",
     "xxpermdi with its selector's bits swapped", "conformance", (64,)),
]


class Width:
    """The width's registers, slots and harness."""

    def __init__(self, bits, model, harness):
        self.bits, self.model, self.harness = bits, model, harness
        self.vsx = bits == 64
        self.mask = (1 << bits) - 1
        if self.vsx:
            self.vsr_slots = ([s for n in range(32) for s in (f"f{n}", f"f{n}_1")] +
                              [s for n in range(32) for s in (f"v{n}_0", f"v{n}_1")])
        else:
            self.vsr_slots = [f"f{n}" for n in range(32)]
        self.slots = self.vsr_slots + [f"r{n}" for n in GPRS] + ["cr", "xer", "lr", "ctr", "fpscr", "exit", "enter"]
        self.ctr_offset = (len(self.vsr_slots) + 31 + 3) * 8 + (0 if bits == 64 else 4)

    # the harness's side
    def prologue(self, name):
        """The snippet's data (the singles a load widens), which its loads
        reach through a label, and the code that enters it."""
        load = "ld" if self.bits == 64 else "lwz"
        return ["    .p2align 6", f"    .globl {name}_data", f"{name}_data:",
                "    .long " + ", ".join(f"{w:#x}" for w in DATA_SINGLES),
                f"    .globl {name}_enter", f"{name}_enter:",
                f"    {load} 31, {self.ctr_offset}(31)", "    mtctr 31", "    li 31, 0", "    .p2align 6",
                f"    .globl {name}", f"    .type {name}, @function", f"{name}:"]

    def defaults(self, rng):
        inputs = {f"r{n}": value(rng, self.bits) for n in GPRS}
        for slot in self.vsr_slots:
            inputs[slot] = double(rng) if slot.startswith("f") and "_" not in slot or slot.endswith("_0") \
                else value(rng)
        bits = (XER_SO, XER_OV, XER_CA) + ((XER_OV32, XER_CA32) if self.bits == 64 else ())
        inputs["xer"] = sum(b for b in bits if rng.random() < 0.5)
        inputs.update(cr=rng.getrandbits(32), lr=value(rng, self.bits), ctr=value(rng, self.bits),
                      fpscr=rng.getrandbits(2), exit=0, enter=Label("enter"))
        return inputs

    def enter(self, isa, state, inputs):
        d = state.d
        for n in range(32):
            v = inputs.get(f"r{n}", 0)
            state.registers[f"r{n}"] = v if isinstance(v, (Address, Bits)) else d.bv(v, self.bits)
        for n in inputs.get("data_registers", ()):  # the address of the snippet's data, a place of the program
            state.registers[f"r{n}"] = Address("constant", state.registers[f"r{n}"].v)
        for slot in self.vsr_slots:
            state.registers[slot] = d.bv(inputs[slot], 64)
        cr = inputs["cr"]
        for n in range(8):
            state.registers[f"cr{n}"] = tuple(bool(cr >> (31 - 4 * n - k) & 1) for k in range(4))
        xer = inputs["xer"]
        state.registers["so"], state.registers["ca"] = bool(xer & XER_SO), bool(xer & XER_CA)
        if self.bits == 64:
            state.registers["ca32"] = bool(xer & XER_CA32)
        for name in ("lr", "ctr"):
            v = inputs[name]
            state.registers[name] = v if isinstance(v, (Address, Bits)) else d.bv(v, self.bits)

    def observe(self, isa, state, real, inputs):
        def number(v):
            return real(v) if isinstance(v, Address) else v.v

        slots = {f"r{n}": number(state.registers[f"r{n}"]) for n in GPRS}
        for slot in self.vsr_slots:
            v = state.registers[slot]
            if not isinstance(v, str):  # a doubleword left undefined is not compared
                slots[slot] = v.v
        slots["cr"] = sum(bool(state.registers[f"cr{n}"][k]) << (31 - 4 * n - k) for n in range(8) for k in range(4))
        xer = inputs["xer"] & ~(XER_SO | XER_CA | XER_CA32)
        xer |= XER_SO * bool(state.registers["so"]) | XER_CA * bool(state.registers["ca"])
        if self.bits == 64:
            xer |= XER_CA32 * bool(state.registers["ca32"])
        slots["xer"] = xer
        slots["lr"], slots["ctr"] = number(state.registers["lr"]), number(state.registers["ctr"])
        controls = [e for e in state.events if e.kind == "control"]
        if not controls:  # a write of the FPSCR is no effect the model has: every path with one fails
            fpscr = inputs["fpscr"] & 0xFF
            for e in state.events:
                if e.kind == "fp":
                    for flag, bit in FP_FLAGS.items():
                        fpscr |= bit if e.flags[flag] else 0
            slots["fpscr"] = fpscr
        elif any(e.instruction.form.endswith(".") for e in controls):
            del slots["cr"]  # the record forms copy the FPSCR's summary bits to cr1
        return slots

    # the cases
    def cases(self, form, rng, count):
        made = []
        for k in range(count):
            case = self.case(form, rng, k)
            if case is None:
                return []
            made.append(case)
        return made

    def case(self, form, rng, k):
        inputs = self.defaults(rng)
        w = self.bits
        name = form.rstrip(".")
        dot = "." if form.endswith(".") else ""
        t, a, b = rng.choice(GPRS), rng.choice(GPRS), rng.choice(GPRS)
        a_nonzero = rng.choice(GPRS[1:])

        def make(*lines, **overrides):
            inputs.update(overrides)
            return Case(form, list(lines), inputs)

        def shift_amount():
            amount = rng.choice([0, 1, 15, 31, 32, 33, 63, 64, 65, 127, 128, 255, rng.randrange(128)])
            high = rng.choice([0, 0, rng.getrandbits(w) & ~0xFF])  # bits above the amount's field
            return (amount | high) & self.mask

        if name in ("addi", "addis", "addic", "subfic", "mulli"):
            return make(f"{form} {t}, {a if name in ('addi', 'addis') else a_nonzero}, {rng.choice(SI16)}")
        if name in ("ori", "oris", "xori", "xoris", "andi", "andis"):
            return make(f"{form} {a}, {t}, {rng.choice(UI16)}")
        if name in ("cmpwi", "cmpdi", "cmplwi", "cmpldi", "cmpw", "cmpd", "cmplw", "cmpld"):
            field = rng.randrange(8)
            x = value(rng, w)
            if name.endswith("i"):
                immediate = rng.choice(UI16 if "l" in name[3:] else SI16)
                if rng.random() < 0.3:  # equal to the immediate, as the register sees it
                    x = (immediate if "l" in name[3:] else immediate & self.mask) & self.mask
                return make(f"{name} {field}, {a}, {immediate}", **{f"r{a}": x})
            y = x if rng.random() < 0.3 else value(rng, w)
            return make(f"{name} {field}, {a}, {b}", **{f"r{a}": x, f"r{b}": y if a != b else x})
        if name == "bc":
            bo, bi = rng.choice(BRANCH_BO), rng.randrange(32)
            ctr = rng.choice([0, 1, 2, value(rng, w)])
            if rng.random() < 0.25:  # the first PowerPCs' y-bit hints, which the assembler takes for no processor of ours
                bo = rng.choice(Y_HINT_BO)
                return make(f".long (16 << 26) | ({bo} << 21) | ({bi} << 16) | (({{taken}} - .) & 0xfffc)", ctr=ctr)
            return make(f"bc {bo}, {bi}, {{taken}}", ctr=ctr)
        if name == "bcl":
            return make("bcl 20, 31, .+4")
        if name == "bl":
            return make("bl .+4")
        if name == "b":
            return make("b {taken}")
        if name in ("bclr", "bcctr"):
            bo, bi = rng.choice(BRANCH_BO if name == "bclr" else NO_COUNT_BO), rng.randrange(32)
            through = {"lr": Label("taken")} if name == "bclr" else {"ctr": Label("taken")}
            if name == "bclr":
                through["ctr"] = rng.choice([0, 1, 2, value(rng, w)])
            return make(f"{name} {bo}, {bi}, 0", **through)
        if name == "mcrf":
            return make(f"mcrf {rng.randrange(8)}, {rng.randrange(8)}")
        if name.startswith("cr"):
            return make(f"{name} {rng.randrange(32)}, {rng.randrange(32)}, {rng.randrange(32)}")
        if name in ("rlwinm", "rlwimi"):
            return make(f"{form} {a}, {t}, {rng.randrange(32)}, {rng.randrange(32)}, {rng.randrange(32)}")
        if name == "rlwnm":
            return make(f"{form} {a}, {t}, {b}, {rng.randrange(32)}, {rng.randrange(32)}",
                        **({f"r{b}": shift_amount()} if b != t else {}))
        if name in ("rldicl", "rldicr", "rldic", "rldimi"):
            return make(f"{form} {a}, {t}, {rng.randrange(64)}, {rng.randrange(64)}")
        if name in ("rldcl", "rldcr"):
            return make(f"{form} {a}, {t}, {b}, {rng.randrange(64)}", **({f"r{b}": shift_amount()} if b != t else {}))
        if name == "isel":
            return make(f"isel {t}, {a}, {b}, {rng.randrange(32)}")
        if name in ("sradi", "extswsli"):
            return make(f"{form} {a}, {t}, {rng.choice([0, 1, 31, 32, 33, 63, rng.randrange(64)])}")
        if name == "srawi":
            return make(f"{form} {a}, {t}, {rng.choice([0, 1, 15, 31, rng.randrange(32)])}")
        if name in ("add", "addc", "adde", "subf", "subfc", "subfe", "mullw", "mulhw", "mulhwu", "mulld", "mulhd",
                    "mulhdu"):
            return make(f"{form} {t}, {a}, {b}")
        if name in ("addme", "addze", "subfme", "subfze", "neg"):
            return make(f"{form} {t}, {a}", **{f"r{a}": rng.choice([0, self.mask, 1 << (w - 1), value(rng, w)])})
        if name == "mr":
            return make(f"mr {a}, {t}")
        if name in ("and", "andc", "nor", "eqv", "xor", "orc", "or", "nand", "cmpb"):
            if name == "or" and b == t:
                b = (t + 1) % 31
            return make(f"{form} {a}, {t}, {b}")
        if name in ("slw", "srw", "sraw", "sld", "srd", "srad"):
            return make(f"{form} {a}, {t}, {b}", **({f"r{b}": shift_amount()} if b != t else {}))
        if name in ("cntlzw", "cntlzd", "cnttzw", "cnttzd", "popcntb", "popcntw", "popcntd", "extsb", "extsh", "extsw",
                    "brd", "brw", "brh"):
            x = rng.choice([0, 1, self.mask, 1 << (w - 1), 0x80, 0x8000, 0x80000000, 1 << rng.randrange(w),
                            value(rng, w)])
            return make(f"{form} {a}, {t}", **{f"r{t}": x & self.mask})
        if name == "setb":
            return make(f"setb {t}, {rng.randrange(8)}")
        if name in ("setbc", "setbcr", "setnbc", "setnbcr"):
            return make(f"{name} {t}, {rng.randrange(32)}")
        if name == "mfcr":
            return make(f"mfcr {t}")
        if name == "mfocrf":
            return make(f"mfocrf {t}, {1 << rng.randrange(8)}")
        if name == "mtcrf":  # one field is mtocrf, which the assembler makes of it for POWER4 on
            return make(f"mtcrf {rng.choice([f for f in range(256) if bin(f).count('1') != 1])}, {t}")
        if name == "mtocrf":
            return make(f"mtocrf {1 << rng.randrange(8)}, {t}")
        if name == "mfspr":
            return make(f"mfspr {t}, {rng.choice([8, 9])}")
        if name == "mtspr":
            return make(f"mtspr {rng.choice([8, 9])}, {t}")
        if name in ("lmw", "stmw"):
            first = rng.randrange(20, 31)
            base = rng.randrange(1, first)
            place, displacement = self.place(rng, 4, 4)
            return make(f"{name} {first}, {displacement}({base})", **{f"r{base}": place.plus(-displacement)})
        if name in ("fsub", "fdiv", "fadd", "fcpsgn"):
            return make(f"{form} {rng.randrange(32)}, {rng.randrange(32)}, {rng.randrange(32)}")
        if name in ("fcmpu", "fcmpo"):
            fa, fb = rng.randrange(32), rng.randrange(32)
            return make(f"{name} {rng.randrange(8)}, {fa}, {fb}")
        if name in ("fmr", "fneg", "fabs", "fnabs"):
            return make(f"{form} {rng.randrange(32)}, {rng.randrange(32)}")
        if name == "frsp":  # of what a single holds exactly: the model has no other
            source = rng.randrange(32)
            exact = rng.choice([0, 1 << 63, 0x7FF0000000000000, 0xFFF0000000000000, 0x3FF0000000000000,
                                0x47EFFFFFE0000000, 0x3810000000000000, rng.getrandbits(1) << 63 |
                                rng.randrange(1023 - 126, 1023 + 128) << 52 | rng.getrandbits(23) << 29])
            return make(f"frsp {rng.randrange(32)}, {source}", **{f"f{source}": exact})
        # The writes of the FPSCR leave its enables clear: one set with its
        # exception bit would trap at once.
        if name in ("mtfsb0", "mtfsb1"):
            enables = (24, 25, 26, 27, 28) if name == "mtfsb0" else ()
            return make(f"{form} {rng.choice((0, 3, 4, 5, 6, 7, 13, 14, 29, 30, 31) + enables)}")
        if name == "mtfsfi":
            field = rng.randrange(8)
            return make(f"{form} {field}, {0 if field == 6 else rng.randrange(8) if field == 7 else rng.randrange(16)}")
        if name == "mtfsf":
            source = rng.randrange(32)
            return make(f"{form} {rng.randrange(256)}, {source}", **{f"f{source}": double(rng) & ~0xF8})
        if name in ("xssubdp", "xsdivdp", "xsadddp", "xscpsgndp", "xxland", "xxlandc", "xxlor", "xxlxor", "xxlnor",
                    "xxlorc", "xxlnand", "xxleqv"):
            x, y = rng.randrange(64), rng.randrange(64)
            if name.startswith("xxl") and rng.random() < 0.3:
                y = x  # a move, a zero, all ones
            return make(f"{name} {rng.randrange(64)}, {x}, {y}")
        if name in ("xscmpudp", "xscmpodp"):
            return make(f"{name} {rng.randrange(8)}, {rng.randrange(64)}, {rng.randrange(64)}")
        if name == "xxpermdi":
            return make(f"xxpermdi {rng.randrange(64)}, {rng.randrange(64)}, {rng.randrange(64)}, {rng.randrange(4)}")
        if name == "xxsel":
            return make(f"xxsel {rng.randrange(64)}, {rng.randrange(64)}, {rng.randrange(64)}, {rng.randrange(64)}")
        if name in ("xsabsdp", "xsnabsdp", "xsnegdp"):
            return make(f"{name} {rng.randrange(64)}, {rng.randrange(64)}")
        if name == "xxspltib":
            return make(f"xxspltib {rng.randrange(64)}, {rng.choice([0, 1, 0x80, 0xFF, rng.randrange(256)])}")
        if name == "xxspltidp":
            return make(f"xxspltidp {rng.randrange(64)}, {rng.choice([s for s in SINGLES if s >> 23 & 0xFF or not s & 0x7FFFFF])}")
        if name == "xxspltiw":
            return make(f"xxspltiw {rng.randrange(64)}, {rng.getrandbits(32)}")
        if name == "xxsplti32dx":
            return make(f"xxsplti32dx {rng.randrange(64)}, {rng.randrange(2)}, {rng.getrandbits(32)}")
        if name in ("mfvsrd", "mfvsrwz", "mfvsrld"):
            return make(f"{name} {t}, {rng.randrange(64)}")
        if name in ("mtvsrd", "mtvsrwz", "mtvsrwa", "mtvsrws"):
            return make(f"{name} {rng.randrange(64)}, {t}")
        if name == "mtvsrdd":
            return make(f"mtvsrdd {rng.randrange(64)}, {a}, {b}")
        if name == "paddi":
            if rng.random() < 0.4:
                return make(f"paddi {t}, 0, {rng.choice([0, 8, -8, 64, -64, 1000])}, 1")
            immediate = rng.choice([0, 1, -1, (1 << 33) - 1, -(1 << 33), 0x12345678, rng.randrange(-(1 << 33), 1 << 33)])
            return make(f"paddi {t}, {a}, {immediate}, 0")
        return self.access_case(form, rng, make, t, a_nonzero, b)

    def place(self, rng, size, alignment):
        """An address in the buffer for an access of size, and a displacement to reach it by."""
        base = rng.choice(["iptr", "sp"])
        offset = rng.randrange(-256 // alignment, (256 - size) // alignment + 1) * alignment
        displacement = rng.randrange(-128 // alignment, 128 // alignment + 1) * alignment
        return Address(base, offset), displacement

    def access_case(self, form, rng, make, t, a, b):
        """The loads and stores: every width and kind, in each addressing mode."""
        from prover.isa.powerpc import ACCESS, VSX_ACCESS
        if form not in ACCESS:
            return None
        size, kind = ACCESS[form]
        ds = form in ("ld", "ldu", "lwa", "std", "stdu", "lxsd", "stxsd")
        prefixed = form.startswith("p")
        indexed = form.endswith("x")
        update = form.endswith("u") or form.endswith("ux")
        if form in VSX_ACCESS:
            target = rng.randrange(64) if form not in ("lxsd", "stxsd", "plxsd", "pstxsd") else rng.randrange(32)
        elif kind in ("float", "single", "store float") or kind.startswith("float"):
            target = rng.randrange(32)
        else:
            target = t
        while b == a:
            b = rng.choice(GPRS)
        if kind in ("zero", "sign", "reversed", "store", "store reversed"):
            while target == a or (indexed and target == b):  # a base loaded over, or an address stored as data
                target = rng.choice(GPRS)
        place, displacement = self.place(rng, size, 4 if ds else size)
        if kind == "single" and rng.random() < 0.5:  # the snippet's own subnormal singles and NaNs
            index = 4 * rng.randrange(len(DATA_SINGLES))
            data = {f"r{a}": Label("data"), "data_registers": (a,)}
            if indexed:
                return make(f"{form} {target}, {a}, {b}", **data, **{f"r{b}": index})
            return make(f"{form} {target}, {index}({a}){', 0' if prefixed else ''}", **data)
        if prefixed:
            if not kind.startswith("store") and rng.random() < 0.4:  # from the program counter: the code's own bytes
                return make(f"{form} {target}, {rng.choice([0, 8, -8, 16])}(0), 1")
            displacement = rng.choice([displacement, displacement + (1 << 20), displacement - (1 << 20)])
            return make(f"{form} {target}, {displacement}({a}), 0", **{f"r{a}": place.plus(-displacement)})
        if indexed:
            if not update and rng.random() < 0.25:  # rA 0: the address from rB alone
                return make(f"{form} {target}, 0, {b}", **{f"r{b}": place})
            index = rng.randrange(-64, 65)
            return make(f"{form} {target}, {a}, {b}", **{f"r{a}": place.plus(-index), f"r{b}": index & self.mask})
        return make(f"{form} {target}, {displacement}({a})", **{f"r{a}": place.plus(-displacement)})


def form_of(isa, instruction):
    return instruction.form


def rounding(inputs):
    return MODES[inputs["fpscr"] & 3]


def jump(label):
    return [f"b {label}"]
