#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Prints the instruction counts of two builds side by side, class by class,
from the records that count_cost.py --record wrote: the first build's
routines, then the second's, each with its counts beyond its own floor (the
two floors differ where the builds' calling conventions do, as hard-float and
soft-float PowerPC's do), and the code size of each build's modf and the C
library's."""

import argparse
import json
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("first", help="the record of the first build")
    parser.add_argument("first_name", help="its name in the columns' heads")
    parser.add_argument("second", help="the record of the second build")
    parser.add_argument("second_name", help="its name in the columns' heads")
    args = parser.parse_args()

    builds = []
    for path, name in ((args.first, args.first_name), (args.second, args.second_name)):
        with open(path) as record:
            builds.append((name, json.load(record)))
    for name, record in builds:
        print(f"{name}: {record['title']}, {record['calls per class']} calls per class")
    classes = list(builds[0][1]["per call"])
    if any(list(record["per call"]) != classes for _, record in builds):
        sys.exit("the two records do not count the same classes")

    # Each build's routines, then each of them but the floor beyond the floor.
    groups = []
    for name, record in builds:
        routines = [r for r in ("ours", "libc", "floor") if r in record["per call"][classes[0]]]
        columns = [(r, r, False, 6) for r in routines] + \
                  [(f"{r}-floor", r, True, 10) for r in routines if r != "floor"]
        groups.append((name, record, columns))
    for what in ("instructions", "taken branches", "loads and stores"):
        heads = [" ".join(f"{head:>{width}}" for head, _, _, width in columns) for _, _, columns in groups]
        print(f"\n{what + ' per call':<31}" +
              "".join(f"   {name:<{len(head)}}" for (name, _, _), head in zip(groups, heads)).rstrip())
        print(f"{'class':<31}" + "".join(f"   {head}" for head in heads))
        for input_class in classes:
            line = f"{input_class:<31}"
            for _, record, columns in groups:
                row = record["per call"][input_class]
                line += "  "
                for _, routine, beyond, width in columns:
                    count = row[routine][what] - (row["floor"][what] if beyond else 0)
                    line += f" {count:>{width}.{1 if what == 'instructions' else 2}f}"
            print(line)

    print()
    for name, record in builds:
        print(f"code size of modf, {name}: " +
              ", ".join(f"{r} {size} bytes" for r, size in record["code size of modf"].items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
