# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""i386 under the System V ABI for Linux: the semantics of the instructions
that GCC and Clang emit for modf, with x87 or with SSE2 arithmetic, and
nothing else (those common to x86-64 are in x86.py).

The ABI: the return address at the entry stack pointer, the double argument
as its 8 bytes above it (4 to 11) and iptr above that (12 to 15); ebx, esi,
edi and ebp are the caller's, and esp comes back 4 higher. The callee owns
its incoming argument area, as C lets a function store to its parameters;
everything above it is the caller's frame. The x87 stack is empty at entry
and holds exactly the result at return, in st(0), which the caller stores as
a double (frame_restored asks for the one value, beside esp and the return
address). The x87 control word and MXCSR are the caller's: their writes are
control-register events.

The x87 registers are extended precision. Each one here holds a binary64
value exactly, as its pattern: fld of a double is exact (a signaling NaN is
quieted, with invalid raised; a subnormal raises only the denormal-operand
flag, which is none of the contract's five), and a division is given its
binary64 result only where the exact quotient is zero, infinite, a NaN or a
normal binary64 number of at most 24 significant bits, which every precision
control the caller may have set (24, 53 or 64 bits) and every rounding mode
give unrounded. Elsewhere its value is unknown (symbolically a fresh term,
so nothing that depends on it can be proved; concretely the model stops),
and so is whether it raised inexact. So a register's store as a double, the
caller's of st(0) included, is exact and raises nothing (with exceptions
masked, as the proof assumes: a subnormal's would trap with underflow
unmasked). The quotient of two
binary64 values lies far inside the extended exponent range: an x87
division of them never overflows or underflows.

The x87 and SSE have a rounding mode each, the domain one for both: the
proof holds the caller to setting them alike (fesetround does), and neither
the exact subtraction nor the x87 division depends on it. SSE's NaN rule is
x86-64's; the x87's is nan_rules.LargerSignificand. Where the code divides
with SSE, the contract's division is SSE's; otherwise the x87's. (For the
contract's +0 / value they give the same NaN.)"""

import capstone
from capstone import x86 as cs

from ..machine import Address, Event, Unsupported
from ..nan_rules import FirstNanQuieted, LargerSignificand, is_nan
from . import x86
from .x86 import CONDITIONS, X86

DEFAULT_NAN = 0xFFF8000000000000  # SSE's default NaN, and the x87's real indefinite as a double
GPRS = ["eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "esp"]
CALLEE_SAVED = ["ebx", "esi", "edi", "ebp"]
X87_DEPTH = 8


def never(d):
    return d.eq(d.bv(0, 1), d.bv(1, 1))


class I386(X86):
    name = "i386"
    mode = capstone.CS_MODE_32
    width = 32
    parts = x86.register_parts(32)
    stack_pointer = "esp"
    sse_nan_rule = FirstNanQuieted(DEFAULT_NAN)
    x87_nan_rule = LargerSignificand(DEFAULT_NAN)
    # The callee's own parameters: the ABI puts them at the entry stack
    # pointer + 4, in memory the callee may write.
    callee_area = ((4, 8, "the argument, the callee's own parameter"),
                   (12, 4, "iptr, the callee's own parameter"))
    MNEMONICS = frozenset({
        "endbr32", "ret", "push", "pop", "jmp", *CONDITIONS, "mov", "lea", "shr", "shl", "shld", "and", "or",
        "xor", "test", "not", "neg", "imul", "sub", "cmp", "add", "movq", "movsd", "subsd", "divsd",
        "fld", "fstp", "fdiv", "fdivp", "wait"})

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_386" and obj.elf_class == 32

    def __init__(self, obj):
        super().__init__(obj)
        sse = any(i.mnemonic in ("subsd", "divsd") for i in self.instructions.values())
        self.nan_rule = self.sse_nan_rule if sse else self.x87_nan_rule
        # with x87 arithmetic the library builds the fraction with integer operations
        self.fraction_by_integer_operations = not sse

    def is_padding(self, i):
        """nop, and lea 0(%reg),%reg of the assembler's long no-ops."""
        if super().is_padding(i):
            return True
        if i.mnemonic == "lea":
            to, mem = i.operands
            return to.reg == mem.base and mem.disp == 0 and mem.index is None and not mem.segment
        return False

    # the entry state: what the ABI gives the function
    def enter(self, state, argument, free):
        d = state.d
        for r in GPRS:
            state.registers[r] = free(r, 32)
        for n in range(8):
            state.registers[f"xmm{n}"] = free(f"xmm{n}", 128)
        state.registers["esp"] = Address("sp", 0)
        state.registers["x87"] = ()  # the stack, st(0) first
        sp = Address("sp", 0)
        for n in range(4):
            state.memory[sp.plus(n)] = ("address", Address("return", 0), n, 4)
            state.memory[sp.plus(12 + n)] = ("address", Address("iptr", 0), n, 4)
        for n in range(8):
            state.memory[sp.plus(4 + n)] = d.extract(8 * n + 7, 8 * n, argument)
        state.callee_saved = {r: state.registers[r] for r in CALLEE_SAVED}

    def caller_stack(self, address, free):
        raise Unsupported(f"a load of the caller's frame at {address}, above the arguments")

    def returned_value(self, state):
        stack = state.registers["x87"]
        if stack:
            return stack[0]
        return self.unknown(state.d, "st0", 64, "a return with the x87 stack empty")

    def frame_restored(self, state):
        # Address first: a return target made of data is a domain value, which compares as a term
        return Address("sp", 4) == state.registers["esp"] and Address("return", 0) == state.return_target and \
            len(state.registers["x87"]) == 1

    @staticmethod
    def unknown(d, name, width, why):
        if d.symbolic:
            return d.fresh(name, width)
        raise Unsupported(why)

    # the x87
    def step_more(self, state, i):
        d, m = state.d, i.mnemonic
        if m == "wait":  # a pending unmasked exception traps here: its flag is raised already
            return None
        if i.prefixes or i.bytes[0] not in (0xDC, 0xDD, 0xDE):
            raise Unsupported(f"an x87 instruction the prover has no semantics for: {i}")
        opcode, modrm = i.bytes[0], i.bytes[1]
        kind, reg = modrm >> 6, (modrm >> 3) & 7
        stack = state.registers["x87"]
        if opcode == 0xDD and kind != 3 and reg == 0:  # fld m64
            p = self.memory_double(state, i)
            rule = self.x87_nan_rule
            value = d.ite(rule.signaling(d, p), rule.quieted(d, p), p)
            flags = {f: never(d) for f in ("divide_by_zero", "overflow", "underflow", "inexact")}
            flags["invalid"] = rule.signaling(d, p)
            state.events.append(Event("fp", i, operation="conversion", operands=(p,), result=value, flags=flags))
            if len(stack) == X87_DEPTH:
                raise Unsupported(f"a load onto a full x87 stack: {i}")
            state.registers["x87"] = (value,) + stack
            return None
        if opcode == 0xDD and kind != 3 and reg == 3:  # fstp m64: exact, a register holds a binary64 value
            if not stack:
                raise Unsupported(f"a store from an empty x87 stack: {i}")
            state.store(self.address_of(state, i, i.operands[0]), stack[0], 8, False, i)
            state.registers["x87"] = stack[1:]
            return None
        if opcode == 0xDC and kind != 3 and reg == 6:  # fdiv m64: st(0) = st(0) / m64
            if not stack:
                raise Unsupported(f"a division on an empty x87 stack: {i}")
            state.registers["x87"] = (self.division(state, i, stack[0], self.memory_double(state, i)),) + stack[1:]
            return None
        if opcode == 0xDE and modrm & 0xF8 == 0xF8 and modrm != 0xF8:  # fdivp st(n): st(n) = st(n) / st(0), pop
            n = modrm & 7
            if len(stack) <= n:
                raise Unsupported(f"a division of an empty x87 register: {i}")
            quotient = self.division(state, i, stack[n], stack[0])
            state.registers["x87"] = stack[1:n] + (quotient,) + stack[n + 1:]
            return None
        raise Unsupported(f"an x87 instruction the prover has no semantics for: {i}")

    def memory_double(self, state, i):
        op = i.operands[0]
        if op.type != cs.X86_OP_MEM or op.size != 8:
            raise Unsupported(f"an x87 operand other than a double in memory: {i}")
        return self.get(state, i, op, 8)

    def division(self, state, i, a, b):
        """The x87's a / b, each a binary64 value exactly: its binary64
        quotient where that is the x87's in every precision control and
        rounding mode, unknown elsewhere."""
        d = state.d
        rule = self.x87_nan_rule
        result, flags = d.fp_div(a, b, rule)
        magnitude = d.extract(62, 0, result)
        exponent = d.extract(62, 52, result)
        exact = d.or_(is_nan(d, result), d.and_(d.not_(flags["inexact"]), d.or_(
            d.eq(magnitude, d.bv(0, 63)), d.eq(magnitude, d.bv(0x7FF << 52, 63)),
            d.and_(d.not_(d.eq(exponent, d.bv(0, 11))), d.eq(d.extract(28, 0, result), d.bv(0, 29))))))
        known = d.decide(exact)
        if known is True:
            value, inexact = result, never(d)
        elif not d.symbolic:
            raise Unsupported(f"an x87 quotient that may depend on the precision control: {i}")
        else:
            value = d.ite(exact, result, d.fresh("x87_quotient", 64))
            inexact = d.and_(d.not_(exact), d.eq(d.fresh("x87_inexact", 1), d.bv(1, 1)))
        raised = {"invalid": flags["invalid"], "divide_by_zero": flags["divide_by_zero"],
                  "overflow": never(d), "underflow": never(d), "inexact": inexact}
        state.events.append(Event("fp", i, operation="division", operands=(a, b), result=value, flags=raised))
        return value
