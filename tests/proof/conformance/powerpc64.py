# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The conformance cases of the 64-bit PowerPC model (prover/isa/powerpc64.py),
in the ABI and byte order the leg's compiler builds for: every form of its
classes, run by the harness powerpc64.S under qemu-ppc64 or qemu-ppc64le as
a POWER10, which has every form (see powerpc_cases.py)."""

import powerpc_cases
from powerpc_cases import form_of, jump, rounding  # noqa: F401  (the framework's)

MODEL = "powerpc64"
HARNESS = "powerpc64.S"
ENVIRONMENT = {"QEMU_CPU": "power10"}
FLAGS = ("-Wa,-mpower10",)
WIDTH = powerpc_cases.Width(64, MODEL, HARNESS)
SLOTS = WIDTH.slots
prologue, cases, enter, observe = WIDTH.prologue, WIDTH.cases, WIDTH.enter, WIDTH.observe

# Faults put into a copy of the model, each of which a check must catch (check_model_faults.py).
MODEL_FAULTS = [fault[:5] for fault in powerpc_cases.FAULTS if 64 in fault[5]]
