# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""modf's contract, written once, as what each finished path must satisfy.

The expected results follow the contract's four cases on the argument's
exponent field e: infinity or NaN (e = 2047), integral (e from 1075 to 2046),
below one (e at most 1022), and both parts (1023 to 1074). Each obligation
is either a fact about the path that the prover reads off it (which bytes
were stored and loaded, how many floating-point operations ran) or a
formula that must hold whenever the path is taken, in every rounding mode."""

from .domain import FLAGS
from .machine import Address

SIGN = 1 << 63


def truncated(d, x):
    """x with its n = 1075 - e fraction bits below the binary point cleared."""
    n = d.zext(d.bv(1075, 11) - d.extract(62, 52, x), 53)
    return d.shl(d.lshr(x, n), n)


def expected(d, x, difference):
    """The contract's parts of x: (integral bits, fractional bits), and the
    flags it raises (each a condition). difference is the bits of the one
    subtraction, x less its truncation, in the rounding mode of the call."""
    e = d.extract(62, 52, x)
    sign = d.extract(63, 63, x)
    zero = d.concat(sign, d.bv(0, 63))
    special = d.eq(e, d.bv(2047, 11))
    integral = d.and_(d.ult(d.bv(1074, 11), e), d.not_(special))
    below_one = d.ule(e, d.bv(1022, 11))
    with_sign = d.concat(sign, d.extract(62, 0, difference))
    nan = d.and_(special, d.not_(d.eq(d.extract(51, 0, x), d.bv(0, 52))))
    quiet = x | d.bv(1 << 51, 64)
    stored = d.ite(d.or_(special, integral), x, d.ite(below_one, zero, truncated(d, x)))
    returned = d.ite(nan, quiet, d.ite(d.or_(special, integral), zero, d.ite(below_one, x, with_sign)))
    signaling = d.and_(nan, d.eq(d.extract(51, 51, x), d.bv(0, 1)))
    return stored, returned, {f: (signaling if f == "invalid" else d.eq(d.bv(0, 1), d.bv(1, 1))) for f in FLAGS}


def stored_iptr(d, state, big_endian):
    """The eight bytes of *iptr as the path left them, as one value, or None
    where a byte was not stored."""
    data = [state.memory.get(Address("iptr", n)) for n in range(8)]
    if any(b is None or isinstance(b, tuple) for b in data):
        return None
    return d.concat(*(data if big_endian else reversed(data)))


def path_facts(state, isa):
    """The obligations read off the path: a list of (name, failure or None)."""
    facts = []
    stored = [0] * 8
    problems = []
    written_frame = set()
    for event in state.events:
        if event.kind not in ("load", "store"):
            continue
        a = event.address
        span = [a.plus(k) for k in range(event.size)]
        if a.base == "iptr":
            if any(not 0 <= b.offset < 8 for b in span):
                problems.append(f"{event.kind} beside *iptr: {event.instruction}")
            elif event.kind == "store":
                for b in span:
                    stored[b.offset] += 1
            elif any(stored[b.offset] == 0 for b in span):
                problems.append(f"load of what *iptr held before the call: {event.instruction}")
        elif a.base == "sp":
            if event.kind == "store":
                if any(b.offset >= 0 for b in span):
                    problems.append(f"store to the caller's stack: {event.instruction}")
                written_frame.update(b.offset for b in span)
            elif any(b.offset < 0 and b.offset not in written_frame for b in span):
                problems.append(f"load of a stack byte the path did not write first: {event.instruction}")
        else:
            problems.append(f"{event.kind} of memory that is neither *iptr nor the stack: {event.instruction}")
    facts.append(("memory: each byte of *iptr stored once, nothing of it read first, no other store but "
                  "the own frame, stack loads only of bytes written", "; ".join(problems) or
                  (None if stored == [1] * 8 else f"bytes of *iptr stored {stored} times")))
    operations = [e for e in state.events if e.kind == "fp"]
    facts.append(("at most one floating-point operation",
                  None if len(operations) <= 1 else f"{len(operations)} operations on the path"))
    facts.append(("returns to the caller with its stack pointer",
                  None if isa.frame_restored(state) else "the return address or the stack pointer differs"))
    return facts


def path_formulas(d, state, isa, x):
    """The obligations to prove on the path: a list of (name, formula)."""
    formulas = []
    # The contract's one subtraction is x less its truncation. Where the path
    # subtracts, its operands are proved to be those two, so that its result
    # is the contract's difference. Elsewhere the difference is zero where x
    # has no fraction bit below the point (the sign is then s whatever it
    # was) and otherwise left unconstrained, which no path may then return.
    subtractions = [e for e in state.events if e.kind == "fp" and e.operation == "subtraction"]
    if subtractions:
        a, b = subtractions[0].operands
        formulas.append(("the subtraction is of the value less its truncation",
                         d.and_(d.eq(a, x), d.eq(b, truncated(d, x)))))
        difference = subtractions[0].result
    else:
        difference = d.ite(d.eq(truncated(d, x), x), d.bv(0, 64), d.fresh("unconstrained_difference", 64))
    want_stored, want_returned, want_flags = expected(d, x, difference)
    got_stored = stored_iptr(d, state, isa.big_endian)
    if got_stored is not None:
        formulas.append(("*iptr holds the integral part, bit for bit", d.eq(got_stored, want_stored)))
    formulas.append(("the fractional part returned, bit for bit",
                     d.eq(isa.returned_value(state), want_returned)))
    raised = {f: d.or_(*[e.flags[f] for e in state.events if e.kind == "fp"]) if any(
        e.kind == "fp" for e in state.events) else d.eq(d.bv(0, 1), d.bv(1, 1)) for f in FLAGS}
    for f in FLAGS:
        formulas.append((f"{f} raised exactly when the contract raises it", raised[f] == want_flags[f]))
    for r, value in state.callee_saved.items():
        now = state.registers[r]
        if now is not value:
            formulas.append((f"{r} preserved", now == value if not isinstance(value, tuple) else
                             d.and_(*[a == b for a, b in zip(now, value)])))
    for e in state.events:
        if e.kind != "fp":
            continue
        a, b = e.operands
        formulas.append((f"no subnormal operand of the {e.operation}",
                         d.and_(d.not_(d.fp_is_subnormal(a)), d.not_(d.fp_is_subnormal(b)))))
        if e.operation == "subtraction":
            formulas.append(("the subtraction exact, the same in every rounding mode, its result normal",
                             d.and_(d.fp_same_in_every_mode(a, b), d.fp_is_normal(e.result))))
    return formulas

