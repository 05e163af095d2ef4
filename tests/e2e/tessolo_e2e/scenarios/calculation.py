# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Calculations, recall and the error reports, on X11 and on Wayland."""

from ..actions import (back_to_main_window, calculate, expect_edit_line, expect_report, find_report,
                       quit_with_menu, wait_report_closed)
from ..desktop import window_icon_sizes
from ..waiting import expect_equal


def scenario_window(session):
    """Two calculations, the second using the first, then recall and quit."""
    expect_equal("the transcript at start", [], session.transcript)
    expect_edit_line(session, "", selected=False)

    calculate(session, "2+3*4")
    expect_equal("the transcript", ["P = 2+3*4", "P = 14"], session.transcript)
    expect_edit_line(session, "2+3*4", selected=True)

    # The selected text is replaced by what is typed next.
    calculate(session, "p*2")
    expect_equal("the transcript", ["P = 2+3*4", "P = 14", "", "Q = P*2", "Q = 28"], session.transcript)
    expect_edit_line(session, "p*2", selected=True)

    # The edit line holds the second expression, so Up shows the first.
    session.key("Up")
    expect_edit_line(session, "2+3*4", selected=True)
    expect_equal("the transcript", ["P = 2+3*4", "P = 14", "", "Q = P*2", "Q = 28"], session.transcript)
    session.screenshot(session.main_window, "window.png")
    # The window manager, the task bar and the switcher each take the size that fits.
    expect_equal("the window's icon sizes", [(32, 32), (48, 48), (64, 64), (128, 128), (256, 256)],
                 lambda: sorted(window_icon_sizes(session, session.main_window)))

    quit_with_menu(session)


def scenario_errors(session):
    """A malformed expression and an arithmetic fault store nothing."""
    calculate(session, "(1+2")
    expect_report(session, "Erreur", "Mauvaise disposition des parenthèses", "Return", "error-dialog.png")
    # A malformed text is left in the edit line, all of it selected.
    expect_edit_line(session, "(1+2", selected=True)
    expect_equal("the transcript", [], session.transcript)

    session.key("ctrl+a")
    calculate(session, "1/0")
    expect_report(session, "Tessolo", "Division flottante par zéro.", "Return", "failure-box.png",
                  exclude=(session.main_window,))
    # After a fault the edit line keeps its text and its selection (none).
    expect_edit_line(session, "1/0", selected=False)
    expect_equal("the transcript", [], session.transcript)

    # Nothing was stored: the next result takes the first slot and, the
    # transcript being empty, comes without a separator line.
    session.key("ctrl+a")
    calculate(session, "2+3")
    expect_equal("the transcript", ["P = 2+3", "P = 5"], session.transcript)
    expect_edit_line(session, "2+3", selected=True)

    # Escape closes the error dialog too.
    session.key("ctrl+a")
    calculate(session, "1+")
    expect_report(session, "Erreur", "Expression incorrecte", "Escape", "error-dialog-escape.png")
    expect_edit_line(session, "1+", selected=True)
    expect_equal("the transcript", ["P = 2+3", "P = 5"], session.transcript)

    quit_with_menu(session)


def scenario_wayland(session):
    """Native Wayland: a calculation, recall, the error dialog and Alt+Q."""
    expect_equal("the transcript at start", [], session.transcript)
    calculate(session, "2+3*4")
    expect_equal("the transcript", ["P = 2+3*4", "P = 14"], session.transcript)
    expect_edit_line(session, "2+3*4", selected=True)
    calculate(session, "p*2")
    expect_equal("the transcript", ["P = 2+3*4", "P = 14", "", "Q = P*2", "Q = 28"], session.transcript)

    session.key("Up")
    expect_edit_line(session, "2+3*4", selected=True)
    session.screenshot(session.main_window, "wayland-window.png")

    # The recalled text is selected: typing replaces it.
    calculate(session, "(1+2")
    expect_report(session, "Erreur", "Mauvaise disposition des parenthèses", "Return", "wayland-error-dialog.png",
                  exclude=(session.main_window,))
    expect_edit_line(session, "(1+2", selected=True)
    expect_equal("the transcript", ["P = 2+3*4", "P = 14", "", "Q = P*2", "Q = 28"], session.transcript)

    quit_with_menu(session)


def scenario_dialog_destroyed(session):
    """The error dialog's window destroyed from outside counts as closed: the
    window goes on as after Escape, calculates, and Alt+Q ends it with 0."""
    calculate(session, "(1+2")
    window, _report = find_report(session, "Erreur")
    session.screenshot(window, "dialog_destroyed-dialog.png")
    session._run(["xdotool", "windowclose", str(window)])
    wait_report_closed(session, "Erreur", window)
    back_to_main_window(session)
    expect_edit_line(session, "(1+2", selected=True)
    expect_equal("the transcript", [], session.transcript)
    session.key("ctrl+a")
    calculate(session, "2+3")
    expect_equal("the transcript", ["P = 2+3", "P = 5"], session.transcript)
    session.screenshot(session.main_window, "dialog_destroyed-after.png")
    quit_with_menu(session)
