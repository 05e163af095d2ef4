#!/bin/sh

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs one fixture of the console and compares what it writes, byte for byte,
# with the expected files.
#
#   run_fixture.sh FIXTURE EXIT_CODE COMMAND
#
# COMMAND runs in sh, in the folder of FIXTURE. FIXTURE.out and FIXTURE.err
# hold its standard output and standard error; FIXTURE.both, where there is
# one, holds both streams written into one pipe, in the order of the lines.
set -u
fixture=$1 expected_status=$2 command=$3
cd "$(dirname "$fixture")" || exit 1
name=$(basename "$fixture")
actual=$(mktemp -d) || exit 1
trap 'rm -rf "$actual"' EXIT

failed=0
compare() {
  if ! cmp -s "$1" "$2"; then
    echo "$3 differs from $1 (- expected, + written; long lines cut):"
    diff -u "$1" "$2" | tail -n +3 | cut -c 1-160 | head -n 60
    failed=1
  fi
}

sh -c "$command" >"$actual/out" 2>"$actual/err"
status=$?
if [ "$status" -ne "$expected_status" ]; then
  echo "exit code $status, expected $expected_status"
  failed=1
fi
compare "$name.out" "$actual/out" "standard output"
compare "$name.err" "$actual/err" "standard error"
if [ -f "$name.both" ]; then
  sh -c "($command) 2>&1 | cat" >"$actual/both"
  compare "$name.both" "$actual/both" "both streams in one pipe"
fi
exit $failed
