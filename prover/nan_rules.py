# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""What a processor makes of NaNs: which NaN encodes signaling, the NaN an
operation returns, and the quiet form of a NaN. Written against the
domain's operations (see domain.py), so that the symbolic proof and the
concrete model share each rule."""

QUIET_BIT = 1 << 51


def is_nan(d, p):
    return d.and_(d.eq(d.extract(62, 52, p), d.bv(0x7FF, 11)), d.not_(d.eq(d.extract(51, 0, p), d.bv(0, 52))))


class Ieee754_2008:
    """The IEEE 754-2008 encoding: a NaN with the top fraction bit clear
    signals. The result of an operation on NaNs is the rule's."""

    def __init__(self, default_nan):
        self.default_nan = default_nan

    def signaling(self, d, p):
        return d.and_(is_nan(d, p), d.eq(d.extract(51, 51, p), d.bv(0, 1)))

    def quieted(self, d, p):
        """A NaN made quiet with its payload kept."""
        return p | d.bv(QUIET_BIT, 64)

    def result(self, d, a, b):
        raise NotImplementedError


class FirstNanQuieted(Ieee754_2008):
    """The first NaN operand quieted, else the default NaN (x86's SSE, PowerPC)."""

    def result(self, d, a, b):
        return d.ite(is_nan(d, a), self.quieted(d, a), d.ite(is_nan(d, b), self.quieted(d, b),
                                                             d.bv(self.default_nan, 64)))


class SignalingFirstQuieted(Ieee754_2008):
    """The first signaling NaN operand quieted, else the first quiet NaN, else
    the default NaN (Arm with default-NaN mode off)."""

    def result(self, d, a, b):
        return d.ite(self.signaling(d, a), self.quieted(d, a),
                     d.ite(self.signaling(d, b), self.quieted(d, b),
                           d.ite(is_nan(d, a), a, d.ite(is_nan(d, b), b, d.bv(self.default_nan, 64)))))


class DefaultNan(Ieee754_2008):
    """Always the default NaN, whatever the operands (RISC-V's canonical NaN)."""

    def result(self, d, a, b):
        return d.bv(self.default_nan, 64)


class SignalingBitSet:
    """The encoding before IEEE 754-2008 that MIPS keeps without its NaN2008
    mode: a NaN with the top fraction bit set signals. Setting no bit can
    quiet such a NaN (clearing it could leave an infinity), so its quiet
    form is the default NaN. An operation that gives a NaN gives the default
    NaN, whether its NaN operand signals or not (the MIPS FPU in this mode,
    as the cross-validation runs it on both kinds)."""

    def __init__(self, default_nan):
        self.default_nan = default_nan

    def signaling(self, d, p):
        return d.and_(is_nan(d, p), d.eq(d.extract(51, 51, p), d.bv(1, 1)))

    def quieted(self, d, p):
        return d.ite(self.signaling(d, p), d.bv(self.default_nan, 64), p)

    def result(self, d, a, b):
        return d.bv(self.default_nan, 64)


class SignalingFirstSecondOperandFirst(Ieee754_2008):
    """A signaling NaN operand quieted, else a quiet NaN operand, else the
    default NaN; where both operands are NaNs of a kind, the second one's
    (SPARC, whose second operand is rs2)."""

    def result(self, d, a, b):
        return d.ite(self.signaling(d, b), self.quieted(d, b),
                     d.ite(self.signaling(d, a), self.quieted(d, a),
                           d.ite(is_nan(d, b), b, d.ite(is_nan(d, a), a, d.bv(self.default_nan, 64)))))


class LargerSignificand(Ieee754_2008):
    """The x87's rule: of two NaN operands the one with the larger
    significand (a quiet NaN's is the larger, by its quiet bit), the positive
    one where both are the same; else the one NaN; quieted; else the default
    NaN, the real indefinite, 0xfff8000000000000 as a double. The operands
    are the binary64 patterns of the values the x87 divides, which an
    extended register holds exactly."""

    def result(self, d, a, b):
        fa, fb = d.extract(51, 0, a), d.extract(51, 0, b)
        a_wins = d.or_(d.ult(fb, fa), d.and_(d.eq(fa, fb), d.eq(d.extract(63, 63, a), d.bv(0, 1))))
        both = d.ite(a_wins, self.quieted(d, a), self.quieted(d, b))
        return d.ite(is_nan(d, a), d.ite(is_nan(d, b), both, self.quieted(d, a)),
                     d.ite(is_nan(d, b), self.quieted(d, b), d.bv(self.default_nan, 64)))


class SecondNanQuieted(Ieee754_2008):
    """A NaN in the second operand quieted, else one in the first, whatever
    their kinds, else the default NaN (Alpha, whose second operand is Fb)."""

    def result(self, d, a, b):
        return d.ite(is_nan(d, b), self.quieted(d, b), d.ite(is_nan(d, a), self.quieted(d, a),
                                                             d.bv(self.default_nan, 64)))


class PaRiscLegacyNan:
    """PA-RISC's encoding, that of before IEEE 754-2008: a NaN with the top
    fraction bit set signals. A signaling NaN is made quiet by clearing that
    bit and setting the next one, the rest of its payload kept, so that it
    cannot become an infinity. An operation gives the first signaling NaN
    operand made quiet, else the first quiet NaN operand, else the default
    NaN (qemu-hppa's order; modf's operations have at most one NaN operand,
    so the cross-validation shows the quieting and the default NaN only)."""

    SIGNALING_BIT = 1 << 51
    QUIET_FORM_BIT = 1 << 50

    def __init__(self, default_nan):
        self.default_nan = default_nan

    def signaling(self, d, p):
        return d.and_(is_nan(d, p), d.eq(d.extract(51, 51, p), d.bv(1, 1)))

    def quieted(self, d, p):
        return d.ite(self.signaling(d, p),
                     p & d.bv(~self.SIGNALING_BIT & (1 << 64) - 1, 64) | d.bv(self.QUIET_FORM_BIT, 64), p)

    def result(self, d, a, b):
        return d.ite(self.signaling(d, a), self.quieted(d, a),
                     d.ite(self.signaling(d, b), self.quieted(d, b),
                           d.ite(is_nan(d, a), a, d.ite(is_nan(d, b), b, d.bv(self.default_nan, 64)))))
