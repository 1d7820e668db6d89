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
    callee_area: what the ABI lets a function store in its caller's frame
        (see in_caller_frame), as (offset, size, what) from the stack pointer
        it was entered with: PowerPC's LR save word, SPARC's parameter array,
        PA-RISC's return pointer word below that stack pointer; every other
        store there is a store into the caller's frame.
    instructions: {address: instruction}, each with .address, .size and a
        str() for messages; made by __init__(obj) from obj.code.
    relocation_types: the relocations (elf_object.Relocation), by type name
        or number, that the semantics resolve; an object whose function has
        any other is refused, its bytes not final.

    accepts(obj) (class method): whether obj (elf_object.FunctionObject) is
        built for this ISA and ABI.
    binary64_in_hardware(obj): whether the processor obj is built for has
        binary64 arithmetic; if not, the contract asks for no floating-point
        operation at all.
    fraction_by_integer_operations: whether the code builds the fractional
        part of a value with both parts with integer operations though the
        processor has binary64 arithmetic (the x87's and the 68881's, which
        round to the caller's precision); the contract then asks for the
        exact difference without a subtraction. False by default.
    enter(state, argument, free): the state at entry, as the ABI makes it:
        argument (64 bits) and iptr (Address("iptr", 0)) where they arrive,
        the stack pointer Address("sp", 0), the return address
        Address("return", 0) (where the ABI offsets them, the addresses they
        stand for: SPARC's %sp holds Address("sp", -2047) and its %o7
        Address("return", -8)), every other register free(name, width); and
        state.callee_saved, {name: value at entry} of the registers a callee
        must preserve.
    in_caller_frame(offset): whether the stack byte at offset from the entry
        stack pointer lies in the caller's frame rather than in the function's
        own: at or above the entry stack pointer by default, for the stack
        grows down; below it where the stack grows up (PA-RISC).
    caller_stack(address, free): a byte of the caller's frame (in_caller_frame)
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
        floating-point control or status register Event("control", i). A
        load that converts a double to a wider register and may raise a flag
        (the x87's fld, the 68881's fmove.d: invalid for a signaling NaN)
        appends Event("fp", i, operation="conversion", operands=(bits,),
        result=bits, flags=...).
        Anything it does not model raises Unsupported, naming it.
    is_padding(instruction): whether instruction is a no-op that aligns what
        follows it; only those may lie on no path.
    check_relocations(obj): raises Unsupported unless the code is final
        whatever the linker does with obj.relocations of relocation_types
        (by default every one of those is).
    mutant(code): (description, bytes) with the first exponent bias of -1023
        (or its positive form, as the code has it) made one off, or raises
        Unsupported."""

    callee_area = ()
    float_callee_saved = ()
    fraction_by_integer_operations = False
    relocation_types = ()

    @classmethod
    def accepts(cls, obj):
        raise NotImplementedError

    def binary64_in_hardware(self, obj):
        return True

    def callee_saved_now(self, state, name):
        return state.registers[name]

    def in_caller_frame(self, offset):
        return offset >= 0

    def is_padding(self, instruction):
        return False

    def check_relocations(self, obj):
        pass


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
            unresolved = [r for r in obj.relocations if r.kind not in cls.relocation_types
                          and r.number not in cls.relocation_types]
            if unresolved:
                raise Unsupported(f"{len(unresolved)} relocations in the function, first {unresolved[0].kind} at "
                                  f"{unresolved[0].offset:#x}: its bytes are not final")
            isa = cls(obj)
            isa.check_relocations(obj)
            return isa
    raise Unsupported(f"no instruction semantics for {obj.machine}, ELF{obj.elf_class}, "
                      f"{'big' if obj.big_endian else 'little'} endian, flags {obj.flags:#x}")
