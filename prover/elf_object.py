# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
"""The bytes of a function as an archive, an object or a shared library holds
them, with what the ELF file says of the processor and ABI it is built for."""

import collections
import io

from elftools.elf.constants import SH_FLAGS
from elftools.elf.descriptions import describe_reloc_type
from elftools.elf.elffile import ELFFile
from elftools.elf.relocation import RelocationSection
from elftools.elf.sections import SymbolTableSection

# Sections whose contents tell the ABI and processor variant an object is
# built for (Arm build attributes, RISC-V attributes, GNU attributes, MIPS ABI flags).
ATTRIBUTE_SECTIONS = (".ARM.attributes", ".riscv.attributes", ".gnu.attributes", ".MIPS.abiflags")


class NotFound(Exception):
    pass


# A relocation the linker still applies to the function's bytes: where (offset
# in the function), its type (kind: by name where pyelftools knows it, number:
# by number), what it names (target, as "symbol+addend"), the place of the
# read-only data it points to (or None), the offset in the function it
# points to where it points into the function itself (or None), and the
# offset from the function's start of the symbol it names, its addend left
# out, where that symbol lies in the function's section (or None), and the
# addend a RELA relocation holds (0 for REL, whose addend is in the bytes it
# patches, which only the ISA reads), and the place it points to whatever the
# section there (address: S + A of a RELA relocation, or None for an
# undefined symbol).
Relocation = collections.namedtuple("Relocation", "offset kind number target place inside symbol addend address",
                                    defaults=(None,))


class FunctionObject:
    """A function's machine code and its ELF file's facts.

    machine: e_machine as pyelftools names it ("EM_X86_64"); elf_class: 32 or
    64; big_endian; flags: e_flags; code: the function's bytes; entry: the
    symbol's value, which on Arm has bit 0 set for Thumb code; mapping: the
    Arm and AArch64 mapping symbols within the function, (offset, name) in
    order of offset, which tell code from data; attributes: the contents of
    the attribute sections present, by name; member: the archive member.

    other: the symbol's st_other (64-bit PowerPC's ELFv2 keeps the offset of
    the local entry point there). descriptor: where the symbol names a
    function descriptor rather than code (64-bit PowerPC's ELFv1), its
    pointer-sized words as the file holds them, None for each that a
    relocation still sets; the code is where the first points. linked:
    whether the file is linked (a shared library) rather than relocatable.
    relocations: those the linker still applies to the function's bytes,
    each a Relocation; the ISA's semantics resolve them or refuse the
    object (isa_for).
    constants: the read-only data the code may load, {place: bytes}: in a
    linked file every such section, in a relocatable one those that the
    function's relocations point into. A place is an address of the linked
    file, or in a relocatable one the section's index times 2^40 plus the
    offset in it; a REL relocation's place leaves out the addend that its
    field holds. A linked file's constants also hold the function's own
    section. callees: the code of each function in another section of a
    relocatable file that a relocation names, {name: bytes} (i386's
    __x86.get_pc_thunk). place: the function's code's own place.
    data_relocations: the words beyond the function's bytes that the linker
    or the loader fills, which the code may load (a global offset table's
    entries): {place: Relocation} with the word's place as its offset, of the
    relocations of the sections the function's relocations point into and of
    its own section outside its bytes; in a linked file, its dynamic
    relocations, each with the addend as its address where it names no
    symbol."""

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


def mapping_symbols(elf):
    """The Arm and AArch64 mapping symbols, which tell code from data: by
    section index, (value, name) in order of value."""
    found = collections.defaultdict(list)
    for section in elf.iter_sections():
        if not isinstance(section, SymbolTableSection):
            continue
        for s in section.iter_symbols():
            if s.name[:2] in ("$a", "$t", "$d", "$x") and (s.name[2:3] in ("", ".")) and \
                    isinstance(s["st_shndx"], int):
                found[s["st_shndx"]].append((s["st_value"], s.name[:2]))
    return {index: sorted(symbols) for index, symbols in found.items()}


def read_only_data(section):
    flags = section["sh_flags"]
    return section["sh_type"] == "SHT_PROGBITS" and flags & SH_FLAGS.SHF_ALLOC and \
        not flags & (SH_FLAGS.SHF_WRITE | SH_FLAGS.SHF_EXECINSTR)


PLACE = 1 << 40  # a relocatable file's place: section index * PLACE + offset


def relocations_of(elf, section_index):
    """The relocations that apply to a section, and the symbol table they name."""
    for section in elf.iter_sections():
        if isinstance(section, RelocationSection) and section["sh_info"] == section_index:
            symbols = elf.get_section(section["sh_link"])
            yield from ((r, symbols) for r in section.iter_relocations())


def code_of_descriptor(elf, s):
    """(code's section index, code's symbol value, descriptor words) of a
    symbol that names a function descriptor: the first word of a descriptor
    is the address of the code."""
    section = elf.get_section(s["st_shndx"])
    width = elf.elfclass // 8
    at = s["st_value"] - (section["sh_addr"] if elf["e_type"] != "ET_REL" else 0)
    data = section.data()
    words = [int.from_bytes(data[at + n:at + n + width], "little" if elf.little_endian else "big")
             for n in range(0, 3 * width, width)]
    if elf["e_type"] == "ET_REL":
        for r, symbols in relocations_of(elf, s["st_shndx"]):
            if at <= r["r_offset"] < at + 3 * width:
                words[(r["r_offset"] - at) // width] = None
                if r["r_offset"] == at:
                    target = symbols.get_symbol(r["r_info_sym"])
                    code, value = target["st_shndx"], target["st_value"] + r["r_addend"]
        if words[0] is not None:
            raise NotFound(f"the descriptor {s.name} points to no code")
        return code, value, words
    for index, code in enumerate(elf.iter_sections()):
        if code["sh_flags"] & SH_FLAGS.SHF_EXECINSTR and 0 <= words[0] - code["sh_addr"] < code["sh_size"]:
            return index, words[0], words
    raise NotFound(f"the descriptor {s.name} points to no code")


def relocation_of(elf, r, symbols, offset):
    """A relocation of a data word as Relocation, at offset, its target's place where it is defined."""
    target, place, address = symbols.get_symbol(r["r_info_sym"]), None, None
    addend = r["r_addend"] if r.is_RELA() else 0
    defined = isinstance(target["st_shndx"], int)
    name = target.name or (elf.get_section(target["st_shndx"]).name if defined else "0")
    if defined and r.is_RELA():
        address = target["st_shndx"] * PLACE + target["st_value"] + addend
        pointed = elf.get_section(target["st_shndx"])
        if read_only_data(pointed) and not any(relocations_of(elf, target["st_shndx"])):
            place = address
    return Relocation(offset, describe_reloc_type(r["r_info_type"], elf), r["r_info_type"], f"{name}{addend:+d}",
                      place, None, None, addend, address)


def dynamic_relocations(elf):
    """A linked file's dynamic relocations, by the address of the word each fills."""
    found = {}
    for section in elf.iter_sections():
        if isinstance(section, RelocationSection) and section["sh_type"] in ("SHT_RELA", "SHT_REL") and \
                section["sh_flags"] & SH_FLAGS.SHF_ALLOC:
            symbols = elf.get_section(section["sh_link"]) if section["sh_link"] else None
            for r in section.iter_relocations():
                addend = r["r_addend"] if r.is_RELA() else 0
                named = r["r_info_sym"] and symbols is not None
                name = symbols.get_symbol(r["r_info_sym"]).name if named else "0"
                found[r["r_offset"]] = Relocation(r["r_offset"], describe_reloc_type(r["r_info_type"], elf),
                                                  r["r_info_type"], f"{name}{addend:+d}", None, None, None, addend,
                                                  None if named else addend)
    return found


def function_objects(path, wanted):
    """(name, FunctionObject) of each defined function symbol whose name
    wanted(name) accepts, with the relocations that the linker still applies
    to its bytes."""
    with open(path, "rb") as f:
        data = f.read()
    for member, body in members(data):
        if not body.startswith(b"\x7fELF"):
            continue
        elf = ELFFile(io.BytesIO(body))
        linked = elf["e_type"] != "ET_REL"
        mappings = None
        # a linked file's read-only data, every section of it, by address
        linked_constants = {c["sh_addr"]: c.data() for c in elf.iter_sections() if read_only_data(c)} \
            if linked else {}
        linked_relocations = dynamic_relocations(elf) if linked else {}
        contents = {}

        def data_of(number):
            """A section's bytes, read once for every function of the member
            (pyelftools reads them anew on each call: a linked program's text
            per function would hold gigabytes)."""
            if number not in contents:
                contents[number] = elf.get_section(number).data()
            return contents[number]

        for section in elf.iter_sections():
            if not isinstance(section, SymbolTableSection):
                continue
            symbol_bytes = section.data()
            for number, s in enumerate(section.iter_symbols()):
                if s["st_info"]["type"] != "STT_FUNC" or s["st_shndx"] == "SHN_UNDEF" or not wanted(s.name):
                    continue
                if mappings is None:
                    mappings = mapping_symbols(elf)
                index, value, descriptor = s["st_shndx"], s["st_value"], None
                text = elf.get_section(index)
                if not text["sh_flags"] & SH_FLAGS.SHF_EXECINSTR:
                    index, value, descriptor = code_of_descriptor(elf, s)
                    text = elf.get_section(index)
                # st_other as its byte: pyelftools splits it by ABI
                other = symbol_bytes[number * section["sh_entsize"] + (5 if elf.elfclass == 64 else 13)]
                size = s["st_size"]
                start = value & ~1 if elf["e_machine"] == "EM_ARM" else value
                address = start
                if linked:  # a shared library's symbol holds an address
                    start -= text["sh_addr"]
                constants = dict(linked_constants)
                if linked:
                    constants[text["sh_addr"]] = data_of(index)
                relocations, callees = [], {}
                data_relocations, pointed_sections = dict(linked_relocations), set()
                for r, symbols in relocations_of(elf, index):
                    if not address <= r["r_offset"] < address + size:
                        if not linked:
                            word = relocation_of(elf, r, symbols, index * PLACE + r["r_offset"])
                            data_relocations[word.offset] = word
                            if word.address is not None:
                                pointed_sections.add(word.address // PLACE)
                        continue
                    target, place = symbols.get_symbol(r["r_info_sym"]), None
                    addend = r["r_addend"] if r.is_RELA() else 0
                    defined = isinstance(target["st_shndx"], int)
                    name = target.name or (elf.get_section(target["st_shndx"]).name if defined else "0")
                    if defined:  # a REL relocation's addend is in the field: the ISA adds it
                        pointed = elf.get_section(target["st_shndx"])
                        if read_only_data(pointed) and not any(relocations_of(elf, target["st_shndx"])):
                            place = target["st_shndx"] * PLACE + target["st_value"] + addend
                            constants[target["st_shndx"] * PLACE] = data_of(target["st_shndx"])
                        elif target["st_info"]["type"] == "STT_FUNC" and target["st_shndx"] != index:
                            # to its section's end where its symbol has no size (GCC's thunks)
                            code = data_of(target["st_shndx"])[target["st_value"]:]
                            callees[target.name] = code[:target["st_size"] or len(code)]
                        pointed_sections.add(target["st_shndx"])
                    inside = symbol = None
                    if defined and target["st_shndx"] == index:
                        offset = target["st_value"] + addend - address
                        inside = offset if 0 <= offset < size else None
                        symbol = target["st_value"] - address
                    pointed_to = target["st_shndx"] * PLACE + target["st_value"] + addend \
                        if defined and r.is_RELA() else None
                    relocations.append(Relocation(r["r_offset"] - address, describe_reloc_type(r["r_info_type"], elf),
                                                  r["r_info_type"], f"{name}{addend:+d}", place, inside, symbol,
                                                  addend, pointed_to))
                for pointed in sorted(pointed_sections - {index}):
                    for r, symbols in relocations_of(elf, pointed):
                        word = relocation_of(elf, r, symbols, pointed * PLACE + r["r_offset"])
                        data_relocations[word.offset] = word
                for word in data_relocations.values():
                    if word.place is not None and not linked:
                        constants[word.place // PLACE * PLACE] = data_of(word.place // PLACE)
                attributes = {name: elf.get_section_by_name(name).data()
                              for name in ATTRIBUTE_SECTIONS if elf.get_section_by_name(name)}
                yield s.name, FunctionObject(
                    machine=elf["e_machine"], elf_class=elf.elfclass, big_endian=not elf.little_endian,
                    flags=elf["e_flags"], code=data_of(index)[start:start + size], entry=value,
                    mapping=[(at - address, kind) for at, kind in mappings.get(index, [])
                             if address <= at < address + size],
                    attributes=attributes, member=member, other=other, descriptor=descriptor,
                    linked=linked, relocations=sorted(relocations), constants=constants, callees=callees,
                    place=value if linked else index * PLACE + value, data_relocations=data_relocations)


def function_object(path, symbol):
    """The defined function symbol's FunctionObject (see function_objects)."""
    for _, obj in function_objects(path, lambda name: name == symbol):
        return obj
    raise NotFound(f"no function {symbol} in {path}")
