#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Runs the host benchmark in several processes, one after the other, pinned
to one CPU, and prints for every class and kind of input the median over the
processes of each figure of the benchmark's own table (each itself a median
over repetitions), with the range of ours/host. Each process times the three
routines back to back in every iteration, so their ratio is taken in one
state of the machine; several processes show what moves from one to the next."""

import argparse
import os
import statistics
import subprocess
import sys

COLUMNS = ("ours", "host", "floor", "ours/host", "beyond floor")


def table_of(output):
    """The rows of the benchmark's final table: name -> figures."""
    rows, inside = {}, False
    for line in output.splitlines():
        if line.startswith("class, inputs"):
            inside = True
            continue
        if inside and line.startswith("("):
            break
        if inside and line.strip():
            name, *figures = line.split()
            rows[name] = [float(f) for f in figures]
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--processes", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=max(os.sched_getaffinity(0)),
                        help="the CPU to pin every process to (default: the last this process may use)")
    parser.add_argument("--repetitions", type=int, default=21)
    parser.add_argument("benchmark")
    args = parser.parse_args()
    if args.processes < 1:
        sys.exit("--processes must be at least 1")
    if args.cpu not in os.sched_getaffinity(0):
        sys.exit(f"CPU {args.cpu} is not available here: choose one of {sorted(os.sched_getaffinity(0))}")

    tables = []
    for _ in range(args.processes):
        run = subprocess.run(["taskset", "-c", str(args.cpu), args.benchmark,
                              f"--benchmark_repetitions={args.repetitions}"], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{args.benchmark} failed:\n{run.stderr}")
        tables.append(table_of(run.stdout))
        if not tables[-1]:
            sys.exit(f"{args.benchmark} printed no table")

    print(f"medians of {args.processes} processes on CPU {args.cpu}, {args.repetitions} repetitions each "
          "(ns per call; ratios of ours to the host C library's)")
    print(f"{'class, inputs':<33}" + "".join(f" {c:>12}" for c in COLUMNS) + f" {'ours/host range':>17}")
    for name in tables[0]:
        figures = [[t[name][k] for t in tables] for k in range(len(COLUMNS))]
        medians = [statistics.median(f) for f in figures]
        low, high = min(figures[3]), max(figures[3])
        print(f"{name:<33}" + "".join(f" {m:>12.3f}" for m in medians) + f"    {low:.3f} - {high:.3f}")


if __name__ == "__main__":
    main()
