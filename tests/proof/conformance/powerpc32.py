# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the 32-bit PowerPC model (prover/isa/powerpc32.py):
every form of its classes (the soft-float ABI's are its integer forms), run
by the harness powerpc32.S under qemu-ppc as an e500mc, a 32-bit processor
with the classic FPU and isel (see powerpc_cases.py)."""

import powerpc_cases
from powerpc_cases import form_of, jump, rounding  # noqa: F401  (the framework's)

MODEL = "powerpc32"
HARNESS = "powerpc32.S"
ENVIRONMENT = {"QEMU_CPU": "e500mc"}
FLAGS = ("-Wa,-me500mc",)
WIDTH = powerpc_cases.Width(32, MODEL, HARNESS)
SLOTS = WIDTH.slots
prologue, cases, enter, observe = WIDTH.prologue, WIDTH.cases, WIDTH.enter, WIDTH.observe

# Faults put into a copy of the model, each of which a check must catch (check_model_faults.py).
MODEL_FAULTS = [fault[:5] for fault in powerpc_cases.FAULTS if 32 in fault[5]]
