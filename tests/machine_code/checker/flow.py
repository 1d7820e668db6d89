# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The analyses over a function's control flow: no call, no branch out, no
cycle; no floating-point operation but subtractions and divisions, at most
one on any path; no x87 or 68881 store of a value no operation produced; and
on every path, each byte of *iptr stored exactly once, nothing read of what
it held before, and nothing stored but *iptr and modf's own stack frame."""

import sys

from .rules import CannotFollow

PATH_LIMIT = 100000


def successor_table(instructions, isa, problems):
    """Where control may go after each instruction. A call returns; other
    branches out do not come back. After a branch with a delay slot, the slot
    runs and then control goes where the branch sends it."""
    delayed = getattr(isa, "has_delay_slot", lambda i: False)

    def address(n):
        return instructions[n].address if n < len(instructions) else None

    def flow(i, next_address):
        if i.address in problems:
            return [next_address] if problems[i.address] == "call" else []
        return isa.successors(i, next_address)

    table = []
    for n, i in enumerate(instructions):
        if n > 0 and delayed(instructions[n - 1]):
            table.append(flow(instructions[n - 1], address(n + 1)))
        elif delayed(i):
            table.append([address(n + 1)])
        else:
            table.append(flow(i, address(n + 1)))
    return table


def check_operations(instructions, isa):
    """Calls, branches out, cycles and floating-point operations."""
    errors, problems = [], {}
    by_address = {i.address: n for n, i in enumerate(instructions)}
    for i in instructions:
        if problem := isa.problem(i):
            errors.append(f"{problem}: {i}")
            problems[i.address] = problem
    operations = [i for i in instructions if isa.floating_point(i)]
    for i in operations:
        if isa.kind(i) is None:
            errors.append(f"floating-point operation other than a subtraction or a division: {i}")

    # Depth-first over the control flow: a back edge is a cycle; count the
    # floating-point operations on the heaviest path from each instruction.
    state, heaviest = {}, {}
    successors = successor_table(instructions, isa, problems)

    def visit(n):
        state[n] = "open"
        i = instructions[n]
        most = 0
        for target in successors[n]:
            if target not in by_address:
                errors.append(f"control leaves the function: {i}")
                continue
            t = by_address[target]
            if state.get(t) == "open":
                errors.append(f"cycle: {i} leads back to {instructions[t]}")
                continue
            if t not in state:
                visit(t)
            most = max(most, heaviest.get(t, 0))
        heaviest[n] = most + isa.floating_point(i)
        state[n] = "done"

    sys.setrecursionlimit(10000 + 4 * len(instructions))
    visit(0)
    if heaviest[0] > 1:
        errors.append(f"a path through the function performs {heaviest[0]} floating-point operations")
    return errors, operations, problems, successors


def check_extended_precision_stores(instructions, isa, problems, successors):
    """x87 and 68881: no store of a floating-point register before the path
    has done its subtraction or division, whose results are never subnormal
    or signaling."""
    if not hasattr(isa, "stores_unchanged_value"):
        return []
    errors, by_address = [], {i.address: n for n, i in enumerate(instructions)}
    unchanged, pending = set(), [0]
    while pending:
        n = pending.pop()
        if n in unchanged:
            continue
        unchanged.add(n)
        i = instructions[n]
        if isa.stores_unchanged_value(i):
            errors.append(f"x87 store of a value no operation produced: {i}")
        if isa.floating_point(i) or i.address in problems:
            continue
        pending += [by_address[t] for t in successors[n] if t in by_address]
    return errors


def derived(value, displacement):
    """The value of a register set to value + displacement."""
    if value is None or displacement is None:
        return None
    kind, offset = value
    return (kind, None if offset is None else offset + displacement)


def check_iptr(instructions, isa, successors):
    """Follows each path from the entry with what each register holds, as far
    as addresses go: iptr plus an offset, the stack pointer at entry plus an
    offset, the address of a constant, or anything else."""
    by_address = {i.address: n for n, i in enumerate(instructions)}
    errors, paths = {}, 0
    start = {isa.register(r): ("stack", 0) for r in isa.STACK_POINTERS}
    for r in getattr(isa, "CONSTANT_BASES", ()):
        start[isa.register(r)] = ("constant", None)
    if isinstance(isa.IPTR, str):
        start[isa.register(isa.IPTR)] = ("iptr", 0)

    def fail(message, i):
        errors.setdefault(f"{message}: {i}", None)

    def step(i, values, stored):
        try:
            accesses, effects = isa.accesses(i), isa.effects(i)
        except CannotFollow as e:
            fail(f"cannot follow {e} of", i)
            return False
        iptr_loads = []
        for a in accesses:
            value = ("constant", None) if a.base is None else values.get(isa.register(a.base))
            if value is None and a.kind == "load" and i.relocations:
                value = ("constant", None)
            kind = value[0] if value else None
            if kind == "iptr" and value[1] is not None:
                first = value[1] + a.displacement
                span = range(first, first + a.size)
                if any(b < 0 or b >= 8 for b in span):
                    fail(f"{a.kind} beside *iptr (bytes {first} to {first + a.size - 1})", i)
                elif a.kind == "store":
                    for b in span:
                        stored[b] += 1
                elif any(stored[b] == 0 for b in span):
                    fail("load of what *iptr held before modf stored it", i)
            elif kind == "stack":
                slot = isa.IPTR[1] if isinstance(isa.IPTR, tuple) else None
                if a.kind == "load" and slot is not None and value[1] is not None \
                        and value[1] + a.displacement == slot and a.size == isa.POINTER_SIZE and a.destination:
                    iptr_loads.append(a.destination)
            elif kind == "constant" and a.kind == "load":
                pass
            elif a.kind == "store":
                fail("store to memory that is neither *iptr nor modf's own stack frame", i)
            else:
                fail("load through a register the check cannot follow", i)
        for register, source, displacement in effects:
            register = isa.register(register)
            if source is None:
                values[register] = ("constant", None) if i.relocations else None
            else:
                values[register] = derived(values.get(isa.register(source)), displacement)
        for register in iptr_loads:
            values[isa.register(register)] = ("iptr", 0)
        return True

    def walk(n, values, stored):
        nonlocal paths
        i = instructions[n]
        if not step(i, values, stored):
            return
        following = [by_address[t] for t in successors[n] if t in by_address]
        if not successors[n]:
            paths += 1
            if stored != [1] * 8:
                counts = ", ".join(f"byte {b}: {c}" for b, c in enumerate(stored) if c != 1)
                fail(f"a path that ends here does not store each byte of *iptr once ({counts})", i)
            return
        for t in following:
            if paths >= PATH_LIMIT:
                fail("more paths than the check follows", i)
                return
            walk(t, dict(values), list(stored))

    walk(0, dict(start), [0] * 8)
    return list(errors)
