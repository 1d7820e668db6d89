#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Builds the library alone at Release for each processor and compiler of
the tables in processors/ (or the files given), with the project's toolchain
files and the row's flags, and proves each archive's modf, or finds its bytes
proved before by the same prover in the record. Prints the proof table of
docs/proof.md (build, paths, instructions, forms read, seconds) and exits 1
if any row fails to build or to be proved.

  prove_processors.py [--covering] [--jobs N] [--one-core-each] [--cvc5 CVC5] [--work DIR] [--proved DIR] [TABLE...]

A table has one build per line, `label | toolchain file | C++ compiler |
flags`: the toolchain file in cmake/toolchains (empty or "host" for none), the C++
compiler another version of the toolchain's (empty: the toolchain's own;
its C compiler is named alike), and the C and C++ flags; `#` starts a
comment. A label is `processor, compiler`. With --covering, the rows that
cover every processor and every compiler of a table rather than every pair:
each processor with GCC 12 and with the newest Clang, and each compiler with
the table's first processor (CI runs these; the full tables, the docs' table)."""

import argparse
import concurrent.futures
import glob
import os
import queue
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
PROVE = os.path.join(SOURCE, "prover", "compat-modf-prove")


def rows(paths):
    found = []
    for path in paths:
        with open(path) as f:
            for number, line in enumerate(f, 1):
                line = line.split("#", 1)[0].strip()
                if not line:
                    continue
                fields = [field.strip() for field in line.split("|")]
                if len(fields) != 4:
                    sys.exit(f"{path}:{number}: a row is `label | toolchain file | C++ compiler | flags`")
                found.append(fields)
    return found


def covering(found):
    """Of one table's rows, each processor's with GCC 12 and the newest Clang,
    and each compiler's with the first processor."""
    def parts(row):
        processor, _, compiler = row[0].rpartition(", ")
        return processor, compiler
    clangs = sorted({c for _, c in map(parts, found) if c.startswith("Clang ")}, key=lambda c: int(c.split()[1]))
    wanted = {"GCC 12"} | set(clangs[-1:])
    first = parts(found[0])[0] if found else None
    return [row for row in found if parts(row)[1] in wanted or parts(row)[0] == first]


def c_compiler(cxx):
    """The C compiler beside a C++ compiler: clang-13 beside clang++-13, gcc-11 beside g++-11."""
    return cxx.replace("clang++", "clang") if "clang++" in cxx else cxx.replace("g++", "gcc")


def prove_row(row, work, proved, cvc5, cpus=None):
    label, toolchain, cxx, flags = row
    build = os.path.join(work, re.sub(r"[^A-Za-z0-9.+-]+", "_", label))
    shutil.rmtree(build, ignore_errors=True)
    configure = ["cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DCOMPAT_MODF_BUILD_TESTS=OFF",
                 "-DCOMPAT_MODF_BUILD_EXAMPLES=OFF", "-DCOMPAT_MODF_INSTALL=OFF",
                 f"-DCMAKE_C_FLAGS={flags}", f"-DCMAKE_CXX_FLAGS={flags}"]
    if toolchain not in ("", "host"):
        configure.append(f"-DCMAKE_TOOLCHAIN_FILE={os.path.join(SOURCE, 'cmake', 'toolchains', toolchain)}")
    if cxx:
        configure += [f"-DCMAKE_CXX_COMPILER={cxx}", f"-DCMAKE_C_COMPILER={c_compiler(cxx)}"]
    for command in (configure, ["cmake", "--build", build, "--target", "compat_modf_static"]):
        done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode != 0:
            return label, None, f"does not build: {(done.stdout + done.stderr).strip().splitlines()[-1:]}"
    compiler = re.search(r"CMAKE_CXX_COMPILER_ID:\w+=(\w+)", open(os.path.join(build, "CMakeCache.txt")).read())
    started = time.monotonic()
    command = [sys.executable, PROVE, os.path.join(build, "libcompat_modf.a"), "--proved-dir", proved]
    if cvc5:
        command += ["--cvc5", cvc5]
    cpu = cpus.get() if cpus else None
    try:  # with --one-core-each, the proof alone on a core of its own
        done = subprocess.run(command, capture_output=True, text=True,
                              preexec_fn=(lambda: os.sched_setaffinity(0, {cpu})) if cpu is not None else None)
    finally:
        if cpu is not None:
            cpus.put(cpu)
    seconds = time.monotonic() - started
    summary = re.search(r"(\d+) instructions, (\d+) feasible paths; the contract for a processor (with|without) binary64",
                        done.stdout)
    if done.returncode != 0 or not summary:
        last = (done.stdout.strip().splitlines() or [done.stderr.strip()])[-1]
        return label, None, f"not proved: {last}"
    before = "proved before" in done.stdout
    return label, (summary.group(2), summary.group(1), summary.group(3), compiler.group(1) if compiler else "?",
                   "the same bytes, proved before" if before else f"{seconds:.1f}"), None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("tables", nargs="*")
    parser.add_argument("--covering", action="store_true",
                        help="every processor and every compiler, not every pair of them")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--work", default=os.path.join(SOURCE, "build", "processors"))
    parser.add_argument("--proved", help="the proof record (default: WORK/proved)")
    parser.add_argument("--cvc5", default=shutil.which("cvc5"), help="re-check every query with this cvc5")
    parser.add_argument("--one-core-each", action="store_true",
                        help="run each proof on a core of its own, at most one per core, so its seconds are one core's")
    args = parser.parse_args()
    tables = args.tables or sorted(glob.glob(os.path.join(HERE, "processors", "*.txt")))
    if not tables:
        sys.exit("no tables of processors")
    builds = [row for table in tables for row in (covering(rows([table])) if args.covering else rows([table]))]
    os.makedirs(args.work, exist_ok=True)
    proved = args.proved or os.path.join(args.work, "proved")
    os.makedirs(proved, exist_ok=True)
    cpus = None
    if args.one_core_each:
        cpus = queue.Queue()
        for cpu in sorted(os.sched_getaffinity(0))[:args.jobs]:
            cpus.put(cpu)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda row: prove_row(row, args.work, proved, args.cvc5, cpus), builds))
    print("| build | paths | instructions | binary64 arithmetic | seconds |")
    print("|---|---|---|---|---|")
    failures = 0
    for label, facts, failure in results:
        if failure:
            failures += 1
            print(f"| {label} | FAILS: {failure} | | | |")
            continue
        paths, instructions, binary64, _, seconds = facts
        print(f"| {label} | {paths} | {instructions} | {'yes' if binary64 == 'with' else 'no: integer operations'} "
              f"| {seconds} |")
    print(f"{len(results) - failures} of {len(results)} builds proved")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
