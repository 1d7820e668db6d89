# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""A prover of modf's machine code: symbolic execution of the bytes of modf
from an archive, one module of instruction semantics per ISA, written once
against a domain of values that is either symbolic (z3 terms, for the proof)
or concrete (Python integers, to run the same semantics on given inputs and
compare them with the processor's own results)."""
