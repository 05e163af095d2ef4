# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A very large paste: the edit line's limit, an idle window, the error."""

import os
import time

from ..actions import expect_report, quit_with_menu
from ..waiting import START_TIMEOUT, ScenarioFailure, expect_equal, wait_for


def process_seconds(pid):
    """The processor time that the process has taken, user and system."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


PASTED_BYTES = 10 * 1024 * 1024
LARGEST_LENGTH = 32767  # Qt's largest length of an edit line
IDLE_SECONDS = 5.0
IDLE_SHARE = 0.10  # of one core, at most, while nothing happens


def scenario_paste(session):
    """10 MB on the real clipboard pasted with Ctrl+V: the edit line takes
    its largest length, the window is idle again once it shows the text,
    and the long text gives the transcript's error on Enter."""
    pasted = os.path.join(session.runtime_dir, "pasted.txt")
    with open(pasted, "w") as text:
        text.write("1+" * (PASTED_BYTES // 2))
    # xclip serves the clipboard in the foreground until the session ends.
    session._spawn("xclip", ["xclip", "-quiet", "-selection", "clipboard", "-i", pasted])
    wait_for("the clipboard to hold the text",
             lambda: True if session._run(["xclip", "-selection", "clipboard", "-o"], check=False,
                                          timeout=START_TIMEOUT).stdout[:4] == b"1+1+" else None)
    pid = session.program.pid
    before = resident_mib(pid)
    session.key("ctrl+v")
    expect_equal("the length of the edit line's text", LARGEST_LENGTH, lambda: len(session.edit_text()),
                 timeout=60)
    # Within a second of showing the text the window is idle: over the next
    # seconds it takes a small share of a core, its cursor blinking.
    time.sleep(1.0)
    start = process_seconds(pid)
    time.sleep(IDLE_SECONDS)
    share = (process_seconds(pid) - start) / IDLE_SECONDS
    grown = resident_mib(pid) - before
    print(f"paste of {PASTED_BYTES} bytes: {share * 100:.1f}% of a core over {IDLE_SECONDS:.0f} s after it "
          f"showed, resident memory {grown:+.1f} MiB", flush=True)
    if share > IDLE_SHARE:
        raise ScenarioFailure(f"the window took {share * 100:.1f}% of a core while idle after the paste")
    if grown > 256:
        raise ScenarioFailure(f"the window grew by {grown:.0f} MiB with the paste")
    session.key("Return")
    expect_report(session, "Tessolo", "Résultat de Format supérieur à 4096 caractères.", "Return",
                  "paste-box.png", exclude=(session.main_window,))
    quit_with_menu(session)
