# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The bytes of a function as an archive, an object or a shared library holds
them, with what the ELF file says of the processor and ABI it is built for."""

import io

from elftools.elf.elffile import ELFFile
from elftools.elf.relocation import RelocationSection
from elftools.elf.sections import SymbolTableSection

# Sections whose contents tell the ABI and processor variant an object is
# built for (Arm build attributes, RISC-V attributes, GNU attributes, MIPS ABI flags).
ATTRIBUTE_SECTIONS = (".ARM.attributes", ".riscv.attributes", ".gnu.attributes", ".MIPS.abiflags")


class NotFound(Exception):
    pass


class FunctionObject:
    """A function's machine code and its ELF file's facts.

    machine: e_machine as pyelftools names it ("EM_X86_64"); elf_class: 32 or
    64; big_endian; flags: e_flags; code: the function's bytes; entry: the
    symbol's value, which on Arm has bit 0 set for Thumb code; mapping: the
    Arm and AArch64 mapping symbols within the function, (offset, name) in
    order of offset, which tell code from data; attributes: the contents of
    the attribute sections present, by name; member: the archive member;
    relocations: those in the function that refer to a place in it, as
    (offset, type number, target offset), for the ISA to accept or refuse."""

    def __init__(self, **fields):
        self.__dict__.update(fields)

    def with_code(self, code):
        return FunctionObject(**{**self.__dict__, "code": code})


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


def mapping_symbols(elf, section_index, start, size):
    found = []
    for section in elf.iter_sections():
        if not isinstance(section, SymbolTableSection):
            continue
        for s in section.iter_symbols():
            if s["st_shndx"] == section_index and s.name[:2] in ("$a", "$t", "$d", "$x") and \
                    (s.name[2:3] in ("", ".")) and start <= s["st_value"] < start + size:
                found.append((s["st_value"] - start, s.name[:2]))
    return sorted(found)


def local_target(elf, relocations, r, section_index, start, size):
    """The offset within the function that relocation r refers to, where it
    names a symbol of the function's own section and lands inside the
    function (as the branches of an object that the linker may relax do);
    otherwise None."""
    if not r["r_info_sym"]:
        return None
    target = elf.get_section(relocations["sh_link"]).get_symbol(r["r_info_sym"])
    if target["st_shndx"] != section_index:
        return None
    offset = target["st_value"] + (r["r_addend"] if r.is_RELA() else 0) - start
    return offset if 0 <= offset < size else None


def function_object(path, symbol):
    """The defined function symbol's FunctionObject; refuses a function whose
    bytes the linker would still patch with what lies outside it (relocations
    in it to elsewhere)."""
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
                value, size = s["st_value"], s["st_size"]
                start = value & ~1 if elf["e_machine"] == "EM_ARM" else value
                address = start
                if elf["e_type"] != "ET_REL":  # a shared library's symbol holds an address
                    start -= text["sh_addr"]
                local = []
                for relocations in elf.iter_sections():
                    if isinstance(relocations, RelocationSection) and relocations["sh_info"] == s["st_shndx"]:
                        inside = [r for r in relocations.iter_relocations() if start <= r["r_offset"] < start + size]
                        targets = [local_target(elf, relocations, r, s["st_shndx"], start, size) for r in inside]
                        if None in targets:
                            raise NotFound(f"{symbol} in {member} has {targets.count(None)} relocations to "
                                           "outside itself: its bytes are not final")
                        local += [(r["r_offset"] - start, r["r_info_type"], target)
                                  for r, target in zip(inside, targets)]
                attributes = {name: elf.get_section_by_name(name).data()
                              for name in ATTRIBUTE_SECTIONS if elf.get_section_by_name(name)}
                return FunctionObject(
                    machine=elf["e_machine"], elf_class=elf.elfclass, big_endian=not elf.little_endian,
                    flags=elf["e_flags"], code=text.data()[start:start + size], entry=value,
                    mapping=[(offset, name) for offset, name in
                             mapping_symbols(elf, s["st_shndx"], address, size)],
                    attributes=attributes, member=member, relocations=sorted(local))
    raise NotFound(f"no function {symbol} in {path}")
