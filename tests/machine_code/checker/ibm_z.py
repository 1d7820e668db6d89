# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""IBM Z (s390x): BFP and the vector facility."""

import re

from .disassembly import branch_target
from .rules import CannotFollow, MemoryAccess, Rules, integer, operand_list

# Instructions that name an address D(X,B) or D(B) without accessing memory:
# address arithmetic, shifts (the address is the shift amount), branches.
NOT_ACCESSES = re.compile(r"lay?|larl|s[lr][la]?k?g?|sra\w*|sla\w*|rllg?|sldl|srdl|b\w*|j\w*|ex\w*|pfd|nopr?")
STORES = re.compile(r"st[cghy]?|st[ch]y|stdy?|stey?|stm[gy]?|stgrl|strl|sthrl|mvi|mviy|mv[g]?hh?i|stoc\w*")
# bytes accessed by mnemonic, for the forms the compilers emit
SIZES = {**dict.fromkeys("l ly st sty a ay s sy n ny o oy x xy c cy cl cly lt llgf lgf le ley ste stey "
                         "aeb seb meeb deb ceb ms msy".split(), 4),
         **dict.fromkeys("lg stg ag sg ng og xg cg clg ltg ld ldy std stdy adb sdb mdb ddb cdb kdb "
                         "lgrl stgrl ldrl msg".split(), 8),
         **dict.fromkeys("lh lhy sth sthy ah sh ch chy lgh llgh llh".split(), 2),
         **dict.fromkeys("lb lgb llgc llc stc stcy ic icy cli mvi mviy".split(), 1),
         "mvhhi": 2, "mvhi": 4, "mvghi": 8}
NO_DESTINATION = re.compile(r"st\w*|c|c[^p]\w*|tm\w*|b\w*|j\w*|mv\w*|xc|nc|oc|nopr?|lpswe|svc")


class IbmZ(Rules):
    FP_OPERAND = re.compile(r"%[fv]\d+")
    FP_MNEMONIC = re.compile(r"[es]fpc|lfpc|stfpc|srnm[bt]?|sfasr|lfas")
    MOVES = re.compile(r"ldy?|stdy?|ldr|lgdr|ldgr|lz[dex]r"
                       r"|vl|vst|vlr|vlgv[bhfg]|vlvg[bhfgp]?|vzero|vone|vrep\w*|vlei?[bhfg]|vste[bhfg]")
    SUBTRACTION = re.compile(r"sdbr?|wfsdb")
    DIVISION = re.compile(r"ddbr?|wfddb")
    CALLS = re.compile(r"bras?l?|basr?|svc")
    ADDRESS_LOADS = ("larl", "lrl", "lgrl", "lgfrl", "llgfrl", "exrl", "ldrl")  # relative addresses, no branches
    STACK_POINTERS = ("%r15",)
    IPTR = "%r2"

    @staticmethod
    def register_branch(i):
        """The register of a branch to an address in a register (br, bner, bcr 15, ...), else None."""
        m = re.fullmatch(r"b\w*r", i.mnemonic)
        if not m or i.mnemonic in ("basr", "bctr", "bctgr"):
            return None
        return i.operands.split(",")[-1]

    def problem(self, i):
        if self.CALLS.fullmatch(i.mnemonic):
            return "call"
        register = self.register_branch(i)
        if register is not None and register != "%r14":
            return "indirect branch"
        if branch_target(i) is not None and i.relocations and i.mnemonic not in self.ADDRESS_LOADS:
            return "branch out of the function"
        return None

    def successors(self, i, next_address):
        register = self.register_branch(i)
        if register is not None:  # a return, perhaps conditionally
            return [] if i.mnemonic == "br" or i.operands.startswith("15,") else [next_address]
        target = branch_target(i)
        if target is None or i.mnemonic in self.ADDRESS_LOADS:
            return [next_address]
        if i.mnemonic in ("j", "jg") or i.operands.startswith("15,"):
            return [target]
        return [target, next_address]

    # Memory and addresses.

    @staticmethod
    def address(text, i):
        """Base and displacement of D(B), D(%r0,B), or D(L,B) with its length."""
        m = re.fullmatch(r"(-?\d+)\((?:(%r\d+|\d+),)?(%r\d+)\)", text)
        if not m:
            raise CannotFollow("the address")
        if m.group(2) and m.group(2).startswith("%") and m.group(2) != "%r0":
            raise CannotFollow("an indexed address")
        length = int(m.group(2)) if m.group(2) and not m.group(2).startswith("%") else None
        base = None if m.group(3) == "%r0" else m.group(3)
        return base, int(m.group(1)), length

    def accesses(self, i):
        m = i.mnemonic
        operands = operand_list(i.operands)
        addresses = [o for o in operands if re.fullmatch(r"-?\d+\(.*\)", o)]
        if m in ("lrl", "lgrl", "lgfrl", "llgfrl", "ldrl"):  # relative to the instruction: a constant
            return [MemoryAccess("load", None, 0, SIZES.get(m, 4), operands[0])]
        if m in ("strl", "stgrl", "sthrl"):
            return [MemoryAccess("store", None, 0, SIZES.get(m, 4))]
        if not addresses or NOT_ACCESSES.fullmatch(m):
            return []
        if m in ("mvc", "xc", "nc", "oc"):  # storage to storage: the first is written
            base, displacement, length = self.address(addresses[0], i)
            source = self.address(addresses[1], i)
            result = [MemoryAccess("load", source[0], source[1], length)] if m == "mvc" else \
                [MemoryAccess("load", base, displacement, length)]
            return result + [MemoryAccess("store", base, displacement, length)]
        base, displacement, _ = self.address(addresses[-1], i)
        if m in ("stmg", "lmg", "stm", "lm", "stmy", "lmy"):
            first, last = (int(r[2:]) for r in operands[:2])
            size = ((last - first) % 16 + 1) * (8 if m.endswith("g") else 4)
        else:
            size = SIZES.get(m)
        if size is None:
            raise CannotFollow("the size")
        if STORES.fullmatch(m):
            return [MemoryAccess("store", base, displacement, size)]
        destination = operands[0] if re.fullmatch(r"%r\d+", operands[0]) else None
        return [MemoryAccess("load", base, displacement, size, destination)]

    def effects(self, i):
        m = i.mnemonic
        operands = operand_list(i.operands)
        if m in ("lmg", "lm", "lmy"):
            first, last = (int(r[2:]) for r in operands[:2])
            return [(f"%r{(first + n) % 16}", None, None) for n in range((last - first) % 16 + 1)]
        if not operands or NO_DESTINATION.fullmatch(m) or not re.fullmatch(r"%r\d+", operands[0]):
            return []
        target = operands[0]
        if m == "lgr":
            return [(target, operands[1], 0)]
        if m in ("la", "lay") and not i.relocations:
            base, displacement, _ = self.address(operands[1], i)
            return [(target, base, displacement)] if base else [(target, None, None)]
        if m in ("aghi", "agfi"):
            return [(target, target, integer(operands[1]))]
        return [(target, None, None)]
