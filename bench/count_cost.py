#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Counts the instructions that this library's modf, the C library's modf and
the floor execute per call, for each class of inputs, and prints them with the
code size of modf: on 32-bit PowerPC under qemu-ppc, or on bare 32-bit
PowerPC under qemu-system-ppc (where there is no C library, so no C
library's modf), with the taken branches and the loads and stores among
them; or on the host under valgrind's callgrind, with the branches its
simulated predictor mispredicts.

The program modf_cost_passes (modf_cost_passes_bare_metal on bare metal)
runs each routine over a class's values, then over them and over fresh
values of the class, between calls of cost_marker. qemu logs every executed
instruction (-singlestep -d exec,nochain); callgrind writes its counts at
each call of the marker (--dump-before). The difference of the two stretches
is the cost of one pass over fresh values, so that set-up cancels out. The
counts depend only on the binaries: every run on every machine gives the same
table. --record writes them to a file as JSON too, for cost_side_by_side.py."""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import threading
from collections import defaultdict

TRACE = re.compile(r"^Trace \d+: 0x[0-9a-f]+ \[[0-9a-f]+/([0-9a-f]+)/[0-9a-f]+/[0-9a-f]+\] ?(\S*)")
INSTRUCTION = re.compile(r"^0x([0-9a-f]+):\s+[0-9a-f]{8}\s+(\S+)")
LOAD = re.compile(r"^l(bz|hz|ha|hbr|wz|wbr|wa|fs|fd|fiwax|mw|swi|swx|d|q)")
STORE = re.compile(r"^st(b|h|w|fs|fd|fiwx|mw|swi|swx|d|q)")


def count_stretches(emulator, program, time_limit):
    """Runs program under the emulator with an instruction log (the log's
    options right after the emulator's name, the program last, as qemu-user
    takes it and as qemu-system takes it after -bios). Returns the
    instructions, taken branches and loads/stores of every stretch between two
    executions of the marker, the marker's address, and the program's output
    (in text mode, so a serial console's line ends are plain ones)."""
    stretches, current, previous, marker_address = [], None, None, None
    mnemonics = {}
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "log")
        os.mkfifo(log)
        run = subprocess.Popen(emulator[:1] + ["-singlestep", "-d", "in_asm,exec,nochain", "-D", log] +
                               emulator[1:] + [program], stdout=subprocess.PIPE, text=True)
        # A bare-metal program that never reaches its exit would keep the emulator running.
        timer = threading.Timer(time_limit, run.kill)
        timer.start()
        with open(log, errors="replace") as lines:
            for line in lines:
                if m := INSTRUCTION.match(line):
                    mnemonics[int(m.group(1), 16)] = m.group(2)
                    continue
                if not (m := TRACE.match(line)):
                    continue
                address = int(m.group(1), 16)
                if m.group(2) == "cost_marker":
                    marker_address = address
                    if current is not None:
                        stretches.append(current)
                    current, previous = defaultdict(int), None
                    continue
                if current is None:
                    continue
                current["instructions"] += 1
                if previous is not None and address != previous + 4:
                    current["taken branches"] += 1
                mnemonic = mnemonics.get(address, "")
                if LOAD.match(mnemonic) or STORE.match(mnemonic):
                    current["loads and stores"] += 1
                previous = address
        output = run.communicate()[0]
        timer.cancel()
    if run.returncode != 0:
        sys.exit(f"{program} failed with status {run.returncode}")
    return stretches, marker_address, output


def count_stretches_with_callgrind(valgrind, program):
    """Runs program under callgrind, which writes the instructions executed
    and the conditional and indirect branches its predictor missed since its
    last count at every call of the marker. Returns those of every stretch
    between two calls of the marker, and the program's output."""
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "callgrind.out")
        run = subprocess.run([valgrind, "--tool=callgrind", "--branch-sim=yes", "--dump-before=cost_marker",
                              f"--callgrind-out-file={out}", program], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{program} under callgrind failed with status {run.returncode}:\n{run.stderr}")
        dumps = sorted(int(name.rsplit(".", 1)[1]) for name in os.listdir(work)
                       if re.fullmatch(r"callgrind\.out\.\d+", name))
        totals = []
        for n in dumps:
            with open(f"{out}.{n}") as dump:
                lines = dump.read().splitlines()
            events = next(line for line in lines if line.startswith("events:")).split()[1:]
            counts = dict(zip(events, map(int, next(line for line in lines if line.startswith("totals:")).split()[1:])))
            totals.append({"instructions": counts["Ir"],
                           "mispredicted branches": counts.get("Bcm", 0) + counts.get("Bim", 0)})
    # The first count runs from the start to the first marker.
    return totals[1:], run.stdout


def code_size(nm, library, symbol, dynamic=False):
    listing = subprocess.run([nm, "-S"] + (["-D"] if dynamic else []) + [library],
                             check=True, capture_output=True, text=True).stdout
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[3].split("@")[0] == symbol and fields[2] in "TtWi":
            return int(fields[1], 16)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    counter = parser.add_mutually_exclusive_group(required=True)
    counter.add_argument("--emulator", help="qemu's command line for the target, as one string")
    counter.add_argument("--callgrind", metavar="VALGRIND", help="count on the host with this valgrind")
    parser.add_argument("--title", required=True, help="what runs where, for the table's first line")
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--library", required=True, help="this library, for the size of modf")
    parser.add_argument("--c-math-library", help="the C library's libm.so.6, for the size of its modf")
    parser.add_argument("--time-limit", type=float, default=900, help="seconds the emulator may run")
    parser.add_argument("--record", metavar="FILE", help="also write the counts to FILE as JSON")
    parser.add_argument("program")
    args = parser.parse_args()

    if args.emulator:
        stretches, marker_address, output = count_stretches(shlex.split(args.emulator), args.program,
                                                            args.time_limit)
    else:
        stretches, output = count_stretches_with_callgrind(args.callgrind, args.program)
    fields = dict(line.split(" ", 1) for line in output.splitlines() if " " in line and not line.startswith("stretch"))
    names = [line.split()[1:] for line in output.splitlines() if line.startswith("stretch")]
    if args.emulator and (marker_address is None or int(fields["marker"], 16) != marker_address):
        sys.exit("the trace does not show the program's marker")
    if len(stretches) < 3 * len(names) - 1:
        sys.exit(f"{len(stretches)} stretches in the trace for {len(names)} measurements")
    calls = int(fields["values_per_class"])

    per_call = defaultdict(dict)
    for n, (input_class, routine) in enumerate(names):
        once, twice = stretches[3 * n], stretches[3 * n + 1]
        kinds = ("instructions", "taken branches", "loads and stores") if args.emulator else \
            ("instructions", "mispredicted branches")
        per_call[input_class][routine] = {k: (twice.get(k, 0) - once.get(k, 0)) / calls for k in kinds}

    # Where there is no C library, the program counts this modf and the floor alone.
    routines = [r for r in ("ours", "libc", "floor") if any(r in row for row in per_call.values())]
    with_libc = "libc" in routines
    print(f"{args.title}: executed per call, {calls} calls per class; the same on every run")
    header = f"{'class (instructions per call)':<31}" + "".join(f" {r:>6}" for r in routines) + \
             f" {'ours-floor':>10}" + (f" {'libc-floor':>10} {'ratio':>6}" if with_libc else "")
    print(header)
    for input_class, row in per_call.items():
        counts = {r: row[r]["instructions"] for r in routines}
        line = f"{input_class:<31}" + "".join(f" {counts[r]:>6.1f}" for r in routines) + \
               f" {counts['ours'] - counts['floor']:>10.1f}"
        if with_libc:
            line += f" {counts['libc'] - counts['floor']:>10.1f}" \
                    f" {(counts['ours'] - counts['floor']) / (counts['libc'] - counts['floor']):>6.2f}"
        print(line)
    for what in ("taken branches", "loads and stores") if args.emulator else ("mispredicted branches",):
        print(f"\n{'class (' + what + ' per call)':<39}" + "".join(f" {r:>6}" for r in routines))
        for input_class, row in per_call.items():
            print(f"{input_class:<31}" + "".join(f" {row[r][what]:>6.2f}" for r in routines))

    sizes = {"ours": code_size(args.nm, args.library, "modf")}
    line = f"\ncode size of modf: ours {sizes['ours']} bytes"
    if args.c_math_library:
        sizes["libc"] = code_size(args.nm, args.c_math_library, "modf", dynamic=True)
        line += f", libc {sizes['libc']} bytes"
    print(line)
    if args.record:
        with open(args.record, "w") as record:
            json.dump({"title": args.title, "calls per class": calls, "per call": per_call,
                       "code size of modf": sizes}, record, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
