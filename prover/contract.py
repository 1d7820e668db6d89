# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""modf's contract, written once, as what each finished path must satisfy.

The expected results follow the contract's four cases on the argument's
exponent field e: infinity or NaN (e = 2047), integral (e from 1075 to 2046),
below one (e at most 1022), and both parts (1023 to 1074). Each obligation
is either a fact about the path that the prover reads off it (which bytes
were stored and loaded, which floating-point operations ran and when) or a
formula that must hold whenever the path is taken, in every rounding mode.

There are two forms of the contract. Where the processor has binary64
arithmetic, the fractional part of a value with both parts is one exact
subtraction (or, where the ISA says its arithmetic could not give it
exactly, the exact difference built with integer operations, no flag
raised) and that of an infinity or NaN the division +0 / value, with
the NaN and the flags that the processor's division gives. Where it has
none, the routine does no floating-point operation at all: a NaN comes back
in its quiet form by the ISA's rule, payload kept, and no flag is raised.

Every obligation has a name, by which a failure is reported and by which
the prover's own tests ask for it (compat-modf-prove --expect-failure)."""

import z3

from .domain import FLAGS
from .machine import Address

# The operations of the contract; an ISA may also report a conversion (an
# exact load into a wider register that raises invalid for a signaling NaN),
# whose flags count but which is no operation of its own.
ARITHMETIC = ("subtraction", "division")
# Any other floating-point operation an ISA models (a comparison, an
# addition: operation="comparison" and the like) is one the contract has no
# case for: it counts as an operation, and operation-of-case fails it.
CONVERSION = "conversion"

OBLIGATIONS = {
    "iptr-stored-once": "each byte of *iptr stored exactly once",
    "iptr-not-read-first": "nothing of *iptr loaded before it is stored",
    "no-other-memory": "no load or store of memory but *iptr and the stack, and loads of the object's constants",
    "caller-frame": "no store into the caller's frame but where the ABI lets the callee store",
    "stack-loads": "every load of the own frame reads bytes the path stored first",
    "one-operation": "at most one floating-point operation",
    "operation-of-case": "each floating-point operation in its own case only: the subtraction where the value "
                         "has both parts, the division where it is an infinity or NaN",
    "no-operation": "no floating-point operation, for the processor has no binary64 arithmetic",
    "operation-after-store": "every floating-point operation comes after every byte of *iptr is stored, "
                             "and a conversion before that raises no flag",
    "control-register": "no floating-point control or status register written",
    "returns": "returns to the caller with its stack pointer",
    "integral-part": "*iptr holds the integral part, bit for bit",
    "fractional-part": "the fractional part returned, bit for bit",
    "flags": "each flag raised exactly when the contract raises it",
    "callee-saved": "every register the caller keeps preserved",
    "subtraction-operands": "the subtraction is of the value less its truncation",
    "normal-operands": "no subnormal operand of a floating-point operation",
    "exact-subtraction": "the subtraction exact, the same in every rounding mode, its result normal",
    "reached": "every instruction but alignment padding lies on some path",
    "no-loop": "no instruction runs twice on a path: the routine has no loop",
    "solvers": "z3 and cvc5 agree on every query",
}


def truncated(d, x):
    """x with its n = 1075 - e fraction bits below the binary point cleared."""
    n = d.zext(d.bv(1075, 11) - d.extract(62, 52, x), 53)
    return d.shl(d.lshr(x, n), n)


def exact_difference(d, x):
    """x less its truncation, as binary64 bits: exact, so in any rounding mode.
    Fresh bits tied to the value by standard terms only, as the domain's
    results are (z3's fpToIEEEBV is no SMT-LIB term: cvc5 would refuse it)."""
    f64 = z3.FPSort(11, 53)
    value = z3.fpSub(z3.RNE(), z3.fpBVToFP(x, f64), z3.fpBVToFP(truncated(d, x), f64))
    bits = d.fresh("exact_difference", 64)
    d.definitions.append(z3.Or(z3.fpIsNaN(value), z3.fpBVToFP(bits, f64) == value))
    return bits


def expected(d, x, difference, isa, in_hardware):
    """The contract's parts of x: (integral bits, fractional bits), and the
    flags it raises (each a condition). difference is the bits of x less its
    truncation, where x has both parts."""
    e = d.extract(62, 52, x)
    sign = d.extract(63, 63, x)
    zero = d.concat(sign, d.bv(0, 63))
    special = d.eq(e, d.bv(2047, 11))
    integral = d.and_(d.ult(d.bv(1074, 11), e), d.not_(special))
    below_one = d.ule(e, d.bv(1022, 11))
    with_sign = d.concat(sign, d.extract(62, 0, difference))
    nan = d.and_(special, d.not_(d.eq(d.extract(51, 0, x), d.bv(0, 52))))
    rule = isa.nan_rule
    nan_returned = rule.result(d, d.bv(0, 64), x) if in_hardware else rule.quieted(d, x)
    stored = d.ite(d.or_(special, integral), x, d.ite(below_one, zero, truncated(d, x)))
    returned = d.ite(nan, nan_returned, d.ite(d.or_(special, integral), zero, d.ite(below_one, x, with_sign)))
    never = d.eq(d.bv(0, 1), d.bv(1, 1))
    invalid = d.and_(nan, rule.signaling(d, x)) if in_hardware else never
    return stored, returned, {f: (invalid if f == "invalid" else never) for f in FLAGS}


def stored_iptr(d, state, big_endian):
    """The eight bytes of *iptr as the path left them, as one value, or None
    where a byte was not stored."""
    data = [state.memory.get(Address("iptr", n)) for n in range(8)]
    if any(b is None or isinstance(b, tuple) for b in data):
        return None
    return d.concat(*(data if big_endian else reversed(data)))


def in_callee_area(isa, offset):
    return any(start <= offset < start + size for start, size, _ in isa.callee_area)


def path_facts(state, isa, in_hardware):
    """The obligations read off the path: a list of (obligation, failure or None)."""
    problems = {name: [] for name in ("iptr-not-read-first", "no-other-memory", "caller-frame", "stack-loads",
                                      "operation-after-store")}
    stored = [0] * 8
    written_frame = set()
    operations = conversions = 0
    for event in state.events:
        if event.kind == "fp":
            conversions += event.operation == CONVERSION
            if event.operation == CONVERSION:  # its flags before the store: path_formulas
                continue
            operations += 1
            if min(stored) == 0:
                problems["operation-after-store"].append(
                    f"the {event.operation} before byte {stored.index(0)} of *iptr is stored: {event.instruction}")
            continue
        if event.kind not in ("load", "store"):
            continue
        a = event.address
        span = [a.plus(k) for k in range(event.size)]
        if a.base == "iptr":
            if any(not 0 <= b.offset < 8 for b in span):
                problems["no-other-memory"].append(f"{event.kind} beside *iptr: {event.instruction}")
            elif event.kind == "store":
                for b in span:
                    stored[b.offset] += 1
            elif any(stored[b.offset] == 0 for b in span):
                problems["iptr-not-read-first"].append(f"load of what *iptr held before the call: {event.instruction}")
        elif a.base == "constant" and event.kind == "load":
            pass  # the object's read-only data: the ISA's semantics read it from the object (elf_object.constants)
        elif a.base == "sp":
            if event.kind == "store":
                outside = [b.offset for b in span if isa.in_caller_frame(b.offset) and
                           not in_callee_area(isa, b.offset)]
                if outside:
                    problems["caller-frame"].append(f"store to the caller's frame at sp{outside[0]:+d}: "
                                                    f"{event.instruction}")
                written_frame.update(b.offset for b in span)
            elif any(not isa.in_caller_frame(b.offset) and b.offset not in written_frame for b in span):
                problems["stack-loads"].append(f"load of a stack byte the path did not store first: "
                                               f"{event.instruction}")
        else:
            problems["no-other-memory"].append(f"{event.kind} of memory that is neither *iptr nor the stack: "
                                               f"{event.instruction}")
    facts = [(name, "; ".join(found) or None) for name, found in problems.items()]
    facts.append(("iptr-stored-once", None if stored == [1] * 8 else f"bytes of *iptr stored {stored} times"))
    if in_hardware:
        facts.append(("one-operation", None if operations <= 1 else f"{operations} operations on the path"))
    else:
        facts.append(("no-operation", None if operations + conversions == 0 else
                      f"{operations + conversions} operations on the path"))
    controls = [str(e.instruction) for e in state.events if e.kind == "control"]
    facts.append(("control-register", "; ".join(controls) or None))
    again = sorted({a for a in state.trace if state.trace.count(a) > 1})
    facts.append(("no-loop", f"the instructions at {', '.join(f'{a:#x}' for a in again[:5])} run more than once"
                  if again else None))
    return facts


def path_formulas(d, state, isa, x, in_hardware):
    """The obligations to prove on the path: a list of (obligation, what, formula)."""
    formulas = []
    # The contract's one subtraction is x less its truncation. Where the path
    # subtracts, its operands are proved to be those two, so that its result
    # is the contract's difference. Where there is no binary64 arithmetic, or
    # the ISA's code builds the fraction with integer operations (the x87's
    # and the 68881's arithmetic rounds to the caller's precision), the
    # difference is the exact one. Elsewhere it is zero where x has no
    # fraction bit below the point (the sign is then s whatever it was) and
    # otherwise left unconstrained, which no path may then return.
    subtractions = [e for e in state.events if e.kind == "fp" and e.operation == "subtraction"]
    if subtractions:
        a, b = subtractions[0].operands
        formulas.append(("subtraction-operands", OBLIGATIONS["subtraction-operands"],
                         d.and_(d.eq(a, x), d.eq(b, truncated(d, x)))))
        difference = subtractions[0].result
    elif not in_hardware or isa.fraction_by_integer_operations:
        difference = exact_difference(d, x)
    else:
        difference = d.ite(d.eq(truncated(d, x), x), d.bv(0, 64), d.fresh("unconstrained_difference", 64))
    want_stored, want_returned, want_flags = expected(d, x, difference, isa, in_hardware)
    got_stored = stored_iptr(d, state, isa.big_endian)
    if got_stored is not None:
        formulas.append(("integral-part", OBLIGATIONS["integral-part"], d.eq(got_stored, want_stored)))
    formulas.append(("fractional-part", OBLIGATIONS["fractional-part"],
                     d.eq(isa.returned_value(state), want_returned)))
    operations = [e for e in state.events if e.kind == "fp"]
    never = d.eq(d.bv(0, 1), d.bv(1, 1))
    for f in FLAGS:
        raised = d.or_(*[e.flags[f] for e in operations]) if operations else never
        formulas.append(("flags", f"{f} raised exactly when the contract raises it", raised == want_flags[f]))
    for r, value in state.callee_saved.items():
        now = isa.callee_saved_now(state, r)
        if now is not value:
            formulas.append(("callee-saved", f"{r} preserved", now == value if not isinstance(value, tuple) else
                             d.and_(*[a == b for a, b in zip(now, value)])))
    stored = set()
    for e in state.events:  # a conversion (an x87 or 68881 load of a double) may come first, raising nothing
        if e.kind == "store" and e.address.base == "iptr":
            stored.update(e.address.offset + k for k in range(e.size))
        elif e.kind == "fp" and e.operation == CONVERSION and not set(range(8)) <= stored:
            formulas.append(("operation-after-store", f"no flag raised by the {e.operation} before *iptr is "
                             f"stored: {e.instruction}", d.not_(d.or_(*e.flags.values()))))
    e_field = d.extract(62, 52, x)
    case_of = {"subtraction": d.and_(d.ule(d.bv(1023, 11), e_field), d.ule(e_field, d.bv(1074, 11))),
               "division": d.eq(e_field, d.bv(2047, 11))}
    for e in operations:
        if e.operation == CONVERSION:
            continue
        where = {"subtraction": "only where the value has both parts",
                 "division": "only where the value is an infinity or NaN"}.get(e.operation, "in no case of the contract")
        formulas.append(("operation-of-case", f"the {e.operation} {where}: {e.instruction}",
                         case_of.get(e.operation, never)))
        if e.operation not in ARITHMETIC:
            continue
        a, b = e.operands
        formulas.append(("normal-operands", f"no subnormal operand of the {e.operation}",
                         d.and_(d.not_(d.fp_is_subnormal(a)), d.not_(d.fp_is_subnormal(b)))))
        if e.operation == "subtraction":
            formulas.append(("exact-subtraction", OBLIGATIONS["exact-subtraction"],
                             d.and_(d.fp_same_in_every_mode(a, b), d.fp_is_normal(e.result))))
    returns = isa.frame_restored(state)
    if isinstance(returns, bool):
        returns = z3.BoolVal(returns)
    formulas.append(("returns", OBLIGATIONS["returns"], returns))
    return formulas


def unreached(isa, paths):
    """The instructions, padding aside, that no path runs."""
    ran = set()
    for path in paths:
        ran.update(path.trace)
    return [i for address, i in sorted(isa.instructions.items()) if address not in ran and not isa.is_padding(i)]
