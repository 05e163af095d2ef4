#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Compares two Debian packages byte for byte and names what differs.

  compare_packages.py first.deb second.deb

Exit code 0 when the files are identical; 1 when they differ, after one line
for each difference on standard output: an ar member (debian-binary,
control.tar.*, data.tar.*) and its header fields, a file inside one of the
tar members and its fields or contents, and for a program the ELF sections
whose bytes differ.
"""

import io
import struct
import sys
import tarfile

AR_MAGIC = b"!<arch>\n"
AR_HEADER = struct.Struct("16s12s6s6s8s10s2s")


def ar_members(data, name):
    """The members of an ar archive in order: (name, header fields, bytes)."""
    if not data.startswith(AR_MAGIC):
        raise ValueError(f"{name} is not an ar archive")
    members, offset = [], len(AR_MAGIC)
    while offset < len(data):
        fields = [field.decode("ascii").strip()
                  for field in AR_HEADER.unpack_from(data, offset)[:6]]
        member, size = fields[0].rstrip("/"), int(fields[5])
        start = offset + AR_HEADER.size
        header = dict(zip(("mtime", "uid", "gid", "mode", "size"), fields[1:]))
        members.append((member, header, data[start:start + size]))
        offset = start + size + size % 2
    return members


def elf_sections(data):
    """The sections of a 64-bit little-endian ELF file: {name: bytes}, None
    when it is not one."""
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        return None
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    headers = [struct.unpack_from("<IIQQQQ", data, shoff + index * shentsize) for index in range(shnum)]
    names_offset = headers[shstrndx][4]
    sections = {}
    for name_index, kind, _flags, _address, offset, size in headers:
        end = data.index(b"\0", names_offset + name_index)
        name = data[names_offset + name_index:end].decode("ascii", "replace")
        # SHT_NOBITS (.bss) has no bytes in the file.
        sections[name] = b"" if kind == 8 else data[offset:offset + size]
    return sections


def describe_contents(first, second):
    sections = elf_sections(first), elf_sections(second)
    if None in sections:
        at = next((index for index, (a, b) in enumerate(zip(first, second)) if a != b), min(len(first), len(second)))
        return f"contents differ from byte {at} ({len(first)} and {len(second)} bytes)"
    names = sorted(set(sections[0]) | set(sections[1]))
    differing = [name or "(null)" for name in names if sections[0].get(name) != sections[1].get(name)]
    return "contents differ" + (f" in sections {', '.join(differing)}" if differing
                                else " in ELF headers only")


TAR_FIELDS = ("type", "mode", "uid", "gid", "uname", "gname", "mtime", "size", "linkname")


def tar_entries(data):
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        entries = []
        for entry in archive.getmembers():
            contents = archive.extractfile(entry).read() if entry.isfile() else b""
            entries.append((entry.name, {field: getattr(entry, field) for field in TAR_FIELDS}, contents))
        return entries


def compare_tars(member, first, second):
    differences = []
    entries = tar_entries(first), tar_entries(second)
    names = [[name for name, _, _ in side] for side in entries]
    if names[0] != names[1]:
        only = [sorted(set(names[0]) - set(names[1])), sorted(set(names[1]) - set(names[0]))]
        if only[0] or only[1]:
            differences.append(f"{member}: files only in the first: {only[0]}, only in the second: {only[1]}")
        else:
            differences.append(f"{member}: the same files in another order")
    second_entries = {name: (fields, contents) for name, fields, contents in entries[1]}
    for name, fields, contents in entries[0]:
        if name not in second_entries:
            continue
        other_fields, other_contents = second_entries[name]
        for field in TAR_FIELDS:
            if fields[field] != other_fields[field]:
                differences.append(f"{member}: {name}: {field} {fields[field]!r} and {other_fields[field]!r}")
        if contents != other_contents:
            differences.append(f"{member}: {name}: {describe_contents(contents, other_contents)}")
    if not differences:
        differences.append(f"{member}: the same files, differently compressed")
    return differences


def compare(first_path, second_path):
    with open(first_path, "rb") as first_file, open(second_path, "rb") as second_file:
        first, second = first_file.read(), second_file.read()
    if first == second:
        return []
    members = ar_members(first, first_path), ar_members(second, second_path)
    names = [[name for name, _, _ in side] for side in members]
    if names[0] != names[1]:
        return [f"the archives hold {names[0]} and {names[1]}"]
    differences = []
    for (name, header, data), (_, other_header, other_data) in zip(*members):
        for field in header:
            if header[field] != other_header[field]:
                differences.append(f"{name}: ar header {field} {header[field]} and {other_header[field]}")
        if data != other_data:
            if ".tar" in name:
                differences += compare_tars(name, data, other_data)
            else:
                differences.append(f"{name}: {describe_contents(data, other_data)}")
    return differences or ["the archives differ outside their members"]


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    differences = compare(sys.argv[1], sys.argv[2])
    for difference in differences:
        print(difference)
    if differences:
        print(f"{sys.argv[1]} and {sys.argv[2]} differ", file=sys.stderr)
        return 1
    print(f"{sys.argv[1]} and {sys.argv[2]} are identical")
    return 0


if __name__ == "__main__":
    sys.exit(main())
