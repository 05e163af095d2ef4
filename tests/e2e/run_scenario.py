#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Runs one end-to-end scenario (the package tessolo_e2e beside this
script). Run with Debian's /usr/bin/python3, which has pyatspi."""

import argparse
import os
import signal
import sys

# The harness's modules are read without writing bytecode into the source
# tree.
sys.dont_write_bytecode = True

import tessolo_e2e  # noqa: E402
from tessolo_e2e.running import run_scenario  # noqa: E402
from tessolo_e2e.scenarios import SCENARIOS  # noqa: E402
from tessolo_e2e.waiting import HarnessTimeout  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=tessolo_e2e.__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the tessolo program")
    parser.add_argument("--output", required=True, help="folder for the screenshots and logs")
    parser.add_argument("--probe", help="the Qt probe tessolo_e2e_probe (font measures, translations)")
    parser.add_argument("--timeout", type=int, default=180,
                        help="seconds after which the run stops and cleans up")
    # One scenario a run: libatspi keeps its first accessibility bus for the
    # life of the process.
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    os.makedirs(args.output, exist_ok=True)

    def stop(signum, _frame):
        if signum == signal.SIGALRM:
            raise HarnessTimeout(f"the run took longer than {args.timeout} s")
        print(f"stopped by signal {signum}", file=sys.stderr)
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGALRM, stop)
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGHUP, stop)
    signal.alarm(args.timeout)
    probe = os.path.abspath(args.probe) if args.probe else None
    return 0 if run_scenario(args.scenario, os.path.abspath(args.program), args.output, probe, args.timeout) else 1


if __name__ == "__main__":
    sys.exit(main())
