# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""IEEE 754 binary64 arithmetic on concrete bit patterns, exactly, in every
rounding mode, with the status flags each operation raises: the concrete
domain's floating point. Tininess is detected after rounding, as x86 and
PowerPC do."""

from fractions import Fraction

SIGN = 1 << 63
EXPONENT = 0x7FF << 52
FRACTION = (1 << 52) - 1
QUIET = 1 << 51

NEAREST, TOWARD_ZERO, UPWARD, DOWNWARD = "nearest", "toward_zero", "upward", "downward"


def is_nan(p):
    return p & EXPONENT == EXPONENT and p & FRACTION != 0


def is_infinite(p):
    return p & ~SIGN == EXPONENT


def is_zero(p):
    return p & ~SIGN == 0


def is_subnormal(p):
    return p & EXPONENT == 0 and p & FRACTION != 0


def value_of(p):
    """The exact value of a finite pattern."""
    exponent, fraction = (p >> 52) & 0x7FF, p & FRACTION
    magnitude = Fraction(fraction, 1 << 52) * Fraction(2) ** -1022 if exponent == 0 else \
        Fraction((1 << 52) | fraction, 1 << 52) * Fraction(2) ** (exponent - 1023)
    return -magnitude if p & SIGN else magnitude


def round_to_pattern(exact, negative_zero, mode):
    """The binary64 pattern of an exact value rounded in mode, and whether it
    was inexact, overflowed or underflowed. negative_zero: the sign of an
    exact zero."""
    if exact == 0:
        return (SIGN if negative_zero else 0), False, False, False
    sign = SIGN if exact < 0 else 0
    magnitude = abs(exact)
    # scale so that 2^52 <= m < 2^53 for normal numbers
    exponent = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    if Fraction(2) ** exponent > magnitude:
        exponent -= 1
    exponent = max(exponent, -1022)  # subnormals keep the minimum exponent
    scaled = magnitude / Fraction(2) ** (exponent - 52)
    whole, rest = divmod(scaled.numerator, scaled.denominator)
    rest = Fraction(rest, scaled.denominator)
    inexact = rest != 0
    up = {NEAREST: rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole & 1),
          TOWARD_ZERO: False,
          UPWARD: inexact and not sign,
          DOWNWARD: inexact and bool(sign)}[mode]
    whole += 1 if up else 0
    if whole == 1 << 53:
        whole >>= 1
        exponent += 1
    if exponent > 1023:  # overflow: infinity or the largest finite number
        largest = {NEAREST: True, TOWARD_ZERO: False, UPWARD: not sign, DOWNWARD: bool(sign)}[mode]
        return sign | (EXPONENT if largest else EXPONENT - 1), True, True, False
    if whole < 1 << 52:  # subnormal (or zero after rounding)
        return sign | whole, inexact, False, inexact
    return sign | ((exponent + 1023) << 52) | (whole & FRACTION), inexact, False, False


class Flags:
    def __init__(self, invalid=False, divide_by_zero=False, overflow=False, underflow=False, inexact=False):
        self.invalid, self.divide_by_zero = invalid, divide_by_zero
        self.overflow, self.underflow, self.inexact = overflow, underflow, inexact

    def names(self):
        return [n for n in ("invalid", "divide_by_zero", "overflow", "underflow", "inexact") if getattr(self, n)]


def subtract(a, b, mode, nan):
    """a - b in mode: (pattern, Flags). nan gives the NaN result the processor
    makes of the operands, and whether invalid is raised for a NaN operand."""
    if is_nan(a) or is_nan(b):
        return nan(a, b)
    if is_infinite(a) or is_infinite(b):
        if is_infinite(a) and is_infinite(b) and (a & SIGN) == (b & SIGN):
            return nan(a, b)[0], Flags(invalid=True)
        return (a if is_infinite(a) else b ^ SIGN), Flags()
    exact = value_of(a) - value_of(b)
    # an exact zero difference is +0, or -0 when rounding downward; -0 - +0 is -0
    negative_zero = (a & SIGN and not b & SIGN) or (mode == DOWNWARD and (a & SIGN) == (b & SIGN))
    pattern, inexact, overflow, underflow = round_to_pattern(exact, negative_zero, mode)
    return pattern, Flags(overflow=overflow, underflow=underflow, inexact=inexact)


def divide(a, b, mode, nan):
    if is_nan(a) or is_nan(b):
        return nan(a, b)
    sign = (a ^ b) & SIGN
    if is_infinite(a):
        return (nan(a, b)[0], Flags(invalid=True)) if is_infinite(b) else (sign | EXPONENT, Flags())
    if is_infinite(b):
        return sign, Flags()
    if is_zero(b):
        return (nan(a, b)[0], Flags(invalid=True)) if is_zero(a) else (sign | EXPONENT, Flags(divide_by_zero=True))
    pattern, inexact, overflow, underflow = round_to_pattern(value_of(a) / value_of(b), bool(sign), mode)
    return pattern, Flags(overflow=overflow, underflow=underflow, inexact=inexact)
