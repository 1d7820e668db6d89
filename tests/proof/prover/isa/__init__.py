# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The instruction set architectures the prover has semantics for: one module
each in this package, found by looking, each defining classes derived from
Isa below. isa_for picks the one that accepts an object."""

import importlib
import pkgutil

from ..machine import Unsupported


class Isa:
    """What the prover needs of an ISA and its ABI. A module's class sets the
    attributes and defines the methods without a default:

    name: the ISA and ABI, for reports.
    big_endian: the byte order of its memory.
    nan_rule: a rule of nan_rules.py: the NaN its operations give.
    float_callee_saved: the floating-point registers among those a callee
        must preserve, by the names the fixtures' names use (check_prover_rejects.py).
    callee_area: what the ABI lets a function store at or above the stack
        pointer it was entered with, as (offset, size, what) from that stack
        pointer: PowerPC's LR save word, SPARC's parameter array;
        every other store there is a store into the caller's frame.
    instructions: {address: instruction}, each with .address, .size and a
        str() for messages; made by __init__(obj) from obj.code.

    accepts(obj) (class method): whether obj (elf_object.FunctionObject) is
        built for this ISA and ABI.
    binary64_in_hardware(obj): whether the processor obj is built for has
        binary64 arithmetic; if not, the contract asks for no floating-point
        operation at all.
    enter(state, argument, free): the state at entry, as the ABI makes it:
        argument (64 bits) and iptr (Address("iptr", 0)) where they arrive,
        the stack pointer Address("sp", 0), the return address
        Address("return", 0) (where the ABI offsets them, the addresses they
        stand for: SPARC's %sp holds Address("sp", -2047) and its %o7
        Address("return", -8)), every other register free(name, width); and
        state.callee_saved, {name: value at entry} of the registers a callee
        must preserve.
    caller_stack(address, free): a byte at or above the entry stack pointer
        that the routine loads without having stored it (i386's argument, the
        return address); raise Unsupported where the ABI puts nothing there.
    returned_value(state): the 64 bits the function returns.
    frame_restored(state): whether the path returned to Address("return", 0)
        with the stack pointer as it was at entry (a domain Boolean or bool).
    callee_saved_now(state, name): the value of a callee-saved register at
        return (by default the register itself).
    step(state, instruction): runs instruction, setting state.pc to what comes
        next; returns None, or for a conditional branch [(condition, state if
        taken), (not condition, state if not)]. Loads and stores go through
        state.load and state.store; each floating-point operation appends
        Event("fp", i, operation="subtraction" or "division", operands=(a, b),
        result=bits, flags={flag: condition}) and each write of a
        floating-point control or status register Event("control", i).
        Anything it does not model raises Unsupported, naming it.
    is_padding(instruction): whether instruction is a no-op that aligns what
        follows it; only those may lie on no path.
    mutant(code): (description, bytes) with the first exponent bias of -1023
        (or its positive form, as the code has it) made one off, or raises
        Unsupported.
    resolve_relocation(machine, kind, code, offset, target, addend,
        big_endian) (class method, optional): code with the relocation of
        type kind at offset applied, where it is a branch's to target (an
        offset in the same code, as is offset) that only the distance fixes;
        addend is None where the relocation keeps it in place (REL). None
        where the ISA does not resolve it: the object's bytes are not final."""

    callee_area = ()
    float_callee_saved = ()

    @classmethod
    def accepts(cls, obj):
        raise NotImplementedError

    def binary64_in_hardware(self, obj):
        return True

    def callee_saved_now(self, state, name):
        return state.registers[name]

    def is_padding(self, instruction):
        return False

    @classmethod
    def resolve_relocation(cls, machine, kind, code, offset, target, addend, big_endian):
        return None


def _classes():
    for module in pkgutil.iter_modules(__path__):
        loaded = importlib.import_module(f"{__name__}.{module.name}")
        for value in vars(loaded).values():
            if isinstance(value, type) and issubclass(value, Isa) and value is not Isa and \
                    value.__module__ == loaded.__name__:
                yield value


def isa_for(obj):
    """The semantics of the ISA obj is built for, made for its code."""
    for cls in _classes():
        try:
            accepted = cls.accepts(obj)
        except NotImplementedError:  # a module's common base of its ISA's variants
            continue
        if accepted:
            return cls(obj)
    raise Unsupported(f"no instruction semantics for {obj.machine}, ELF{obj.elf_class}, "
                      f"{'big' if obj.big_endian else 'little'} endian, flags {obj.flags:#x}")


def resolve_relocation(machine, kind, code, offset, target, addend, big_endian):
    """code with a branch's relocation applied by the ISA module that knows
    it, or None (see Isa.resolve_relocation)."""
    for cls in _classes():
        resolved = cls.resolve_relocation(machine, kind, code, offset, target, addend, big_endian)
        if resolved is not None:
            return resolved
    return None
