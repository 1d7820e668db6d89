# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""32-bit PA-RISC under the Linux (hppa-linux-gnu) ABI: the semantics of the
instructions that GCC emits for this kind of code for PA-RISC 1.0, 1.1 and
2.0 (its narrow, 32-bit forms) at any optimisation level, each by its form,
and nothing else; decoded from the instruction words by a decoder of its
own (capstone 4 has no PA-RISC); check_decoder.py holds its reading to
binutils' objdump, whose PA-RISC 2.0 mnemonics it prints. Bits are numbered
as the architecture numbers them, 0 the most significant.

The double argument arrives in fr5 (its argument words arg0 and arg1 go
unused), iptr in arg2, r24; the return address in rp (r2), the result goes
back in fr4. The stack grows upward: a function's own frame lies at and above
the stack pointer it was entered with, its caller's below it. There the
caller's frame ends with its frame marker, eight words at sp-32 to sp-1, of
which the callee may store its return pointer in the one at sp-20 (the others
hold the caller's previous sp, its PIC register, the words the linker's stubs
save the return pointer in); below the marker lie the argument words, sp-36
downward, of which the caller always allocates four, where a callee may store
its argument registers. The caller keeps r3 to r18, dp (r27: code that is not
position-independent reaches its data from it after a call without loading
it again), sp, and fr12 to fr21 whole. r19, the PIC register, is not kept: a
caller restores its own copy after each call, for a stub of the linker loads
the callee's into it.

Every branch has a delay slot, the instruction after it, which runs on the
way the branch takes unless the branch nullifies it: with ,n an unconditional
branch always does, a conditional one where it is taken forward or not taken
backward. An arithmetic, logical, shift, extract or deposit instruction with
a condition nullifies the instruction after it where the condition holds on
its result (cmpclr and cmpiclr: on the comparison of their operands), and
ftest where the floating-point compare bit is set. The carry out of bit 0
(PSW's C/B bit) is set by the additions (add, shladd, addi, add,c) and the
subtractions (sub, subi, sub,b: set where no borrow); add,c and sub,b use it;
the ,l forms, the compare-and-clear and the add-and-branch leave it. fr0 to
fr3 hold the FPU's status register (fr0's left word) and its exception
registers: a load into any of them is a write of a status register.

The FPU rounds in the domain's rounding mode. NaNs are of the encoding before
IEEE 754-2008: a NaN with the top fraction bit set signals. The default NaN
is 0x7ff4000000000000, and an operation makes a signaling NaN operand quiet
by clearing that bit and setting the next one (nan_rules.PaRiscLegacyNan):
what qemu-hppa does, which the cross-validation checks on both kinds. fcmp
sets the compare bit where its condition holds, and signals invalid where
the operands are unordered and the condition is one that signals, or where
one of them is a signaling NaN."""

from ..machine import Address, Event, Unsupported
from ..nan_rules import PaRiscLegacyNan
from . import Isa

DEFAULT_NAN = 0x7FF4000000000000
NOP = 0x08000240  # or r0,r0,r0
FTEST = 0x30002420
CALLEE_SAVED = [f"r{n}" for n in range(3, 19)] + ["r27"] + [f"fr{n}" for n in range(12, 22)]
NAMES = {2: "rp", 27: "dp", 28: "ret0", 29: "ret1", 30: "sp"}
# Conditions by c + 8 f (f negates), as objdump writes them: those of a
# comparison (a - b), an addition (a + b), a logical result, and (c alone)
# a shift, extract or deposit's result. None: no such condition.
COMPARE = ("", "=", "<", "<=", "<<", "<<=", "sv", "od", "tr", "<>", ">=", ">", ">>=", ">>", "nsv", "ev")
ADD = ("", "=", "<", "<=", "nuv", "znv", "sv", "od", "tr", "<>", ">=", ">", "uv", "vnz", "nsv", "ev")
LOGICAL = ("", "=", "<", "<=", None, None, None, "od", "tr", "<>", ">=", ">", None, None, None, "ev")
SHIFT = ("", "=", "<", "od", "tr", "<>", ">=", "ev")
# opcode 0x02's operations by ext6: (form, kind of condition)
ARITHMETIC = {0x18: ("add", ADD), 0x28: ("add,l", ADD), 0x1C: ("add,c", None), 0x19: ("shladd", None),
              0x1A: ("shladd", None), 0x1B: ("shladd", None), 0x29: ("shladd,l", None), 0x2A: ("shladd,l", None),
              0x2B: ("shladd,l", None), 0x10: ("sub", COMPARE), 0x14: ("sub,b", None), 0x09: ("or", LOGICAL),
              0x0A: ("xor", LOGICAL), 0x08: ("and", LOGICAL), 0x00: ("andcm", LOGICAL), 0x26: ("uaddcm", None),
              0x22: ("cmpclr", COMPARE)}
# the floating-point comparisons' conditions, by c: bits 4 to 1 the relations
# greater, less, equal and unordered under which it holds, bit 0 whether it
# signals on unordered operands
FLOAT_CONDITIONS = ("false?", "false", "?", "!<=>", "=", "=t", "?=", "!<>", "!?>=", "<", "?<", "!>=", "!?>", "<=",
                    "?<=", "!>", "!?<=", ">", "?>", "!<=", "!?<", ">=", "?>=", "!<", "!?=", "<>", "!=", "!=t", "!?",
                    "<=>", "true?", "true")
SIZES = {"ldb": 1, "ldh": 2, "ldw": 4, "stb": 1, "sth": 2, "stw": 4, "fldw": 4, "fldd": 8, "fstw": 4, "fstd": 8}
BRANCHES = ("cmpb", "cmpib", "addb", "addib", "bb", "bb/sar", "movb", "movib", "b", "bv", "bve")


def field(word, first, last):
    """Bits first to last of word, 0 the most significant."""
    return (word >> (31 - last)) & ((1 << (last - first + 1)) - 1)


def low_sign(value, bits):
    """A field whose sign is its least significant bit, the rest its magnitude."""
    return (value >> 1) - (1 << (bits - 1)) if value & 1 else value >> 1


def low_sign_field(value, bits):
    """The field that low_sign reads as value."""
    return ((value + (1 << (bits - 1))) << 1 | 1) if value < 0 else value << 1


def signed(value, bits):
    return value - (1 << bits) if value >> (bits - 1) & 1 else value


def assemble_21(x):
    """ldil's and addil's 21-bit immediate, from the low 21 bits of the word."""
    return signed((x & 1) << 20 | (x & 0xFFE) << 8 | (x & 0xC000) >> 7 | (x & 0x1F0000) >> 14 |
                  (x & 0x3000) >> 12, 21)


def register_name(n):
    return NAMES.get(n, f"r{n}")


def float_name(n, right=False):
    """A floating-point register (or its right word) as objdump names it: those
    of the status and exception registers by the exception register's number."""
    if n < 4:
        return "fr0" if n == 0 and not right else f"fpe{2 * n + right}"
    return f"fr{n}R" if right else f"fr{n}"


def number(value):
    """An immediate as objdump writes it: in hex, without prefix."""
    return f"-{-value:x}" if value < 0 else f"{value:x}"


class Instruction:
    """One instruction word: its fields, the name of its form (None where the
    semantics have none) and its text as objdump prints it."""

    def __init__(self, address, word):
        self.address, self.word, self.size = address, word, 4
        self.opcode = field(word, 0, 5)
        self.form, self.text = None, None
        self.target = None  # a branch's, within the function
        self.condition, self.conditions, self.nullify = "", None, False
        self.modify = None  # "before" or "after": where a memory form writes its base back
        self.index = None  # an indexed memory form's index register
        self.decode()
        if self.text is None:
            self.text = f".word {word:#010x}"

    def __str__(self):
        return f"{self.address:#x}: {self.text}"

    @property
    def transfers_control(self):
        return self.form in BRANCHES

    @property
    def nullifies(self):
        """Whether the instruction may nullify the one after it."""
        return self.form == "ftest" or (self.condition not in ("", None) and not self.transfers_control)

    def completers(self):
        return f",{self.condition}" if self.condition else ""

    def decode(self):
        decoder = {0x00: self.decode_system, 0x02: self.decode_arithmetic, 0x03: self.decode_short_memory,
                   0x08: self.decode_long_immediate, 0x0A: self.decode_long_immediate,
                   0x09: self.decode_float_memory, 0x0B: self.decode_float_memory, 0x0C: self.decode_float,
                   0x0D: self.decode_ldo, 0x10: self.decode_long_memory, 0x11: self.decode_long_memory,
                   0x12: self.decode_long_memory, 0x13: self.decode_long_memory, 0x18: self.decode_long_memory,
                   0x19: self.decode_long_memory, 0x1A: self.decode_long_memory, 0x1B: self.decode_long_memory,
                   0x24: self.decode_immediate, 0x25: self.decode_immediate, 0x2D: self.decode_immediate,
                   0x20: self.decode_compare_branch, 0x21: self.decode_compare_branch,
                   0x22: self.decode_compare_branch, 0x23: self.decode_compare_branch,
                   0x28: self.decode_compare_branch, 0x29: self.decode_compare_branch,
                   0x2A: self.decode_compare_branch, 0x2B: self.decode_compare_branch,
                   0x30: self.decode_compare_branch, 0x31: self.decode_compare_branch,
                   0x32: self.decode_compare_branch, 0x33: self.decode_compare_branch,
                   0x34: self.decode_extract, 0x35: self.decode_deposit, 0x3A: self.decode_branch}.get(self.opcode)
        if decoder:
            decoder()

    def decode_system(self):
        w = self.word
        ext8, r = field(w, 19, 26), field(w, 6, 10)
        if field(w, 16, 18) or field(w, 27, 31) and ext8 != 0x45:
            return
        if ext8 in (0xC2, 0xC6) and r == 11:  # mtctl r, cr11, and its complement (2.0)
            self.form, self.r = "mtsar" if ext8 == 0xC2 else "mtsarcm", field(w, 11, 15)
            self.text = f"{self.form} {register_name(self.r)}"
        elif ext8 == 0x45 and r == 11 and field(w, 11, 15) == 0:  # mfctl cr11, t
            self.form, self.t = "mfsar", field(w, 27, 31)
            self.text = f"mfctl sar,{register_name(self.t)}"

    def decode_arithmetic(self):
        w = self.word
        self.r2, self.r1, self.t = field(w, 6, 10), field(w, 11, 15), field(w, 27, 31)
        c, f, ext6 = field(w, 16, 18), field(w, 19, 19), field(w, 20, 25)
        if field(w, 26, 26) or ext6 not in ARITHMETIC:
            return
        form, conditions = ARITHMETIC[ext6]
        if conditions is None and (c or f):
            return  # a condition the semantics do not have for this operation
        self.condition = conditions[c + 8 * f] if conditions else ""
        if self.condition is None:
            return
        self.form, self.conditions = form, conditions
        r1, r2, t = register_name(self.r1), register_name(self.r2), register_name(self.t)
        mnemonic = form + self.completers()
        if form in ("shladd", "shladd,l"):
            self.shift = ext6 & 3
            self.text = f"{form} {r1},{self.shift},{r2},{t}"
        elif form == "or" and not self.condition and self.r2 == 0:
            self.text = "nop" if w == NOP else f"copy {r1},{t}"
        else:
            self.text = f"{mnemonic} {r1},{r2},{t}"

    def decode_ldo(self):
        w = self.word
        self.b, self.t = field(w, 6, 10), field(w, 11, 15)
        if field(w, 16, 17):
            return
        self.displacement = low_sign(field(w, 18, 31), 14)
        self.form = "ldo"
        self.text = f"ldi {number(self.displacement)},{register_name(self.t)}" if self.b == 0 else \
            f"ldo {number(self.displacement)}({register_name(self.b)}),{register_name(self.t)}"

    def decode_long_immediate(self):  # ldil, addil: a 21-bit immediate, shifted left 11
        w = self.word
        self.r = field(w, 6, 10)
        self.immediate = (assemble_21(w & 0x1FFFFF) << 11) & 0xFFFFFFFF
        shown = number(signed(self.immediate, 32))
        if self.opcode == 0x08:
            self.form, self.t = "ldil", self.r
            self.text = f"ldil L%{shown},{register_name(self.t)}"
        else:
            self.form, self.t = "addil", 1
            self.text = f"addil L%{shown},{register_name(self.r)},r1"

    def decode_immediate(self):  # addi, subi, cmpiclr: an 11-bit immediate
        w = self.word
        self.r, self.t, c, f = field(w, 6, 10), field(w, 11, 15), field(w, 16, 18), field(w, 19, 19)
        if field(w, 20, 20):
            return  # trapping on overflow (,tsv), or a doubleword comparison
        self.immediate = low_sign(field(w, 21, 31), 11)
        self.form, self.conditions = {0x2D: ("addi", ADD), 0x25: ("subi", COMPARE), 0x24: ("cmpiclr", COMPARE)}[self.opcode]
        self.condition = self.conditions[c + 8 * f]
        self.text = f"{self.form}{self.completers()} {number(self.immediate)},{register_name(self.r)}," \
                    f"{register_name(self.t)}"

    def decode_long_memory(self):  # ldb, ldh, ldw, stb, sth, stw with a 14-bit displacement; ldw,m and stw,m
        w = self.word
        self.b, self.t = field(w, 6, 10), field(w, 11, 15)
        if field(w, 16, 17):
            return
        self.r = self.t
        self.displacement = low_sign(field(w, 18, 31), 14)
        operation = {0x10: "ldb", 0x11: "ldh", 0x12: "ldw", 0x13: "ldw", 0x18: "stb", 0x19: "sth", 0x1A: "stw",
                     0x1B: "stw"}[self.opcode]
        modifier = ""
        if self.opcode in (0x13, 0x1B):  # the base written back: before the access for a negative displacement
            self.modify = "before" if self.displacement < 0 else "after"
            modifier = ",mb" if self.modify == "before" else ",ma"
        self.memory_form(operation, modifier, f"{number(self.displacement)}({register_name(self.b)})")

    def memory_form(self, operation, modifier, address, register=None):
        self.form = operation + (",m" if self.modify else "") + ("x" if self.index is not None else "")
        self.size = 4
        self.bytes = SIZES[operation]
        register = register or register_name(self.t)
        if operation.startswith("ld") or operation.startswith("fld"):
            self.text = f"{operation}{modifier} {address},{register}"
        else:
            self.text = f"{operation}{modifier} {register},{address}"

    def decode_short_memory(self):  # loads and stores with a 5-bit displacement or an index
        w = self.word
        self.b = field(w, 6, 10)
        a, short, ext4, m = field(w, 18, 18), field(w, 19, 19), field(w, 22, 25), field(w, 26, 26)
        if field(w, 16, 17) or field(w, 20, 21):
            return  # a space register named, or a cache hint
        loads, stores = {0: "ldb", 1: "ldh", 2: "ldw"}, {8: "stb", 9: "sth", 10: "stw"}
        if not short:  # indexed: the index scaled by the size with ,s, the base moved by it after with ,m
            if ext4 not in loads:
                return
            self.index, self.t, self.scaled = field(w, 11, 15), field(w, 27, 31), bool(a)
            self.modify = "after" if m else None
            modifier = ("," + "s" * a + "m" * m) if a or m else ""
            self.memory_form(loads[ext4], modifier, f"{register_name(self.index)}({register_name(self.b)})")
            return
        if a and not m:
            return
        self.modify = ("before" if a else "after") if m else None
        modifier = ",mb" if self.modify == "before" else ",ma" if self.modify else ""
        if ext4 in loads:
            self.t, self.displacement = field(w, 27, 31), low_sign(field(w, 11, 15), 5)
            self.memory_form(loads[ext4], modifier, f"{number(self.displacement)}({register_name(self.b)})")
        elif ext4 in stores:
            self.r, self.displacement = field(w, 11, 15), low_sign(field(w, 27, 31), 5)
            self.t = self.r
            self.memory_form(stores[ext4], modifier, f"{number(self.displacement)}({register_name(self.b)})")

    def decode_float_memory(self):  # fldw, fstw, fldd, fstd with a 5-bit displacement or an index
        w = self.word
        self.b = field(w, 6, 10)
        a, short, m = field(w, 18, 18), field(w, 19, 19), field(w, 26, 26)
        if field(w, 16, 17) or field(w, 20, 21):
            return
        unit = field(w, 23, 25)
        double = self.opcode == 0x0B
        if (double and unit) or (not double and unit & 6):
            return
        self.right = not double and unit == 1
        self.t = field(w, 27, 31)
        store = field(w, 22, 22)
        operation = ("fst" if store else "fld") + ("d" if double else "w")
        register = float_name(self.t, self.right)
        if not short:
            self.index, self.scaled = field(w, 11, 15), bool(a)
            self.modify = "after" if m else None
            modifier = ("," + "s" * a + "m" * m) if a or m else ""
            self.memory_form(operation, modifier, f"{register_name(self.index)}({register_name(self.b)})", register)
            return
        if a and not m:
            return
        self.displacement = low_sign(field(w, 11, 15), 5)
        self.modify = ("before" if a else "after") if m else None
        modifier = ",mb" if self.modify == "before" else ",ma" if self.modify else ""
        self.memory_form(operation, modifier, f"{number(self.displacement)}({register_name(self.b)})", register)

    def decode_float(self):
        w = self.word
        self.r1, self.r2, self.t = field(w, 6, 10), field(w, 11, 15), field(w, 27, 31)
        sub, fmt, kind = field(w, 16, 18), field(w, 19, 20), field(w, 21, 22)
        if w == FTEST:
            self.form, self.text = "ftest", "ftest"
            return
        if fmt != 1:  # doubles only
            return
        if kind == 2 and sub == 0 and field(w, 23, 26) == 0:  # fcmp: a condition in the target field
            self.form = "fcmp"
            self.float_condition = self.t
            self.text = f"fcmp,dbl,{FLOAT_CONDITIONS[self.t]} {float_name(self.r1)},{float_name(self.r2)}"
            return
        if field(w, 23, 26):
            return
        if kind == 0 and sub == 2 and self.r2 == 0:
            self.form = "fcpy"
            self.text = f"fcpy,dbl {float_name(self.r1)},{float_name(self.t)}"
        elif kind == 3 and sub in (1, 3):
            self.form = "fsub" if sub == 1 else "fdiv"
            self.text = f"{self.form},dbl {float_name(self.r1)},{float_name(self.r2)},{float_name(self.t)}"

    def decode_extract(self):  # shrpw, extrw,u and extrw,s, at a fixed position or at sar
        w = self.word
        self.r2, self.r1, c, ext3 = field(w, 6, 10), field(w, 11, 15), field(w, 16, 18), field(w, 19, 21)
        self.condition, self.conditions = SHIFT[c], SHIFT
        at_sar = ext3 in (0, 4, 5)
        if ext3 in (0, 2):  # shrpw r1,r2,amount,t: the pair r1:r2 shifted right
            self.t = field(w, 27, 31)
            if at_sar and field(w, 22, 26):
                return
            self.form = "shrpw/sar" if at_sar else "shrpw"
            self.amount = None if at_sar else 31 - field(w, 22, 26)
            amount = "sar" if at_sar else f"{self.amount}"
            self.text = f"shrpw{self.completers()} {register_name(self.r1)},{register_name(self.r2)},{amount}," \
                        f"{register_name(self.t)}"
            return
        if ext3 not in (4, 5, 6, 7) or (at_sar and field(w, 22, 26)):
            return
        self.r, self.t = self.r2, self.r1
        self.position, self.length = (None if at_sar else field(w, 22, 26)), 32 - field(w, 27, 31)
        kind = "u" if ext3 in (4, 6) else "s"
        self.form = f"extrw,{kind}" + ("/sar" if at_sar else "")
        position = "sar" if at_sar else f"{self.position}"
        self.text = f"extrw,{kind}{self.completers()} {register_name(self.r)},{position},{self.length}," \
                    f"{register_name(self.t)}"

    def decode_deposit(self):  # depw, depw,z, depwi, depwi,z, at a fixed position or at sar
        w = self.word
        self.t, c, ext3 = field(w, 6, 10), field(w, 16, 18), field(w, 19, 21)
        self.condition, self.conditions = SHIFT[c], SHIFT
        at_sar = ext3 in (0, 1, 4, 5)
        if at_sar and field(w, 22, 26):
            return
        self.length = 32 - field(w, 27, 31)
        self.position = None if at_sar else 31 - field(w, 22, 26)
        immediate = ext3 >= 4
        zero = ext3 in (0, 2, 4, 6)
        self.form = "depw" + ("i" if immediate else "") + (",z" if zero else "") + ("/sar" if at_sar else "")
        if immediate:
            self.immediate = low_sign(field(w, 11, 15), 5)
            source = number(self.immediate)
        else:
            self.r = field(w, 11, 15)
            source = register_name(self.r)
        mnemonic = "depw" + ("i" if immediate else "") + (",z" if zero else "") + self.completers()
        position = "sar" if at_sar else f"{self.position}"
        self.text = f"{mnemonic} {source},{position},{self.length},{register_name(self.t)}"

    def decode_compare_branch(self):  # cmpb, cmpib, addb, addib, bb, movb, movib
        w = self.word
        op = self.opcode
        self.r2, c, self.nullify = field(w, 6, 10), field(w, 16, 18), bool(field(w, 30, 30))
        distance = signed(field(w, 31, 31) << 11 | field(w, 29, 29) << 10 | field(w, 19, 28), 12)
        self.backward = distance < 0
        self.target = self.address + 8 + 4 * distance
        n = ",n" if self.nullify else ""
        immediate = low_sign(field(w, 11, 15), 5)
        if op in (0x20, 0x21, 0x22, 0x23, 0x28, 0x29, 0x2A, 0x2B):
            self.conditions = COMPARE if op < 0x28 else ADD
            self.condition = self.conditions[c + 8 * (op in (0x22, 0x23, 0x2A, 0x2B))]
            self.form = {0x20: "cmpb", 0x22: "cmpb", 0x21: "cmpib", 0x23: "cmpib", 0x28: "addb", 0x2A: "addb",
                         0x29: "addib", 0x2B: "addib"}[op]
        elif op in (0x32, 0x33):
            self.conditions, self.condition = SHIFT, SHIFT[c]
            self.form = "movb" if op == 0x32 else "movib"
        else:  # bb: on bit p of r (0 the leftmost), at sar or fixed; < where it is 1, >= where it is 0
            if field(w, 17, 18) != 2:  # (bit 18 set: 2.0's doubleword test)
                return
            self.r1 = field(w, 11, 15)
            self.bit_set = not field(w, 16, 16)
            self.position = None if op == 0x30 else self.r2
            if op == 0x30 and self.r2:
                return
            self.form = "bb/sar" if op == 0x30 else "bb"
            position = "sar" if op == 0x30 else f"{self.position:x}"
            self.text = f"bb,{'<' if self.bit_set else '>='}{n} {register_name(self.r1)},{position},{self.target:x}"
            return
        completers = f",{self.condition}" if self.condition else ""
        if self.form.endswith("ib"):
            self.immediate = immediate
            first = number(immediate)
        else:
            self.r1 = field(w, 11, 15)
            first = register_name(self.r1)
        self.text = f"{self.form}{completers}{n} {first},{register_name(self.r2)},{self.target:x}"

    def decode_branch(self):
        w = self.word
        ext3, self.nullify = field(w, 16, 18), bool(field(w, 30, 30))
        n = ",n" if self.nullify else ""
        self.b = field(w, 6, 10)
        if ext3 == 0 and self.b == 0:  # b,l to r0: a branch that links nothing
            distance = signed(field(w, 31, 31) << 16 | field(w, 11, 15) << 11 | field(w, 29, 29) << 10 |
                              field(w, 19, 28), 17)
            self.form, self.target = "b", self.address + 8 + 4 * distance
            self.text = f"b,l{n} {self.target:x},r0"
        elif ext3 == 6 and field(w, 11, 15) == 0 and field(w, 19, 29) == 0 and field(w, 31, 31) == 0:
            self.form = "bv"  # bv r0(b): to b, no index
            self.text = f"bv{n} r0({register_name(self.b)})"
        elif ext3 == 6 and field(w, 11, 15) == 0 and field(w, 19, 19) and field(w, 20, 29) == 0 and \
                field(w, 31, 31) == 0:
            self.form = "bve"  # PA-RISC 2.0's bve (b): to b, linking nothing
            self.text = f"bve{n} ({register_name(self.b)})"


def decode(data, address):
    """The instruction of four bytes of code at address."""
    return Instruction(address, int.from_bytes(data, "big"))


# EF_PARISC_ARCH: the architecture level each object's flags name
LEVELS = {0x20B: "1.0", 0x210: "1.1", 0x214: "2.0"}


class Hppa32(Isa):
    name = "32-bit PA-RISC, Linux ABI"
    big_endian = True
    nan_rule = PaRiscLegacyNan(DEFAULT_NAN)
    # Offsets from the entry sp, below which the caller's frame lies.
    callee_area = ((-20, 4, "the frame marker's word for the callee's return pointer"),
                   (-48, 16, "the four argument words, where a callee may store its argument registers"))
    float_callee_saved = tuple(f"fr{n}" for n in range(12, 22))
    forms = ("add", "add,l", "add,c", "shladd", "shladd,l", "sub", "sub,b", "or", "xor", "and", "andcm", "uaddcm",
             "cmpclr", "ldo", "ldil", "addil", "addi", "subi", "cmpiclr") + \
        tuple(f"{op}{mode}" for op in ("ldb", "ldh", "ldw") for mode in ("", ",m", "x", ",mx")) + \
        tuple(f"{op}{mode}" for op in ("stb", "sth", "stw") for mode in ("", ",m")) + \
        tuple(f"{op}{mode}" for op in ("fldw", "fldd", "fstw", "fstd") for mode in ("", ",m", "x", ",mx")) + \
        ("shrpw", "shrpw/sar", "extrw,u", "extrw,s", "extrw,u/sar", "extrw,s/sar", "depw", "depw,z", "depw/sar",
         "depw,z/sar", "depwi", "depwi,z", "depwi/sar", "depwi,z/sar", "mtsar", "mtsarcm", "mfsar",
         "fcpy", "fsub", "fdiv", "fcmp", "ftest") + BRANCHES

    @classmethod
    def accepts(cls, obj):
        # EF_PARISC_ARCH: 1.0, 1.1 or 2.0, whose narrow forms alone the semantics have
        return obj.machine == "EM_PARISC" and obj.elf_class == 32 and obj.big_endian and obj.flags & 0xFFFF in LEVELS

    def __init__(self, obj):
        code = obj.code
        self.name = f"32-bit PA-RISC {LEVELS[obj.flags & 0xFFFF]}, Linux ABI"
        self.instructions = {a: decode(code[a:a + 4], a) for a in range(0, len(code) - len(code) % 4, 4)}

    decode = staticmethod(decode)

    def in_caller_frame(self, offset):
        return offset < 0

    def is_padding(self, i):
        return i.word == NOP

    def mutant(self, code):
        """The first ldo of -1023 from a register made -1022."""
        for at in range(0, len(code) - 3, 4):
            i = decode(code[at:at + 4], at)
            if i.form == "ldo" and i.b != 0 and i.displacement == -1023:
                patched = i.word & ~0x3FFF | low_sign_field(-1022, 14)
                return f"{at:#x}: {i.text} made one off", code[:at] + patched.to_bytes(4, "big") + code[at + 4:]
        raise Unsupported("no ldo of -1023 from a register in the code to change")

    def enter(self, state, argument, free):
        d = state.d
        for n in range(1, 32):
            state.registers[f"r{n}"] = free(f"r{n}", 32)
        for n in range(32):
            state.registers[f"fr{n}"] = free(f"fr{n}", 64)
        state.registers["sar"] = free("sar", 32) & d.bv(31, 32)
        state.registers["fr5"] = argument
        state.registers["r24"] = Address("iptr", 0)
        state.registers["r30"] = Address("sp", 0)
        state.registers["r2"] = Address("return", 0)
        state.flags = {"carry": d.eq(free("carry", 1), d.bv(1, 1)), "compare": d.eq(free("compare", 1), d.bv(1, 1))}
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's frame at {address}")

    def returned_value(self, state):
        return state.registers["fr4"]

    def frame_restored(self, state):
        # (Address's comparison first: the register or the target may hold a term)
        return Address("sp", 0) == state.registers["r30"] and Address("return", 0) == state.return_target

    # general registers; r0 reads as zero and ignores writes
    def get(self, state, n):
        return state.d.bv(0, 32) if n == 0 else state.registers[f"r{n}"]

    def data(self, state, n, i):
        value = self.get(state, n)
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value

    def put(self, state, n, value):
        if n != 0:
            state.registers[f"r{n}"] = value

    def float_register(self, state, n, i):
        if n < 4:
            raise Unsupported(f"an operation on the status or exception registers: {i}")
        return state.registers[f"fr{n}"]

    def initial_byte(self, state, i):
        return lambda a: state.initial(a, i)

    @staticmethod
    def condition_holds(d, i, kind, a, b, result, carry=None):
        """Whether i's condition holds: kind says on what, the operands a and b
        of a comparison (a - b) or an addition (a + b), or the result alone."""
        condition = i.condition
        if not condition:
            return False
        if condition in ("tr",):
            return True
        table = i.conditions
        index = table.index(condition)
        positive = table[index % 8] if table is not SHIFT else table[index % 4]
        zero = d.bv(0, 32)
        odd = d.eq(d.extract(0, 0, result), d.bv(1, 1))
        if table is SHIFT:
            holds = {"": False, "=": d.eq(result, zero), "<": d.slt(result, zero), "od": odd}[positive]
        elif table is LOGICAL:
            holds = {"": False, "=": d.eq(result, zero), "<": d.slt(result, zero), "<=": d.sle(result, zero),
                     "od": odd}[positive]
        elif table is COMPARE:
            overflow = d.and_(d.not_(d.eq(d.extract(31, 31, a), d.extract(31, 31, b))),
                              d.not_(d.eq(d.extract(31, 31, result), d.extract(31, 31, a))))
            holds = {"": False, "=": d.eq(a, b), "<": d.slt(a, b), "<=": d.sle(a, b), "<<": d.ult(a, b),
                     "<<=": d.ule(a, b), "sv": overflow, "od": odd}[positive]
        else:  # ADD: on the sum in infinite precision, its carry and its overflow
            wide = d.sext(a, 1) + d.sext(b, 1)
            negative = d.eq(d.extract(32, 32, wide), d.bv(1, 1))
            overflow = d.not_(d.eq(d.extract(32, 32, wide), d.extract(31, 31, wide)))
            holds = {"": False, "=": d.eq(result, zero), "<": negative, "<=": d.or_(negative, d.eq(result, zero)),
                     "nuv": d.not_(carry), "znv": d.or_(d.eq(result, zero), d.not_(carry)), "sv": overflow,
                     "od": odd}[positive]
        negated = index >= (4 if table is SHIFT else 8)
        if isinstance(holds, bool):
            return holds != negated
        return d.not_(holds) if negated else holds

    def step(self, state, i):
        if i.form is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        if i.transfers_control:
            return self.transfer(state, i)
        holds = self.run(state, i)
        state.pc = i.address + 4
        if holds is None or holds is False:
            return None
        nullified, not_nullified = state.copy(), state.copy()
        nullified.pc = i.address + 8
        if holds is True:
            return [(state.d.true(), nullified)]
        return [(holds, nullified), (state.d.not_(holds), not_nullified)]

    def delay_slot(self, state, i):
        """Runs the instruction after the branch i."""
        slot = self.instructions.get(i.address + 4)
        if slot is None:
            raise Unsupported(f"the delay slot of {i} lies outside the function")
        if slot.form is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {slot}")
        if slot.transfers_control or slot.nullifies:
            raise Unsupported(f"a delay slot that branches or nullifies: {slot}")
        state.trace.append(slot.address)
        self.run(state, slot)

    def transfer(self, state, i):
        d = state.d
        if i.form in ("bv", "bve"):  # the target read before the slot runs; its low two bits a privilege level
            target = self.get(state, i.b)
            state.return_target = target.plus(-(target.offset & 3)) if isinstance(target, Address) else \
                target & d.bv(~3 & 0xFFFFFFFF, 32)
            if not i.nullify:
                self.delay_slot(state, i)
            state.returned = True
            return None
        if i.target not in self.instructions:
            raise Unsupported(f"a branch out of the function: {i}")
        if i.form == "b":
            if not i.nullify:
                self.delay_slot(state, i)
            state.pc = i.target
            return None
        # the condition on the operands before the slot runs; addb, addib, movb and movib write theirs first
        if i.form in ("bb", "bb/sar"):
            position = d.bv(i.position, 32) if i.form == "bb" else state.registers["sar"]
            bit = d.lshr(self.data(state, i.r1, i), d.bv(31, 32) - position) & d.bv(1, 32)
            taken_if = d.eq(bit, d.bv(1 if i.bit_set else 0, 32))
        else:
            first = d.bv(i.immediate, 32) if i.form.endswith("ib") else self.data(state, i.r1, i)
            if i.form in ("movb", "movib"):
                taken_if = self.condition_holds(d, i, "result", None, None, first)
                self.put(state, i.r2, first)
            elif i.form in ("addb", "addib"):
                second = self.data(state, i.r2, i)
                total = first + second
                taken_if = self.condition_holds(d, i, "addition", first, second, total, d.ult(total, first))
                self.put(state, i.r2, total)
            else:
                second = self.data(state, i.r2, i)
                taken_if = self.condition_holds(d, i, "comparison", first, second, first - second)
            if isinstance(taken_if, bool):
                taken_if = d.true() if taken_if else d.not_(d.true())
        taken, not_taken = state.copy(), state.copy()
        if not (i.nullify and not i.backward):  # ,n: a forward branch taken skips its slot
            self.delay_slot(taken, i)
        if not (i.nullify and i.backward):  # ... and a backward one not taken
            self.delay_slot(not_taken, i)
        taken.pc, not_taken.pc = i.target, i.address + 8
        return [(taken_if, taken), (d.not_(taken_if), not_taken)]

    def run(self, state, i):
        """Runs an instruction that does not branch; returns the condition
        under which it nullifies the next one (None or False where never)."""
        d, form = state.d, i.form
        if form in ARITHMETIC_FORMS:
            return self.arithmetic(state, i)
        if form == "ldo":
            base = self.get(state, i.b)
            self.put(state, i.t, base.plus(i.displacement) if isinstance(base, Address) else
                     base + d.bv(i.displacement, 32))
        elif form == "ldil":
            self.put(state, i.t, d.bv(i.immediate, 32))
        elif form == "addil":
            base = self.get(state, i.r)
            self.put(state, 1, base.plus(signed(i.immediate, 32)) if isinstance(base, Address) else
                     base + d.bv(i.immediate, 32))
        elif form in ("addi", "subi", "cmpiclr"):
            return self.immediate(state, i)
        elif form == "mtsar":  # the shift amount register keeps the low five bits
            state.registers["sar"] = self.data(state, i.r, i) & d.bv(31, 32)
        elif form == "mtsarcm":  # ... of the complement
            state.registers["sar"] = ~self.data(state, i.r, i) & d.bv(31, 32)
        elif form == "mfsar":
            self.put(state, i.t, state.registers["sar"])
        elif form.startswith(("shrpw", "extrw", "depw")):
            return self.shift(state, i)
        elif form.startswith(("ld", "st", "fld", "fst")):
            self.memory(state, i)
        elif form in ("fcpy", "fsub", "fdiv"):
            a = self.float_register(state, i.r1, i)
            if form == "fcpy":
                state.registers[f"fr{self.float_target(i)}"] = a
                return None
            b = self.float_register(state, i.r2, i)
            result, flags = (d.fp_sub if form == "fsub" else d.fp_div)(a, b, self.nan_rule)
            state.events.append(Event("fp", i, operation="subtraction" if form == "fsub" else "division",
                                      operands=(a, b), result=result, flags=flags))
            state.registers[f"fr{self.float_target(i)}"] = result
        elif form == "fcmp":
            a, b = self.float_register(state, i.r1, i), self.float_register(state, i.r2, i)
            c = i.float_condition
            relations, flags = d.fp_compare(a, b, self.nan_rule, signaling=bool(c & 1))
            holds = d.or_(*[relations[r] for bit, r in ((16, "gt"), (8, "lt"), (4, "eq"), (2, "unordered"))
                            if c & bit] or [d.not_(d.true())])
            state.events.append(Event("fp", i, operation="comparison", operands=(a, b), result=holds, flags=flags))
            state.flags["compare"] = holds
        elif form == "ftest":  # the next instruction nullified where the compare bit is set
            return state.flags["compare"]
        else:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        return None

    def float_target(self, i):
        if i.t < 4:
            raise Unsupported(f"an operation on the status or exception registers: {i}")
        return i.t

    def arithmetic(self, state, i):
        d, form = state.d, i.form
        if form == "or" and i.r2 == 0 and not i.condition:  # copy, an address too
            self.put(state, i.t, self.get(state, i.r1))
            return None
        a, b = self.data(state, i.r1, i), self.data(state, i.r2, i)
        carry_in = d.ite(state.flags["carry"], d.bv(1, 33), d.bv(0, 33))
        kind, carry = "result", None
        if form in ("add", "add,l", "add,c", "shladd", "shladd,l"):
            shifted = d.shl(a, d.bv(i.shift, 32)) if form.startswith("shladd") else a
            wide = d.zext(shifted, 1) + d.zext(b, 1) + (carry_in if form == "add,c" else d.bv(0, 33))
            result, carry = d.extract(31, 0, wide), d.eq(d.extract(32, 32, wide), d.bv(1, 1))
            kind = "addition"
            if not form.endswith(",l"):
                state.flags["carry"] = carry
        elif form in ("sub", "sub,b", "cmpclr"):
            wide = d.zext(a, 1) + d.zext(~b, 1) + (carry_in if form == "sub,b" else d.bv(1, 33))
            result, kind = d.extract(31, 0, wide), "comparison"
            if form != "cmpclr":
                state.flags["carry"] = d.eq(d.extract(32, 32, wide), d.bv(1, 1))
        elif form == "uaddcm":
            result = a + ~b
        else:
            result = {"or": a | b, "xor": a ^ b, "and": a & b, "andcm": a & ~b}[form]
        holds = self.condition_holds(d, i, kind, a, b, result, carry)
        self.put(state, i.t, d.bv(0, 32) if form == "cmpclr" else result)
        return holds

    def immediate(self, state, i):
        d, form = state.d, i.form
        value = self.get(state, i.r)
        if form == "addi" and isinstance(value, Address) and not i.condition:  # an address moved
            self.put(state, i.t, value.plus(i.immediate))
            return None
        a, b = d.bv(i.immediate, 32), self.data(state, i.r, i)
        if form == "addi":
            wide = d.zext(a, 1) + d.zext(b, 1)
            result, carry = d.extract(31, 0, wide), d.eq(d.extract(32, 32, wide), d.bv(1, 1))
            state.flags["carry"] = carry
            holds = self.condition_holds(d, i, "addition", a, b, result, carry)
        else:  # immediate less register
            result = a - b
            holds = self.condition_holds(d, i, "comparison", a, b, result)
            if form == "subi":
                state.flags["carry"] = d.not_(d.ult(a, b))
        self.put(state, i.t, d.bv(0, 32) if form == "cmpiclr" else result)
        return holds

    def shift(self, state, i):
        d, form = state.d, i.form
        sar = state.registers["sar"]
        ones = d.bv(0xFFFFFFFF, 32)
        if form.startswith("shrpw"):  # the low word of the pair r1:r2 shifted right
            amount = sar if form.endswith("/sar") else d.bv(i.amount, 32)
            pair = d.concat(self.data(state, i.r1, i), self.data(state, i.r2, i))
            result = d.extract(31, 0, d.lshr(pair, d.zext(amount, 32)))
        elif form.startswith("extrw"):
            # the field of length bits whose rightmost bit is at position (0 the leftmost), moved to the right
            if not form.endswith("/sar") and i.length > i.position + 1:
                raise Unsupported(f"a field beyond the word: {i}")
            position = sar if form.endswith("/sar") else d.bv(i.position, 32)
            value = self.data(state, i.r, i)
            mask = d.bv((1 << i.length) - 1, 32)
            if form.startswith("extrw,u"):
                result = d.lshr(value, d.bv(31, 32) - position) & mask
            else:
                field_bits = d.ashr(value, d.bv(31, 32) - position)
                result = d.extract(i.length - 1, 0, field_bits)
                result = d.sext(result, 32 - i.length) if i.length < 32 else result
        else:  # deposit: the length low bits of the source, their rightmost at position; what passes bit 0 is lost
            if not form.endswith("/sar") and i.length > i.position + 1:
                raise Unsupported(f"a field beyond the word: {i}")
            position = sar if form.endswith("/sar") else d.bv(i.position, 32)
            source = d.bv(i.immediate & 0xFFFFFFFF, 32) if form.startswith("depwi") else self.data(state, i.r, i)
            mask = d.bv((1 << i.length) - 1, 32)
            shift = d.bv(31, 32) - position
            placed = d.shl(source & mask, shift)
            if ",z" in form:
                result = placed
            else:
                result = self.data(state, i.t, i) & ~d.shl(mask, shift) | placed
        self.put(state, i.t, result)
        return self.condition_holds(d, i, "result", None, None, result)

    def memory(self, state, i):
        d, form = state.d, i.form
        base = self.get(state, i.b)
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        if i.index is not None:
            index = d.value(self.data(state, i.index, i))
            if index is None:
                raise Unsupported(f"an address from an index the prover cannot place: {i}")
            offset = signed(index, 32) * (i.bytes if i.scaled else 1)
        else:
            offset = i.displacement
        address = base if i.modify == "after" else base.plus(offset)
        floating, store = form.startswith("f"), form.startswith(("st", "fst"))
        if i.modify and not floating and not store and i.t == i.b:
            raise Unsupported(f"a load into the base it moves: {i}")
        size = i.bytes
        if store:
            if floating:
                if i.t < 4:
                    raise Unsupported(f"a store of the status or exception registers: {i}")
                value = state.registers[f"fr{i.t}"]
                if size == 4:
                    value = d.extract(31, 0, value) if i.right else d.extract(63, 32, value)
            else:
                value = self.get(state, i.r)
                if size < 4:
                    if isinstance(value, Address):
                        raise Unsupported(f"part of an address stored: {i}")
                    value = d.extract(8 * size - 1, 0, value)
            state.store(address, value, size, True, i)
        else:
            value = state.load(address, size, True, i, self.initial_byte(state, i))
            if floating:
                if isinstance(value, Address):
                    raise Unsupported(f"an address loaded into a floating-point register: {i}")
                if i.t < 4:  # the status register and the exception registers
                    state.events.append(Event("control", i))
                else:
                    name = f"fr{i.t}"
                    if size == 4:
                        old = state.registers[name]
                        value = d.concat(d.extract(63, 32, old), value) if i.right else \
                            d.concat(value, d.extract(31, 0, old))
                    state.registers[name] = value
            else:
                if size < 4:
                    if isinstance(value, Address):
                        raise Unsupported(f"part of an address loaded: {i}")
                    value = d.zext(value, 32 - 8 * size)
                self.put(state, i.t, value)
        if i.modify:
            self.put(state, i.b, base.plus(offset))


ARITHMETIC_FORMS = {form for form, _ in ARITHMETIC.values()}
