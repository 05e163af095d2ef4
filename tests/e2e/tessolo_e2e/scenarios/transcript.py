# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The transcript at hand: Tab finds the latest value line, in view, and
Ctrl+C copies it; a right click on a line offers "Copier"."""

from .. import accessibility as pyatspi
from ..actions import calculate, quit_with_menu, wait_edit_focus
from .menus import menu_commands, popup_menu
from ..waiting import ScenarioFailure, expect_equal, wait_for


def clipboard(session):
    result = session._run(["xclip", "-selection", "clipboard", "-o"], check=False)
    return result.stdout.decode(errors="replace") if result.returncode == 0 else None


def expect_copied(session, text):
    expect_equal("the clipboard", text, lambda: clipboard(session))


def focused_line(session):
    """The transcript line that has the focus, or None."""
    lines = [item for item in session.transcript_items() if session.has_focus(item)]
    return lines[0] if len(lines) == 1 else None


def expect_in_view(session, line):
    """The line is drawn wholly inside the transcript."""
    x, y, width, height = session.extents(line)
    lx, ly, lwidth, lheight = session.extents(session.transcript_list())
    if width <= 0 or height <= 0 or y < ly or y + height > ly + lheight:
        raise ScenarioFailure(f"the line {line.name!r} stands at {(x, y, width, height)}, "
                              f"outside the transcript at {(lx, ly, lwidth, lheight)}")


def click(session, node, button):
    x, y, width, height = session.extents(node)
    scale = session.options.scale
    session._run(["xdotool", "mousemove", str((x + width // 2) * scale), str((y + height // 2) * scale),
                  "click", str(button)])


def scenario_transcript(session):
    """After twelve calculations Tab makes the latest value line current, in
    view, and Ctrl+C copies it; a right click on another line makes it
    current and opens a menu of one command, "Copier" with Ctrl+C, that
    copies it."""
    for number in range(1, 13):
        session.key("ctrl+a")
        calculate(session, f"{number}*1.5")
    expect_equal("the transcript's last line", "Q = 18", lambda: session.transcript()[-1])
    session.key("Tab")
    line = wait_for("a focused line in the transcript", lambda: focused_line(session))
    expect_equal("the focused line", "Q = 18", lambda: line.name)
    expect_in_view(session, line)
    session.screenshot(session.main_window, "transcript-tab.png")
    session.key("ctrl+c")
    expect_copied(session, "Q = 18")

    # The value line before.
    target = session.transcript_items()[-4]
    expect_equal("the line clicked", "P = 16.5", lambda: target.name)
    seen = len(session.events)
    click(session, target, 3)
    menu = wait_for("the transcript's context menu", lambda: popup_menu(session, seen))
    expect_equal("the commands of the transcript's context menu", ["Copier"], lambda: menu_commands(session, menu))
    item = session._children(menu)[0]
    bindings = [item.queryAction().getKeyBinding(index) for index in range(item.queryAction().nActions)]
    if not any(binding.replace("<Control>", "Ctrl+").lower().endswith("ctrl+c") for binding in bindings):
        raise ScenarioFailure(f"\"Copier\" shows the shortcut {bindings!r}, expected Ctrl+C")
    session.save(session.capture_screen(), "transcript-menu.png")
    expect_equal("the focused line after the right click", "P = 16.5",
                 lambda: getattr(focused_line(session), "name", None))
    click(session, item, 1)
    wait_for("the context menu to close",
             lambda: True if not menu.getState().contains(pyatspi.STATE_SHOWING) else None)
    expect_copied(session, "P = 16.5")

    session.key("Tab")
    wait_edit_focus(session)
    quit_with_menu(session)
