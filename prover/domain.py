# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The two domains of values the instruction semantics are written against.

SymbolicDomain: bit-vectors and Booleans are z3 terms; floating-point
operations are z3's, in a rounding mode left free, so that one proof covers
every mode (but for an instruction that fixes its own, as Alpha's may).
ConcreteDomain: bit-vectors are Python integers of a given
width; floating-point operations are those of binary64.py. The semantics
use only the operations below, so that both run the same code."""

import z3

from . import binary64

FLAGS = ("invalid", "divide_by_zero", "overflow", "underflow", "inexact")


class Bits:
    """A concrete bit-vector: the same operators as z3's BitVecRef."""
    __slots__ = ("v", "w")

    def __init__(self, v, w):
        self.w = w
        self.v = v & ((1 << w) - 1)

    def size(self):
        return self.w

    def _other(self, other):
        return other.v if isinstance(other, Bits) else other

    def __add__(self, other): return Bits(self.v + self._other(other), self.w)
    def __sub__(self, other): return Bits(self.v - self._other(other), self.w)
    def __mul__(self, other): return Bits(self.v * self._other(other), self.w)
    def __and__(self, other): return Bits(self.v & self._other(other), self.w)
    def __or__(self, other): return Bits(self.v | self._other(other), self.w)
    def __xor__(self, other): return Bits(self.v ^ self._other(other), self.w)
    def __invert__(self): return Bits(~self.v, self.w)
    def __neg__(self): return Bits(-self.v, self.w)

    def signed(self):
        return self.v - (1 << self.w) if self.v >> (self.w - 1) else self.v

    def __repr__(self):
        return f"Bits({self.v:#x}, {self.w})"


def leading_zeros(d, x):
    """The number of leading zero bits of x, its width for zero, in the
    operations both domains have: the count by halves, as a search."""
    w = x.size()
    count, step = d.bv(0, w), w // 2
    while step:
        top_clear = d.eq(d.lshr(x, d.bv(w - step, w)), d.bv(0, w))
        x = d.ite(top_clear, d.shl(x, d.bv(step, w)), x)
        count = d.ite(top_clear, count + step, count)
        step //= 2
    return count + d.ite(d.eq(d.lshr(x, d.bv(w - 1, w)), d.bv(0, w)), d.bv(1, w), d.bv(0, w))


class ConcreteDomain:
    symbolic = False

    def __init__(self, rounding_mode):
        self.mode = rounding_mode

    def bv(self, v, w):
        return Bits(v, w)

    def value(self, x):
        return x.v

    # bit-vector operations beyond the operators
    def shl(self, x, n): return Bits(x.v << n.v, x.w) if n.v < x.w else Bits(0, x.w)
    def lshr(self, x, n): return Bits(x.v >> n.v, x.w) if n.v < x.w else Bits(0, x.w)
    def ashr(self, x, n): return Bits(x.signed() >> min(n.v, x.w - 1), x.w)
    def extract(self, hi, lo, x): return Bits(x.v >> lo, hi - lo + 1)
    def concat(self, *parts):
        v, w = 0, 0
        for p in parts:
            v, w = (v << p.w) | p.v, w + p.w
        return Bits(v, w)
    def zext(self, x, n): return Bits(x.v, x.w + n)
    def sext(self, x, n): return Bits(x.signed(), x.w + n)
    def rotl(self, x, n): return Bits((x.v << n) | (x.v >> (x.w - n)), x.w) if n % x.w else x

    # comparisons and Booleans
    def eq(self, a, b): return a.v == b.v
    def ult(self, a, b): return a.v < b.v
    def ule(self, a, b): return a.v <= b.v
    def slt(self, a, b): return a.signed() < b.signed()
    def sle(self, a, b): return a.signed() <= b.signed()
    def not_(self, c): return not c
    def and_(self, *cs): return all(cs)
    def or_(self, *cs): return any(cs)
    def ite(self, c, a, b): return a if c else b
    def true(self): return True

    def decide(self, c):
        return c

    # floating point: result bits and the flags it raises, each a Boolean;
    # rule is the processor's NaN rule (nan_rules.py)
    def _nan(self, rule):
        def nan(a, b):
            result = rule.result(self, Bits(a, 64), Bits(b, 64)).v
            return result, binary64.Flags(invalid=rule.signaling(self, Bits(a, 64)) or
                                          rule.signaling(self, Bits(b, 64)))
        return nan

    # rounding: the mode an instruction fixes itself (binary64's names), or
    # None for the dynamic one, the domain's
    def fp_sub(self, a, b, rule, rounding=None):
        r, f = binary64.subtract(a.v, b.v, rounding or self.mode, self._nan(rule))
        return Bits(r, 64), {n: getattr(f, n) for n in FLAGS}

    def fp_div(self, a, b, rule, rounding=None):
        r, f = binary64.divide(a.v, b.v, rounding or self.mode, self._nan(rule))
        return Bits(r, 64), {n: getattr(f, n) for n in FLAGS}

    def fp_compare(self, a, b, rule, signaling):
        """The relations of a and b ("lt", "eq", "gt", "unordered", each a
        Boolean) and the flags of the comparison: invalid for a signaling
        NaN operand, or for any NaN where the comparison signals."""
        unordered = binary64.is_nan(a.v) or binary64.is_nan(b.v)
        def number(p):
            if binary64.is_infinite(p.v):
                return float("-inf") if p.v >> 63 else float("inf")
            return binary64.value_of(p.v)
        x, y = (None, None) if unordered else (number(a), number(b))
        relations = {"lt": not unordered and x < y, "eq": not unordered and x == y,
                     "gt": not unordered and x > y, "unordered": unordered}
        invalid = (unordered if signaling else
                   rule.signaling(self, a) or rule.signaling(self, b))
        return relations, {n: (n == "invalid" and bool(invalid)) for n in FLAGS}

    def fp_is_subnormal(self, p): return binary64.is_subnormal(p.v)
    def fp_is_normal(self, p): return 0 < (p.v >> 52) & 0x7FF < 0x7FF

    def fp_same_in_every_mode(self, a, b):
        def no_nan(a, b):
            return None, binary64.Flags()
        return len({binary64.subtract(a.v, b.v, m, no_nan)[0] for m in (binary64.NEAREST, binary64.UPWARD,
                                                                       binary64.DOWNWARD, binary64.TOWARD_ZERO)}) == 1


class SymbolicDomain:
    symbolic = True
    F64 = z3.FPSort(11, 53)

    def __init__(self):
        self.mode = z3.Const("rounding_mode", z3.RNE().sort())
        self.side_conditions = []  # what the fresh bits of each operation must satisfy, in order
        self.definitions = []  # what fresh terms of the contract's own must satisfy, on every path
        self.fresh_count = 0

    def fresh(self, name, w):
        self.fresh_count += 1
        return z3.BitVec(f"{name}_{self.fresh_count}", w)

    def bv(self, v, w):
        return z3.BitVecVal(v, w)

    def value(self, x):
        """The number x is, where it is a constant term (the same on every path), else None."""
        x = z3.simplify(x)
        return x.as_long() if z3.is_bv_value(x) else None

    def shl(self, x, n): return x << n
    def lshr(self, x, n): return z3.LShR(x, n)
    def ashr(self, x, n): return x >> n
    def extract(self, hi, lo, x): return z3.Extract(hi, lo, x)
    def concat(self, *parts): return z3.Concat(*parts) if len(parts) > 1 else parts[0]
    def zext(self, x, n): return z3.ZeroExt(n, x)
    def sext(self, x, n): return z3.SignExt(n, x)
    def rotl(self, x, n):  # by a constant, in shifts: z3 prints its own rotation as ext_rotate_left
        w = x.size()
        return x if n % w == 0 else (x << n) | z3.LShR(x, w - n)

    def eq(self, a, b): return a == b
    def ult(self, a, b): return z3.ULT(a, b)
    def ule(self, a, b): return z3.ULE(a, b)
    def slt(self, a, b): return a < b
    def sle(self, a, b): return a <= b
    def not_(self, c): return z3.Not(c)
    def and_(self, *cs): return z3.And(*cs)
    def or_(self, *cs): return z3.Or(*cs)
    def ite(self, c, a, b): return z3.If(c, a, b)
    def true(self): return z3.BoolVal(True)

    def decide(self, c):
        c = z3.simplify(c)
        return True if z3.is_true(c) else False if z3.is_false(c) else None

    # Floating point on bit patterns. The result's bits are a fresh term tied
    # to z3's result by standard terms only: equal to it as a floating-point
    # value where it is not a NaN (which fixes the bits), and otherwise the
    # NaN that the processor's rule gives.
    def as_float(self, bits):
        return z3.fpBVToFP(bits, self.F64)

    def result_bits(self, value, a, b, rule):
        bits = self.fresh("result", 64)
        self.side_conditions.append(z3.Or(z3.fpIsNaN(value), self.as_float(bits) == value))
        return z3.If(z3.fpIsNaN(value), rule.result(self, a, b), bits)

    def side_conditions_of(self, state):
        """What the fresh terms of the path must satisfy: those of the
        operations it ran (execute gives each path its own), so that no query
        carries another path's, and the contract's."""
        return self.definitions + state.side_conditions

    def flags_of(self, operation, a, b, fa, fb, rule, mode):
        """Each flag as the condition under which the operation raises it.
        Invalid and inexact exactly (inexact: rounding up and down differ);
        overflow and underflow over-approximated by an infinite result from
        finite operands and a tiny result; divide-by-zero exactly."""
        up, down = operation(z3.RTP(), fa, fb), operation(z3.RTN(), fa, fb)
        value = operation(mode, fa, fb)
        finite = z3.And(z3.Not(z3.fpIsInf(fa)), z3.Not(z3.fpIsInf(fb)), z3.Not(z3.fpIsNaN(fa)),
                        z3.Not(z3.fpIsNaN(fb)))
        signaling = z3.Or(rule.signaling(self, a), rule.signaling(self, b))
        if operation is z3.fpSub:
            invalid = z3.Or(signaling, z3.And(z3.fpIsInf(fa), z3.fpIsInf(fb),
                                              z3.fpIsNegative(fa) == z3.fpIsNegative(fb)))
            divide_by_zero = z3.BoolVal(False)
        else:
            invalid = z3.Or(signaling, z3.And(z3.fpIsZero(fa), z3.fpIsZero(fb)),
                            z3.And(z3.fpIsInf(fa), z3.fpIsInf(fb)))
            divide_by_zero = z3.And(z3.fpIsZero(fb), finite, z3.Not(z3.fpIsZero(fa)))
        return value, {
            "invalid": invalid,
            "divide_by_zero": divide_by_zero,
            "overflow": z3.And(finite, z3.fpIsInf(value)),
            "underflow": z3.And(finite, z3.Or(z3.fpIsSubnormal(value),
                                              z3.And(z3.fpIsZero(value), z3.Not(z3.fpEQ(up, down))))),
            "inexact": z3.And(z3.Not(z3.fpIsNaN(value)), z3.Not(z3.fpEQ(up, down))),
        }

    def rounding(self, rounding):
        """The mode an instruction fixes itself (binary64's names), or the free one for None."""
        return self.mode if rounding is None else {binary64.NEAREST: z3.RNE(), binary64.TOWARD_ZERO: z3.RTZ(),
                                                   binary64.UPWARD: z3.RTP(), binary64.DOWNWARD: z3.RTN()}[rounding]

    def fp_sub(self, a, b, rule, rounding=None):
        value, flags = self.flags_of(z3.fpSub, a, b, self.as_float(a), self.as_float(b), rule,
                                     self.rounding(rounding))
        return self.result_bits(value, a, b, rule), flags

    def fp_div(self, a, b, rule, rounding=None):
        value, flags = self.flags_of(z3.fpDiv, a, b, self.as_float(a), self.as_float(b), rule,
                                     self.rounding(rounding))
        return self.result_bits(value, a, b, rule), flags

    def fp_compare(self, a, b, rule, signaling):
        """As ConcreteDomain.fp_compare, in z3's terms."""
        fa, fb = self.as_float(a), self.as_float(b)
        unordered = z3.Or(z3.fpIsNaN(fa), z3.fpIsNaN(fb))
        relations = {"lt": z3.fpLT(fa, fb), "eq": z3.fpEQ(fa, fb), "gt": z3.fpGT(fa, fb), "unordered": unordered}
        invalid = unordered if signaling else z3.Or(rule.signaling(self, a), rule.signaling(self, b))
        never = z3.BoolVal(False)
        return relations, {n: (invalid if n == "invalid" else never) for n in FLAGS}

    @staticmethod
    def fp_is_subnormal(p):
        return z3.And(z3.Extract(62, 52, p) == 0, z3.Extract(51, 0, p) != 0)

    @staticmethod
    def fp_is_normal(p):
        e = z3.Extract(62, 52, p)
        return z3.And(e != 0, e != 0x7FF)

    def fp_same_in_every_mode(self, a, b):
        fa, fb = self.as_float(a), self.as_float(b)
        results = [z3.fpSub(m, fa, fb) for m in (z3.RNE(), z3.RTP(), z3.RTN(), z3.RTZ())]
        return z3.And(*[r == results[0] for r in results[1:]])
