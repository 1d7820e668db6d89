#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""Shows from a program's link map that its modf comes from this library's
archive: the input section that defines the symbol modf must be a member of
libcompat_modf.a. A C library linked after it defines modf too (picolibc
does), and a link that took that one would test the wrong code."""

import re
import sys


def origin_of(map_text, symbol):
    """The file of the input section under which the map lists the symbol."""
    current = None
    for line in map_text.splitlines():
        # " .text  0x00010100  0x9c  /path/libcompat_modf.a(compat_modf_ieee754.cpp.obj)", perhaps wrapped
        if m := re.match(r"^\s*(\.\S+)?\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+(\S+)$", line):
            current = m.group(2)
        elif re.fullmatch(rf"\s+0x[0-9a-f]+\s+{re.escape(symbol)}", line):
            return current
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_modf_origin.py MAP")
    with open(sys.argv[1]) as f:
        origin = origin_of(f.read(), "modf")
    if origin is None:
        sys.exit(f"{sys.argv[1]} defines no modf")
    if not re.search(r"libcompat_modf\.a\(", origin):
        sys.exit(f"the program's modf comes from {origin}, not from libcompat_modf.a")
    print(f"the program's modf comes from {origin}")


if __name__ == "__main__":
    main()
