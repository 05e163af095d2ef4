# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The program as installed under a prefix, with its help viewer."""

import ctypes
import os
import re
import signal
import time

from ..actions import calculate, quit_with_menu
from ..desktop import APP_ID, HELP_VIEWER_NAME, HELP_VIEWER_TITLE, read_desktop_entry, window_property
from ..waiting import WAIT_TIMEOUT, ScenarioFailure, expect_equal, wait_for


PR_SET_CHILD_SUBREAPER = 36


def _wait_for_exit(pid, timeout=WAIT_TIMEOUT):
    """Waits for a child of the harness to end and gives its exit code."""
    def ended():
        done, status = os.waitpid(pid, os.WNOHANG)
        return os.waitstatus_to_exitcode(status) if done == pid else None
    return wait_for(f"process {pid} to end", ended, timeout)


def scenario_installed(session):
    """The installed program under its prefix: one calculation, the window
    matched to its desktop entry, and "Aide" starting the installed help
    viewer on the installed help file, whose window outlives the program."""
    prefix = os.path.dirname(os.path.dirname(session.program_path))
    calculate(session, "2+3")
    expect_equal("the transcript", ["P = 2+3", "P = 5"], session.transcript)

    # On X11 the desktop ties the window to its menu entry by the window's
    # class, which the entry names.
    entry = read_desktop_entry(os.path.join(prefix, "share", "applications", APP_ID + ".desktop"))
    wm_class = re.findall(r'"([^"]*)"', window_property(session, session.main_window, "WM_CLASS"))
    if len(wm_class) != 2 or wm_class[1] != entry.get("StartupWMClass"):
        raise ScenarioFailure(f"the window's class {wm_class} does not match StartupWMClass="
                              f"{entry.get('StartupWMClass')!r} of the desktop entry")

    # The program starts the viewer detached; as a subreaper the harness
    # becomes its parent and can read its exit code.
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise ScenarioFailure(f"prctl(PR_SET_CHILD_SUBREAPER) failed: {os.strerror(ctypes.get_errno())}")
    if session.visible_windows_named(HELP_VIEWER_TITLE):
        raise ScenarioFailure(f"a window {HELP_VIEWER_TITLE!r} is open before Alt+A")
    session.key("alt+a")
    # The caption comes from the help file: the viewer found the file.
    help_window = wait_for(f"the help window {HELP_VIEWER_TITLE!r}",
                           lambda: (session.visible_windows_named(HELP_VIEWER_TITLE) or [None])[0])
    pid = int(window_property(session, help_window, "_NET_WM_PID").split()[-1])
    viewer = os.path.realpath(os.path.join(prefix, "libexec", "tessolo", HELP_VIEWER_NAME))
    if os.path.realpath(f"/proc/{pid}/exe") != viewer:
        raise ScenarioFailure(f"the help window belongs to {os.path.realpath(f'/proc/{pid}/exe')}, "
                              f"expected {viewer}")
    session.screenshot(help_window, "help-window.png")

    quit_with_menu(session)
    # The viewer is not told that the program ended: its window stays.
    time.sleep(1)
    if help_window not in session.visible_windows_named(HELP_VIEWER_TITLE):
        raise ScenarioFailure("the help window closed with the program")
    if os.waitpid(pid, os.WNOHANG)[0] != 0:
        raise ScenarioFailure("the help viewer ended with the program")
    # SIGTERM closes it; exit code 0 says it showed the topic asked for.
    os.kill(pid, signal.SIGTERM)
    code = _wait_for_exit(pid)
    if code != 0:
        raise ScenarioFailure(f"the help viewer ended with exit code {code}, expected 0")
    wait_for("the help window to close",
             lambda: True if not session.visible_windows_named(HELP_VIEWER_TITLE) else None)
