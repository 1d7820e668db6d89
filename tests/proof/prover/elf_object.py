# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The bytes of a function as an archive, an object or a shared library holds them."""

import io

from elftools.elf.elffile import ELFFile
from elftools.elf.relocation import RelocationSection
from elftools.elf.sections import SymbolTableSection


class NotFound(Exception):
    pass


def members(data):
    """The members of an ar archive, or the one object it is."""
    if not data.startswith(b"!<arch>\n"):
        yield "object", data
        return
    position, names = 8, b""
    while position + 60 <= len(data):
        header = data[position:position + 60]
        name, size = header[:16].decode().strip(), int(header[48:58])
        body = data[position + 60:position + 60 + size]
        if name == "//":
            names = body
        elif name not in ("/", "/SYM64/"):
            if name.startswith("/") and name[1:].isdigit():
                start = int(name[1:])
                name = names[start:names.index(b"/\n", start)].decode()
            yield name.rstrip("/"), body
        position += 60 + size + (size & 1)


def function_bytes(path, symbol):
    """(machine, class, code) of the defined function symbol; refuses a
    function whose bytes the linker would still patch (relocations in it)."""
    with open(path, "rb") as f:
        data = f.read()
    for member, body in members(data):
        if not body.startswith(b"\x7fELF"):
            continue
        elf = ELFFile(io.BytesIO(body))
        for section in elf.iter_sections():
            if not isinstance(section, SymbolTableSection):
                continue
            for s in section.iter_symbols():
                if s.name != symbol or s["st_info"]["type"] != "STT_FUNC" or s["st_shndx"] == "SHN_UNDEF":
                    continue
                text = elf.get_section(s["st_shndx"])
                start, size = s["st_value"], s["st_size"]
                if elf["e_type"] != "ET_REL":  # a shared library's symbol holds an address
                    start -= text["sh_addr"]
                for relocations in elf.iter_sections():
                    if isinstance(relocations, RelocationSection) and relocations["sh_info"] == s["st_shndx"]:
                        inside = [r for r in relocations.iter_relocations() if start <= r["r_offset"] < start + size]
                        if inside:
                            raise NotFound(f"{symbol} in {member} has {len(inside)} relocations: "
                                           "its bytes are not final")
                return elf["e_machine"], elf.elfclass, text.data()[start:start + size]
    raise NotFound(f"no function {symbol} in {path}")
