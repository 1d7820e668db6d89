# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""64-bit IBM Z (z/Architecture) under the Linux ELF ABI: the semantics of
the instructions that GCC and Clang emit for modf, and nothing else, decoded
from the bytes by a decoder of this module's own (capstone 4 knows none of
the floating-point control instructions); it prints each instruction as
binutils' objdump -d does, and check_decoder.py holds it to objdump's text.

The double argument arrives in f0, iptr in r2, the return address in r14;
the result goes back in f0. The stack pointer is r15. A callee preserves
r6 to r13 and r15 (the stack pointer, which the return's obligation
checks), and f8 to f15: these are the leftmost halves of vector registers 8
to 15, whose other halves the ABI leaves to the callee, and the vector
registers are not modelled (an instruction that names one is unknown), nor
are the access registers that hold the thread pointer. The caller provides a 160-byte register save area at the entry
stack pointer: its first word is the caller's back chain and the second is
reserved; the callee may store r2 to r15 in the words from 16 on and f0, f2,
f4, f6 in the words from 128 on, and nothing else of the caller's frame.

BFP arithmetic rounds in the domain's rounding mode (the FPC's, which any
write of the FPC reports as a control event). Its default NaN is
0x7ff8000000000000; an operation on NaNs gives its first signaling NaN
operand quieted, else its first quiet NaN, as qemu-s390x does too.

The condition code is kept as four Booleans, one for each of its values;
a branch mask's bits 8, 4, 2, 1 select the values 0 to 3."""

from ..machine import Address, Event, Unsupported
from ..nan_rules import SignalingFirstQuieted, is_nan
from . import Isa

DEFAULT_NAN = 0x7FF8000000000000
CALLEE_SAVED = [f"r{n}" for n in range(6, 14)] + [f"f{n}" for n in range(8, 16)]

# The opcode of each form the decoder knows, by its key (see key_of), with
# its format. The key is the first byte, or the first byte and the
# extension that the format puts in the second or the last byte.
OPCODES = {
    0x07: ("bcr", "RR"), 0x1B: ("sr", "RR"), 0x28: ("ldr", "RR"),
    0x47: ("bc", "RX"), 0x60: ("std", "RX"), 0x68: ("ld", "RX"),
    (0xA5, 0x8): ("oihh", "RI"), (0xA7, 0x4): ("brc", "RI"), (0xA7, 0x8): ("lhi", "RI"),
    (0xA7, 0x9): ("lghi", "RI"), (0xA7, 0xE): ("chi", "RI"), (0xA7, 0xF): ("cghi", "RI"),
    (0xC0, 0x4): ("brcl", "RIL"), (0xC0, 0x6): ("xihf", "RIL"), (0xC0, 0x7): ("xilf", "RIL"),
    (0xC2, 0xF): ("clfi", "RIL"),
    (0xB2, 0x99): ("srnm", "S"), (0xB2, 0xB8): ("srnmb", "S"), (0xB2, 0xB9): ("srnmt", "S"),
    (0xB2, 0x9D): ("lfpc", "S"), (0xB2, 0xBD): ("lfas", "S"),
    (0xB3, 0x1B): ("sdbr", "RRE"), (0xB3, 0x1D): ("ddbr", "RRE"), (0xB3, 0x75): ("lzdr", "RRE"),
    (0xB3, 0x84): ("sfpc", "RRE"), (0xB3, 0x85): ("sfasr", "RRE"), (0xB3, 0xC1): ("ldgr", "RRE"),
    (0xB3, 0xCD): ("lgdr", "RRE"),
    (0xB9, 0x04): ("lgr", "RRE"), (0xB9, 0x20): ("cgr", "RRE"), (0xB9, 0x80): ("ngr", "RRE"),
    (0xB9, 0x82): ("xgr", "RRE"), (0xB9, 0xE4): ("ngrk", "RRF"),
    (0xE3, 0x24): ("stg", "RXY"),
    (0xEB, 0x0A): ("srag", "RSY"), (0xEB, 0x0C): ("srlg", "RSY"), (0xEB, 0x0D): ("sllg", "RSY"),
    (0xEC, 0x54): ("rnsbg", "RIE-f"), (0xEC, 0x55): ("risbg", "RIE-f"), (0xEC, 0x64): ("cgrj", "RIE-b"),
    (0xEC, 0x7F): ("clij", "RIE-c"), (0xEC, 0xD8): ("ahik", "RIE-d"),
    (0xED, 0x1B): ("sdb", "RXE"), (0xED, 0x1D): ("ddb", "RXE"),
}
# Operands of the RRE forms, in objdump's order: "r" or "f" for the R1 and R2 fields.
RRE_OPERANDS = {"sdbr": "ff", "ddbr": "ff", "lzdr": "f", "sfpc": "r", "sfasr": "r", "ldgr": "fr",
                "lgdr": "rf", "lgr": "rr", "cgr": "rr", "ngr": "rr", "xgr": "rr"}
FLOATING = {"ldr", "std", "ld", "sdb", "ddb"}  # R1 names a floating-point register
# objdump's extended mnemonics: a branch mask's suffix, and that of a compare and branch
BRANCH_SUFFIX = {1: "o", 2: "h", 3: "nle", 4: "l", 5: "nhe", 6: "lh", 7: "ne", 8: "e", 9: "nlh", 10: "he",
                 11: "nl", 12: "le", 13: "nh", 14: "no", 15: ""}
COMPARE_SUFFIX = {2: "h", 4: "l", 6: "ne", 8: "e", 10: "nl", 12: "nh"}
CONTROL = {"sfpc", "sfasr", "srnm", "srnmb", "srnmt", "lfpc", "lfas"}  # each writes the FPC


def signed(v, bits):
    return v - (1 << bits) if v >> (bits - 1) else v


def key_of(raw):
    first = raw[0]
    if first in (0xA5, 0xA7, 0xC0, 0xC2):
        return first, raw[1] & 0xF
    if first in (0xB2, 0xB3, 0xB9):
        return first, raw[1]
    if first in (0xE3, 0xEB, 0xEC, 0xED):
        return first, raw[5]
    return first


class Instruction:
    """One instruction: its bytes, name and fields, and its text as objdump prints it."""

    def __init__(self, address, raw):
        self.address, self.raw, self.size = address, raw, len(raw)
        self.name, self.format = OPCODES.get(key_of(raw), (None, None))
        self.fields = {}
        if self.name:
            self.fields = self.decode()
        if self.name and (self.reserved_bits_set() or self.name in ("bc", "brcl") and self.fields["r1"]):
            self.name = None  # not the form named, or a branch the prover has no semantics for
        self.text = self.render() if self.name else f".byte {', '.join(f'{b:#04x}' for b in raw)}"

    def decode(self):
        b, f = self.raw, self.format
        hi, lo = b[1] >> 4, b[1] & 0xF
        if f == "RR":
            return {"r1": hi, "r2": lo}
        if f in ("RX", "RXE"):
            return {"r1": hi, "x2": lo, "b2": b[2] >> 4, "d2": (b[2] & 0xF) << 8 | b[3]}
        if f == "RI":
            return {"r1": hi, "i2": b[2] << 8 | b[3]}
        if f == "RIL":
            return {"r1": hi, "i2": int.from_bytes(b[2:6], "big")}
        if f == "S":
            return {"b2": b[2] >> 4, "d2": (b[2] & 0xF) << 8 | b[3]}
        if f == "RRE":
            return {"r1": b[3] >> 4, "r2": b[3] & 0xF}
        if f == "RRF":  # RRF-a: R3 and M4, then R1 and R2
            return {"r3": b[2] >> 4, "m4": b[2] & 0xF, "r1": b[3] >> 4, "r2": b[3] & 0xF}
        if f in ("RXY", "RSY"):  # the displacement is 20 bits, signed: DL then DH
            d2 = signed(b[4] << 12 | (b[2] & 0xF) << 8 | b[3], 20)
            second = "x2" if f == "RXY" else "r3"
            return {"r1": hi, second: lo, "b2": b[2] >> 4, "d2": d2}
        if f == "RIE-f":
            return {"r1": hi, "r2": lo, "i3": b[2], "i4": b[3], "i5": b[4]}
        if f == "RIE-b":
            return {"r1": hi, "r2": lo, "ri4": signed(b[2] << 8 | b[3], 16), "m3": b[4] >> 4, "low": b[4] & 0xF}
        if f == "RIE-c":
            return {"r1": hi, "m3": lo, "ri4": signed(b[2] << 8 | b[3], 16), "i2": b[4]}
        if f == "RIE-d":
            return {"r1": hi, "r3": lo, "i2": signed(b[2] << 8 | b[3], 16), "low": b[4]}
        raise AssertionError(f)

    def reserved_bits_set(self):
        """Whether a field the form leaves zero is not: then the form is not the one named."""
        f, b = self.fields, self.raw
        if self.format == "RRE":
            return b[2] != 0 or (self.name in ("lzdr", "sfpc", "sfasr") and f["r2"] != 0)
        if self.format == "RRF":
            return f["m4"] != 0
        if self.format in ("RIE-b", "RIE-d"):
            return f["low"] != 0
        if self.format == "RXE":
            return b[4] != 0
        return False

    # objdump's text
    @staticmethod
    def place(d, x, b):
        if x:
            return f"{d}(%r{x},%r{b})"
        return f"{d}(%r{b})" if b else f"{d}"

    def target(self, halfwords):
        return self.address + 2 * halfwords

    def render(self):
        n, f = self.name, self.fields
        r1 = f.get("r1")
        first = f"%f{r1}" if n in FLOATING else f"%r{r1}"
        if n == "bcr":
            if f["r1"] == 0:
                return "nopr" + (f"\t%r{f['r2']}" if f["r2"] else "")
            return f"b{BRANCH_SUFFIX[f['r1']]}r\t%r{f['r2']}"
        if n == "bc":
            return f"nop\t{self.place(f['d2'], f['x2'], f['b2'])}"
        if self.format == "RR":
            return f"{n}\t{first},{'%f' if n == 'ldr' else '%r'}{f['r2']}"
        if self.format in ("RX", "RXE", "RXY"):
            return f"{n}\t{first},{self.place(f['d2'], f['x2'], f['b2'])}"
        if n == "brc":
            mnemonic = "jnop" if f["r1"] == 0 else f"j{BRANCH_SUFFIX[f['r1']]}"
            return f"{mnemonic}\t{self.target(signed(f['i2'], 16)):x}"
        if n == "brcl":
            return f"jgnop\t{self.target(signed(f['i2'], 32)):x}"
        if self.format == "RI":
            value = f["i2"] if n == "oihh" else signed(f["i2"], 16)
            return f"{n}\t%r{r1},{value}"
        if self.format == "RIL":
            return f"{n}\t%r{r1},{f['i2']}"
        if self.format == "S":
            return f"{n}\t{self.place(f['d2'], 0, f['b2'])}"
        if self.format == "RRE":
            kinds = RRE_OPERANDS[n]
            return f"{n}\t" + ",".join(f"%{k}{f['r1' if m == 0 else 'r2']}" for m, k in enumerate(kinds))
        if self.format == "RRF":
            return f"{n}\t%r{r1},%r{f['r2']},%r{f['r3']}"
        if self.format == "RSY":
            return f"{n}\t%r{r1},%r{f['r3']},{self.place(f['d2'], 0, f['b2'])}"
        if self.format == "RIE-f":
            if n == "risbg" and f["i4"] & 0x80:
                return f"risbgz\t%r{r1},%r{f['r2']},{f['i3']},{f['i4'] & 0x7F},{f['i5']}"
            return f"{n}\t%r{r1},%r{f['r2']},{f['i3']},{f['i4']},{f['i5']}"
        if self.format in ("RIE-b", "RIE-c"):
            second = f"%r{f['r2']}" if n == "cgrj" else f"{f['i2']}"
            target = f"{self.target(f['ri4']):x}"
            suffix = COMPARE_SUFFIX.get(f["m3"])
            if suffix is None:
                return f"{n}\t%r{r1},{second},{f['m3']},{target}"
            return f"{n}{suffix}\t%r{r1},{second},{target}"
        if self.format == "RIE-d":
            return f"{n}\t%r{r1},%r{f['r3']},{f['i2']}"
        raise AssertionError(n)

    def __str__(self):
        return f"{self.address:#x}: {self.text}"


def decode(code):
    """The instructions of code by address; an instruction's length is in
    the two leftmost bits of its first byte."""
    instructions, at = {}, 0
    while at < len(code):
        size = (2, 4, 4, 6)[code[at] >> 6]
        if at + size > len(code):
            raise Unsupported(f"the function's bytes end inside an instruction at {at:#x}")
        instructions[at] = Instruction(at, bytes(code[at:at + size]))
        at += size
    return instructions


class IbmZ(Isa):
    name = "64-bit IBM Z"
    big_endian = True
    nan_rule = SignalingFirstQuieted(DEFAULT_NAN)
    # The words of the register save area that a callee may store its
    # registers in: the back chain (0) and the reserved word (8) are not among them.
    callee_area = ((16, 112, "the general register save area, r2 to r15"),
                   (128, 32, "the floating-point register save area, f0, f2, f4 and f6"))
    float_callee_saved = tuple(f"f{n}" for n in range(8, 16))

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_S390" and obj.elf_class == 64 and obj.big_endian

    def __init__(self, obj):
        self.instructions = decode(obj.code)

    def is_padding(self, i):
        """A branch that never branches (mask 0): the assembler aligns with nopr %r7."""
        return i.name in ("bcr", "bc", "brc", "brcl") and i.fields["r1"] == 0

    def mutant(self, code):
        """The first ahik of -1023, the exponent's bias, made -1022."""
        for at, i in sorted(decode(code).items()):
            if i.name == "ahik" and i.fields["i2"] == -1023:
                patched = code[:at + 2] + (-1022 & 0xFFFF).to_bytes(2, "big") + code[at + 4:]
                return f"{at:#x}: ahik -1023 made -1022", patched
        raise Unsupported("no ahik of -1023 in the code to change")

    def enter(self, state, argument, free):
        for n in range(16):
            state.registers[f"r{n}"] = free(f"r{n}", 64)
            state.registers[f"f{n}"] = free(f"f{n}", 64)
        state.registers["f0"] = argument
        state.registers["r2"] = Address("iptr", 0)
        state.registers["r14"] = Address("return", 0)
        state.registers["r15"] = Address("sp", 0)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}")

    def returned_value(self, state):
        return state.registers["f0"]

    def frame_restored(self, state):
        sp = state.registers["r15"]
        return isinstance(sp, Address) and sp == Address("sp", 0) and state.return_target == Address("return", 0)

    # registers
    @staticmethod
    def data(state, n, i):
        value = state.registers[f"r{n}"]
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def low(self, state, n, i):
        return state.d.extract(31, 0, self.data(state, n, i))

    def set_low(self, state, n, value, i):
        """A 32-bit result: the register's leftmost half is kept."""
        state.registers[f"r{n}"] = state.d.concat(state.d.extract(63, 32, self.data(state, n, i)), value)

    def address(self, state, i):
        """The second operand's address D2(X2,B2), placed."""
        f = i.fields
        if f.get("x2"):
            raise Unsupported(f"an indexed address: {i}")
        if f["b2"] == 0:
            raise Unsupported(f"an absolute address: {i}")
        base = state.registers[f"r{f['b2']}"]
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        return base.plus(f["d2"])

    def shift_amount(self, state, i):
        """A shift's amount: the rightmost six bits of the address D2(B2)."""
        d, f = state.d, i.fields
        amount = d.bv(f["d2"] & 0x3F, 64)
        if f["b2"]:
            amount = (self.data(state, f["b2"], i) + d.bv(f["d2"], 64)) & d.bv(0x3F, 64)
        return amount

    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    # the condition code
    @staticmethod
    def never(d):
        return d.eq(d.bv(0, 1), d.bv(1, 1))

    def signed_cc(self, d, result, width, overflow=None):
        """0 zero, 1 negative, 2 positive, 3 overflow (where the instruction can)."""
        zero = d.eq(result, d.bv(0, width))
        negative = d.slt(result, d.bv(0, width))
        positive = d.and_(d.not_(zero), d.not_(negative))
        if overflow is None:
            return zero, negative, positive, self.never(d)
        fits = d.not_(overflow)
        return d.and_(zero, fits), d.and_(negative, fits), d.and_(positive, fits), overflow

    def compare_cc(self, d, a, b, unsigned):
        less = d.ult(a, b) if unsigned else d.slt(a, b)
        greater = d.ult(b, a) if unsigned else d.slt(b, a)
        return d.eq(a, b), less, greater, self.never(d)

    def nonzero_cc(self, d, result, width):
        zero = d.eq(result, d.bv(0, width))
        return zero, d.not_(zero), self.never(d), self.never(d)

    def branch(self, state, i, mask, condition, target):
        """Where mask is 15 or 0 the way is known; otherwise both ways, condition that of the taken one."""
        if mask == 15:
            state.pc = target
            return None
        if mask == 0:
            return None
        d = state.d
        taken, not_taken = state.copy(), state.copy()
        taken.pc = target
        return [(condition, taken), (d.not_(condition), not_taken)]

    def on_cc(self, state, i, mask):
        if mask in (0, 15):
            return None
        if "cc" not in state.flags:
            raise Unsupported(f"a branch on a condition code nothing set: {i}")
        chosen = [state.flags["cc"][n] for n in range(4) if mask & (8 >> n)]
        return state.d.or_(*chosen) if len(chosen) > 1 else chosen[0]

    @staticmethod
    def compare_mask(d, mask, a, b, unsigned):
        """A compare and branch's condition: mask 8 equal, 4 first low, 2 first high."""
        less = d.ult(a, b) if unsigned else d.slt(a, b)
        greater = d.ult(b, a) if unsigned else d.slt(b, a)
        chosen = [c for bit, c in ((8, d.eq(a, b)), (4, less), (2, greater)) if mask & bit]
        if not chosen:
            return d.eq(d.bv(0, 1), d.bv(1, 1))
        return d.or_(*chosen) if len(chosen) > 1 else chosen[0]

    @staticmethod
    def selected(start, end):
        """The mask of bits start to end, bit 0 the leftmost, wrapping."""
        bits, n = 0, start
        while True:
            bits |= 1 << (63 - n)
            if n == end:
                return bits
            n = (n + 1) % 64

    def step(self, state, i):
        d, n, f = state.d, i.name, i.fields
        state.pc = i.address + i.size
        if n is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        if n in CONTROL:
            if n in ("lfpc", "lfas"):
                state.load(self.address(state, i), 4, True, i, self.initial_byte(state, i))
            state.events.append(Event("control", i))
            return None
        if n in ("bcr", "bc", "brc", "brcl"):
            return self.branches(state, i)
        r = state.registers
        if n == "lgdr":
            r[f"r{f['r1']}"] = r[f"f{f['r2']}"]
        elif n == "ldgr":
            r[f"f{f['r1']}"] = self.data(state, f["r2"], i)
        elif n == "ldr":
            r[f"f{f['r1']}"] = r[f"f{f['r2']}"]
        elif n == "lzdr":
            r[f"f{f['r1']}"] = d.bv(0, 64)
        elif n == "lgr":
            r[f"r{f['r1']}"] = r[f"r{f['r2']}"]
        elif n == "lghi":
            r[f"r{f['r1']}"] = d.bv(signed(f["i2"], 16), 64)
        elif n == "lhi":
            self.set_low(state, f["r1"], d.bv(signed(f["i2"], 16), 32), i)
        elif n in ("ld", "std", "stg"):
            address = self.address(state, i)
            if n == "ld":
                r[f"f{f['r1']}"] = state.load(address, 8, True, i, self.initial_byte(state, i))
            else:
                state.store(address, r[f"{'f' if n == 'std' else 'r'}{f['r1']}"], 8, True, i)
        elif n in ("sr", "ahik"):
            a = self.low(state, f["r1"] if n == "sr" else f["r3"], i)
            b = self.low(state, f["r2"], i) if n == "sr" else d.bv(f["i2"], 32)
            result = a - b if n == "sr" else a + b
            sign = lambda v: d.extract(31, 31, v)
            same_signs = d.eq(sign(a), sign(b))
            overflow = d.and_(d.not_(same_signs) if n == "sr" else same_signs, d.not_(d.eq(sign(result), sign(a))))
            self.set_low(state, f["r1"], result, i)
            state.flags["cc"] = self.signed_cc(d, result, 32, overflow)
        elif n in ("cgr", "cghi", "chi", "clfi"):
            if n == "cgr":
                a, b = self.data(state, f["r1"], i), self.data(state, f["r2"], i)
            elif n == "cghi":
                a, b = self.data(state, f["r1"], i), d.bv(signed(f["i2"], 16), 64)
            else:
                a = self.low(state, f["r1"], i)
                b = d.bv(signed(f["i2"], 16) if n == "chi" else f["i2"], 32)
            state.flags["cc"] = self.compare_cc(d, a, b, unsigned=n == "clfi")
        elif n in ("ngr", "xgr", "ngrk"):
            a = self.data(state, f["r2"] if n == "ngrk" else f["r1"], i)
            b = self.data(state, f["r3"] if n == "ngrk" else f["r2"], i)
            result = a ^ b if n == "xgr" else a & b
            r[f"r{f['r1']}"] = result
            state.flags["cc"] = self.nonzero_cc(d, result, 64)
        elif n in ("oihh", "xihf", "xilf"):
            value = self.data(state, f["r1"], i)
            width, shift = (16, 48) if n == "oihh" else (32, 32 if n == "xihf" else 0)
            field = d.extract(shift + width - 1, shift, value)
            field = field | d.bv(f["i2"], width) if n == "oihh" else field ^ d.bv(f["i2"], width)
            parts = ([d.extract(63, shift + width, value)] if shift + width < 64 else []) + [field] + \
                ([d.extract(shift - 1, 0, value)] if shift else [])
            r[f"r{f['r1']}"] = d.concat(*parts)
            state.flags["cc"] = self.nonzero_cc(d, field, width)
        elif n in ("sllg", "srlg", "srag"):
            value, amount = self.data(state, f["r3"], i), self.shift_amount(state, i)
            result = {"sllg": d.shl, "srlg": d.lshr, "srag": d.ashr}[n](value, amount)
            r[f"r{f['r1']}"] = result
            if n == "srag":
                state.flags["cc"] = self.signed_cc(d, result, 64)
        elif n in ("risbg", "rnsbg"):
            self.rotate_selected(state, i)
        elif n in ("cgrj", "clij"):
            if n == "cgrj":
                a, b = self.data(state, f["r1"], i), self.data(state, f["r2"], i)
            else:
                a, b = self.low(state, f["r1"], i), d.bv(f["i2"], 32)
            mask = f["m3"] & 0xE  # the mask's last bit selects nothing here
            condition = self.compare_mask(d, mask, a, b, unsigned=n == "clij")
            return self.branch(state, i, 15 if mask == 0xE else mask, condition, i.target(f["ri4"]))
        elif n in ("sdbr", "ddbr", "sdb", "ddb"):
            self.arithmetic(state, i)
        else:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        return None

    def branches(self, state, i):
        n, f = i.name, i.fields
        mask = f["r1"]
        if mask == 0:  # never branches
            return None
        if n == "bcr":
            if f["r2"] == 0 or mask != 15:
                raise Unsupported(f"a conditional return or a serialization: {i}")
            target = state.registers[f"r{f['r2']}"]
            if not isinstance(target, Address):
                raise Unsupported(f"an indirect branch: {i}")
            state.return_target = target
            state.returned = True
            return None
        return self.branch(state, i, mask, self.on_cc(state, i, mask), i.target(signed(f["i2"], 16)))

    def rotate_selected(self, state, i):
        """risbg: the second operand rotated, its bits start to end inserted
        (the others zeroed with Z, kept without); rnsbg: those bits ANDed in."""
        d, f = state.d, i.fields
        n = i.name
        if f["i3"] & 0xC0 or f["i4"] & (0x40 if n == "risbg" else 0xC0) or f["i5"] & 0xC0:
            raise Unsupported(f"a form of {n} with a test or a reserved bit: {i}")
        rotated = d.rotl(self.data(state, f["r2"], i), f["i5"])
        mask = d.bv(self.selected(f["i3"] & 0x3F, f["i4"] & 0x3F), 64)
        if n == "risbg":
            kept = d.bv(0, 64) if f["i4"] & 0x80 else self.data(state, f["r1"], i) & ~mask
            result = (rotated & mask) | kept
            state.flags["cc"] = self.signed_cc(d, result, 64)
        else:
            old = self.data(state, f["r1"], i)
            result = (old & ~mask) | (old & rotated & mask)
            state.flags["cc"] = self.nonzero_cc(d, result & mask, 64)
        state.registers[f"r{f['r1']}"] = result

    def arithmetic(self, state, i):
        d, f = state.d, i.fields
        r = state.registers
        a = r[f"f{f['r1']}"]
        if i.name in ("sdbr", "ddbr"):
            b = r[f"f{f['r2']}"]
        else:
            b = state.load(self.address(state, i), 8, True, i, self.initial_byte(state, i))
        subtraction = i.name.startswith("s")
        result, flags = (d.fp_sub if subtraction else d.fp_div)(a, b, self.nan_rule)
        state.events.append(Event("fp", i, operation="subtraction" if subtraction else "division",
                                  operands=(a, b), result=result, flags=flags))
        r[f"f{f['r1']}"] = result
        if subtraction:  # SUBTRACT sets the condition code by its result; DIVIDE leaves it
            nan = is_nan(d, result)
            zero = d.eq(d.extract(62, 0, result), d.bv(0, 63))
            negative = d.eq(d.extract(63, 63, result), d.bv(1, 1))
            state.flags["cc"] = (d.and_(zero, d.not_(nan)), d.and_(d.not_(zero), d.not_(nan), negative),
                                 d.and_(d.not_(zero), d.not_(nan), d.not_(negative)), nan)
