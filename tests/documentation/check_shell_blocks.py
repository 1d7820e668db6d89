#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Runs every shell block of the documentation as written: each ```sh block
of README.md, docs/*.md and the examples' READMEs, file by file in that
order, the blocks of a file in order in one shell (so what one block sets,
the next has), each file from the top of one scratch copy of the source
tree, stopping at the first command that fails. A block whose paragraph
before it says "The suite does not run this block" is left out, and
that sentence says why; a block whose paragraph names CMake 3.18 runs a
second time, in a scratch copy of its own, with that CMake first on PATH.
Exits 1 if a block fails, or if a file names a block that does not exist.

  check_shell_blocks.py [--oldest-cmake BIN_DIR [--oldest-cmake-libraries DIR]] [FILE...]"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SKIP = "The suite does not run this block"
OLDEST = "CMake 3.18"


def documents():
    return (["README.md"] + sorted(glob.glob("docs/*.md", root_dir=SOURCE)) +
            sorted(glob.glob("examples/**/README.md", root_dir=SOURCE, recursive=True)))


def blocks(path):
    """(line, paragraph above, text) of each shell block of a Markdown file."""
    with open(os.path.join(SOURCE, path)) as f:
        lines = f.read().split("\n")
    found, n = [], 0
    while n < len(lines):
        if lines[n].strip() in ("```sh", "```bash", "```shell"):
            start, body = n, []
            n += 1
            while n < len(lines) and lines[n].strip() != "```":
                body.append(lines[n])
                n += 1
            above, k = [], start - 1
            while k >= 0 and not lines[k].strip():  # the paragraph before the block, blank lines between
                k -= 1
            while k >= 0 and lines[k].strip() and not lines[k].startswith("```"):
                above.insert(0, lines[k])
                k -= 1
            found.append((start + 1, " ".join(above), "\n".join(body)))
        n += 1
    return found


def scratch_copy(work, name):
    """The source tree without its builds and its history."""
    copy = os.path.join(work, name)
    shutil.copytree(SOURCE, copy, ignore=shutil.ignore_patterns(".git", "build", "__pycache__"), symlinks=True)
    return copy


def run_file(path, chosen, copy, environment):
    """Runs the chosen blocks of a file in one shell; 0 if every one passes."""
    script = ["set -e"]
    for line, _, text in chosen:
        script += [f"echo '=== {path}:{line}'", text]
    script.append("echo '=== every block passed'")
    done = subprocess.run(["bash", "-c", "\n".join(script)], cwd=copy, env=environment, capture_output=True,
                          text=True)
    output = done.stdout + done.stderr
    if done.returncode != 0:
        marks = [line for line in done.stdout.splitlines() if line.startswith("=== ")]
        print(f"FAILS: {marks[-1][4:] if marks else path}: exit {done.returncode}")
        print(output[-6000:])
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="*")
    parser.add_argument("--oldest-cmake", help="the bin directory of CMake 3.18")
    parser.add_argument("--oldest-cmake-libraries", help="the libraries that CMake needs (LD_LIBRARY_PATH)")
    parser.add_argument("--work", help="where the scratch copies go (a temporary directory by default)")
    args = parser.parse_args()
    failures = 0
    work = args.work or tempfile.mkdtemp(prefix="shell-blocks-")
    copy = scratch_copy(work, "source")
    for path in args.files or documents():
        found = blocks(path)
        chosen = [b for b in found if SKIP not in b[1]]
        for line, above, _ in found:
            if SKIP in above:
                why = above[above.index(SKIP):].split(".)")[0].split(". ")[0]
                print(f"{path}:{line}: left out: {why}")
        if not chosen:
            continue
        print(f"{path}: {len(chosen)} blocks", flush=True)
        failures += run_file(path, chosen, copy, dict(os.environ))
        oldest = [b for b in chosen if OLDEST in b[1]]
        if oldest:
            if not args.oldest_cmake:
                print(f"FAILS: {path}: {len(oldest)} blocks name {OLDEST}, and no --oldest-cmake was given")
                failures += 1
                continue
            environment = dict(os.environ, PATH=f"{args.oldest_cmake}:{os.environ['PATH']}")
            if args.oldest_cmake_libraries:
                environment["LD_LIBRARY_PATH"] = args.oldest_cmake_libraries
            print(f"{path}: {len(oldest)} blocks again with {OLDEST}", flush=True)
            failures += run_file(path, oldest, scratch_copy(work, f"oldest-{len(os.listdir(work))}"), environment)
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    print("every shell block of the documentation runs as written" if not failures else f"{failures} files fail")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
