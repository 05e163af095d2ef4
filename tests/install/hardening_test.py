#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Every target of the build tree has Debian's hardening.

  hardening_test.py build-dir [--skip folder]...

Every program, as lintian reads it: a position-independent executable,
RELRO with BIND_NOW, the stack protector. The programs are the ELF
executables and shared libraries of the build tree (the programs, the
tests, the benchmarks), but for those that CMake builds to probe the
compiler (under CMakeFiles/) and those under the folders skipped (where the
install tests put their copies).

Every compilation (compile_commands.json), the libraries' included: the
stack protector, _FORTIFY_SOURCE at level 2 or more and the format checks,
whether the flags come from CMake or from dpkg-buildflags (which gives
level 3 from Debian 13 on). A program shows
no sign of _FORTIFY_SOURCE when none of its calls has a buffer of a size
known at compile time, so its flags are read where they are given.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys

# Each compilation's arguments must match these patterns.
COMPILE_FLAGS = ["-fstack-protector-strong", "-D_FORTIFY_SOURCE=[23]", "-Wformat", "-Werror=format-security"]

def programs(build, skipped):
    for folder, folders, names in os.walk(build):
        folders[:] = [name for name in folders
                      if name != "CMakeFiles" and os.path.realpath(os.path.join(folder, name)) not in skipped]
        for name in names:
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not os.path.islink(path) and os.access(path, os.X_OK):
                with open(path, "rb") as program:
                    if program.read(4) == b"\x7fELF":
                        yield path


def faults(path):
    """What the program lacks of the hardening, [] when nothing."""
    elf = subprocess.run(["readelf", "-W", "--file-header", "--program-headers", "--dynamic", "--dyn-syms", path],
                         capture_output=True, text=True, check=True).stdout
    # A shared library (one that a test preloads) has no interpreter, and is
    # position-independent code by nature.
    executable = "Requesting program interpreter" in elf
    flags_1 = " ".join(re.findall(r"\(FLAGS_1\)\s+Flags:([^\n]*)", elf)).split()
    imported = set(re.findall(r"\sUND\s+([A-Za-z_]\w*)", elf))
    lacks = []
    if executable and not (re.search(r"Type:\s+DYN", elf) and "PIE" in flags_1):
        lacks.append("not a position-independent executable")
    if "GNU_RELRO" not in elf:
        lacks.append("no RELRO")
    if "NOW" not in flags_1:
        lacks.append("no BIND_NOW")
    if executable and "__stack_chk_fail" not in imported:
        lacks.append("no stack protector (__stack_chk_fail)")
    return lacks


def compilations_lacking(build):
    """The sources compiled without the hardening's flags: {file: flags}."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as commands:
        entries = json.load(commands)
    lacking = {}
    for entry in entries:
        arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        missing = [flag for flag in COMPILE_FLAGS if not any(re.fullmatch(flag, argument) for argument in arguments)]
        if missing:
            lacking[entry["file"]] = missing
    return lacking, len(entries)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="the build tree")
    parser.add_argument("--skip", action="append", default=[], help="a folder of the build tree to leave out")
    args = parser.parse_args()
    found = sorted(programs(args.build, {os.path.realpath(folder) for folder in args.skip}))
    if not found:
        print(f"FAIL no program in {args.build}", file=sys.stderr)
        return 1
    failed = 0
    for path in found:
        lacks = faults(path)
        if lacks:
            failed += 1
            print(f"FAIL {os.path.relpath(path, args.build)}: {'; '.join(lacks)}", file=sys.stderr)
    print(f"{len(found) - failed} of {len(found)} programs hardened")
    lacking, count = compilations_lacking(args.build)
    for source, missing in sorted(lacking.items()):
        print(f"FAIL {source} is compiled without {' '.join(missing)}", file=sys.stderr)
    print(f"{count - len(lacking)} of {count} compilations with {' '.join(COMPILE_FLAGS)}")
    return 1 if failed or lacking else 0


if __name__ == "__main__":
    sys.exit(main())
