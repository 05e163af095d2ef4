# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Waiting for what a scenario expects, and how it fails."""

import time


POLL_INTERVAL = 0.05
WAIT_TIMEOUT = 15.0
START_TIMEOUT = 30.0


class ScenarioFailure(Exception):
    """A check of a scenario did not hold."""


class ProgramEnded(ScenarioFailure):
    """The program ended while the scenario still needed it."""


class HarnessTimeout(Exception):
    """The whole scenario took longer than it was allowed."""


def wait_for(description, probe, timeout=WAIT_TIMEOUT):
    """Polls probe() until it gives a value other than None and returns it.

    probe may raise while the program is still getting there; the last value
    or error is reported if the time runs out.
    """
    deadline = time.monotonic() + timeout
    last = "nothing"
    while True:
        try:
            value = probe()
            if value is not None:
                return value
        except ProgramEnded:
            raise
        except ScenarioFailure as failure:
            last = str(failure)
        except Exception as error:  # the window is changing under us
            last = f"{type(error).__name__}: {error}"
        if time.monotonic() >= deadline:
            raise ScenarioFailure(f"timed out after {timeout:.0f} s waiting for {description}; last seen: {last}")
        time.sleep(POLL_INTERVAL)


def expect_equal(description, expected, probe, timeout=WAIT_TIMEOUT):
    """Polls probe() until it gives expected."""

    def check():
        actual = probe()
        if actual != expected:
            raise ScenarioFailure(f"{description} is {actual!r}, expected {expected!r}")
        return True

    wait_for(f"{description} to be {expected!r}", check, timeout)
