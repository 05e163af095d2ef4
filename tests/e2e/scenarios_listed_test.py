#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Every scenario of the harness runs somewhere: each one is a ctest test of
a build tree (tests/e2e/CMakeLists.txt) and a part of the package's
autopkgtest (debian/tests), so that CI, which runs the autopkgtest, runs
them all. A scenario added to one list and forgotten in the other fails
here, in every build."""

import re
import sys
from pathlib import Path

top = Path(sys.argv[1])
harness = (top / "tests/e2e/tessolo_e2e/scenarios/__init__.py").read_text()
scenarios = set(re.findall(r'^\s+"(\w+)": Scenario\(', harness, re.M))

cmake = (top / "tests/e2e/CMakeLists.txt").read_text()
listed = re.search(r"foreach\(scenario (.*?)\)", cmake, re.S)
in_build_tree = set(listed.group(1).split()) if listed else set()

control = (top / "debian/tests/control").read_text()
in_autopkgtest = set()
for command in re.findall(r"^Test-Command: debian/tests/scenarios (.*)$", control, re.M):
    in_autopkgtest.update(command.split())
# The "installed" scenario runs from debian/tests/installed, on the package.
if re.search(r"^Tests: installed$", control, re.M) and "installed" in (top / "debian/tests/installed").read_text():
    in_autopkgtest.add("installed")

failures = []
for name, where in (("the build tree's ctest", in_build_tree | {"installed"}), ("the autopkgtest", in_autopkgtest)):
    missing, unknown = sorted(scenarios - where), sorted(where - scenarios)
    if missing:
        failures.append(f"not run by {name}: {' '.join(missing)}")
    if unknown:
        failures.append(f"named by {name} but not in the harness: {' '.join(unknown)}")
if not scenarios:
    failures.append("no scenario found in the harness")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
