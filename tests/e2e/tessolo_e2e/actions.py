# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Steps on the window shared by the scenarios."""

from .waiting import ScenarioFailure, expect_equal, wait_for


def calculate(session, text):
    """Types text into the edit line, which has the focus, and presses Enter."""
    session.type(text)
    expect_equal("the edit line", text, session.edit_text)
    session.key("Return")


def expect_edit_line(session, text, selected):
    """Checks the edit line's text and whether all of it is selected."""
    expect_equal("the edit line", text, session.edit_text)
    expect_equal("the selection in the edit line", (0, len(text)) if selected else None, session.edit_selection)


def find_report(session, title, exclude=()):
    """Waits for the report window title (other than the windows in exclude):
    its window on the display and its node on the accessibility bus."""

    def report_window():
        windows = [window for window in session.windows_named(title) if window not in exclude]
        if len(windows) > 1:
            raise ScenarioFailure(f"{len(windows)} report windows named {title!r}")
        return windows[0] if windows else None

    window = wait_for(f"the report window {title!r}", report_window)
    report = wait_for(f"{title!r} on the accessibility bus",
                      lambda: (lambda found: found[0] if len(found) == 1 else None)(session.report_windows(title)))
    return window, report


def wait_report_closed(session, title, window):
    wait_for(f"the report window {title!r} to close",
             lambda: True if window not in session.windows_named(title) else None)
    wait_for(f"{title!r} to leave the accessibility bus",
             lambda: True if not session.report_windows(title) else None)


def wait_edit_focus(session):
    wait_for("the edit line to have the focus", lambda: True if session.has_focus(session.edit_line()) else None)


def back_to_main_window(session):
    # Back to the main window, as a window manager would do.
    session.focus(session.main_window)
    wait_edit_focus(session)


def activate_main_window(session):
    """Raises and activates the main window through the window manager."""
    session._run(["xdotool", "windowactivate", "--sync", str(session.main_window)])
    wait_edit_focus(session)


def expect_report(session, title, message, key, screenshot, exclude=()):
    """Waits for the report window, checks it, saves it and closes it with key.

    The report stands in a window of its own named title (other than the
    windows in exclude) and shows message and a single button "OK".
    """
    window, report = find_report(session, title, exclude)
    expect_equal(f"the texts and buttons of {title!r}", ([message], ["OK"]),
                 lambda: session.report_contents(report))
    session.screenshot(window, screenshot)
    session.focus(window)
    session.key(key)
    wait_report_closed(session, title, window)
    back_to_main_window(session)


def expect_exit_code(session, expected=0):
    code = session.program_exit()
    if code != expected:
        raise ScenarioFailure(f"the program ended with exit code {code}, expected {expected}")


def quit_with_menu(session):
    """Alt+Q chooses "&Quitter", which ends the program with exit code 0."""
    session.key("alt+q")
    expect_exit_code(session)
