# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The menu bar from the keyboard and the edit line's context menu."""

import os

from .. import accessibility as pyatspi
from ..actions import calculate, expect_exit_code, quit_with_menu, wait_edit_focus
from ..images import crop
from ..qt_translations import read_qm, strip_mnemonic
from ..waiting import ScenarioFailure, expect_equal, wait_for


# The edit line's context menu: Qt's own commands of QLineEdit, in order.
LINE_EDIT_COMMANDS = ["&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"]


def french_line_edit_commands(session):
    """The context menu's commands as Qt's French translation gives them."""
    path = os.path.join(session.probe("translations")["path"], "qtbase_fr.qm")
    if not os.path.exists(path):
        raise ScenarioFailure(f"{path} is missing: Qt's French translation is not installed")
    translations = {source: translation for context, source, translation in read_qm(path)
                    if context == "QLineEdit" and translation}
    missing = [source for source in LINE_EDIT_COMMANDS if source not in translations]
    if missing:
        raise ScenarioFailure(f"{path} has no translation of {missing}")
    return [strip_mnemonic(translations[source]) for source in LINE_EDIT_COMMANDS]


def popup_menu(session, seen):
    """The popup menu that was shown since the seen-th event, if any."""
    session.pump_events()
    for event_type, source, detail in session.events[seen:]:
        if event_type == "object:state-changed:showing" and detail == 1 \
                and source.get_role() == pyatspi.ROLE_POPUP_MENU:
            return source
    return None


def menu_commands(session, menu):
    """The commands of a shown menu: the text before the shortcut."""
    items = [item for item in session._children(menu) if item.get_role() != pyatspi.ROLE_SEPARATOR]
    if not items:
        raise ScenarioFailure("the menu has no items yet")
    return [item.name.split("\t")[0] for item in items]


def scenario_context_menu(session):
    """The edit line's context menu, opened by a right click and by the Menu
    key, reads Qt's own French texts."""
    expected = french_line_edit_commands(session)
    session.type("12+3")
    expect_equal("the edit line", "12+3", session.edit_text)
    x, y, width, height = session.extents(session.edit_line())
    for opening, action in (("a right click", lambda: session._run(
            ["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "3"])),
                            ("the Menu key", lambda: session.key("Menu"))):
        seen = len(session.events)
        action()
        menu = wait_for(f"the context menu opened by {opening}", lambda: popup_menu(session, seen))
        wait_for("the context menu's items", lambda: menu_commands(session, menu))
        if opening == "a right click":
            session.save(session.capture_screen(), "context_menu-menu.png")
        expect_equal(f"the commands of the context menu opened by {opening}", expected,
                     lambda: menu_commands(session, menu))
        session.key("Escape")
        wait_for("the context menu to close",
                 lambda: True if not menu.getState().contains(pyatspi.STATE_SHOWING) else None)
        wait_edit_focus(session)
        expect_equal("the edit line", "12+3", session.edit_text)
    quit_with_menu(session)


def scenario_menu_keyboard(session):
    """A lone Alt puts the menu bar into its keyboard mode, drawn with
    "Quitter" highlighted; Escape leaves it; Alt then Enter chooses
    "Quitter"."""
    quitter = session.extents(session.menu_item("Quitter"))
    aide = session.extents(session.menu_item("Aide"))
    bar_x, bar_y = quitter[0] - 6, quitter[1]
    bar = (bar_x, bar_y, aide[0] + aide[2] + 6 - bar_x, max(quitter[3], aide[3]))
    before = session.capture_screen()
    session.save(crop(before, bar), "menu_keyboard-before.png")

    def highlighted():
        screen = session.capture_screen()
        if crop(screen, quitter) == crop(before, quitter):
            return None
        return screen

    def plain():
        screen = session.capture_screen()
        return screen if crop(screen, quitter) == crop(before, quitter) else None

    session.key("alt")
    after = wait_for("\"Quitter\" to be drawn highlighted after Alt", highlighted)
    session.save(crop(after, bar), "menu_keyboard-alt.png")
    if crop(after, aide) != crop(before, aide):
        raise ScenarioFailure("\"Aide\" changed too when Alt put the menu bar into its keyboard mode")

    # Escape leaves the mode: the bar as before, keys back to the edit line.
    session.key("Escape")
    wait_for("\"Quitter\" to be drawn as before after Escape", plain)
    wait_edit_focus(session)
    calculate(session, "2+2")
    expect_equal("the transcript", ["P = 2+2", "P = 4"], session.transcript)

    session.key("alt")
    wait_for("\"Quitter\" to be drawn highlighted after Alt", highlighted)
    session.key("Return")
    expect_exit_code(session)
