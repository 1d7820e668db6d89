# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The machine-code check of modf: objdump's disassembly read into
instructions, one module of rules per ISA, and the analyses of the control
flow that the rules feed."""
