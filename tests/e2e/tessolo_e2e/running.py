# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Running one scenario in a fresh session: in this process, or as the
unprivileged test user for Wayland when the harness is root."""

import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import uuid

from .processes import die_with_parent, end_marked_processes
from .scenarios import SCENARIOS
from .waiting import HarnessTimeout, ScenarioFailure
from .wayland_session import WaylandSession
from .x11_session import Session


# The unprivileged user that runs Wayland scenarios when the harness is root
# (sway refuses root): nobody, which every Debian system has, so that no
# test adds a user to the machine.
TEST_USER = "nobody"


def _run_in_session(session, name):
    output = session.shown_output
    try:
        session.start()
        SCENARIOS[name].function(session)
        print(f"PASS {name}")
        return True
    except (ScenarioFailure, HarnessTimeout, subprocess.TimeoutExpired) as failure:
        print(f"FAIL {name}: {failure}", file=sys.stderr)
    except Exception:
        print(f"FAIL {name}:", file=sys.stderr)
        traceback.print_exc()
    try:
        session.screenshot_screen(f"{name}-failure.png")
        print(f"screen at the failure: {os.path.join(output, name + '-failure.png')}", file=sys.stderr)
    except Exception as error:
        print(f"no screenshot of the failure: {error}", file=sys.stderr)
    log = session.program_log()
    if log:
        print(f"--- program output ---\n{log}", file=sys.stderr)
    return False


def run_in_process(name, program, output, probe, timeout, marker=None, shown_output=None):
    """Runs one scenario in a fresh session in this process and always ends
    the session, also when the harness hangs in a call it cannot leave."""
    options = SCENARIOS[name].options
    kind = WaylandSession if options.platform == "wayland" else Session
    session = kind(program, output, name, options, marker=marker, probe=probe, shown_output=shown_output)

    def hung():
        print(f"FAIL {name}: the harness hung; ending the session", file=sys.stderr, flush=True)
        session.kill_everything()
        shutil.rmtree(session.runtime_dir, ignore_errors=True)
        os._exit(1)

    # SIGALRM cannot interrupt a call stuck inside a C library; this can.
    watchdog = threading.Timer(timeout + 15, hung)
    watchdog.daemon = True
    watchdog.start()
    signal.alarm(timeout)
    try:
        return _run_in_session(session, name)
    finally:
        # Cleaning up must not be cut short by the deadline or a SIGTERM.
        signal.alarm(0)
        previous = signal.signal(signal.SIGTERM, signal.SIG_IGN)
        session.close()
        signal.signal(signal.SIGTERM, previous)
        watchdog.cancel()


def test_user():
    """The unprivileged user for Wayland sessions."""
    return pwd.getpwnam(TEST_USER)


def reachable_by(user, path):
    """Whether user may run the program at path."""
    os.setegid(user.pw_gid)
    os.seteuid(user.pw_uid)
    try:
        return os.access(path, os.X_OK, effective_ids=True)
    finally:
        os.seteuid(0)
        os.setegid(0)


def run_unprivileged(name, program, output, probe, timeout):
    """Runs the scenario in a child process as the test user, in a folder of
    its own, and brings its screenshots and logs into output."""
    user = test_user()
    scratch = tempfile.mkdtemp(prefix="tessolo-e2e-output-")
    os.chown(scratch, user.pw_uid, user.pw_gid)
    if not reachable_by(user, program):
        # The build tree may stand where the user cannot go (under /root).
        staged = os.path.join(scratch, "program", os.path.basename(program))
        os.makedirs(os.path.dirname(staged))
        shutil.copy2(program, staged)
        os.chmod(os.path.dirname(staged), 0o755)
        program = staged
    if probe and not reachable_by(user, probe):
        staged = os.path.join(scratch, "program", os.path.basename(probe))
        os.makedirs(os.path.dirname(staged), exist_ok=True)
        shutil.copy2(probe, staged)
        probe = staged
    marker = uuid.uuid4().hex
    parent = os.getpid()
    sys.stdout.flush()
    sys.stderr.flush()
    child = os.fork()
    if child == 0:
        code = 1
        try:
            os.setgroups([])
            os.setgid(user.pw_gid)
            os.setuid(user.pw_uid)
            die_with_parent()
            if os.getppid() != parent:
                os._exit(1)
            os.environ["HOME"] = scratch
            code = 0 if run_in_process(name, program, scratch, probe, timeout - 10, marker, output) else 1
        except BaseException:
            traceback.print_exc()
        finally:
            sys.stdout.flush()
            sys.stderr.flush()
            os._exit(code)
    try:
        _, status = os.waitpid(child, 0)
        return os.waitstatus_to_exitcode(status) == 0
    except BaseException:
        # Out of time or stopped: the child cleans up on SIGTERM.
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        signal.alarm(0)
        os.kill(child, signal.SIGTERM)
        for _ in range(200):
            if os.waitpid(child, os.WNOHANG)[0] == child:
                break
            time.sleep(0.1)
        else:
            os.kill(child, signal.SIGKILL)
            os.waitpid(child, 0)
        raise
    finally:
        end_marked_processes(marker)
        for entry in os.listdir(scratch):
            path = os.path.join(scratch, entry)
            if os.path.isfile(path):
                shutil.copyfile(path, os.path.join(output, entry))
        shutil.rmtree(scratch, ignore_errors=True)


def run_scenario(name, program, output, probe=None, timeout=180):
    """Runs one scenario in a fresh session and always ends the session."""
    # Pictures and logs of an earlier run must not pass for this one's.
    for stale in os.listdir(output):
        if stale.startswith(f"{name}-") or stale in SCENARIOS[name].screenshots:
            os.remove(os.path.join(output, stale))
    if SCENARIOS[name].options.platform == "wayland" and os.geteuid() == 0:
        return run_unprivileged(name, program, output, probe, timeout)
    return run_in_process(name, program, output, probe, timeout)
