# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The processes of a session: ended with the harness, and found by the
marker in their environment when they left the session's process groups."""

import ctypes
import os
import signal


# Every process of a session carries this variable, so that the session can
# find and end the ones that left its process groups (bus services, the help
# viewer).
SESSION_MARKER = "TESSOLO_E2E_SESSION"


def die_with_parent():
    # Run in each child before exec: a killed harness takes its children
    # along, even when it cannot clean up itself.
    libc = ctypes.CDLL(None, use_errno=True)
    pr_set_pdeathsig = 1
    libc.prctl(pr_set_pdeathsig, signal.SIGTERM, 0, 0, 0)


def end_marked_processes(marker):
    """Ends every process that carries the session's marker in its
    environment: bus services run outside the session's process groups."""
    tag = f"{SESSION_MARKER}={marker}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if tag in environ.read().split(b"\0"):
                    os.kill(int(entry), signal.SIGKILL)
        except OSError:
            pass


def marked_processes(marker, executable):
    """The ids and arguments of the session's processes running executable."""
    tag = f"{SESSION_MARKER}={marker}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.path.realpath(f"/proc/{entry}/exe") != executable:
                continue
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if tag not in environ.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                arguments = [part.decode(errors="replace") for part in cmdline.read().split(b"\0")[:-1]]
            with open(f"/proc/{entry}/stat") as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] == "Z":
                    continue
        except OSError:
            continue
        found.append((int(entry), arguments))
    return found
