# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the screen reader says of the window."""

from ..actions import calculate, expect_edit_line, expect_report, quit_with_menu, wait_edit_focus
from ..waiting import expect_equal


def scenario_screen_reader(session):
    """What Orca says: each result once, after the expression it echoes;
    the error dialog and the fault box with their whole messages; the
    transcript's lines on Tab and Up; a recalled expression."""
    mark = session.speech_mark()
    calculate(session, "2+3*4")
    mark_after = session.expect_spoken("a calculation", "P = 14", mark)
    expect_edit_line(session, "2+3*4", selected=True)
    wait_edit_focus(session)

    session.key("ctrl+a")
    calculate(session, "p/8")
    # The value line, with the decimal mark of the locale (C: a point).
    second = session.expect_spoken("a second calculation", "Q = 1.75", mark_after)
    expect_edit_line(session, "p/8", selected=True)
    # Each result was said once, the first not again.
    expect_equal("how often each result was said", (1, 1, 0),
                 lambda: (session.times_spoken("P = 14", mark), session.times_spoken("Q = 1.75", mark),
                          session.times_spoken("P = 14", mark_after)))

    # The error dialog, with its message whatever its number of words.
    for number, (text, message) in enumerate((("2*", "Expression incorrecte"),
                                              ("(1", "Mauvaise disposition des parenthèses")), 1):
        mark = session.speech_mark()
        session.key("ctrl+a")
        calculate(session, text)
        session.expect_spoken(f"the error dialog after {text!r}", f"Erreur dialog {message}", mark)
        expect_report(session, "Erreur", message, "Return", f"screen-reader-dialog-{number}.png")

    # The fault box: its title, then its message.
    mark = session.speech_mark()
    session.key("ctrl+a")
    calculate(session, "1/0")
    after_title = session.expect_spoken("the fault box", "alert Tessolo", mark)
    session.expect_spoken("the fault box's message", "Division flottante par zéro.", after_title)
    expect_report(session, "Tessolo", "Division flottante par zéro.", "Return", "screen-reader-box.png",
                  exclude=(session.main_window,))

    # Tab into the transcript says its current line, the first; Down and
    # Up say each line they reach; the names stay.
    mark = session.speech_mark()
    session.key("Tab")
    mark = session.expect_spoken("Tab into the transcript", "P = 2+3*4", mark)
    session.key("Down")
    mark = session.expect_spoken("Down in the transcript", "P = 14", mark)
    session.key("Up")
    session.expect_spoken("Up in the transcript", "P = 2+3*4", mark)
    expect_equal("the accessible names", ("Expression", "Historique des calculs"),
                 lambda: (session.edit_line().name, session.transcript_list().name))

    # Back in the edit line, Up recalls the first expression and Orca says it.
    session.key("Tab")
    wait_edit_focus(session)
    mark = session.speech_mark()
    session.key("Up")
    expect_edit_line(session, "2+3*4", selected=True)
    session.expect_spoken("a recall", "2+3*4", mark)
    quit_with_menu(session)
