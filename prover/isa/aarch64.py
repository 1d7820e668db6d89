# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""64-bit Arm (AArch64, little endian) under the Linux procedure call
standard: the semantics of the instructions that GCC and Clang emit for code
of modf's kind, for any processor and optimisation level (the forms below),
and nothing else, decoded from the instruction words' fields; every word
decoded must read as capstone reads it, so a wrong field stops the proof
rather than pass. The double argument arrives in d0 (the low half of v0),
iptr in x0, the return address in x30; the result goes back in d0. A callee
keeps x19 to x29, sp, and the low 64 bits of v8 to v15 (d8 to d15); nothing
at or above the entry stack pointer is the callee's. The FPU rounds in the
domain's rounding mode. Linux runs with FPCR.DN clear, so an operation on
NaNs gives its first signaling NaN operand quieted, else its first quiet
NaN, else the default NaN 0x7ff8000000000000. (Arm detects tininess before
rounding, the domains after: the two differ only on an inexact result just
below the smallest normal, which neither an exact subtraction nor a division
of zero gives.) A comparison of doubles is an operation of its own
(fcmp, fcmpe), whose flags count.

Constants: a literal load reads the function's own bytes, or those of a
read-only section through the relocation the linker resolves (or, in a
linked file, its address); adrp gives the page of such a place, which only
the low 12 bits of the same place (the relocation of the add or load that
follows, or its immediate in a linked file) make an address to load from."""

import capstone

from ..domain import leading_zeros
from ..machine import Address, Event, Unsupported
from ..nan_rules import SignalingFirstQuieted
from . import Isa

DEFAULT_NAN = 0x7FF8000000000000
NOP = 0xD503201F
CALLEE_SAVED = [f"x{n}" for n in range(19, 30)]
FLOAT_CALLEE_SAVED = tuple(f"d{n}" for n in range(8, 16))
CONDITIONS = ("eq", "ne", "hs", "lo", "mi", "pl", "vs", "vc", "hi", "ls", "ge", "lt", "gt", "le", "al", "nv")
SHIFTS = ("lsl", "lsr", "asr", "ror")
EXTENDS = ("uxtb", "uxth", "uxtw", "uxtx", "sxtb", "sxth", "sxtw", "sxtx")
# FPCR and FPSR as MSR's op0:op1:CRn:CRm:op2 field (bits 20 to 5)
CONTROL_REGISTERS = {0b11_011_0100_0100_000: "fpcr", 0b11_011_0100_0100_001: "fpsr"}
# The relocations the semantics resolve: adrp's page of a read-only place,
# the low 12 bits of the same place in the add or load after it, a literal
# load of a read-only place, and branches to a label within the function.
PAGE_RELOCATION = "R_AARCH64_ADR_PREL_PG_HI21"
LOW_RELOCATIONS = {"R_AARCH64_ADD_ABS_LO12_NC": 0, "R_AARCH64_LDST8_ABS_LO12_NC": 0,
                   "R_AARCH64_LDST16_ABS_LO12_NC": 1, "R_AARCH64_LDST32_ABS_LO12_NC": 2,
                   "R_AARCH64_LDST64_ABS_LO12_NC": 3, "R_AARCH64_LDST128_ABS_LO12_NC": 4}
LITERAL_RELOCATIONS = ("R_AARCH64_LD_PREL_LO19", "R_AARCH64_ADR_PREL_LO21")
BRANCH_RELOCATIONS = {"R_AARCH64_JUMP26": ("b",), "R_AARCH64_CONDBR19": ("b_cond", "cbz", "cbnz"),
                      "R_AARCH64_TSTBR14": ("tbz", "tbnz")}

FORMS = (
    "nop", "bti", "adr", "adrp",
    "add_immediate", "adds_immediate", "sub_immediate", "subs_immediate",
    "and_immediate", "orr_immediate", "eor_immediate", "ands_immediate",
    "movz", "movn", "movk", "sbfm", "bfm", "ubfm", "extr",
    "add_register", "adds_register", "sub_register", "subs_register",
    "add_extended", "adds_extended", "sub_extended", "subs_extended",
    "adc", "adcs", "sbc", "sbcs",
    "and_register", "bic_register", "orr_register", "orn_register", "eor_register", "eon_register",
    "ands_register", "bics_register",
    "lslv", "lsrv", "asrv", "rorv",
    "ccmp_register", "ccmn_register", "ccmp_immediate", "ccmn_immediate",
    "csel", "csinc", "csinv", "csneg",
    "rbit", "rev16", "rev32", "rev", "clz", "cls",
    "madd", "msub", "smaddl", "smsubl", "umaddl", "umsubl", "smulh", "umulh",
    "b", "b_cond", "cbz", "cbnz", "tbz", "tbnz", "ret", "msr",
    "load_unsigned_offset", "store_unsigned_offset", "load_unscaled", "store_unscaled",
    "load_pre_index", "store_pre_index", "load_post_index", "store_post_index",
    "load_register_offset", "store_register_offset", "load_literal",
    "load_pair", "store_pair", "load_pair_pre_index", "store_pair_pre_index",
    "load_pair_post_index", "store_pair_post_index",
    "fmov_register", "fmov_to_general", "fmov_to_vector", "fmov_immediate", "movi",
    "fabs", "fneg", "fcsel", "fcmp", "fcmpe", "fsub", "fdiv",
)


def bits(word, hi, lo):
    return (word >> lo) & ((1 << (hi - lo + 1)) - 1)


def signed(value, width):
    return value - (1 << width) if value >> (width - 1) else value


def ones(n):
    return (1 << n) - 1


def rotate_right(value, amount, width):
    amount %= width
    return ((value >> amount) | (value << (width - amount))) & ones(width) if amount else value


def bit_masks(n, imms, immr, width, immediate):
    """DecodeBitMasks: (wmask, tmask) of a logical immediate or a bitfield,
    or None where the encoding is reserved."""
    length = ((n << 6) | (~imms & 0x3F)).bit_length() - 1
    if length < 1 or (1 << length) > width:
        return None
    levels = ones(length)
    if immediate and imms & levels == levels:
        return None
    s, r, size = imms & levels, immr & levels, 1 << length
    diff = (s - r) & levels
    welem = rotate_right(ones(s + 1), r, size)
    telem = ones(diff + 1)
    wmask = tmask = 0
    for k in range(width // size):
        wmask |= welem << (k * size)
        tmask |= telem << (k * size)
    return wmask, tmask


def expanded_simd_immediate(imm8):
    """MOVI's 64-bit immediate: each bit of imm8 a byte of ones or zeros."""
    return sum(0xFF << (8 * k) for k in range(8) if imm8 >> k & 1)


def fp_immediate(imm8, width):
    """VFPExpandImm: the bits of FMOV's immediate, a double or a single."""
    sign, b6, fraction = imm8 >> 7, imm8 >> 6 & 1, imm8 & 0x3F
    if width == 64:
        exponent = (b6 ^ 1) << 10 | (0xFF if b6 else 0) << 2 | fraction >> 4
        return sign << 63 | exponent << 52 | (fraction & 0xF) << 48
    exponent = (b6 ^ 1) << 7 | (0x1F if b6 else 0) << 2 | fraction >> 4
    return sign << 31 | exponent << 23 | (fraction & 0xF) << 19


def fp_immediate_text(imm8):
    sign = -1 if imm8 >> 7 else 1
    exponent = ((imm8 >> 4 & 7) ^ 4) - 3
    return f"#{sign * (16 + (imm8 & 0xF)) / 16 * 2.0 ** exponent:.8f}"


def hex_immediate(v):
    """An immediate as capstone prints it: decimal up to 9, hexadecimal above."""
    if v < 0:
        return f"#-{-v:#x}" if v < -9 else f"#{v}"
    return f"#{v:#x}" if v > 9 else f"#{v}"


def target_text(target):
    """A branch target as capstone prints it, an address below zero as 64 bits."""
    return hex_immediate(target) if target >= 0 else f"#{target % (1 << 64):#x}"


def register(n, width, stack=False):
    """A general register's name: number 31 is sp where stack, else the zero register."""
    if n == 31:
        return ("sp" if width == 64 else "wsp") if stack else ("xzr" if width == 64 else "wzr")
    return f"{'x' if width == 64 else 'w'}{n}"


VECTOR_PREFIX = {1: "b", 2: "h", 4: "s", 8: "d", 16: "q"}


class Word:
    """One instruction: its word, the form the decoder read (form and fields),
    the text that form gives, capstone's text, and the relocation the linker
    still applies to it (elf_object.Relocation), if any."""

    def __init__(self, address, word, text, relocation=None):
        self.address, self.word, self.text, self.relocation = address, word, text, relocation
        self.size = 4
        self.form, self.fields, self.decoded = None, {}, None
        self.rd, self.rn, self.rm = bits(word, 4, 0), bits(word, 9, 5), bits(word, 20, 16)
        self.sf = bits(word, 31, 31)

    def __str__(self):
        return f"{self.address:#x}: {self.text}"


# The decoder: each group of the encoding sets i.form and i.fields and
# returns capstone's text of the word, or None for a word of no form here.

def decode_data_immediate(i):
    w, rd, rn = i.word, i.rd, i.rn
    width = 64 if i.sf else 32
    f = i.fields
    group = bits(w, 25, 23)
    if group in (0b000, 0b001):  # adr, adrp
        offset = signed(bits(w, 23, 5) << 2 | bits(w, 30, 29), 21)
        if i.sf:
            i.form = "adrp"
            f.update(target=(i.address & ~0xFFF) + (offset << 12), pages=offset)
        else:
            i.form = "adr"
            f.update(target=i.address + offset)
        return f"{i.form} {register(rd, 64)}, {target_text(f['target'])}"
    if group == 0b010:  # add, sub (immediate)
        op, s, shift, imm12 = bits(w, 30, 30), bits(w, 29, 29), bits(w, 22, 22), bits(w, 21, 10)
        i.form = ("sub" if op else "add") + ("s" if s else "") + "_immediate"
        f.update(width=width, immediate=imm12 << (12 * shift))
        amount = ", lsl #12" if shift else ""
        source = register(rn, width, stack=True)
        if s and rd == 31:
            return f"{'cmp' if op else 'cmn'} {source}, {hex_immediate(imm12)}{amount}"
        target = register(rd, width, stack=not s)
        if not op and not s and imm12 == 0 and not shift and 31 in (rd, rn):
            return f"mov {target}, {source}"
        return f"{'sub' if op else 'add'}{'s' if s else ''} {target}, {source}, {hex_immediate(imm12)}{amount}"
    if group == 0b100:  # logical (immediate)
        opc = bits(w, 30, 29)
        masks = bit_masks(bits(w, 22, 22), bits(w, 15, 10), bits(w, 21, 16), width, True)
        if masks is None or (width == 32 and bits(w, 22, 22)):
            return None
        i.form = ("and", "orr", "eor", "ands")[opc] + "_immediate"
        f.update(width=width, mask=masks[0])
        if opc == 3 and rd == 31:
            return f"tst {register(rn, width)}, {hex_immediate(masks[0])}"
        return (f"{('and', 'orr', 'eor', 'ands')[opc]} {register(rd, width, stack=opc != 3)}, "
                f"{register(rn, width)}, {hex_immediate(masks[0])}")
    if group == 0b101:  # move wide
        opc, hw, imm16 = bits(w, 30, 29), bits(w, 22, 21), bits(w, 20, 5)
        if opc == 0b01 or (width == 32 and hw > 1):
            return None
        i.form = {0b00: "movn", 0b10: "movz", 0b11: "movk"}[opc]
        f.update(width=width, imm16=imm16, shift=16 * hw)
        shown = f"#{imm16:#x}" if imm16 else "#0"  # capstone's hexadecimal, even below 10
        return f"{i.form} {register(rd, width)}, {shown}" + (f", lsl #{16 * hw}" if hw else "")
    if group == 0b110:  # bitfield
        opc, n, immr, imms = bits(w, 30, 29), bits(w, 22, 22), bits(w, 21, 16), bits(w, 15, 10)
        if opc == 0b11 or n != i.sf or (width == 32 and (immr > 31 or imms > 31)):
            return None
        i.form = ("sbfm", "bfm", "ubfm")[opc]
        f.update(width=width, immr=immr, imms=imms)
        return bitfield_text(i.form, width, register(rd, width), rn, immr, imms)
    if group == 0b111:  # extract
        if bits(w, 30, 29) or bits(w, 22, 22) != i.sf or bits(w, 21, 21) or (width == 32 and bits(w, 15, 15)):
            return None
        i.form = "extr"
        lsb = bits(w, 15, 10)
        f.update(width=width, lsb=lsb)
        if rn == i.rm:
            return f"ror {register(rd, width)}, {register(rn, width)}, {hex_immediate(lsb)}"
        return f"extr {register(rd, width)}, {register(rn, width)}, {register(i.rm, width)}, {hex_immediate(lsb)}"
    return None


def bitfield_text(form, width, d, rn, immr, imms):
    """A bitfield instruction by the alias capstone prints for it."""
    s = register(rn, width)
    top = width - 1
    if form == "sbfm":
        if imms == top:
            return f"asr {d}, {s}, {hex_immediate(immr)}"
        if immr == 0 and imms in (7, 15, 31):
            return f"sxt{'bhw'[(7, 15, 31).index(imms)]} {d}, {register(rn, 32)}"
        if imms < immr:
            return f"sbfiz {d}, {s}, {hex_immediate(width - immr)}, {hex_immediate(imms + 1)}"
        return f"sbfx {d}, {s}, {hex_immediate(immr)}, {hex_immediate(imms - immr + 1)}"
    if form == "ubfm":
        if imms == top:
            return f"lsr {d}, {s}, {hex_immediate(immr)}"
        if imms + 1 == immr:
            return f"lsl {d}, {s}, {hex_immediate(top - imms)}"
        if immr == 0 and imms in (7, 15) and width == 32:
            return f"uxt{'bh'[(7, 15).index(imms)]} {d}, {s}"
        if imms < immr:
            return f"ubfiz {d}, {s}, {hex_immediate(width - immr)}, {hex_immediate(imms + 1)}"
        return f"ubfx {d}, {s}, {hex_immediate(immr)}, {hex_immediate(imms - immr + 1)}"
    if imms < immr:
        return f"bfi {d}, {s}, {hex_immediate(width - immr)}, {hex_immediate(imms + 1)}"
    return f"bfxil {d}, {s}, {hex_immediate(immr)}, {hex_immediate(imms - immr + 1)}"


def decode_branch(i):
    w = i.word
    f = i.fields
    if w & 0xFF000010 == 0x54000000:  # b.cond
        i.form = "b_cond"
        f.update(condition=bits(w, 3, 0), target=i.address + 4 * signed(bits(w, 23, 5), 19))
        return f"b.{CONDITIONS[f['condition']]} {target_text(f['target'])}"
    if w >> 26 == 0b000101:
        i.form = "b"
        f.update(target=i.address + 4 * signed(bits(w, 25, 0), 26))
        return f"b {target_text(f['target'])}"
    if bits(w, 30, 25) == 0b011010:  # cbz, cbnz
        i.form = "cbnz" if bits(w, 24, 24) else "cbz"
        width = 64 if i.sf else 32
        f.update(width=width, target=i.address + 4 * signed(bits(w, 23, 5), 19))
        return f"{i.form} {register(i.rd, width)}, {target_text(f['target'])}"
    if bits(w, 30, 25) == 0b011011:  # tbz, tbnz
        i.form = "tbnz" if bits(w, 24, 24) else "tbz"
        bit = i.sf << 5 | bits(w, 23, 19)
        f.update(bit=bit, target=i.address + 4 * signed(bits(w, 18, 5), 14))
        return f"{i.form} {register(i.rd, 64 if i.sf else 32)}, {hex_immediate(bit)}, {target_text(f['target'])}"
    if w & 0xFFFFFC1F == 0xD65F0000:  # ret
        i.form = "ret"
        return "ret" if i.rn == 30 else f"ret {register(i.rn, 64)}"
    if w & 0xFFFFF01F == 0xD503201F:  # hints: nop, bti
        hint = bits(w, 11, 5)
        if hint == 0:
            i.form = "nop"
            return "nop"
        if hint in (32, 34, 36, 38):
            i.form = "bti"
            return f"hint {hex_immediate(hint)}"
        return None
    if w & 0xFFF00000 == 0xD5100000 and bits(w, 20, 5) in CONTROL_REGISTERS:  # msr fpcr, fpsr
        i.form = "msr"
        f.update(name=CONTROL_REGISTERS[bits(w, 20, 5)])
        return f"msr {f['name']}, {register(i.rd, 64)}"
    return None


def transfer_register(vector, size, rt, signed_to=None):
    """The register a load or store names: a vector register by its size, or
    a general one, x where 8 bytes or a signed load to 64 bits."""
    if vector:
        return f"{VECTOR_PREFIX[size]}{rt}"
    return register(rt, 64 if size == 8 or signed_to == 64 else 32)


def transfer_mnemonic(load, vector, size, signed_to, unscaled=False):
    base = ("ld" if load else "st") + ("ur" if unscaled else "r")
    if vector:
        return base
    return base + ("s" if signed_to else "") + {1: "b", 2: "h", 4: "w" if signed_to == 64 else ""}.get(size, "")


def decode_load_store(i):
    w, rt, rn = i.word, i.rd, i.rn
    f = i.fields
    vector = bits(w, 26, 26)
    if bits(w, 29, 27) == 0b011 and bits(w, 25, 24) == 0:  # load register (literal)
        opc = bits(w, 31, 30)
        if (vector and opc == 3) or (not vector and opc == 3):
            return None  # prfm
        size = (4 << opc) if vector else (8 if opc == 1 else 4)
        signed_to = 64 if not vector and opc == 2 else None
        i.form = "load_literal"
        f.update(bytes=size, vector=vector, signed_to=signed_to, target=i.address + 4 * signed(bits(w, 23, 5), 19))
        return f"ldr{'sw' if signed_to else ''} {transfer_register(vector, size, rt, signed_to)}, {target_text(f['target'])}"
    if bits(w, 29, 27) == 0b101:  # load and store pair
        opc, kind, load, imm7 = bits(w, 31, 30), bits(w, 24, 23), bits(w, 22, 22), bits(w, 21, 15)
        rt2 = bits(w, 14, 10)
        if kind == 0 or opc == 3 or (not vector and opc == 1 and not load):
            return None  # the no-allocate pairs, stgp and the reserved encodings
        if (load and rt == rt2) or (kind != 2 and not vector and rn != 31 and rn in (rt, rt2)):
            return None  # unpredictable: capstone reads no instruction
        size = (4 << opc) if vector else (8 if opc == 2 else 4)
        signed_to = 64 if not vector and opc == 1 else None
        offset = signed(imm7, 7) * size
        i.form = ("load" if load else "store") + "_pair" + {1: "_post_index", 2: "", 3: "_pre_index"}[kind]
        f.update(bytes=size, vector=vector, signed_to=signed_to, offset=offset, rt2=rt2,
                 writeback=kind != 2, post=kind == 1)
        mnemonic = ("ldp" if load else "stp") + ("sw" if signed_to else "")
        registers = f"{transfer_register(vector, size, rt, signed_to)}, {transfer_register(vector, size, rt2, signed_to)}"
        base = register(rn, 64, stack=True)
        if kind == 1:
            place = f"[{base}], {hex_immediate(offset)}"
        elif kind == 3:
            place = f"[{base}, {hex_immediate(offset)}]!"
        else:
            place = f"[{base}, {hex_immediate(offset)}]" if offset else f"[{base}]"
        return f"{mnemonic} {registers}, {place}"
    if bits(w, 29, 27) != 0b111:
        return None
    size, opc = bits(w, 31, 30), bits(w, 23, 22)
    if vector:
        if opc >= 2 and size != 0:
            return None
        nbytes, load, signed_to = (16 if opc >= 2 else 1 << size), opc & 1, None
    else:
        if opc >= 2 and (size == 3 or (opc == 3 and size == 2)):
            return None  # prfm and the reserved encodings
        nbytes, load = 1 << size, opc != 0
        signed_to = {2: 64, 3: 32}.get(opc)
    f.update(bytes=nbytes, vector=vector, signed_to=signed_to)
    kind = "load" if load else "store"
    reg = transfer_register(vector, nbytes, rt, signed_to)
    base = register(rn, 64, stack=True)
    if bits(w, 25, 24) == 0b01:  # unsigned offset
        offset = bits(w, 21, 10) * nbytes
        i.form = f"{kind}_unsigned_offset"
        f.update(offset=offset)
        place = f"[{base}, {hex_immediate(offset)}]" if offset else f"[{base}]"
        return f"{transfer_mnemonic(load, vector, nbytes, signed_to)} {reg}, {place}"
    if bits(w, 25, 24) != 0:
        return None
    if bits(w, 21, 21) == 0:
        mode, imm9 = bits(w, 11, 10), signed(bits(w, 20, 12), 9)
        if mode == 0b10:
            return None  # the unprivileged loads and stores
        f.update(offset=imm9, writeback=mode != 0, post=mode == 1)
        if mode == 0:
            i.form = f"{kind}_unscaled"
            place = f"[{base}, {hex_immediate(imm9)}]" if imm9 else f"[{base}]"
            return f"{transfer_mnemonic(load, vector, nbytes, signed_to, unscaled=True)} {reg}, {place}"
        i.form = f"{kind}_{'post' if mode == 1 else 'pre'}_index"
        if load and not vector and rt == rn and rn != 31:
            return None  # unpredictable: capstone reads no instruction
        if mode == 1:
            # capstone prints a negative post-index offset as 64 bits
            shown = f"#{imm9 % (1 << 64):#x}" if imm9 < 0 else hex_immediate(imm9)
            place = f"[{base}], {shown}"
        else:
            place = f"[{base}, {hex_immediate(imm9)}]!"
        return f"{transfer_mnemonic(load, vector, nbytes, signed_to)} {reg}, {place}"
    if bits(w, 11, 10) != 0b10:
        return None  # the atomic operations
    option, scaled = bits(w, 15, 13), bits(w, 12, 12)
    if option not in (0b010, 0b011, 0b110, 0b111):
        return None
    amount = {1: 0, 2: 1, 4: 2, 8: 3, 16: 4}[nbytes] if scaled else 0
    i.form = f"{kind}_register_offset"
    f.update(option=option, amount=amount)
    index = register(i.rm, 64 if option & 1 else 32)
    if option == 0b011:
        extend = f", lsl #{amount}" if scaled else ""
    else:
        extend = f", {EXTENDS[option]}" + (f" #{amount}" if scaled else "")
    return f"{transfer_mnemonic(load, vector, nbytes, signed_to)} {reg}, [{base}, {index}{extend}]"


def decode_data_register(i):
    w, rd, rn, rm = i.word, i.rd, i.rn, i.rm
    width = 64 if i.sf else 32
    f = i.fields
    f.update(width=width)
    d, n, m = register(rd, width), register(rn, width), register(rm, width)
    if bits(w, 28, 24) == 0b01010:  # logical (shifted register)
        opc, shift, invert, imm6 = bits(w, 30, 29), bits(w, 23, 22), bits(w, 21, 21), bits(w, 15, 10)
        if width == 32 and imm6 > 31:
            return None
        name = (("and", "bic"), ("orr", "orn"), ("eor", "eon"), ("ands", "bics"))[opc][invert]
        i.form = f"{name}_register"
        f.update(shift=shift, amount=imm6)
        shifted = f", {SHIFTS[shift]} #{imm6}" if imm6 or shift else ""
        if name == "orr" and rn == 31 and not imm6 and not shift:
            return f"mov {d}, {m}"
        if name == "orn" and rn == 31:
            return f"mvn {d}, {m}{shifted}"
        if name == "ands" and rd == 31:
            return f"tst {n}, {m}{shifted}"
        return f"{name} {d}, {n}, {m}{shifted}"
    if bits(w, 28, 24) == 0b01011:  # add, sub (shifted or extended register)
        op, s = bits(w, 30, 30), bits(w, 29, 29)
        name = ("sub" if op else "add") + ("s" if s else "")
        if bits(w, 21, 21) == 0:
            shift, imm6 = bits(w, 23, 22), bits(w, 15, 10)
            if shift == 3 or (width == 32 and imm6 > 31):
                return None
            i.form = f"{name}_register"
            f.update(shift=shift, amount=imm6)
            shifted = f", {SHIFTS[shift]} #{imm6}" if imm6 or shift else ""
            if s and rd == 31:
                return f"{'cmp' if op else 'cmn'} {n}, {m}{shifted}"
            if op and rn == 31:
                return f"neg{'s' if s else ''} {d}, {m}{shifted}"
            return f"{name} {d}, {n}, {m}{shifted}"
        option, imm3 = bits(w, 15, 13), bits(w, 12, 10)
        if bits(w, 23, 22) or imm3 > 4:
            return None
        i.form = f"{name}_extended"
        f.update(option=option, amount=imm3)
        index = register(rm, 64 if option & 3 == 3 and width == 64 else 32)
        stack_operand = rd == 31 and not s or rn == 31
        if stack_operand and option == (3 if width == 64 else 2):
            extend = f", lsl {hex_immediate(imm3)}" if imm3 else ""
        else:
            extend = f", {EXTENDS[option]}" + (f" {hex_immediate(imm3)}" if imm3 else "")
        source = register(rn, width, stack=True)
        if s and rd == 31:
            return f"{'cmp' if op else 'cmn'} {source}, {index}{extend}"
        return f"{name} {register(rd, width, stack=not s)}, {source}, {index}{extend}"
    if bits(w, 28, 21) == 0b11010000 and bits(w, 15, 10) == 0:  # adc, sbc
        op, s = bits(w, 30, 30), bits(w, 29, 29)
        name = ("sbc" if op else "adc") + ("s" if s else "")
        i.form = name
        if op and rn == 31:
            return f"ngc{'s' if s else ''} {d}, {m}"
        return f"{name} {d}, {n}, {m}"
    if bits(w, 29, 21) == 0b111010010 and bits(w, 10, 10) == 0 and bits(w, 4, 4) == 0:  # ccmp, ccmn
        op, immediate = bits(w, 30, 30), bits(w, 11, 11)
        name = "ccmp" if op else "ccmn"
        i.form = f"{name}_{'immediate' if immediate else 'register'}"
        f.update(condition=bits(w, 15, 12), nzcv=bits(w, 3, 0), immediate=rm)
        second = hex_immediate(rm) if immediate else m
        return f"{name} {n}, {second}, {hex_immediate(f['nzcv'])}, {CONDITIONS[f['condition']]}"
    if bits(w, 29, 21) == 0b011010100 and bits(w, 11, 11) == 0:  # conditional select
        op, op2 = bits(w, 30, 30), bits(w, 10, 10)
        name = (("csel", "csinc"), ("csinv", "csneg"))[op][op2]
        i.form = name
        condition = bits(w, 15, 12)
        f.update(condition=condition)
        inverted = CONDITIONS[condition ^ 1]
        if name != "csel" and condition != 15 and rn == rm:
            alias = {"csinc": ("cset", "cinc"), "csinv": ("csetm", "cinv"), "csneg": (None, "cneg")}[name]
            if rn == 31 and alias[0]:
                return f"{alias[0]} {d}, {inverted}"
            if rn != 31 or name == "csneg":
                return f"{alias[1]} {d}, {n}, {inverted}"
        return f"{name} {d}, {n}, {m}, {CONDITIONS[condition]}"
    if bits(w, 30, 21) == 0b1011010110 and bits(w, 20, 16) == 0:  # data processing, one source
        opcode = bits(w, 15, 10)
        names = {0: "rbit", 1: "rev16", 2: "rev32" if width == 64 else "rev", 4: "clz", 5: "cls"}
        if width == 64:
            names[3] = "rev"
        if opcode not in names:
            return None
        i.form = names[opcode]
        return f"{i.form} {d}, {n}"
    if bits(w, 30, 21) == 0b0011010110:  # data processing, two sources
        opcode = bits(w, 15, 10)
        names = {0b001000: "lslv", 0b001001: "lsrv", 0b001010: "asrv", 0b001011: "rorv"}
        if opcode not in names:
            return None  # the divisions and the rest
        i.form = names[opcode]
        return f"{i.form[:3]} {d}, {n}, {m}"
    if bits(w, 28, 24) == 0b11011 and bits(w, 30, 29) == 0:  # data processing, three sources
        op31, o0, ra = bits(w, 23, 21), bits(w, 15, 15), bits(w, 14, 10)
        f.update(ra=ra)
        if op31 == 0:
            i.form = "msub" if o0 else "madd"
            if ra == 31:
                return f"{'mneg' if o0 else 'mul'} {d}, {n}, {m}"
            return f"{i.form} {d}, {n}, {m}, {register(ra, width)}"
        if not i.sf:
            return None
        if op31 in (1, 5):
            i.form = ("s" if op31 == 1 else "u") + ("msubl" if o0 else "maddl")
            ws, wm = register(rn, 32), register(rm, 32)
            if ra == 31:
                return f"{i.form[0]}{'mnegl' if o0 else 'mull'} {d}, {ws}, {wm}"
            return f"{i.form} {d}, {ws}, {wm}, {register(ra, 64)}"
        if op31 in (2, 6) and not o0:
            i.form = "smulh" if op31 == 2 else "umulh"
            return f"{i.form} {d}, {n}, {m}"
        return None
    return None


def decode_floating_point(i):
    w, rd, rn, rm = i.word, i.rd, i.rn, i.rm
    f = i.fields
    if bits(w, 31, 31) == 0 and bits(w, 28, 19) == 0b0111100000 and bits(w, 11, 10) == 0b01:  # movi
        q, op, cmode = bits(w, 30, 30), bits(w, 29, 29), bits(w, 15, 12)
        imm8 = bits(w, 18, 16) << 5 | bits(w, 9, 5)
        if cmode != 0b1110:
            return None
        i.form = "movi"
        if op:
            value = expanded_simd_immediate(imm8)
            f.update(immediate=value, both=bool(q))
            shown = f"#{value:#016x}" if value else f"#{0:016d}"
            return f"movi {'v' if q else 'd'}{rd}{'.2d' if q else ''}, {shown}"
        f.update(immediate=imm8 * 0x0101010101010101, both=bool(q))
        return f"movi v{rd}.{'16b' if q else '8b'}, " + (f"#{imm8:#x}" if imm8 else "#0")
    if bits(w, 30, 24) != 0b0011110 or bits(w, 21, 21) != 1:
        return None
    sf, kind = bits(w, 31, 31), bits(w, 23, 22)
    if bits(w, 15, 10) == 0:  # moves between general and floating-point registers
        rmode, opcode = bits(w, 20, 19), bits(w, 18, 16)
        moves = {(0, 0, 0, 6): ("fmov_to_general", 32, register(rd, 32), f"s{rn}"),
                 (0, 0, 0, 7): ("fmov_to_vector", 32, f"s{rd}", register(rn, 32)),
                 (1, 1, 0, 6): ("fmov_to_general", 64, register(rd, 64), f"d{rn}"),
                 (1, 1, 0, 7): ("fmov_to_vector", 64, f"d{rd}", register(rn, 64)),
                 (1, 2, 1, 6): ("fmov_to_general", 128, register(rd, 64), f"v{rn}.d[1]"),
                 (1, 2, 1, 7): ("fmov_to_vector", 128, f"v{rd}.d[1]", register(rn, 64))}
        move = moves.get((sf, kind, rmode, opcode))
        if move is None or bits(w, 29, 29):
            return None
        i.form, part, target, source = move
        f.update(part=part)
        return f"fmov {target}, {source}"
    if sf or bits(w, 29, 29) or kind not in (0, 1):
        return None
    width = 64 if kind else 32
    p = "d" if kind else "s"
    f.update(width=width)
    if bits(w, 14, 10) == 0b10000:  # one source
        opcode = bits(w, 20, 15)
        names = {0: "fmov_register", 1: "fabs", 2: "fneg"}
        if opcode not in names or (width == 32 and opcode):
            return None
        i.form = names[opcode]
        return f"{'fmov' if opcode == 0 else i.form} {p}{rd}, {p}{rn}"
    if bits(w, 13, 10) == 0b1000 and bits(w, 15, 14) == 0:  # compare
        opcode2 = bits(w, 4, 0)
        if opcode2 not in (0, 8, 16, 24) or width == 32 or (opcode2 & 8 and rm):
            return None
        i.form = "fcmpe" if opcode2 & 16 else "fcmp"
        f.update(zero=bool(opcode2 & 8))
        return f"{i.form} d{rn}, " + ("#0.0" if opcode2 & 8 else f"d{rm}")
    if bits(w, 12, 10) == 0b100 and bits(w, 9, 5) == 0:  # immediate
        imm8 = bits(w, 20, 13)
        i.form = "fmov_immediate"
        f.update(immediate=fp_immediate(imm8, width))
        return f"fmov {p}{rd}, {fp_immediate_text(imm8)}"
    if bits(w, 11, 10) == 0b11 and width == 64:  # conditional select
        i.form = "fcsel"
        f.update(condition=bits(w, 15, 12))
        return f"fcsel d{rd}, d{rn}, d{rm}, {CONDITIONS[f['condition']]}"
    if bits(w, 11, 10) == 0b10 and width == 64:  # two sources
        opcode = bits(w, 15, 12)
        if opcode not in (1, 3):
            return None  # fmul, fadd and the rest: not modelled
        i.form = "fsub" if opcode == 3 else "fdiv"
        return f"{i.form} d{rd}, d{rn}, d{rm}"
    return None


def decode(i):
    """Sets i.form and i.fields from the word and returns the text that
    reading gives, in capstone's syntax; None for a word of no form here."""
    w = i.word
    if bits(w, 28, 26) == 0b100:
        return decode_data_immediate(i)
    if bits(w, 28, 26) == 0b101:
        return decode_branch(i)
    if bits(w, 27, 27) == 1 and bits(w, 25, 25) == 0:
        return decode_load_store(i)
    if bits(w, 27, 25) == 0b101:
        return decode_data_register(i)
    if bits(w, 27, 25) == 0b111:
        return decode_floating_point(i)
    return None


def constant_of(d, value):
    """A data value the domain knows as a number, or None."""
    if not d.symbolic:
        return value.v
    import z3
    simplified = z3.simplify(value)
    return simplified.as_long() if z3.is_bv_value(simplified) else None


class AArch64(Isa):
    name = "AArch64 (AAPCS64)"
    forms = FORMS
    big_endian = False
    nan_rule = SignalingFirstQuieted(DEFAULT_NAN)
    float_callee_saved = FLOAT_CALLEE_SAVED
    relocation_types = (PAGE_RELOCATION,) + LITERAL_RELOCATIONS + tuple(LOW_RELOCATIONS) + tuple(BRANCH_RELOCATIONS)

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_AARCH64" and obj.elf_class == 64 and not obj.big_endian

    def __init__(self, obj):
        code = obj.code
        if len(code) % 4:
            raise Unsupported("the function's bytes are not whole instruction words")
        md = capstone.Cs(capstone.CS_ARCH_ARM64, capstone.CS_MODE_ARM)
        relocations = {r.offset: r for r in obj.relocations}
        self.linked = obj.linked
        # The read-only bytes the code may load: the object's constants, and
        # the function's own bytes at its symbol's value (in a relocatable
        # file below any section's place, in a linked one its address).
        self.constants = dict(obj.constants)
        self.constants[obj.entry] = bytes(code)
        self.entry = obj.entry
        data = self.data_ranges(obj)
        self.instructions = {}
        for a in range(0, len(code), 4):
            if any(start <= a < end for start, end in data):
                continue  # a literal among the instructions, no instruction
            read = list(md.disasm(code[a:a + 4], a))  # word by word: capstone stops at a word it cannot read
            text = f"{read[0].mnemonic} {read[0].op_str}".strip() if read else "(no instruction)"
            i = Word(a, int.from_bytes(code[a:a + 4], "little"), text, relocations.get(a))
            i.decoded = decode(i)
            if i.decoded is None:  # a word of no form here, or an alias of one not read here
                i.form, i.fields = None, {}
            elif i.decoded != i.text:
                raise Unsupported(f"the decoder reads {i.decoded!r} where capstone reads {i}")
            self.instructions[a] = i

    @staticmethod
    def data_ranges(obj):
        """The spans that the mapping symbols mark as data ($d up to the next $x)."""
        spans, start = [], None
        for offset, kind in obj.mapping:
            if kind == "$d" and start is None:
                start = offset
            elif kind == "$x" and start is not None:
                spans.append((start, offset))
                start = None
        if start is not None:
            spans.append((start, len(obj.code)))
        return spans

    def check_relocations(self, obj):
        """Each relocation where the semantics resolve it: a branch's to a
        label within the function, adrp's, the low bits' and a literal
        load's to a read-only place, each at an instruction of its form
        whose field the linker fills is still zero."""
        for r in obj.relocations:
            i = self.instructions.get(r.offset)
            where = f"a relocation {r.kind} at {r.offset:#x} to {r.target}"
            if i is None or i.form is None:
                raise Unsupported(f"{where}, on no instruction the prover reads")
            if r.kind in BRANCH_RELOCATIONS:
                if i.form not in BRANCH_RELOCATIONS[r.kind] or r.inside is None or r.inside % 4 or \
                        i.fields["target"] != i.address:
                    raise Unsupported(f"{where}: no branch to a label within the function")
                i.fields["target"] = r.inside
                continue
            if r.place is None:
                raise Unsupported(f"{where}: not to the object's read-only data")
            if r.kind == PAGE_RELOCATION:
                if i.form != "adrp" or bits(i.word, 30, 29) or bits(i.word, 23, 5):
                    raise Unsupported(f"{where}: not an adrp of the place alone")
            elif r.kind in LITERAL_RELOCATIONS:
                if (i.form, r.kind) not in (("load_literal", LITERAL_RELOCATIONS[0]), ("adr", LITERAL_RELOCATIONS[1])) \
                        or i.fields["target"] != i.address:
                    raise Unsupported(f"{where}: not a literal load or adr of the place alone")
            else:
                scale = LOW_RELOCATIONS[r.kind]
                if i.form == "add_immediate":
                    fits = scale == 0 and i.fields["immediate"] == 0
                else:
                    fits = i.form.endswith("unsigned_offset") and i.fields["offset"] == 0 and \
                        i.fields["bytes"] == 1 << scale
                if not fits:
                    raise Unsupported(f"{where}: not the low bits of a place in an add or load of its size")

    def is_padding(self, i):
        return i.word == NOP

    def mutant(self, code):
        """The first sub (or add) of 1023 (0x3ff) made 1022."""
        for at in range(0, len(code) - 3, 4):
            word = int.from_bytes(code[at:at + 4], "little")
            if bits(word, 28, 23) == 0b100010 and bits(word, 22, 22) == 0 and bits(word, 21, 10) == 0x3FF:
                patched = (word & ~(0xFFF << 10) | 0x3FE << 10).to_bytes(4, "little")
                return f"{at:#x}: #0x3ff made #0x3fe", code[:at] + patched + code[at + 4:]
        raise Unsupported("no subtraction of 1023 in the code to change")

    def enter(self, state, argument, free):
        d = state.d
        for n in range(31):
            state.registers[f"x{n}"] = free(f"x{n}", 64)
        for n in range(32):
            state.registers[f"v{n}"] = free(f"v{n}", 128)
        state.registers["v0"] = d.concat(d.extract(127, 64, state.registers["v0"]), argument)
        state.registers["x0"] = Address("iptr", 0)
        state.registers["sp"] = Address("sp", 0)
        state.registers["x30"] = Address("return", 0)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}
        for r in FLOAT_CALLEE_SAVED:
            state.callee_saved[r] = d.extract(63, 0, state.registers[f"v{r[1:]}"])

    def callee_saved_now(self, state, name):
        if name in FLOAT_CALLEE_SAVED:  # only the low half is the caller's
            return state.d.extract(63, 0, state.registers[f"v{name[1:]}"])
        return state.registers[name]

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's stack at {address}: the ABI puts nothing there for modf")

    def returned_value(self, state):
        return state.d.extract(63, 0, state.registers["v0"])

    def frame_restored(self, state):
        return state.registers["sp"] == Address("sp", 0) and state.return_target == Address("return", 0)

    # general registers: number 31 is sp or the zero register, as the form says
    @staticmethod
    def value(state, n, stack=False):
        """A register's 64 bits as they are: data, or an Address."""
        if n == 31 and not stack:
            return state.d.bv(0, 64)
        return state.registers["sp" if n == 31 else f"x{n}"]

    def read(self, state, n, width, i, stack=False):
        """A register's value as data of width bits."""
        value = self.value(state, n, stack)
        if isinstance(value, Address):
            raise Unsupported(f"an address used as data: {i}")
        return value if width == 64 else state.d.extract(31, 0, value)

    @staticmethod
    def write(state, n, width, value, stack=False):
        if n == 31 and not stack:
            return
        if n == 31 and not isinstance(value, Address):
            raise Unsupported("the stack pointer set to data")
        state.registers["sp" if n == 31 else f"x{n}"] = value if width == 64 else state.d.zext(value, 32)

    @staticmethod
    def vector(state, n, value):
        """A write of the low bits of v<n>: the rest of v<n> cleared."""
        width = value.size()
        state.registers[f"v{n}"] = state.d.zext(value, 128 - width) if width < 128 else value

    def double(self, state, n):
        return state.d.extract(63, 0, state.registers[f"v{n}"])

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

    # the flags
    @staticmethod
    def never(d):
        return d.eq(d.bv(0, 1), d.bv(1, 1))

    @staticmethod
    def bit(d, condition):
        return d.ite(condition, d.bv(1, 1), d.bv(0, 1))

    def add_with_carry(self, d, x, y, carry, width):
        """x + y + carry (one bit) and the flags NZCV it sets."""
        unsigned = d.zext(x, 1) + d.zext(y, 1) + d.zext(carry, width)
        signed_sum = d.sext(x, 1) + d.sext(y, 1) + d.zext(carry, width)
        result = d.extract(width - 1, 0, unsigned)
        return result, {"n": d.eq(d.extract(width - 1, width - 1, result), d.bv(1, 1)),
                        "z": d.eq(result, d.bv(0, width)),
                        "c": d.eq(d.extract(width, width, unsigned), d.bv(1, 1)),
                        "v": d.not_(d.eq(d.extract(width, width, signed_sum),
                                         d.extract(width - 1, width - 1, signed_sum)))}

    def logical_flags(self, d, result, width):
        return {"n": d.eq(d.extract(width - 1, width - 1, result), d.bv(1, 1)), "z": d.eq(result, d.bv(0, width)),
                "c": self.never(d), "v": self.never(d)}

    def holds(self, state, i, code):
        """Whether condition code holds on the flags the path set."""
        d = state.d
        if code >= 14:
            return d.true()
        if "z" not in state.flags:
            raise Unsupported(f"a condition on flags no comparison set: {i}")
        return self.condition(d, code, state.flags)

    @staticmethod
    def condition(d, code, flags):
        n, z, c, v = flags["n"], flags["z"], flags["c"], flags["v"]
        base = [z, c, n, v, d.and_(c, d.not_(z)), n == v, d.and_(d.not_(z), n == v)][code >> 1]
        return d.not_(base) if code & 1 else base

    @staticmethod
    def shifted(d, x, kind, amount, width):
        if amount == 0:
            return x
        if kind == 3:
            return d.rotl(x, width - amount)
        return (d.shl, d.lshr, d.ashr)[kind](x, d.bv(amount, width))

    @staticmethod
    def extended(d, x, option, amount, width):
        """The extended register operand: x's low byte, halfword, word or
        doubleword, extended by sign or zero, shifted left by amount."""
        size = 8 << (option & 3)
        part = d.extract(size - 1, 0, x) if size < 64 else x
        if size < width:
            part = d.sext(part, width - size) if option & 4 else d.zext(part, width - size)
        elif size > width:
            part = d.extract(width - 1, 0, part)
        return d.shl(part, d.bv(amount, width)) if amount else part

    def step(self, state, i):
        state.pc = i.address + 4
        if i.form is None:
            raise Unsupported(f"an instruction the prover has no semantics for: {i}")
        return self.semantics[i.form](self, state, i)

    # the forms' semantics, each returning None or a branch's two ways
    def nothing(self, state, i):
        return None

    def pc_relative(self, state, i):
        f = i.fields
        if i.form == "adr":  # the address of a read-only place, or of the function's own bytes
            place = i.relocation.place if i.relocation is not None else self.entry + f["target"]
            self.write(state, i.rd, 64, Address("constant", place))
            return None
        if i.relocation is not None:  # the page of a read-only place, resolved by the linker
            page = Address("page", i.relocation.place)
        elif self.linked:  # the page of the instruction's address, plus the pages it names
            page = Address("page", ((self.entry + i.address) & ~0xFFF) + (f["pages"] << 12))
        else:
            raise Unsupported(f"a page of no relocated place: {i}")
        self.write(state, i.rd, 64, page)
        return None

    def low_bits(self, i, base, immediate):
        """The address of a read-only place: its page (adrp) with the low 12
        bits the relocation of i (or, linked, its immediate) gives."""
        if i.relocation is not None:
            if i.relocation.place != base.offset or i.relocation.kind == PAGE_RELOCATION:
                raise Unsupported(f"the low bits of another place than the page's: {i}")
            return Address("constant", base.offset)
        if not self.linked:
            raise Unsupported(f"a page's place without its low bits: {i}")
        return Address("constant", base.offset + immediate)

    def add_sub_immediate(self, state, i):
        d, f, form = state.d, i.fields, i.form
        width, subtract, flags = f["width"], form.startswith("sub"), form[3] == "s"
        base = self.value(state, i.rn, stack=True)
        if isinstance(base, Address):
            if flags or width == 32:
                raise Unsupported(f"an address compared or cut to 32 bits: {i}")
            if base.base == "page":
                if subtract:
                    raise Unsupported(f"a page less a number: {i}")
                result = self.low_bits(i, base, f["immediate"])
            else:
                result = base.plus(-f["immediate"] if subtract else f["immediate"])
            self.write(state, i.rd, 64, result, stack=True)
            return None
        if i.relocation is not None:
            raise Unsupported(f"the low bits of a place added to data: {i}")
        a, b = self.read(state, i.rn, width, i, stack=True), d.bv(f["immediate"], width)
        result, nzcv = self.add_with_carry(d, a, ~b if subtract else b, d.bv(1 if subtract else 0, 1), width)
        if flags:
            state.flags = nzcv
        self.write(state, i.rd, width, result, stack=not flags)
        return None

    def logical_immediate(self, state, i):
        d, f = state.d, i.fields
        width, kind = f["width"], i.form[:-len("_immediate")]
        a, mask = self.read(state, i.rn, width, i), d.bv(f["mask"], width)
        result = {"and": a & mask, "ands": a & mask, "orr": a | mask, "eor": a ^ mask}[kind]
        if kind == "ands":
            state.flags = self.logical_flags(d, result, width)
        elif i.rd == 31:
            raise Unsupported(f"a logical operation that writes the stack pointer: {i}")
        self.write(state, i.rd, width, result)
        return None

    def move_wide(self, state, i):
        d, f = state.d, i.fields
        width, value = f["width"], f["imm16"] << f["shift"]
        if i.form == "movk":
            old = self.read(state, i.rd, width, i)
            result = (old & d.bv(~(0xFFFF << f["shift"]) & ones(width), width)) | d.bv(value, width)
        else:
            result = d.bv(value if i.form == "movz" else ~value, width)
        self.write(state, i.rd, width, result)
        return None

    def bitfield(self, state, i):
        d, f = state.d, i.fields
        width, immr, imms = f["width"], f["immr"], f["imms"]
        wmask, tmask = bit_masks(1 if width == 64 else 0, imms, immr, width, False)
        source = self.read(state, i.rn, width, i)
        rotated = d.rotl(source, (width - immr) % width) if immr else source
        wm, tm = d.bv(wmask, width), d.bv(tmask, width)
        if i.form == "bfm":
            destination = self.read(state, i.rd, width, i)
            bottom = (destination & ~wm) | (rotated & wm)
            result = (destination & ~tm) | (bottom & tm)
        elif i.form == "sbfm":
            top = d.sext(d.extract(imms, imms, source), width - 1)
            result = (top & ~tm) | (rotated & wm & tm)
        else:
            result = rotated & wm & tm
        self.write(state, i.rd, width, result)
        return None

    def extract(self, state, i):
        d, f = state.d, i.fields
        width, lsb = f["width"], f["lsb"]
        pair = d.concat(self.read(state, i.rn, width, i), self.read(state, i.rm, width, i))
        self.write(state, i.rd, width, d.extract(lsb + width - 1, lsb, pair))
        return None

    def add_sub_register(self, state, i):
        d, f, form = state.d, i.fields, i.form
        width, subtract, flags = f["width"], form.startswith("sub"), form[3] == "s"
        extended = form.endswith("extended")
        stack = extended
        if extended:
            index = self.extended(d, self.read(state, i.rm, 64, i), f["option"], f["amount"], width)
        else:
            index = self.shifted(d, self.read(state, i.rm, width, i), f["shift"], f["amount"], width)
        base = self.value(state, i.rn, stack=stack)
        if isinstance(base, Address):  # an address plus a number the domain knows
            number = constant_of(d, index)
            if flags or width == 32 or number is None or base.base not in ("sp", "iptr"):
                raise Unsupported(f"arithmetic on an address with data: {i}")
            number = signed(number, 64)
            self.write(state, i.rd, 64, base.plus(-number if subtract else number), stack=not flags and stack)
            return None
        a = self.read(state, i.rn, width, i, stack=stack)
        result, nzcv = self.add_with_carry(d, a, ~index if subtract else index, d.bv(1 if subtract else 0, 1), width)
        if flags:
            state.flags = nzcv
        self.write(state, i.rd, width, result, stack=not flags and stack)
        return None

    def add_sub_carry(self, state, i):
        d, f, form = state.d, i.fields, i.form
        width = f["width"]
        if "c" not in state.flags:
            raise Unsupported(f"a carry that no comparison set: {i}")
        a, b = self.read(state, i.rn, width, i), self.read(state, i.rm, width, i)
        result, nzcv = self.add_with_carry(d, a, ~b if form.startswith("sbc") else b, self.bit(d, state.flags["c"]),
                                           width)
        if form.endswith("s"):
            state.flags = nzcv
        self.write(state, i.rd, width, result)
        return None

    def logical_register(self, state, i):
        d, f = state.d, i.fields
        width, kind = f["width"], i.form[:-len("_register")]
        if kind == "orr" and i.rn == 31 and not f["amount"] and not f["shift"] and width == 64:
            self.write(state, i.rd, 64, self.value(state, i.rm))  # mov: an address moves too
            return None
        a = self.read(state, i.rn, width, i)
        b = self.shifted(d, self.read(state, i.rm, width, i), f["shift"], f["amount"], width)
        if kind in ("bic", "orn", "eon", "bics"):
            b = ~b
        result = {"and": a & b, "bic": a & b, "ands": a & b, "bics": a & b, "orr": a | b, "orn": a | b,
                  "eor": a ^ b, "eon": a ^ b}[kind]
        if kind in ("ands", "bics"):
            state.flags = self.logical_flags(d, result, width)
        self.write(state, i.rd, width, result)
        return None

    def variable_shift(self, state, i):
        d, f = state.d, i.fields
        width = f["width"]
        a, amount = self.read(state, i.rn, width, i), self.read(state, i.rm, width, i)
        amount = amount & d.bv(width - 1, width)  # the amount is taken modulo the width
        if i.form == "rorv":
            result = d.shl(a, (d.bv(width, width) - amount) & d.bv(width - 1, width)) | d.lshr(a, amount)
        else:
            result = {"lslv": d.shl, "lsrv": d.lshr, "asrv": d.ashr}[i.form](a, amount)
        self.write(state, i.rd, width, result)
        return None

    def conditional_compare(self, state, i):
        d, f = state.d, i.fields
        width = f["width"]
        holds = self.holds(state, i, f["condition"])
        a = self.read(state, i.rn, width, i)
        b = d.bv(f["immediate"], width) if i.form.endswith("immediate") else self.read(state, i.rm, width, i)
        subtract = i.form.startswith("ccmp")
        _, nzcv = self.add_with_carry(d, a, ~b if subtract else b, d.bv(1 if subtract else 0, 1), width)
        given = f["nzcv"]
        state.flags = {flag: d.ite(holds, nzcv[flag], d.eq(d.bv(given >> (3 - k) & 1, 1), d.bv(1, 1)))
                       for k, flag in enumerate("nzcv")}
        return None

    def conditional_select(self, state, i):
        d, f = state.d, i.fields
        width = f["width"]
        holds = self.holds(state, i, f["condition"])
        a, b = self.read(state, i.rn, width, i), self.read(state, i.rm, width, i)
        b = {"csel": b, "csinc": b + 1, "csinv": ~b, "csneg": -b}[i.form]
        self.write(state, i.rd, width, d.ite(holds, a, b))
        return None

    def one_source(self, state, i):
        d, f = state.d, i.fields
        width = f["width"]
        a = self.read(state, i.rn, width, i)
        if i.form == "rbit":
            result = d.concat(*[d.extract(k, k, a) for k in range(width)])
        elif i.form in ("rev16", "rev32", "rev"):
            chunk = {"rev16": 16, "rev32": 32, "rev": width}[i.form]
            result = d.concat(*[d.concat(*[d.extract(c + 8 * k + 7, c + 8 * k, a) for k in range(chunk // 8)])
                                for c in range(width - chunk, -1, -chunk)])
        elif i.form == "clz":
            result = leading_zeros(d, a)
        else:
            result = leading_zeros(d, (a ^ d.shl(a, d.bv(1, width))) | d.bv(1, width))
        self.write(state, i.rd, width, result)
        return None

    def multiply(self, state, i):
        d, f, form = state.d, i.fields, i.form
        width = f["width"]
        if form in ("madd", "msub"):
            product = self.read(state, i.rn, width, i) * self.read(state, i.rm, width, i)
            addend = self.read(state, f["ra"], width, i)
            self.write(state, i.rd, width, addend - product if form == "msub" else addend + product)
            return None
        extend = d.sext if form[0] == "s" else d.zext
        if form in ("smulh", "umulh"):
            a, b = extend(self.read(state, i.rn, 64, i), 64), extend(self.read(state, i.rm, 64, i), 64)
            self.write(state, i.rd, 64, d.extract(127, 64, a * b))
            return None
        a, b = extend(self.read(state, i.rn, 32, i), 32), extend(self.read(state, i.rm, 32, i), 32)
        addend = self.read(state, f["ra"], 64, i)
        self.write(state, i.rd, 64, addend - a * b if "sub" in form else addend + a * b)
        return None

    def two_ways(self, state, condition, target):
        d = state.d
        decided = d.decide(condition)
        if decided is not None:  # a way known
            if decided:
                state.pc = target
            return None
        taken, not_taken = state.copy(), state.copy()
        taken.pc = target
        return [(condition, taken), (d.not_(condition), not_taken)]

    def branch(self, state, i):
        state.pc = i.fields["target"]
        return None

    def conditional_branch(self, state, i):
        return self.two_ways(state, self.holds(state, i, i.fields["condition"]), i.fields["target"])

    def compare_and_branch(self, state, i):
        d, f = state.d, i.fields
        value = self.read(state, i.rd, f["width"], i)
        zero = d.eq(value, d.bv(0, f["width"]))
        return self.two_ways(state, zero if i.form == "cbz" else d.not_(zero), f["target"])

    def test_and_branch(self, state, i):
        d, f = state.d, i.fields
        bit = d.eq(d.extract(f["bit"], f["bit"], self.read(state, i.rd, 64, i)), d.bv(1, 1))
        return self.two_ways(state, bit if i.form == "tbnz" else d.not_(bit), f["target"])

    def ret(self, state, i):
        if i.rn == 31:
            raise Unsupported(f"a return to address zero: {i}")
        state.return_target = state.registers[f"x{i.rn}"]
        state.returned = True
        return None

    def control(self, state, i):
        state.events.append(Event("control", i))
        return None

    # loads and stores
    def base_address(self, state, i):
        base = self.value(state, i.rn, stack=True)
        if not isinstance(base, Address):
            raise Unsupported(f"an address from a register that holds data: {i}")
        return base

    def effective(self, state, i):
        """(address, address to write back or None) of a load or store."""
        d, f = state.d, i.fields
        base = self.base_address(state, i)
        if base.base == "page":
            if f.get("writeback") or not i.form.endswith("unsigned_offset"):
                raise Unsupported(f"a page's place by another form than an offset: {i}")
            return self.low_bits(i, base, f["offset"]), None
        if i.relocation is not None:
            raise Unsupported(f"the low bits of a place from another base than its page: {i}")
        if i.form.endswith("register_offset"):
            number = constant_of(d, self.extended(d, self.read(state, i.rm, 64, i), f["option"], f["amount"], 64))
            if number is None:
                raise Unsupported(f"an address with an index the prover cannot place: {i}")
            return base.plus(signed(number, 64)), None
        if f.get("writeback"):
            moved = base.plus(f["offset"])
            return (base if f["post"] else moved), moved
        return base.plus(f["offset"]), None

    def transfer(self, state, i, address, rt):
        """One register's load or store at address."""
        d, f = state.d, i.fields
        size = f["bytes"]
        if i.form.startswith("store"):
            if f["vector"]:
                value = d.extract(8 * size - 1, 0, state.registers[f"v{rt}"])
            else:
                value = self.value(state, rt)
                if isinstance(value, Address):
                    if size != 8:
                        raise Unsupported(f"part of an address stored: {i}")
                else:
                    value = d.extract(8 * size - 1, 0, value) if size < 8 else value
            state.store(address, value, size, False, i)
            return
        value = state.load(address, size, False, i, self.initial_byte(state, i))
        if isinstance(value, Address):
            if f["vector"] or size != 8:
                raise Unsupported(f"an address loaded into a vector register: {i}")
            self.write(state, rt, 64, value)
        elif f["vector"]:
            self.vector(state, rt, value)
        elif f["signed_to"]:
            self.write(state, rt, f["signed_to"], d.sext(value, f["signed_to"] - 8 * size))
        else:
            self.write(state, rt, 64, value if size == 8 else d.zext(value, 64 - 8 * size))

    def load_store(self, state, i):
        f = i.fields
        if f.get("writeback") and i.rn == i.rd and i.rn != 31 and not f["vector"]:
            raise Unsupported(f"a write-back to the register transferred: {i}")
        address, moved = self.effective(state, i)
        self.transfer(state, i, address, i.rd)
        if moved is not None:
            self.write(state, i.rn, 64, moved, stack=True)
        return None

    def load_literal(self, state, i):
        f = i.fields
        if i.relocation is not None:
            address = Address("constant", i.relocation.place)
        else:
            address = Address("constant", self.entry + f["target"])
        self.transfer(state, i, address, i.rd)
        return None

    def pair(self, state, i):
        f = i.fields
        rt2, load = f["rt2"], i.form.startswith("load")
        if load and i.rd == rt2 and not f["vector"]:
            raise Unsupported(f"a pair loaded into one register: {i}")
        if f["writeback"] and i.rn in (i.rd, rt2) and i.rn != 31 and not f["vector"]:
            raise Unsupported(f"a write-back to a register transferred: {i}")
        base = self.base_address(state, i)
        if base.base == "page":
            raise Unsupported(f"a page's place by a pair: {i}")
        moved = base.plus(f["offset"])
        address = base if f["post"] else moved
        self.transfer(state, i, address, i.rd)
        self.transfer(state, i, address.plus(f["bytes"]), rt2)
        if f["writeback"]:
            self.write(state, i.rn, 64, moved, stack=True)
        return None

    # floating point
    def fmov_register(self, state, i):
        width = i.fields["width"]
        self.vector(state, i.rd, state.d.extract(width - 1, 0, state.registers[f"v{i.rn}"]))
        return None

    def fmov_to_general(self, state, i):
        d, part = state.d, i.fields["part"]
        v = state.registers[f"v{i.rn}"]
        if part == 32:
            self.write(state, i.rd, 32, d.extract(31, 0, v))
        else:
            self.write(state, i.rd, 64, d.extract(127, 64, v) if part == 128 else d.extract(63, 0, v))
        return None

    def fmov_to_vector(self, state, i):
        d, part = state.d, i.fields["part"]
        if part == 128:  # the upper half written, the lower kept
            state.registers[f"v{i.rd}"] = d.concat(self.read(state, i.rn, 64, i),
                                                   d.extract(63, 0, state.registers[f"v{i.rd}"]))
        else:
            self.vector(state, i.rd, self.read(state, i.rn, part, i))
        return None

    def fmov_immediate(self, state, i):
        f = i.fields
        self.vector(state, i.rd, state.d.bv(f["immediate"], f["width"]))
        return None

    def movi(self, state, i):
        d, f = state.d, i.fields
        value = d.bv(f["immediate"], 64)
        self.vector(state, i.rd, d.concat(value, value) if f["both"] else value)
        return None

    def sign_operation(self, state, i):
        d = state.d
        a = self.double(state, i.rn)
        sign = d.bv(1 << 63, 64)
        self.vector(state, i.rd, a & ~sign if i.form == "fabs" else a ^ sign)
        return None

    def fcsel(self, state, i):
        d = state.d
        holds = self.holds(state, i, i.fields["condition"])
        self.vector(state, i.rd, d.ite(holds, self.double(state, i.rn), self.double(state, i.rm)))
        return None

    def compare(self, state, i):
        d, f = state.d, i.fields
        a = self.double(state, i.rn)
        b = d.bv(0, 64) if f["zero"] else self.double(state, i.rm)
        relations, flags = d.fp_compare(a, b, self.nan_rule, signaling=i.form == "fcmpe")
        state.events.append(Event("fp", i, operation="comparison", operands=(a, b), result=None, flags=flags))
        # less 1000, equal 0110, greater 0010, unordered 0011
        state.flags = {"n": relations["lt"], "z": relations["eq"], "c": d.not_(relations["lt"]),
                       "v": relations["unordered"]}
        return None

    def arithmetic(self, state, i):
        d = state.d
        a, b = self.double(state, i.rn), self.double(state, i.rm)
        operation = d.fp_sub if i.form == "fsub" else d.fp_div
        result, flags = operation(a, b, self.nan_rule)
        state.events.append(Event("fp", i, operation="subtraction" if i.form == "fsub" else "division",
                                  operands=(a, b), result=result, flags=flags))
        self.vector(state, i.rd, result)
        return None


AArch64.semantics = {
    "nop": AArch64.nothing, "bti": AArch64.nothing, "adr": AArch64.pc_relative, "adrp": AArch64.pc_relative,
    **{f"{k}_immediate": AArch64.add_sub_immediate for k in ("add", "adds", "sub", "subs")},
    **{f"{k}_immediate": AArch64.logical_immediate for k in ("and", "orr", "eor", "ands")},
    "movz": AArch64.move_wide, "movn": AArch64.move_wide, "movk": AArch64.move_wide,
    "sbfm": AArch64.bitfield, "bfm": AArch64.bitfield, "ubfm": AArch64.bitfield, "extr": AArch64.extract,
    **{f"{k}_{kind}": AArch64.add_sub_register for k in ("add", "adds", "sub", "subs")
       for kind in ("register", "extended")},
    **{k: AArch64.add_sub_carry for k in ("adc", "adcs", "sbc", "sbcs")},
    **{f"{k}_register": AArch64.logical_register for k in ("and", "bic", "orr", "orn", "eor", "eon", "ands", "bics")},
    **{k: AArch64.variable_shift for k in ("lslv", "lsrv", "asrv", "rorv")},
    **{f"{k}_{kind}": AArch64.conditional_compare for k in ("ccmp", "ccmn") for kind in ("register", "immediate")},
    **{k: AArch64.conditional_select for k in ("csel", "csinc", "csinv", "csneg")},
    **{k: AArch64.one_source for k in ("rbit", "rev16", "rev32", "rev", "clz", "cls")},
    **{k: AArch64.multiply for k in ("madd", "msub", "smaddl", "smsubl", "umaddl", "umsubl", "smulh", "umulh")},
    "b": AArch64.branch, "b_cond": AArch64.conditional_branch, "cbz": AArch64.compare_and_branch,
    "cbnz": AArch64.compare_and_branch, "tbz": AArch64.test_and_branch, "tbnz": AArch64.test_and_branch,
    "ret": AArch64.ret, "msr": AArch64.control,
    **{f"{k}_{mode}": AArch64.load_store for k in ("load", "store")
       for mode in ("unsigned_offset", "unscaled", "pre_index", "post_index", "register_offset")},
    "load_literal": AArch64.load_literal,
    **{f"{k}_pair{mode}": AArch64.pair for k in ("load", "store") for mode in ("", "_pre_index", "_post_index")},
    "fmov_register": AArch64.fmov_register, "fmov_to_general": AArch64.fmov_to_general,
    "fmov_to_vector": AArch64.fmov_to_vector, "fmov_immediate": AArch64.fmov_immediate, "movi": AArch64.movi,
    "fabs": AArch64.sign_operation, "fneg": AArch64.sign_operation, "fcsel": AArch64.fcsel,
    "fcmp": AArch64.compare, "fcmpe": AArch64.compare, "fsub": AArch64.arithmetic, "fdiv": AArch64.arithmetic,
}
assert set(AArch64.semantics) == set(FORMS)
