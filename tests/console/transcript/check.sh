#!/bin/sh

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the console on the generated set of 100,000 expressions and compares
# the SHA-256 of its transcript and reports, both streams in one pipe, with
# the digest recorded from the x87 hardware's arithmetic.
#
#   check.sh CONSOLE [RUNNER...]
#
# RUNNER, when given, runs the console (an emulator, for another
# architecture). The locale is C, so the decimal mark is ".".
set -eu
here=$(dirname "$0")
expected=$(sed -n 's/^\([0-9a-f]\{64\}\) .*/\1/p' "$here/transcript.sha256")
console=$1
shift
actual=$(python3 "$here/generate.py" 100000 30 |
         (LC_ALL=C "$@" "$console" 2>&1; echo "exit $?") | sha256sum | cut -c 1-64)
if [ "$actual" != "$expected" ]; then
  echo "transcript digest $actual, expected $expected"
  exit 1
fi
