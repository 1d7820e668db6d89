# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The machine state that the semantics act on, and the execution of a
function's instructions path by path.

Addresses are kept apart from data: a register or memory word that holds an
address holds Address(base, offset), where base names where it points at
entry (iptr, or the stack pointer) and offset is a number; only adding and
subtracting numbers keeps an address. So every store and load of the routine
is placed exactly, and the obligations about *iptr and the stack are checked
byte by byte. That iptr does not point into the routine's own frame, and
that iptr + 8 does not wrap, are the assumptions this takes."""


class Unsupported(Exception):
    """An instruction, operand or use of a value the semantics do not know:
    the proof stops rather than pass it."""


class Address:
    __slots__ = ("base", "offset")

    def __init__(self, base, offset):
        self.base, self.offset = base, offset

    def plus(self, n):
        return Address(self.base, self.offset + n)

    def __eq__(self, other):
        return isinstance(other, Address) and (self.base, self.offset) == (other.base, other.offset)

    def __hash__(self):
        return hash((self.base, self.offset))

    def __repr__(self):
        return f"{self.base}{self.offset:+d}"


class Event:
    """What a path did: a load or store of a byte range, or a floating-point operation."""

    def __init__(self, kind, instruction, **fields):
        self.kind = kind
        self.instruction = instruction
        self.__dict__.update(fields)


class State:
    def __init__(self, domain):
        self.d = domain
        self.registers = {}
        self.memory = {}  # Address -> byte (a domain value of 8 bits, or ("address", Address, index))
        self.initial_memory = {}  # bytes read that the routine did not write: Address -> byte
        self.events = []
        self.path = []  # the conditions taken on this path
        self.flags = {}  # processor flags of the last comparison, by name (ISA-specific)
        self.pc = 0
        self.returned = False
        self.return_target = None  # where the path returned to
        self.callee_saved = {}  # the registers the caller keeps, as they were at entry
        self.initial = None  # initial(Address, instruction): a byte the routine did not write
        self.trace = []  # the addresses of the instructions the path ran, in order
        self.side_conditions = []  # what the fresh terms of the path's operations must satisfy

    def copy(self):
        s = State(self.d)
        s.registers, s.memory = dict(self.registers), dict(self.memory)
        s.initial_memory = self.initial_memory
        s.events, s.path, s.flags = list(self.events), list(self.path), dict(self.flags)
        s.pc, s.returned, s.return_target = self.pc, self.returned, self.return_target
        s.callee_saved, s.initial = self.callee_saved, self.initial
        s.trace = list(self.trace)
        s.side_conditions = list(self.side_conditions)
        return s

    # memory, byte by byte, in the ISA's byte order
    def store(self, address, value, size, big_endian, instruction):
        if not isinstance(address, Address):
            raise Unsupported(f"a store to an address the prover cannot place: {instruction}")
        self.events.append(Event("store", instruction, address=address, size=size))
        for n in range(size):
            if isinstance(value, Address):
                byte = ("address", value, n, size)
            else:
                shift = (size - 1 - n if big_endian else n) * 8
                byte = self.d.extract(shift + 7, shift, value)
            self.memory[address.plus(n)] = byte

    def load(self, address, size, big_endian, instruction, initial):
        """initial(Address) gives a byte the routine did not write, or raises."""
        if not isinstance(address, Address):
            raise Unsupported(f"a load from an address the prover cannot place: {instruction}")
        self.events.append(Event("load", instruction, address=address, size=size))
        data = []
        for n in range(size):
            a = address.plus(n)
            if a not in self.memory:
                if a not in self.initial_memory:
                    self.initial_memory[a] = initial(a)
                data.append(self.initial_memory[a])
            else:
                data.append(self.memory[a])
        if all(isinstance(b, tuple) for b in data):  # an address stored whole and read back whole
            if all(b[1] == data[0][1] and b[2] == n and b[3] == size for n, b in enumerate(data)):
                return data[0][1]
            raise Unsupported(f"a load of part of a stored address: {instruction}")
        if any(isinstance(b, tuple) for b in data):
            raise Unsupported(f"a load of part of a stored address: {instruction}")
        order = data if big_endian else list(reversed(data))
        return self.d.concat(*order)


def execute(isa, state, fork_feasible, limit=10000):
    """Runs the function from state, splitting at every branch whose
    condition the domain cannot decide. fork_feasible(state, condition)
    tells whether the path can take condition. Returns the finished states.
    An ISA whose step runs a second instruction (a delay slot) appends its
    address to the state's trace itself."""
    finished, pending, steps = [], [state], 0
    while pending:
        s = pending.pop()
        while not s.returned:
            steps += 1
            if steps > limit:
                raise Unsupported("more steps than the function can take without a cycle")
            if s.pc not in isa.instructions:
                raise Unsupported(f"control reaches {s.pc:#x}, which is no instruction of the function")
            instruction = isa.instructions[s.pc]
            s.trace.append(s.pc)
            conditions = getattr(s.d, "side_conditions", [])
            before = len(conditions)
            outcomes = isa.step(s, instruction)
            for branch in [s] if outcomes is None else [b for _, b in outcomes]:
                branch.side_conditions += conditions[before:]
            if outcomes is None:  # went on, one way
                continue
            # a conditional branch: (condition, state if taken), (not condition, state if not)
            live = []
            for condition, branch in outcomes:
                decided = s.d.decide(condition)
                if decided is False:
                    continue
                if decided is None and not fork_feasible(branch, condition):
                    continue
                if decided is None:
                    branch.path.append(condition)
                live.append(branch)
            if not live:
                raise Unsupported(f"no feasible way on from {instruction}")
            s = live[0]
            pending.extend(live[1:])
        finished.append(s)
    return finished
