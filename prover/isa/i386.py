# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""i386 under the System V ABI for Linux: the semantics of the instruction
forms that GCC and Clang emit for this kind of code, with x87 or with SSE2
arithmetic, for any processor from the i686 to those with AVX2 and BMI2
(its VEX encodings; EVEX is refused: capstone 4 misreads some in 32-bit
code), and nothing else: the x87's forms here, the rest in x86.py.

The ABI: the return address at the entry stack pointer, the double argument
as its 8 bytes above it (4 to 11) and iptr above that (12 to 15); ebx, esi,
edi and ebp are the caller's, and esp comes back 4 higher. The callee owns
its incoming argument area, as C lets a function store to its parameters;
everything above it is the caller's frame. The x87 stack is empty at entry
and holds exactly the result at return, in st(0), which the caller stores as
a double (frame_restored asks for the one value, beside esp and the return
address). The x87 control word and MXCSR are the caller's: their writes are
control-register events. Position-independent code reaches its constants
through the GOT, whose address a call to the next instruction or to GCC's
__x86.get_pc_thunk gives (x86.py).

The x87 registers are extended precision. Each one here holds a binary64
value exactly, as its pattern: fld of a double or a single is exact (a
signaling NaN is quieted, with invalid raised; a subnormal raises only the
denormal-operand flag, which is none of the contract's five), and a
subtraction or division is given its binary64 result only where the exact
result is zero, infinite, a NaN or a normal binary64 number of at most 24
significant bits, which every precision control the caller may have set
(24, 53 or 64 bits) and every rounding mode give unrounded. Elsewhere its
value is unknown (symbolically a fresh term, so nothing that depends on it
can be proved; concretely the model stops), and so is whether it raised
inexact. So a register's store as a double, the caller's of st(0)
included, is exact and raises nothing (with exceptions masked, as the proof
assumes: a subnormal's would trap with underflow unmasked). The difference
or quotient of two binary64 values lies far inside the extended exponent
range: neither overflows or underflows there.

The x87 and SSE have a rounding mode each, the domain one for both: the
proof holds the caller to setting them alike (fesetround does), and neither
the exact subtraction nor the x87 division depends on it. SSE's NaN rule is
x86-64's; the x87's is nan_rules.LargerSignificand. Where the code subtracts
or divides with SSE, the contract's division is SSE's; otherwise the x87's.
(For the contract's +0 / value they give the same NaN.) Where the code has
no SSE subtraction, its fractional part is the exact difference built with
integer operations, as the library builds it wherever its compiler says the
arithmetic is the x87's: such a compiler may still divide with SSE2 (Clang
19 for the Pentium 4 defines no __SSE2_MATH__, yet emits divsd)."""

import capstone

from ..machine import Address, Event, Unsupported
from ..nan_rules import FirstNanQuieted, LargerSignificand, is_nan
from . import x86
from .x86 import X86, false

DEFAULT_NAN = 0xFFF8000000000000  # SSE's default NaN, and the x87's real indefinite as a double
GPRS = ["eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "esp"]
CALLEE_SAVED = ["ebx", "esi", "edi", "ebp"]
X87_DEPTH = 8
X87_FORMS = ("fld_m32", "fld_m64", "fld_st", "fldz", "fld1", "fst_m64", "fstp_m64", "fstp_st", "ffreep", "fxch",
             "fchs", "fabs", "fsub", "fsubr", "fdiv", "fdivr", "fsubp", "fsubrp", "fdivp", "fdivrp", "fcomi",
             "fucomi", "wait")
FORMS = (
    "nop", "endbr", "ret", "call", "jmp", "jcc", "push", "pop", "mov", "mov_load", "mov_store", "movzx", "movsx",
    "cdq", "cdqe", "lea", "add", "adc", "sub", "sbb", "cmp", "and", "or", "xor", "test", "inc", "dec", "neg",
    "not", "imul", "shl", "shr", "sar", "rol", "ror", "shld", "shrd", "bt", "bts", "btr", "btc", "lzcnt",
    "tzcnt", "popcnt", "andn", "bextr", "bzhi", "blsi", "blsr", "blsmsk", "shlx", "shrx", "sarx", "rorx",
    "setcc", "cmovcc", "movd_to_vector", "movd_to_general", "movq_to_vector", "movq_to_general", "movsd_load",
    "movsd_store", "movsd_merge", "vector_move", "vector_load", "vector_store", "pxor", "pand", "pandn", "por",
    "psllq", "psrlq", "punpckldq", "punpcklqdq", "pinsrd", "pextrd", "pshufb", "ptest", "subsd", "divsd",
    "comisd", "ucomisd", "control") + X87_FORMS
# The SSE arithmetic whose presence makes the contract's operations SSE's.
SSE_ARITHMETIC = ("subsd", "divsd")


def never(d):
    return false(d)


def single_to_double(d, word, i):
    """fld of a single: its bits widened to a double's, exactly (a NaN
    unquieted: fld quiets it after)."""
    sign, exponent, fraction = d.extract(31, 31, word), d.extract(30, 23, word), d.extract(22, 0, word)
    zero_exponent = d.eq(exponent, d.bv(0, 8))
    if d.decide(d.and_(zero_exponent, d.not_(d.eq(fraction, d.bv(0, 23))))) is not False:
        raise Unsupported(f"a load of a single that may be subnormal: {i}")
    widened = d.ite(d.eq(exponent, d.bv(255, 8)), d.bv(0x7FF, 11),
                    d.ite(zero_exponent, d.bv(0, 11), d.zext(exponent, 3) + d.bv(1023 - 127, 11)))
    return d.concat(sign, widened, fraction, d.bv(0, 29))


class I386(X86):
    name = "i386"
    mode = capstone.CS_MODE_32
    width = 32
    parts = x86.register_parts(32)
    stack_pointer = "esp"
    sse_nan_rule = FirstNanQuieted(DEFAULT_NAN)
    x87_nan_rule = LargerSignificand(DEFAULT_NAN)
    relocation_types = ("R_386_PC32", "R_386_GOTPC", "R_386_GOTOFF", "R_386_32")
    entry_alignment = 4  # the return address below a 16-byte boundary
    forms = FORMS
    vector_registers = 8
    # The callee's own parameters: the ABI puts them at the entry stack
    # pointer + 4, in memory the callee may write.
    callee_area = ((4, 8, "the argument, the callee's own parameter"),
                   (12, 4, "iptr, the callee's own parameter"))

    @classmethod
    def accepts(cls, obj):
        return obj.machine == "EM_386" and obj.elf_class == 32

    def __init__(self, obj):
        super().__init__(obj)
        for i in self.instructions.values():
            if i.bytes[:1] == b"\x62" and i.mnemonic != "bound":  # EVEX: capstone 4 misreads some in 32-bit code
                i.form = None
        forms = {i.form for i in self.instructions.values()}
        self.nan_rule = self.sse_nan_rule if forms & set(SSE_ARITHMETIC) else self.x87_nan_rule
        # the fraction by SSE's subtraction, or else with integer operations
        self.fraction_by_integer_operations = "subsd" not in forms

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
        for n in range(self.vector_registers):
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

    # the x87: its stack, st(0) first, each register a binary64 pattern
    def stack(self, state, i, depth):
        stack = state.registers["x87"]
        if len(stack) < depth:
            raise Unsupported(f"an x87 register read that is empty: {i}")
        return stack

    def push(self, state, i, value):
        stack = state.registers["x87"]
        if len(stack) == X87_DEPTH:
            raise Unsupported(f"a load onto a full x87 stack: {i}")
        state.registers["x87"] = (value,) + stack

    def register_index(self, i):
        return i.bytes[1] & 7

    def memory_operand(self, state, i, size):
        op = i.operands[0]
        if not op.is_mem or op.size != size:
            raise Unsupported(f"an x87 operand other than a {size}-byte one in memory: {i}")
        return op

    def loaded(self, state, i, p):
        """fld: a double (or a single widened) exactly, a signaling NaN quieted with invalid raised."""
        d = state.d
        rule = self.x87_nan_rule
        value = d.ite(rule.signaling(d, p), rule.quieted(d, p), p)
        flags = {f: never(d) for f in ("divide_by_zero", "overflow", "underflow", "inexact")}
        flags["invalid"] = rule.signaling(d, p)
        state.events.append(Event("fp", i, operation="conversion", operands=(p,), result=value, flags=flags))
        self.push(state, i, value)
        return None

    def form_fld_m64(self, state, i):
        return self.loaded(state, i, self.data(state, i, self.memory_operand(state, i, 8), 8))

    def form_fld_m32(self, state, i):
        single = self.data(state, i, self.memory_operand(state, i, 4), 4)
        return self.loaded(state, i, single_to_double(state.d, single, i))

    def form_fld_st(self, state, i):
        n = self.register_index(i)
        self.push(state, i, self.stack(state, i, n + 1)[n])
        return None

    def form_fldz(self, state, i):
        self.push(state, i, state.d.bv(0, 64))
        return None

    def form_fld1(self, state, i):
        self.push(state, i, state.d.bv(0x3FF0000000000000, 64))
        return None

    def form_fst_m64(self, state, i):
        """fst and fstp to a double: exact, a register holding a binary64 value."""
        stack = self.stack(state, i, 1)
        state.store(self.address_of(state, i, self.memory_operand(state, i, 8)), stack[0], 8, False, i)
        if i.form == "fstp_m64":
            state.registers["x87"] = stack[1:]
        return None

    form_fstp_m64 = form_fst_m64

    def form_fstp_st(self, state, i):
        n = self.register_index(i)
        stack = self.stack(state, i, n + 1)
        stack = stack[:n] + (stack[0],) + stack[n + 1:]
        state.registers["x87"] = stack[1:]
        return None

    def form_ffreep(self, state, i):
        if self.register_index(i) != 0:
            raise Unsupported(f"a register other than st(0) freed: {i}")
        state.registers["x87"] = self.stack(state, i, 1)[1:]
        return None

    def form_fxch(self, state, i):
        n = self.register_index(i)
        stack = list(self.stack(state, i, n + 1))
        stack[0], stack[n] = stack[n], stack[0]
        state.registers["x87"] = tuple(stack)
        return None

    def form_fchs(self, state, i):
        d = state.d
        stack = self.stack(state, i, 1)
        top = stack[0] ^ d.bv(1 << 63, 64) if i.form == "fchs" else stack[0] & d.bv((1 << 63) - 1, 64)
        state.registers["x87"] = (top,) + stack[1:]
        return None

    form_fabs = form_fchs

    def form_fsub(self, state, i):
        """The x87's subtraction and division, each form's operands as its
        opcode says: st(0) with a double in memory or with st(i), into st(0);
        st(i) with st(0), into st(i), popping or not; r: the other operand
        first."""
        opcode, n = i.bytes[0], self.register_index(i)
        stack = self.stack(state, i, 1)
        reversed_ = i.form.startswith(("fsubr", "fdivr"))
        if opcode == 0xDC and i.operands[0].is_mem:
            destination, other = 0, self.data(state, i, self.memory_operand(state, i, 8), 8)
        elif opcode == 0xD8:
            destination, other = 0, self.stack(state, i, n + 1)[n]
        else:  # DC and DE: st(i) = st(i) op st(0)
            stack = self.stack(state, i, n + 1)
            destination, other = n, stack[0]
        mine = stack[destination]
        a, b = (other, mine) if reversed_ else (mine, other)
        value = self.arithmetic(state, i, "subtraction" if i.form.startswith("fsub") else "division", a, b)
        stack = stack[:destination] + (value,) + stack[destination + 1:]
        state.registers["x87"] = stack[1:] if i.form.endswith("p") else stack
        return None

    form_fsubr = form_fdiv = form_fdivr = form_fsubp = form_fsubrp = form_fdivp = form_fdivrp = form_fsub

    def arithmetic(self, state, i, operation, a, b):
        """The x87's a - b or a / b, each a binary64 value exactly: the
        binary64 result where that is the x87's in every precision control
        and rounding mode, unknown elsewhere."""
        d = state.d
        rule = self.x87_nan_rule
        result, flags = (d.fp_sub if operation == "subtraction" else d.fp_div)(a, b, rule)
        magnitude = d.extract(62, 0, result)
        exponent = d.extract(62, 52, result)
        exact = d.or_(is_nan(d, result), d.and_(d.not_(flags["inexact"]), d.or_(
            d.eq(magnitude, d.bv(0, 63)), d.eq(magnitude, d.bv(0x7FF << 52, 63)),
            d.and_(d.not_(d.eq(exponent, d.bv(0, 11))), d.eq(d.extract(28, 0, result), d.bv(0, 29))))))
        known = d.decide(exact)
        if known is True:
            value, inexact = result, never(d)
        elif not d.symbolic:
            raise Unsupported(f"an x87 result that may depend on the precision control: {i}")
        else:
            value = d.ite(exact, result, d.fresh("x87_result", 64))
            inexact = d.and_(d.not_(exact), d.eq(d.fresh("x87_inexact", 1), d.bv(1, 1)))
        raised = {"invalid": flags["invalid"], "divide_by_zero": flags["divide_by_zero"],
                  "overflow": never(d), "underflow": never(d), "inexact": inexact}
        state.events.append(Event("fp", i, operation=operation, operands=(a, b), result=value, flags=raised))
        return value

    def form_fcomi(self, state, i):
        """fcomi and fucomi, popping or not: st(0) compared with st(i)."""
        n = self.register_index(i)
        stack = self.stack(state, i, n + 1)
        self.compare(state, i, stack[0], stack[n], i.form == "fcomi", self.x87_nan_rule)
        if i.bytes[0] == 0xDF:
            state.registers["x87"] = stack[1:]
        return None

    form_fucomi = form_fcomi
