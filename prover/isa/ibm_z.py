# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""64-bit IBM Z (z/Architecture) under the Linux ELF ABI: the semantics of
the instructions that GCC and Clang emit for code of modf's kind for any
processor from z196 to z16 (the arch-level facilities among them: distinct
operands, load and select on condition, rotate then insert selected bits
without the condition code, the vector facility's scalar binary64
arithmetic, z15's logical operations with complement) at any optimisation
level (the forms below), and nothing else, decoded from the bytes by a
decoder of this module's own (capstone 4 knows none of the floating-point
control instructions); it prints each instruction as binutils' objdump -d
does, and check_decoder.py holds it to objdump's text.

The double argument arrives in f0, iptr in r2, the return address in r14;
the result goes back in f0. The stack pointer is r15. A callee preserves
r6 to r13 and r15 (the stack pointer, which the return's obligation
checks), and f8 to f15: these are the leftmost halves of vector registers 8
to 15, whose other halves the ABI leaves to the callee; a vector
instruction is modelled on those halves alone, where it names register 0
to 15 and its scalar form leaves the rest unpredictable; the access
registers that hold the thread pointer are not modelled. The caller
provides a 160-byte register save area at the entry stack pointer: its
first word is the caller's back chain and the second is reserved; the callee
may store r2 to r15 in the words from 16 on and f0, f2, f4, f6 in the words
from 128 on, and nothing else of the caller's frame.

BFP arithmetic rounds in the domain's rounding mode (the FPC's, which any
write of the FPC reports as a control event). Its default NaN is
0x7ff8000000000000; an operation on NaNs gives its first signaling NaN
operand quieted, else its first quiet NaN, as qemu-s390x does too. A
comparison (cdbr, kdbr, their vector and storage forms) and LOAD AND TEST
are operations of their own, whose flags count; the sign operations (load
complement, positive, negative, copy sign) signal nothing.

Constants: larl and the relative loads name a read-only place through the
relocation the linker resolves (or, in a linked file or within the
function, the address itself).

The condition code is kept as four Booleans, one for each of its values;
a branch mask's bits 8, 4, 2, 1 select the values 0 to 3."""

from ..machine import Address, Event, Unsupported
from ..nan_rules import SignalingFirstQuieted, is_nan
from . import Isa

DEFAULT_NAN = 0x7FF8000000000000
CALLEE_SAVED = [f"r{n}" for n in range(6, 14)] + [f"f{n}" for n in range(8, 16)]
RELATIVE_RELOCATION = 19  # R_390_PC32DBL, which pyelftools does not name

# The opcode of each form the decoder knows, by its key (see key_of), with
# its format. The key is the first byte, or the first byte and the
# extension that the format puts in the second or the last byte.
OPCODES = {
    # RR
    0x07: ("bcr", "RR"), 0x10: ("lpr", "RR"), 0x11: ("lnr", "RR"), 0x12: ("ltr", "RR"), 0x13: ("lcr", "RR"),
    0x14: ("nr", "RR"), 0x15: ("clr", "RR"), 0x16: ("or", "RR"), 0x17: ("xr", "RR"), 0x18: ("lr", "RR"),
    0x19: ("cr", "RR"), 0x1A: ("ar", "RR"), 0x1B: ("sr", "RR"), 0x1E: ("alr", "RR"), 0x1F: ("slr", "RR"),
    0x28: ("ldr", "RR"),
    # RX
    0x40: ("sth", "RX"), 0x41: ("la", "RX"), 0x42: ("stc", "RX"), 0x47: ("bc", "RX"), 0x48: ("lh", "RX"),
    0x50: ("st", "RX"), 0x58: ("l", "RX"), 0x60: ("std", "RX"), 0x68: ("ld", "RX"),
    # RS, SI
    0x88: ("srl", "RS"), 0x89: ("sll", "RS"), 0x8A: ("sra", "RS"), 0x92: ("mvi", "SI"),
    # RI
    (0xA5, 0x0): ("iihh", "RI"), (0xA5, 0x1): ("iihl", "RI"), (0xA5, 0x2): ("iilh", "RI"), (0xA5, 0x3): ("iill", "RI"),
    (0xA5, 0x4): ("nihh", "RI"), (0xA5, 0x5): ("nihl", "RI"), (0xA5, 0x6): ("nilh", "RI"), (0xA5, 0x7): ("nill", "RI"),
    (0xA5, 0x8): ("oihh", "RI"), (0xA5, 0x9): ("oihl", "RI"), (0xA5, 0xA): ("oilh", "RI"), (0xA5, 0xB): ("oill", "RI"),
    (0xA5, 0xC): ("llihh", "RI"), (0xA5, 0xD): ("llihl", "RI"), (0xA5, 0xE): ("llilh", "RI"),
    (0xA5, 0xF): ("llill", "RI"),
    (0xA7, 0x0): ("tmlh", "RI"), (0xA7, 0x1): ("tmll", "RI"), (0xA7, 0x2): ("tmhh", "RI"), (0xA7, 0x3): ("tmhl", "RI"),
    (0xA7, 0x4): ("brc", "RI"), (0xA7, 0x8): ("lhi", "RI"), (0xA7, 0x9): ("lghi", "RI"), (0xA7, 0xA): ("ahi", "RI"),
    (0xA7, 0xB): ("aghi", "RI"), (0xA7, 0xC): ("mhi", "RI"), (0xA7, 0xD): ("mghi", "RI"), (0xA7, 0xE): ("chi", "RI"),
    (0xA7, 0xF): ("cghi", "RI"),
    # RIL
    (0xC0, 0x0): ("larl", "RIL"), (0xC0, 0x1): ("lgfi", "RIL"), (0xC0, 0x4): ("brcl", "RIL"),
    (0xC0, 0x6): ("xihf", "RIL"), (0xC0, 0x7): ("xilf", "RIL"), (0xC0, 0x8): ("iihf", "RIL"),
    (0xC0, 0x9): ("iilf", "RIL"), (0xC0, 0xA): ("nihf", "RIL"), (0xC0, 0xB): ("nilf", "RIL"),
    (0xC0, 0xC): ("oihf", "RIL"), (0xC0, 0xD): ("oilf", "RIL"), (0xC0, 0xE): ("llihf", "RIL"),
    (0xC0, 0xF): ("llilf", "RIL"),
    (0xC2, 0x0): ("msgfi", "RIL"), (0xC2, 0x1): ("msfi", "RIL"), (0xC2, 0x4): ("slgfi", "RIL"),
    (0xC2, 0x5): ("slfi", "RIL"), (0xC2, 0x8): ("agfi", "RIL"), (0xC2, 0x9): ("afi", "RIL"),
    (0xC2, 0xA): ("algfi", "RIL"), (0xC2, 0xB): ("alfi", "RIL"), (0xC2, 0xC): ("cgfi", "RIL"),
    (0xC2, 0xD): ("cfi", "RIL"), (0xC2, 0xE): ("clgfi", "RIL"), (0xC2, 0xF): ("clfi", "RIL"),
    (0xC4, 0x8): ("lgrl", "RIL"), (0xC4, 0xC): ("lgfrl", "RIL"), (0xC4, 0xD): ("lrl", "RIL"),
    (0xC4, 0xE): ("llgfrl", "RIL"),
    # S
    (0xB2, 0x99): ("srnm", "S"), (0xB2, 0xB8): ("srnmb", "S"), (0xB2, 0xB9): ("srnmt", "S"),
    # RRE, RRF: binary floating point
    (0xB3, 0x10): ("lpdbr", "RRE"), (0xB3, 0x11): ("lndbr", "RRE"), (0xB3, 0x12): ("ltdbr", "RRE"),
    (0xB3, 0x13): ("lcdbr", "RRE"), (0xB3, 0x18): ("kdbr", "RRE"), (0xB3, 0x19): ("cdbr", "RRE"),
    (0xB3, 0x1B): ("sdbr", "RRE"), (0xB3, 0x1D): ("ddbr", "RRE"), (0xB3, 0x70): ("lpdfr", "RRE"),
    (0xB3, 0x71): ("lndfr", "RRE"), (0xB3, 0x72): ("cpsdr", "RRF-b"), (0xB3, 0x73): ("lcdfr", "RRE"),
    (0xB3, 0x75): ("lzdr", "RRE"), (0xB3, 0x84): ("sfpc", "RRE"), (0xB3, 0x85): ("sfasr", "RRE"),
    (0xB3, 0xC1): ("ldgr", "RRE"), (0xB3, 0xCD): ("lgdr", "RRE"),
    # RRE, RRF: general registers
    (0xB9, 0x00): ("lpgr", "RRE"), (0xB9, 0x01): ("lngr", "RRE"), (0xB9, 0x02): ("ltgr", "RRE"),
    (0xB9, 0x03): ("lcgr", "RRE"), (0xB9, 0x04): ("lgr", "RRE"), (0xB9, 0x06): ("lgbr", "RRE"),
    (0xB9, 0x07): ("lghr", "RRE"), (0xB9, 0x08): ("agr", "RRE"), (0xB9, 0x09): ("sgr", "RRE"),
    (0xB9, 0x0A): ("algr", "RRE"), (0xB9, 0x0B): ("slgr", "RRE"), (0xB9, 0x0C): ("msgr", "RRE"),
    (0xB9, 0x12): ("ltgfr", "RRE"), (0xB9, 0x13): ("lcgfr", "RRE"), (0xB9, 0x14): ("lgfr", "RRE"),
    (0xB9, 0x16): ("llgfr", "RRE"), (0xB9, 0x18): ("agfr", "RRE"), (0xB9, 0x19): ("sgfr", "RRE"),
    (0xB9, 0x1A): ("algfr", "RRE"), (0xB9, 0x1B): ("slgfr", "RRE"), (0xB9, 0x1C): ("msgfr", "RRE"),
    (0xB9, 0x20): ("cgr", "RRE"), (0xB9, 0x21): ("clgr", "RRE"), (0xB9, 0x26): ("lbr", "RRE"),
    (0xB9, 0x27): ("lhr", "RRE"), (0xB9, 0x30): ("cgfr", "RRE"), (0xB9, 0x31): ("clgfr", "RRE"),
    (0xB9, 0x80): ("ngr", "RRE"), (0xB9, 0x81): ("ogr", "RRE"), (0xB9, 0x82): ("xgr", "RRE"),
    (0xB9, 0x84): ("llgcr", "RRE"), (0xB9, 0x85): ("llghr", "RRE"), (0xB9, 0x88): ("alcgr", "RRE"),
    (0xB9, 0x89): ("slbgr", "RRE"), (0xB9, 0x94): ("llcr", "RRE"), (0xB9, 0x95): ("llhr", "RRE"),
    (0xB9, 0x98): ("alcr", "RRE"), (0xB9, 0x99): ("slbr", "RRE"), (0xB2, 0x52): ("msr", "RRE"),
    (0xB9, 0x64): ("nngrk", "RRF"), (0xB9, 0x65): ("ocgrk", "RRF"), (0xB9, 0x66): ("nogrk", "RRF"),
    (0xB9, 0x67): ("nxgrk", "RRF"), (0xB9, 0x74): ("nnrk", "RRF"), (0xB9, 0x75): ("ocrk", "RRF"),
    (0xB9, 0x76): ("nork", "RRF"), (0xB9, 0x77): ("nxrk", "RRF"),
    (0xB9, 0xE2): ("locgr", "RRF-c"), (0xB9, 0xE3): ("selgr", "RRF-s"), (0xB9, 0xE4): ("ngrk", "RRF"),
    (0xB9, 0xE5): ("ncgrk", "RRF"), (0xB9, 0xE6): ("ogrk", "RRF"), (0xB9, 0xE7): ("xgrk", "RRF"),
    (0xB9, 0xE8): ("agrk", "RRF"), (0xB9, 0xE9): ("sgrk", "RRF"), (0xB9, 0xEA): ("algrk", "RRF"),
    (0xB9, 0xEB): ("slgrk", "RRF"), (0xB9, 0xF0): ("selr", "RRF-s"), (0xB9, 0xF2): ("locr", "RRF-c"),
    (0xB9, 0xF4): ("nrk", "RRF"), (0xB9, 0xF5): ("ncrk", "RRF"), (0xB9, 0xF6): ("ork", "RRF"),
    (0xB9, 0xF7): ("xrk", "RRF"), (0xB9, 0xF8): ("ark", "RRF"), (0xB9, 0xF9): ("srk", "RRF"),
    (0xB9, 0xFA): ("alrk", "RRF"), (0xB9, 0xFB): ("slrk", "RRF"),
    # RXY, RXE
    (0xE3, 0x02): ("ltg", "RXY"), (0xE3, 0x04): ("lg", "RXY"), (0xE3, 0x12): ("lt", "RXY"),
    (0xE3, 0x14): ("lgf", "RXY"), (0xE3, 0x15): ("lgh", "RXY"), (0xE3, 0x16): ("llgf", "RXY"),
    (0xE3, 0x24): ("stg", "RXY"), (0xE3, 0x50): ("sty", "RXY"), (0xE3, 0x58): ("ly", "RXY"),
    (0xE3, 0x70): ("sthy", "RXY"), (0xE3, 0x71): ("lay", "RXY"), (0xE3, 0x72): ("stcy", "RXY"),
    (0xE3, 0x76): ("lb", "RXY"), (0xE3, 0x77): ("lgb", "RXY"), (0xE3, 0x78): ("lhy", "RXY"),
    (0xE3, 0x90): ("llgc", "RXY"), (0xE3, 0x91): ("llgh", "RXY"), (0xE3, 0x94): ("llc", "RXY"),
    (0xE3, 0x95): ("llh", "RXY"),
    (0xED, 0x18): ("kdb", "RXE"), (0xED, 0x19): ("cdb", "RXE"), (0xED, 0x1B): ("sdb", "RXE"),
    (0xED, 0x1D): ("ddb", "RXE"), (0xED, 0x65): ("ldy", "RXY"), (0xED, 0x67): ("stdy", "RXY"),
    # SIL
    (0xE5, 0x44): ("mvhhi", "SIL"), (0xE5, 0x48): ("mvghi", "SIL"), (0xE5, 0x4C): ("mvhi", "SIL"),
    # RSY
    (0xEB, 0x04): ("lmg", "RSY"), (0xEB, 0x0A): ("srag", "RSY"), (0xEB, 0x0C): ("srlg", "RSY"),
    (0xEB, 0x0D): ("sllg", "RSY"), (0xEB, 0x1C): ("rllg", "RSY"), (0xEB, 0x1D): ("rll", "RSY"),
    (0xEB, 0x24): ("stmg", "RSY"), (0xEB, 0xDC): ("srak", "RSY"), (0xEB, 0xDE): ("srlk", "RSY"),
    (0xEB, 0xDF): ("sllk", "RSY"),
    # RIE
    (0xEC, 0x42): ("lochi", "RIE-g"), (0xEC, 0x46): ("locghi", "RIE-g"),
    (0xEC, 0x54): ("rnsbg", "RIE-f"), (0xEC, 0x55): ("risbg", "RIE-f"), (0xEC, 0x56): ("rosbg", "RIE-f"),
    (0xEC, 0x57): ("rxsbg", "RIE-f"), (0xEC, 0x59): ("risbgn", "RIE-f"),
    (0xEC, 0x64): ("cgrj", "RIE-b"), (0xEC, 0x65): ("clgrj", "RIE-b"), (0xEC, 0x76): ("crj", "RIE-b"),
    (0xEC, 0x77): ("clrj", "RIE-b"), (0xEC, 0x7C): ("cgij", "RIE-c"), (0xEC, 0x7D): ("clgij", "RIE-c"),
    (0xEC, 0x7E): ("cij", "RIE-c"), (0xEC, 0x7F): ("clij", "RIE-c"),
    (0xEC, 0xD8): ("ahik", "RIE-d"), (0xEC, 0xD9): ("aghik", "RIE-d"), (0xEC, 0xDA): ("alhsik", "RIE-d"),
    (0xEC, 0xDB): ("alghsik", "RIE-d"),
    # VRR: the vector facility's scalar binary64 forms
    (0xE7, 0xE2): ("wfsdb", "VRR-c"), (0xE7, 0xE5): ("wfddb", "VRR-c"), (0xE7, 0xCA): ("wfkdb", "VRR-a"),
    (0xE7, 0xCB): ("wfcdb", "VRR-a"),
}
FORMS = tuple(sorted(name for name, _ in OPCODES.values()))
# Operands of the RRE forms, in objdump's order: "r" or "f" for the R1 and R2 fields.
RRE_OPERANDS = {"lzdr": "f", "sfpc": "r", "sfasr": "r", "ldgr": "fr", "lgdr": "rf"}
FLOATING = {"ldr", "std", "ld", "sdb", "ddb", "cdb", "kdb", "ldy", "stdy", "lpdbr", "lndbr", "ltdbr", "lcdbr",
            "kdbr", "cdbr", "sdbr", "ddbr", "lpdfr", "lndfr", "lcdfr", "cpsdr"}  # R1 names a floating-point register
# objdump's extended mnemonics: a branch mask's suffix, and that of a compare and branch
BRANCH_SUFFIX = {1: "o", 2: "h", 3: "nle", 4: "l", 5: "nhe", 6: "lh", 7: "ne", 8: "e", 9: "nlh", 10: "he",
                 11: "nl", 12: "le", 13: "nh", 14: "no", 15: ""}
COMPARE_SUFFIX = {2: "h", 4: "l", 6: "ne", 8: "e", 10: "nl", 12: "nh"}
CONTROL = {"sfpc", "sfasr", "srnm", "srnmb", "srnmt"}  # each writes the FPC
# The unsigned immediates, as objdump prints them; the rest are signed.
UNSIGNED = {"iihh", "iihl", "iilh", "iill", "nihh", "nihl", "nilh", "nill", "oihh", "oihl", "oilh", "oill",
            "llihh", "llihl", "llilh", "llill", "tmlh", "tmll", "tmhh", "tmhl", "xihf", "xilf", "iihf", "iilf",
            "nihf", "nilf", "oihf", "oilf", "llihf", "llilf", "slgfi", "slfi", "algfi", "alfi", "clgfi", "clfi",
            "mvi", "clgij", "clij"}
# The field of a register an immediate's halfword or word form names: (lowest bit, width)
FIELDS = {"hh": (48, 16), "hl": (32, 16), "lh": (16, 16), "ll": (0, 16), "hf": (32, 32), "lf": (0, 32)}
# Loads and stores: bytes, and how a load extends (None for a 32-bit load that keeps the high half)
LOADS = {"l": (4, None), "ly": (4, None), "lg": (8, 64), "lgf": (4, "s64"), "llgf": (4, "z64"),
         "lh": (2, "s32"), "lhy": (2, "s32"), "lgh": (2, "s64"), "llgh": (2, "z64"), "llh": (2, "z32"),
         "lb": (1, "s32"), "lgb": (1, "s64"), "llc": (1, "z32"), "llgc": (1, "z64"), "lt": (4, None),
         "ltg": (8, 64)}
STORES = {"st": 4, "sty": 4, "stg": 8, "sth": 2, "sthy": 2, "stc": 1, "stcy": 1}
# Register to register loads: (bits taken, extension) as above
REGISTER_LOADS = {"lr": (32, None), "lgr": (64, 64), "lgfr": (32, "s64"), "llgfr": (32, "z64"), "lgbr": (8, "s64"),
                  "lghr": (16, "s64"), "llgcr": (8, "z64"), "llghr": (16, "z64"), "lbr": (8, "s32"),
                  "lhr": (16, "s32"), "llcr": (8, "z32"), "llhr": (16, "z32")}


def signed(v, bits):
    return v - (1 << bits) if v >> (bits - 1) else v


def key_of(raw):
    first = raw[0]
    if first in (0xA5, 0xA7, 0xC0, 0xC2, 0xC4):
        return first, raw[1] & 0xF
    if first in (0xB2, 0xB3, 0xB9, 0xE5):
        return first, raw[1]
    if first in (0xE3, 0xE7, 0xEB, 0xEC, 0xED):
        return first, raw[5]
    return first


class Instruction:
    """One instruction: its bytes, name and fields, its text as objdump
    prints it, and the relocation the linker still applies to it, if any."""

    def __init__(self, address, raw, relocation=None):
        self.address, self.raw, self.size, self.relocation = address, raw, len(raw), relocation
        self.name, self.format = OPCODES.get(key_of(raw), (None, None))
        self.fields = {}
        if self.name:
            self.fields = self.decode()
        if self.name and (self.reserved_bits_set() or self.name == "bc" and self.fields["r1"]):
            self.name = None  # not the form named, or a branch the prover has no semantics for
        self.text = self.render() if self.name else f".byte {', '.join(f'{b:#04x}' for b in raw)}"
        self.form = self.name

    def decode(self):
        b, f = self.raw, self.format
        hi, lo = b[1] >> 4, b[1] & 0xF
        if f == "RR":
            return {"r1": hi, "r2": lo}
        if f in ("RX", "RXE"):
            return {"r1": hi, "x2": lo, "b2": b[2] >> 4, "d2": (b[2] & 0xF) << 8 | b[3]}
        if f == "RS":
            return {"r1": hi, "r3": lo, "b2": b[2] >> 4, "d2": (b[2] & 0xF) << 8 | b[3]}
        if f == "SI":
            return {"i2": b[1], "b1": b[2] >> 4, "d1": (b[2] & 0xF) << 8 | b[3]}
        if f == "RI":
            return {"r1": hi, "i2": b[2] << 8 | b[3]}
        if f == "RIL":
            return {"r1": hi, "i2": int.from_bytes(b[2:6], "big")}
        if f == "S":
            return {"b2": b[2] >> 4, "d2": (b[2] & 0xF) << 8 | b[3]}
        if f == "SIL":
            return {"b1": b[2] >> 4, "d1": (b[2] & 0xF) << 8 | b[3], "i2": b[4] << 8 | b[5]}
        if f == "RRE":
            return {"r1": b[3] >> 4, "r2": b[3] & 0xF}
        if f in ("RRF", "RRF-b", "RRF-s"):  # R3 and M4, then R1 and R2
            return {"r3": b[2] >> 4, "m4": b[2] & 0xF, "r1": b[3] >> 4, "r2": b[3] & 0xF}
        if f == "RRF-c":  # M3, then R1 and R2
            return {"m3": b[2] >> 4, "low": b[2] & 0xF, "r1": b[3] >> 4, "r2": b[3] & 0xF}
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
        if f == "RIE-g":
            return {"r1": hi, "m3": lo, "i2": signed(b[2] << 8 | b[3], 16), "low": b[4]}
        if f == "VRR-c":  # V1 V2, V3, M6 M5, M4 and the register extension bits
            return {"r1": hi, "r2": lo, "r3": b[2] >> 4, "low": b[2] & 0xF, "m6": b[3] >> 4, "m5": b[3] & 0xF,
                    "m4": b[4] >> 4, "rxb": b[4] & 0xF}
        if f == "VRR-a":  # V1 V2, M5 M4, M3 and the register extension bits
            return {"r1": hi, "r2": lo, "low": b[2], "m5": b[3] >> 4, "m4": b[3] & 0xF, "m3": b[4] >> 4,
                    "rxb": b[4] & 0xF}
        raise AssertionError(f)

    def reserved_bits_set(self):
        """Whether a field the form leaves zero is not, or a mask the form
        needs is another: then the form is not the one named."""
        f, b, n = self.fields, self.raw, self.name
        if self.format == "RRE":
            return b[2] != 0 or (n in ("lzdr", "sfpc", "sfasr") and f["r2"] != 0)
        if self.format == "RRF":
            return f["m4"] != 0
        if self.format == "RRF-b":
            return f["m4"] != 0
        if self.format == "RRF-c":
            return f["low"] != 0
        if self.format in ("RIE-b", "RIE-d", "RIE-g"):
            return f["low"] != 0
        if self.format == "RXE":
            return b[4] != 0
        if self.format == "RS":
            return n in ("sll", "srl", "sra") and f["r3"] != 0
        if self.format == "VRR-c":  # scalar binary64: M4 3, M5 8 (single element), M6 0, registers 0 to 15
            return f["low"] != 0 or f["m4"] != 3 or f["m5"] != 8 or f["m6"] != 0 or f["rxb"] != 0
        if self.format == "VRR-a":  # scalar binary64: M3 3, M4 and M5 0, registers 0 to 15
            return f["low"] != 0 or f["m3"] != 3 or f["m4"] != 0 or f["m5"] != 0 or f["rxb"] != 0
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
        second = f"%f{f.get('r2')}" if n in FLOATING else f"%r{f.get('r2')}"
        if n == "bcr":
            if f["r1"] == 0:
                return "nopr" + (f"\t%r{f['r2']}" if f["r2"] else "")
            return f"b{BRANCH_SUFFIX[f['r1']]}r\t%r{f['r2']}"
        if n == "bc":  # objdump leaves the parenthesis of an index without a base open
            shown = f"{f['d2']}(%r{f['x2']}" if f["x2"] and not f["b2"] else self.place(f["d2"], f["x2"], f["b2"])
            return f"nop\t{shown}"
        if self.format == "RR":
            return f"{n}\t{first},{second}"
        if self.format in ("RX", "RXE", "RXY"):
            return f"{n}\t{first},{self.place(f['d2'], f['x2'], f['b2'])}"
        if self.format == "RS":
            return f"{n}\t%r{r1},{self.place(f['d2'], 0, f['b2'])}"
        if self.format == "SI":
            return f"{n}\t{self.place(f['d1'], 0, f['b1'])},{f['i2']}"
        if self.format == "SIL":
            return f"{n}\t{self.place(f['d1'], 0, f['b1'])},{signed(f['i2'], 16)}"
        if n == "brc":
            mnemonic = "jnop" if f["r1"] == 0 else f"j{BRANCH_SUFFIX[f['r1']]}"
            return f"{mnemonic}\t{self.target(signed(f['i2'], 16)):x}"
        if n == "brcl":
            mnemonic = "jgnop" if f["r1"] == 0 else f"jg{BRANCH_SUFFIX[f['r1']]}"
            return f"{mnemonic}\t{self.target(signed(f['i2'], 32)):x}"
        if self.format == "RI":
            value = f["i2"] if n in UNSIGNED else signed(f["i2"], 16)
            return f"{n}\t%r{r1},{value}"
        if self.format == "RIL":
            if n in ("larl", "lgrl", "lgfrl", "lrl", "llgfrl"):
                return f"{n}\t%r{r1},{self.target(signed(f['i2'], 32)):x}"
            value = f["i2"] if n in UNSIGNED else signed(f["i2"], 32)
            return f"{n}\t%r{r1},{value}"
        if self.format == "S":
            return f"{n}\t{self.place(f['d2'], 0, f['b2'])}"
        if self.format == "RRE":
            kinds = RRE_OPERANDS.get(n, "ff" if n in FLOATING else "rr")
            return f"{n}\t" + ",".join(f"%{k}{f['r1' if m == 0 else 'r2']}" for m, k in enumerate(kinds))
        if self.format == "RRF":
            return f"{n}\t%r{r1},%r{f['r2']},%r{f['r3']}"
        if self.format == "RRF-b":
            return f"{n}\t%f{r1},%f{f['r3']},%f{f['r2']}"
        if self.format == "RRF-c":
            return self.on_condition(n, f["m3"], f"%r{r1},%r{f['r2']}")
        if self.format == "RRF-s":
            return self.on_condition(n, f["m4"], f"%r{r1},%r{f['r2']},%r{f['r3']}")
        if self.format == "RIE-g":
            return self.on_condition(n, f["m3"], f"%r{r1},{f['i2']}")
        if self.format == "RSY":
            return f"{n}\t%r{r1},%r{f['r3']},{self.place(f['d2'], 0, f['b2'])}"
        if self.format == "RIE-f":
            if n in ("risbg", "risbgn") and f["i4"] & 0xC0 == 0x80:
                return f"{n}z\t%r{r1},%r{f['r2']},{f['i3']},{f['i4'] & 0x7F},{f['i5']}"
            return f"{n}\t%r{r1},%r{f['r2']},{f['i3']},{f['i4']},{f['i5']}"
        if self.format in ("RIE-b", "RIE-c"):
            if n in ("cgrj", "clgrj", "crj", "clrj"):
                operand = f"%r{f['r2']}"
            else:
                operand = f"{f['i2'] if n in UNSIGNED else signed(f['i2'], 8)}"
            target = f"{self.target(f['ri4']):x}"
            suffix = COMPARE_SUFFIX.get(f["m3"])
            if suffix is None:
                return f"{n}\t%r{r1},{operand},{f['m3']},{target}"
            return f"{n}{suffix}\t%r{r1},{operand},{target}"
        if self.format == "RIE-d":
            return f"{n}\t%r{r1},%r{f['r3']},{f['i2']}"
        if self.format == "VRR-c":
            return f"{n}\t%v{r1},%v{f['r2']},%v{f['r3']}"
        if self.format == "VRR-a":
            return f"{n}\t%v{r1},%v{f['r2']}"
        raise AssertionError(n)

    @staticmethod
    def on_condition(n, mask, operands):
        suffix = BRANCH_SUFFIX.get(mask)
        if not suffix:
            return f"{n}\t{operands},{mask}"
        return f"{n}{suffix}\t{operands}"

    def __str__(self):
        return f"{self.address:#x}: {self.text}"


def decode(code, relocations=None):
    """The instructions of code by address; an instruction's length is in
    the two leftmost bits of its first byte."""
    instructions, at = {}, 0
    relocations = relocations or {}
    while at < len(code):
        size = (2, 4, 4, 6)[code[at] >> 6]
        if at + size > len(code):
            raise Unsupported(f"the function's bytes end inside an instruction at {at:#x}")
        relocation = relocations.get(at + 2)  # a relative long form's relocation is at its immediate
        instructions[at] = Instruction(at, bytes(code[at:at + size]), relocation)
        at += size
    return instructions


def constant_of(d, value):
    """A data value the domain knows as a number, or None."""
    if not d.symbolic:
        return value.v
    import z3
    simplified = z3.simplify(value)
    return simplified.as_long() if z3.is_bv_value(simplified) else None


class IbmZ(Isa):
    name = "64-bit IBM Z"
    forms = FORMS
    big_endian = True
    nan_rule = SignalingFirstQuieted(DEFAULT_NAN)
    # The words of the register save area that a callee may store its
    # registers in: the back chain (0) and the reserved word (8) are not among them.
    callee_area = ((16, 112, "the general register save area, r2 to r15"),
                   (128, 32, "the floating-point register save area, f0, f2, f4 and f6"))
    float_callee_saved = tuple(f"f{n}" for n in range(8, 16))
    relocation_types = (RELATIVE_RELOCATION,)

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_S390" and obj.elf_class == 64 and obj.big_endian

    def __init__(self, obj):
        relocations = {r.offset: r for r in obj.relocations}
        self.instructions = decode(obj.code, relocations)
        # The read-only bytes the code may load: the object's constants, and
        # the function's own bytes at its symbol's value (in a relocatable
        # file below any section's place, in a linked one its address).
        self.constants = dict(obj.constants)
        self.constants[obj.entry] = bytes(obj.code)
        self.entry = obj.entry

    def check_relocations(self, obj):
        """Each relocation is a relative long form's immediate naming a read-only place."""
        for r in obj.relocations:
            i = self.instructions.get(r.offset - 2)
            if i is None or i.name not in ("larl", "lgrl", "lgfrl", "lrl", "llgfrl") or r.place is None \
                    or i.fields["i2"] != 0:
                raise Unsupported(f"a relocation {r.kind} at {r.offset:#x} to {r.target}: not the place of "
                                  f"read-only data in a relative long form")

    def is_padding(self, i):
        """A branch that never branches (mask 0): the assembler aligns with nopr %r7."""
        return i.name in ("bcr", "bc", "brc", "brcl") and i.fields["r1"] == 0

    def mutant(self, code):
        """The first ahik of -1023, the exponent's bias, made -1022."""
        for at, i in sorted(decode(code).items()):
            if i.name in ("ahik", "aghik") and i.fields["i2"] == -1023:
                patched = code[:at + 2] + (-1022 & 0xFFFF).to_bytes(2, "big") + code[at + 4:]
                return f"{at:#x}: {i.name} -1023 made -1022", patched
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

    def operand(self, state, n, width, i):
        return self.data(state, n, i) if width == 64 else self.low(state, n, i)

    def put(self, state, n, width, value, i):
        if width == 64:
            state.registers[f"r{n}"] = value
        else:
            self.set_low(state, n, value, i)

    def address(self, state, i, base="b2", displacement="d2", index="x2"):
        """The address D(X,B) of a storage operand, placed: the base holds an
        address, and the index none or a number the domain knows."""
        f, d = i.fields, state.d
        if f[base] == 0:
            raise Unsupported(f"an absolute address: {i}")
        where = state.registers[f"r{f[base]}"]
        offset = f[displacement]
        if f.get(index):
            other = state.registers[f"r{f[index]}"]
            if isinstance(where, Address) == isinstance(other, Address):
                raise Unsupported(f"an indexed address the prover cannot place: {i}")
            if isinstance(other, Address):
                where, other = other, where
            number = constant_of(d, other)
            if number is None:
                raise Unsupported(f"an index the prover cannot place: {i}")
            offset += signed(number, 64)
        if not isinstance(where, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        return where.plus(offset)

    def shift_amount(self, state, i):
        """A shift's amount: the rightmost six bits of the address D2(B2)."""
        d, f = state.d, i.fields
        amount = d.bv(f["d2"] & 0x3F, 64)
        if f["b2"]:
            amount = (self.data(state, f["b2"], i) + d.bv(f["d2"] & 0xFFFFFFFFFFFFFFFF, 64)) & d.bv(0x3F, 64)
        return amount

    def relative_place(self, i):
        """The read-only place a relative long form names."""
        if i.relocation is not None:
            return Address("constant", i.relocation.place - 2)
        return Address("constant", self.entry + i.target(signed(i.fields["i2"], 32)))

    def initial_byte(self, state, i):
        def initial(address):
            if address.base == "constant":
                return state.d.bv(self.constant_byte(address.offset, i), 8)
            return state.initial(address, i)
        return initial

    def constant_byte(self, place, i):
        for start, data in self.constants.items():
            if start <= place < start + len(data):
                return data[place - start]
        raise Unsupported(f"a load of a place that holds no read-only data of the object: {i}")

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

    @staticmethod
    def logical_cc(d, result, carry, width):
        """An addition or subtraction of unsigned values: 2 for the carry, 1 for a nonzero result."""
        zero = d.eq(result, d.bv(0, width))
        return (d.and_(zero, d.not_(carry)), d.and_(d.not_(zero), d.not_(carry)), d.and_(zero, carry),
                d.and_(d.not_(zero), carry))

    def test_cc(self, d, value, mask, width):
        """TEST UNDER MASK: 0 the selected bits all zeros, 1 mixed with the
        leftmost zero, 2 mixed with the leftmost one, 3 all ones."""
        selected = value & d.bv(mask, width)
        if mask == 0:
            return d.true(), self.never(d), self.never(d), self.never(d)
        top = mask.bit_length() - 1
        zeros, all_ones = d.eq(selected, d.bv(0, width)), d.eq(selected, d.bv(mask, width))
        mixed = d.and_(d.not_(zeros), d.not_(all_ones))
        leftmost = d.eq(d.extract(top, top, value), d.bv(1, 1))
        return zeros, d.and_(mixed, d.not_(leftmost)), d.and_(mixed, leftmost), all_ones

    def branch(self, state, i, mask, condition, target):
        """Where mask is 15 or 0 the way is known; otherwise both ways, condition that of the taken one."""
        if mask == 15:
            state.pc = target
            return None
        if mask == 0:
            return None
        d = state.d
        decided = d.decide(condition)
        if decided is not None:
            if decided:
                state.pc = target
            return None
        taken, not_taken = state.copy(), state.copy()
        taken.pc = target
        return [(condition, taken), (d.not_(condition), not_taken)]

    def on_cc(self, state, i, mask):
        d = state.d
        if mask == 15:
            return d.true()
        if mask == 0:
            return self.never(d)
        if "cc" not in state.flags:
            raise Unsupported(f"a condition on a condition code nothing set: {i}")
        chosen = [state.flags["cc"][n] for n in range(4) if mask & (8 >> n)]
        return d.or_(*chosen) if len(chosen) > 1 else chosen[0]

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
        state.pc = i.address + i.size
        if i.name is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        return SEMANTICS[i.name](self, state, i)

    # the semantics of each kind of form
    def control(self, state, i):
        state.events.append(Event("control", i))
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
            if not isinstance(target, Address) and state.d.symbolic:
                raise Unsupported(f"an indirect branch: {i}")
            state.return_target = target
            state.returned = True
            return None
        halfwords = signed(f["i2"], 32 if n == "brcl" else 16)
        return self.branch(state, i, mask, self.on_cc(state, i, mask), i.target(halfwords))

    def register_load(self, state, i):
        d, f = state.d, i.fields
        if i.name == "lgr":  # an address moves too
            state.registers[f"r{f['r1']}"] = state.registers[f"r{f['r2']}"]
            return None
        taken, extension = REGISTER_LOADS[i.name]
        value = d.extract(taken - 1, 0, self.data(state, f["r2"], i))
        self.extend_into(state, f["r1"], value, taken, extension, i)
        return None

    def extend_into(self, state, n, value, width, extension, i):
        d = state.d
        if extension is None:
            self.set_low(state, n, value, i)
        elif extension == 64:
            state.registers[f"r{n}"] = value
        else:
            grow = (64 if extension.endswith("64") else 32) - width
            value = (d.sext if extension[0] == "s" else d.zext)(value, grow) if grow else value
            self.put(state, n, int(extension[1:]), value, i)

    def sign_of_register(self, state, i):
        """Load and test, complement, positive, negative: 32 or 64 bits, or 64 from a 32-bit operand."""
        d, f, n = state.d, i.fields, i.name
        width = 64 if "g" in n else 32
        value = self.operand(state, f["r2"], 32 if n.endswith("gfr") else width, i)
        if n.endswith("gfr"):
            value = d.sext(value, 32)
        minimum = d.bv(1 << (width - 1), width)
        zero = d.bv(0, width)
        if n.startswith("lt"):
            result, overflow = value, None
        elif n.startswith("lc"):
            result, overflow = zero - value, d.eq(value, minimum)
        elif n.startswith("lp"):
            result, overflow = d.ite(d.slt(value, zero), zero - value, value), d.eq(value, minimum)
        else:
            result, overflow = d.ite(d.slt(value, zero), value, zero - value), None
        self.put(state, f["r1"], width, result, i)
        state.flags["cc"] = self.signed_cc(d, result, width, overflow)
        return None

    def immediate_load(self, state, i):
        d, f, n = state.d, i.fields, i.name
        if n == "lghi":
            state.registers[f"r{f['r1']}"] = d.bv(signed(f["i2"], 16), 64)
        elif n == "lhi":
            self.set_low(state, f["r1"], d.bv(signed(f["i2"], 16), 32), i)
        elif n == "lgfi":
            state.registers[f"r{f['r1']}"] = d.bv(signed(f["i2"], 32), 64)
        else:  # llihh and the rest: the field set, every other bit zero
            low, _ = FIELDS[n[-2:]]
            state.registers[f"r{f['r1']}"] = d.bv(f["i2"] << low, 64)
        return None

    def immediate_field(self, state, i):
        """Insert, and, or, exclusive or of an immediate into one field of a register."""
        d, f, n = state.d, i.fields, i.name
        low, width = FIELDS[n[-2:]]
        value = self.data(state, f["r1"], i)
        field = d.extract(low + width - 1, low, value)
        immediate = d.bv(f["i2"], width)
        field = {"i": immediate, "n": field & immediate, "o": field | immediate, "x": field ^ immediate}[n[0]]
        parts = ([d.extract(63, low + width, value)] if low + width < 64 else []) + [field] + \
            ([d.extract(low - 1, 0, value)] if low else [])
        state.registers[f"r{f['r1']}"] = d.concat(*parts)
        if n[0] != "i":
            state.flags["cc"] = self.nonzero_cc(d, field, width)
        return None

    def test_under_mask(self, state, i):
        d, f = state.d, i.fields
        low, _ = FIELDS[i.name[-2:]]
        field = d.extract(low + 15, low, self.data(state, f["r1"], i))
        state.flags["cc"] = self.test_cc(d, field, f["i2"], 16)
        return None

    def arithmetic_operands(self, state, i):
        """(width, first operand, second operand, target register) of an
        addition, subtraction, logical operation or comparison in any of its
        formats; the second operand of a ...gf form sign- or zero-extended."""
        d, f, n = state.d, i.fields, i.name
        fmt = i.format
        width = 64 if "g" in n else 32
        if fmt == "RR" or fmt == "RRE":
            a = self.operand(state, f["r1"], width, i)
            if n.endswith("gfr"):
                b = self.low(state, f["r2"], i)
                b = d.zext(b, 32) if n.startswith(("al", "sl", "cl")) else d.sext(b, 32)
            else:
                b = self.operand(state, f["r2"], width, i)
            return width, a, b, f["r1"]
        if fmt == "RRF":
            return width, self.operand(state, f["r2"], width, i), self.operand(state, f["r3"], width, i), f["r1"]
        if fmt == "RI":
            return width, self.operand(state, f["r1"], width, i), d.bv(signed(f["i2"], 16), width), f["r1"]
        if fmt == "RIL":
            immediate = f["i2"] if n in UNSIGNED else signed(f["i2"], 32)
            return width, self.operand(state, f["r1"], width, i), d.bv(immediate, width), f["r1"]
        if fmt == "RIE-d":
            return width, self.operand(state, f["r3"], width, i), d.bv(f["i2"], width), f["r1"]
        raise AssertionError(n)

    def add_subtract(self, state, i):
        d, n = state.d, i.name
        width, a, b, target = self.arithmetic_operands(state, i)
        logical = n.startswith(("al", "sl"))
        subtract = n.startswith(("s", "sl")) and not n.startswith("sll")
        carry_in = d.bv(1 if subtract else 0, 1)
        if n in ("alcr", "alcgr", "slbr", "slbgr"):
            if "cc" not in state.flags:
                raise Unsupported(f"a carry that nothing set: {i}")
            cc = state.flags["cc"]
            carry_in = d.ite(d.or_(cc[2], cc[3]), d.bv(1, 1), d.bv(0, 1))
        y = ~b if subtract else b
        wide = d.zext(a, 1) + d.zext(y, 1) + d.zext(carry_in, width)
        result = d.extract(width - 1, 0, wide)
        if logical:
            carry = d.eq(d.extract(width, width, wide), d.bv(1, 1))
            state.flags["cc"] = self.logical_cc(d, result, carry, width)
        else:
            sign = lambda v: d.extract(width - 1, width - 1, v)
            overflow = d.and_(d.eq(sign(a), sign(y)), d.not_(d.eq(sign(result), sign(a))))
            state.flags["cc"] = self.signed_cc(d, result, width, overflow)
        self.put(state, target, width, result, i)
        return None

    def compare(self, state, i):
        d, n = state.d, i.name
        width, a, b, _ = self.arithmetic_operands(state, i)
        state.flags["cc"] = self.compare_cc(d, a, b, unsigned=n.startswith("cl"))
        return None

    def logical(self, state, i):
        d, n = state.d, i.name
        width, a, b, target = self.arithmetic_operands(state, i)
        base = n[:-1] if i.format == "RRF" else n
        kind = base[:-2] if base.endswith("gr") else base[:-1]
        result = {"n": a & b, "o": a | b, "x": a ^ b, "nc": a & ~b, "oc": a | ~b, "nn": ~(a & b),
                  "no": ~(a | b), "nx": ~(a ^ b)}[kind]
        self.put(state, target, width, result, i)
        state.flags["cc"] = self.nonzero_cc(d, result, width)
        return None

    def multiply(self, state, i):
        d, f, n = state.d, i.fields, i.name
        width = 64 if "g" in n else 32
        a = self.operand(state, f["r1"], width, i)
        if i.format == "RI":
            b = d.bv(signed(f["i2"], 16), width)
        elif i.format == "RIL":
            b = d.bv(signed(f["i2"], 32), width)
        elif n == "msgfr":
            b = d.sext(self.low(state, f["r2"], i), 32)
        else:
            b = self.operand(state, f["r2"], width, i)
        self.put(state, f["r1"], width, a * b, i)
        return None

    def add_immediate(self, state, i):
        """aghi, ahik, aghik: an address plus a number stays an address."""
        f = i.fields
        source = f["r1"] if i.format == "RI" else f["r3"]
        value = state.registers[f"r{source}"]
        if isinstance(value, Address):
            if i.name not in ("aghi", "aghik"):
                raise Unsupported(f"an address cut to 32 bits: {i}")
            increment = signed(f["i2"], 16) if i.format == "RI" else f["i2"]
            state.registers[f"r{f['r1']}"] = value.plus(increment)
            state.flags.pop("cc", None)  # the condition code of an address's arithmetic is not modelled
            return None
        return self.add_subtract(state, i)

    def load_address(self, state, i):
        """la, lay: the address D2(X2,B2), which may be a number's arithmetic."""
        d, f = state.d, i.fields
        parts = [state.registers[f"r{f[k]}"] for k in ("b2", "x2") if f[k]]
        addresses = [p for p in parts if isinstance(p, Address)]
        if addresses:
            state.registers[f"r{f['r1']}"] = self.address(state, i)
            return None
        total = d.bv(f["d2"] & 0xFFFFFFFFFFFFFFFF, 64)
        for p in parts:
            total = total + p
        state.registers[f"r{f['r1']}"] = total
        return None

    def relative_address(self, state, i):
        state.registers[f"r{i.fields['r1']}"] = self.relative_place(i)
        return None

    def relative_load(self, state, i):
        d, f = state.d, i.fields
        size = 8 if i.name == "lgrl" else 4
        value = state.load(self.relative_place(i), size, True, i, self.initial_byte(state, i))
        extension = {"lgrl": 64, "lgfrl": "s64", "lrl": None, "llgfrl": "z64"}[i.name]
        self.extend_into(state, f["r1"], value, 8 * size, extension, i)
        return None

    def storage_load(self, state, i):
        d, f = state.d, i.fields
        size, extension = LOADS[i.name]
        value = state.load(self.address(state, i), size, True, i, self.initial_byte(state, i))
        if isinstance(value, Address):
            if i.name != "lg":
                raise Unsupported(f"an address loaded and tested: {i}")
            state.registers[f"r{f['r1']}"] = value
            return None
        self.extend_into(state, f["r1"], value, 8 * size, extension, i)
        if i.name in ("lt", "ltg"):
            state.flags["cc"] = self.signed_cc(d, value, 8 * size)
        return None

    def storage_store(self, state, i):
        d, f = state.d, i.fields
        size = STORES[i.name]
        value = state.registers[f"r{f['r1']}"]
        if isinstance(value, Address):
            if size != 8:
                raise Unsupported(f"part of an address stored: {i}")
        elif size < 8:
            value = d.extract(8 * size - 1, 0, value)
        state.store(self.address(state, i), value, size, True, i)
        return None

    def multiple(self, state, i):
        """stmg, lmg: registers r1 to r3, wrapping after r15, at consecutive doublewords."""
        f = i.fields
        address = self.address(state, i, index=None)
        n, k = f["r1"], 0
        while True:
            if i.name == "stmg":
                state.store(address.plus(8 * k), state.registers[f"r{n}"], 8, True, i)
            else:
                state.registers[f"r{n}"] = state.load(address.plus(8 * k), 8, True, i, self.initial_byte(state, i))
            if n == f["r3"]:
                return None
            n, k = (n + 1) % 16, k + 1

    def immediate_store(self, state, i):
        d, f = state.d, i.fields
        size = {"mvhhi": 2, "mvhi": 4, "mvghi": 8, "mvi": 1}[i.name]
        value = f["i2"] if i.name == "mvi" else signed(f["i2"], 16)
        state.store(self.address(state, i, "b1", "d1", None), d.bv(value, 8 * size), size, True, i)
        return None

    def shift(self, state, i):
        d, f, n = state.d, i.fields, i.name
        width = 64 if n.endswith("g") else 32
        source = f["r1"] if i.format == "RS" else f["r3"]
        value = self.operand(state, source, width, i)
        amount = self.shift_amount(state, i)
        amount = amount if width == 64 else d.extract(31, 0, amount)
        if n.startswith("rll"):
            amount = amount & d.bv(width - 1, width)  # a rotation by its amount modulo the width
            result = d.shl(value, amount) | d.lshr(value, (d.bv(width, width) - amount) & d.bv(width - 1, width))
        else:
            kind = n[:3]
            result = {"sll": d.shl, "srl": d.lshr, "sra": d.ashr}[kind](value, amount)
        self.put(state, f["r1"], width, result, i)
        if n.startswith("sra"):
            state.flags["cc"] = self.signed_cc(d, result, width)
        return None

    def rotate_selected(self, state, i):
        """risbg, risbgn: the second operand rotated, its bits start to end
        inserted (the others zeroed with Z, kept without); rnsbg, rosbg,
        rxsbg: those bits combined in. Their test-only forms (T), which no
        compiler emits here and qemu-s390x cannot run, are refused."""
        d, f = state.d, i.fields
        n = i.name
        insert = n.startswith("risbg")
        if f["i3"] & 0x40 or f["i4"] & 0x40 or f["i5"] & 0xC0 or (insert and f["i3"] & 0x80):
            raise Unsupported(f"a form of {n} with a reserved bit: {i}")
        if not insert and f["i3"] & 0x80:
            raise Unsupported(f"a test-only form of {n}: {i}")
        rotated = d.rotl(self.data(state, f["r2"], i), f["i5"])
        mask = d.bv(self.selected(f["i3"] & 0x3F, f["i4"] & 0x3F), 64)
        if insert:  # with Z nothing of the first operand is kept: it may hold anything
            kept = d.bv(0, 64) if f["i4"] & 0x80 else self.data(state, f["r1"], i) & ~mask
            result = (rotated & mask) | kept
            if n == "risbg":
                state.flags["cc"] = self.signed_cc(d, result, 64)
            state.registers[f"r{f['r1']}"] = result
            return None
        old = self.data(state, f["r1"], i)
        combined = {"rnsbg": old & rotated, "rosbg": old | rotated, "rxsbg": old ^ rotated}[n] & mask
        state.flags["cc"] = self.nonzero_cc(d, combined, 64)
        state.registers[f"r{f['r1']}"] = (old & ~mask) | combined
        return None

    def compare_and_branch(self, state, i):
        d, f, n = state.d, i.fields, i.name
        width = 64 if "g" in n else 32
        a = self.operand(state, f["r1"], width, i)
        if i.format == "RIE-b":
            b = self.operand(state, f["r2"], width, i)
        else:
            b = d.bv(f["i2"] if n.startswith("cl") else signed(f["i2"], 8), width)
        mask = f["m3"] & 0xE  # the mask's last bit selects nothing here
        condition = self.compare_mask(d, mask, a, b, unsigned=n.startswith("cl"))
        return self.branch(state, i, 15 if mask == 0xE else mask, condition, i.target(f["ri4"]))

    def on_condition(self, state, i):
        """locgr, locr, locghi, lochi, selgr, selr: a value where the mask
        selects the condition code, the other (or the old) elsewhere."""
        d, f, n = state.d, i.fields, i.name
        width = 64 if "g" in n else 32
        mask = f["m4"] if i.format == "RRF-s" else f["m3"]
        holds = self.on_cc(state, i, mask)
        if i.format == "RIE-g":
            chosen = d.bv(f["i2"], width)
        else:
            chosen = self.operand(state, f["r2"], width, i)
        other = self.operand(state, f["r3"] if i.format == "RRF-s" else f["r1"], width, i)
        self.put(state, f["r1"], width, d.ite(holds, chosen, other), i)
        return None

    # floating point
    def floating_move(self, state, i):
        d, f, n = state.d, i.fields, i.name
        r = state.registers
        if n == "lgdr":
            r[f"r{f['r1']}"] = r[f"f{f['r2']}"]
        elif n == "ldgr":  # GCC keeps a general register, an address among them, in one
            r[f"f{f['r1']}"] = r[f"r{f['r2']}"]
        elif n == "ldr":
            r[f"f{f['r1']}"] = r[f"f{f['r2']}"]
        elif n == "lzdr":
            r[f"f{f['r1']}"] = d.bv(0, 64)
        elif n in ("ld", "ldy"):
            r[f"f{f['r1']}"] = state.load(self.address(state, i), 8, True, i, self.initial_byte(state, i))
        else:  # std, stdy
            state.store(self.address(state, i), r[f"f{f['r1']}"], 8, True, i)
        return None

    @staticmethod
    def floating(state, n, i):
        """A floating-point register's value, which must be data."""
        value = state.registers[f"f{n}"]
        if isinstance(value, Address):
            raise Unsupported(f"an address used as a floating-point value: {i}")
        return value

    def sign_operation(self, state, i):
        """The sign operations: no flag; lcdbr, lpdbr, lndbr set the condition code."""
        d, f, n = state.d, i.fields, i.name
        r = state.registers
        value = self.floating(state, f["r2"], i)
        sign = d.bv(1 << 63, 64)
        if n == "cpsdr":
            result = (value & ~sign) | (self.floating(state, f["r3"], i) & sign)
        else:
            result = {"lc": value ^ sign, "lp": value & ~sign, "ln": value | sign}[n[:2]]
        r[f"f{f['r1']}"] = result
        if n.endswith("br"):
            state.flags["cc"] = self.binary_cc(d, result)
        return None

    @staticmethod
    def binary_cc(d, value):
        """0 zero, 1 negative, 2 positive, 3 NaN."""
        nan = is_nan(d, value)
        zero = d.eq(d.extract(62, 0, value), d.bv(0, 63))
        negative = d.eq(d.extract(63, 63, value), d.bv(1, 1))
        return (d.and_(zero, d.not_(nan)), d.and_(d.not_(zero), d.not_(nan), negative),
                d.and_(d.not_(zero), d.not_(nan), d.not_(negative)), nan)

    def second_floating(self, state, i):
        f, r = i.fields, state.registers
        if i.format == "RXE":
            value = state.load(self.address(state, i), 8, True, i, self.initial_byte(state, i))
            if isinstance(value, Address):
                raise Unsupported(f"an address used as a floating-point value: {i}")
            return value
        return self.floating(state, f["r2"], i)

    def floating_compare(self, state, i):
        d, f = state.d, i.fields
        r = state.registers
        a, b = self.floating(state, f["r1"], i), self.second_floating(state, i)
        relations, flags = d.fp_compare(a, b, self.nan_rule, signaling=i.name.startswith(("k", "wfk")))
        state.events.append(Event("fp", i, operation="comparison", operands=(a, b), result=None, flags=flags))
        state.flags["cc"] = (relations["eq"], relations["lt"], relations["gt"], relations["unordered"])
        return None

    def load_and_test(self, state, i):
        """ltdbr: the value, a signaling NaN quieted with invalid, and the condition code."""
        d, f = state.d, i.fields
        value = self.floating(state, f["r2"], i)
        _, flags = d.fp_compare(value, d.bv(0, 64), self.nan_rule, signaling=False)
        result = d.ite(self.nan_rule.signaling(d, value), self.nan_rule.quieted(d, value), value)
        state.events.append(Event("fp", i, operation="load and test", operands=(value,), result=result, flags=flags))
        state.registers[f"f{f['r1']}"] = result
        state.flags["cc"] = self.binary_cc(d, result)
        return None

    def floating_arithmetic(self, state, i):
        d, f = state.d, i.fields
        r = state.registers
        vector = i.format == "VRR-c"
        a = self.floating(state, f["r2"] if vector else f["r1"], i)
        b = self.floating(state, f["r3"], i) if vector else self.second_floating(state, i)
        subtraction = i.name in ("sdbr", "sdb", "wfsdb")
        result, flags = (d.fp_sub if subtraction else d.fp_div)(a, b, self.nan_rule)
        state.events.append(Event("fp", i, operation="subtraction" if subtraction else "division",
                                  operands=(a, b), result=result, flags=flags))
        r[f"f{f['r1']}"] = result
        if subtraction and not vector:  # SUBTRACT sets the condition code by its result; DIVIDE leaves it
            state.flags["cc"] = self.binary_cc(d, result)
        return None


SEMANTICS = {}
for _name, _format in OPCODES.values():
    if _name in CONTROL:
        _kind = IbmZ.control
    elif _name in ("bcr", "bc", "brc", "brcl"):
        _kind = IbmZ.branches
    elif _name in REGISTER_LOADS:
        _kind = IbmZ.register_load
    elif _name in ("lpr", "lnr", "ltr", "lcr", "lpgr", "lngr", "ltgr", "lcgr", "ltgfr", "lcgfr"):
        _kind = IbmZ.sign_of_register
    elif _name in ("lhi", "lghi", "lgfi", "llihh", "llihl", "llilh", "llill", "llihf", "llilf"):
        _kind = IbmZ.immediate_load
    elif _name[:-2] in ("ii", "ni", "oi", "xi") and _name[-2:] in FIELDS:
        _kind = IbmZ.immediate_field
    elif _name.startswith("tm"):
        _kind = IbmZ.test_under_mask
    elif _name in ("aghi", "ahik", "aghik"):
        _kind = IbmZ.add_immediate
    elif _name in ("ar", "agr", "agfr", "ark", "agrk", "ahi", "afi", "agfi", "sr", "sgr", "sgfr", "srk", "sgrk",
                   "alr", "algr", "algfr", "alrk", "algrk", "alfi", "algfi", "alhsik", "alghsik", "slr", "slgr",
                   "slgfr", "slrk", "slgrk", "slfi", "slgfi", "alcr", "alcgr", "slbr", "slbgr"):
        _kind = IbmZ.add_subtract
    elif _name in ("cr", "cgr", "cgfr", "clr", "clgr", "clgfr", "chi", "cghi", "cfi", "cgfi", "clfi", "clgfi"):
        _kind = IbmZ.compare
    elif _name in ("nr", "ngr", "or", "ogr", "xr", "xgr", "nrk", "ngrk", "ork", "ogrk", "xrk", "xgrk", "ncrk",
                   "ncgrk", "ocrk", "ocgrk", "nnrk", "nngrk", "nork", "nogrk", "nxrk", "nxgrk"):
        _kind = IbmZ.logical
    elif _name in ("msr", "msgr", "msgfr", "mhi", "mghi", "msfi", "msgfi"):
        _kind = IbmZ.multiply
    elif _name in ("la", "lay"):
        _kind = IbmZ.load_address
    elif _name == "larl":
        _kind = IbmZ.relative_address
    elif _name in ("lgrl", "lgfrl", "lrl", "llgfrl"):
        _kind = IbmZ.relative_load
    elif _name in LOADS:
        _kind = IbmZ.storage_load
    elif _name in STORES:
        _kind = IbmZ.storage_store
    elif _name in ("stmg", "lmg"):
        _kind = IbmZ.multiple
    elif _name in ("mvhhi", "mvhi", "mvghi", "mvi"):
        _kind = IbmZ.immediate_store
    elif _name in ("sll", "srl", "sra", "sllg", "srlg", "srag", "sllk", "srlk", "srak", "rll", "rllg"):
        _kind = IbmZ.shift
    elif _format == "RIE-f":
        _kind = IbmZ.rotate_selected
    elif _format in ("RIE-b", "RIE-c"):
        _kind = IbmZ.compare_and_branch
    elif _name in ("locgr", "locr", "locghi", "lochi", "selgr", "selr"):
        _kind = IbmZ.on_condition
    elif _name in ("lgdr", "ldgr", "ldr", "lzdr", "ld", "ldy", "std", "stdy"):
        _kind = IbmZ.floating_move
    elif _name in ("lcdbr", "lpdbr", "lndbr", "lcdfr", "lpdfr", "lndfr", "cpsdr"):
        _kind = IbmZ.sign_operation
    elif _name in ("cdbr", "kdbr", "cdb", "kdb", "wfcdb", "wfkdb"):
        _kind = IbmZ.floating_compare
    elif _name == "ltdbr":
        _kind = IbmZ.load_and_test
    elif _name in ("sdbr", "ddbr", "sdb", "ddb", "wfsdb", "wfddb"):
        _kind = IbmZ.floating_arithmetic
    else:
        raise AssertionError(f"no semantics for {_name}")
    SEMANTICS[_name] = _kind
