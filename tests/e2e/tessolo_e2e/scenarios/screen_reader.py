# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the screen reader says of the window."""

from ..actions import (calculate, expect_edit_line, expect_one_application, expect_report, quit_with_menu,
                       wait_edit_focus)
from ..waiting import expect_equal, wait_for
from .transcript import expect_copied


def expect_only_the_expression(session, expression, mark, value, typed_over_selection=False):
    """Between Enter and the value line Orca says nothing but the
    expression, its keys as they were typed and its selection. Typed over
    a selection, the keys' echo includes what Orca says of the selection
    they replaced: "Selection deleted", or, when Orca reads the typing's
    events only after Enter selected the new expression, "unselected" for
    the part of the old selection past the new text's end. A loaded
    machine may let it say either after Enter."""
    said = [u.rstrip(". ") for u in session.utterances(mark)]
    heard = said[:said.index(value)]
    # From the echo of Enter on (which may come after the value line); a
    # character typed last may be said late.
    heard = heard[len(heard) - heard[::-1].index("return"):] if "return" in heard else []
    echoes = {expression, "selected", *expression, *(("Selection deleted", "unselected") if typed_over_selection else ())}
    expect_equal(f"what Orca said between Enter and {value!r}", [],
                 lambda: [u for u in heard if u.replace(" selected", "") not in echoes])


def expect_report_heard(session, title, message, mark, close_key, screenshot, **options):
    """Orca says the report's title, then its message, once."""
    words = message.rstrip(".")
    said = lambda: " ".join(u.rstrip(".") for u in session.utterances(mark))

    def heard():
        text = said()
        start = text.find(f"alert {title}")
        return True if start >= 0 and words in text[start:] else None
    wait_for(f"Orca to say the report {title!r} and {message!r}", heard)
    expect_report(session, title, message, close_key, screenshot, **options)
    expect_equal(f"how often Orca said {message!r}", 1, lambda: said().count(words))


def scenario_screen_reader(session):
    """What Orca says: each result once, after the expression it echoes
    and nothing else; each report with its title and its message once;
    the transcript's lines on Tab, Up and Down, a line right-clicked and
    its menu; a recalled expression."""
    expect_one_application(session, session.program.pid)
    mark = session.speech_mark()
    calculate(session, "2+3*4")
    mark_after = session.expect_spoken("a calculation", "P = 14", mark)
    expect_only_the_expression(session, "2+3*4", mark, "P = 14")
    expect_edit_line(session, "2+3*4", selected=True)
    wait_edit_focus(session)

    session.key("ctrl+a")
    calculate(session, "p/8")
    # The value line, with the decimal mark of the locale (C: a point).
    second = session.expect_spoken("a second calculation", "Q = 1.75", mark_after)
    expect_only_the_expression(session, "p/8", mark_after, "Q = 1.75", typed_over_selection=True)
    expect_edit_line(session, "p/8", selected=True)
    # Each result was said once, the first not again.
    expect_equal("how often each result was said", (1, 1, 0),
                 lambda: (session.times_spoken("P = 14", mark), session.times_spoken("Q = 1.75", mark),
                          session.times_spoken("P = 14", mark_after)))

    # The error dialog, with its message whatever its number of words, and
    # the fault box alike.
    for number, (text, title, message) in enumerate((("2*", "Erreur", "Expression incorrecte"),
                                                     ("(1", "Erreur", "Mauvaise disposition des parenthèses"),
                                                     ("1/0", "Tessolo", "Division flottante par zéro.")), 1):
        mark = session.speech_mark()
        session.key("ctrl+a")
        calculate(session, text)
        fault_box = title == "Tessolo"
        expect_report_heard(session, title, message, mark, "Return",
                            "screen-reader-box.png" if fault_box else f"screen-reader-dialog-{number}.png",
                            **({"exclude": (session.main_window,)} if fault_box else {}))

    # Tab into the transcript says its current line, the latest value
    # line; Up and Down say each line they reach; the names stay.
    mark = session.speech_mark()
    session.key("Tab")
    mark = session.expect_spoken("Tab into the transcript", "Q = 1.75", mark)
    session.key("Up")
    mark = session.expect_spoken("Up in the transcript", "Q = P/8", mark)
    session.key("Down")
    session.expect_spoken("Down in the transcript", "Q = 1.75", mark)
    expect_equal("the accessible names", ("Expression", "Historique des calculs"),
                 lambda: (session.edit_line().name, session.transcript_list().name))

    # A right click on a line opens its menu, "Copier" said at once (Orca
    # says nothing of what a click itself focuses); Escape closes it. The
    # Menu key opens it on the current line, said as Up reached it, and
    # Enter copies that line.
    def expect_menu_said(description, mark):
        wait_for(f"{description}: Orca to say the menu's \"Copier\"",
                 lambda: True if any(u.startswith("Copier") for u in session.utterances(mark)) else None)

    mark = session.speech_mark()
    x, y, width, height = session.extents(session.transcript_items()[1])
    session._run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "3"])
    expect_menu_said("a right click on a line", mark)
    session.key("Escape")
    wait_for("the clicked line to have the focus",
             lambda: True if session.has_focus(session.transcript_items()[1]) else None)
    mark = session.speech_mark()
    session.key("Up")
    mark = session.expect_spoken("Up from the clicked line", "P = 2+3*4", mark)
    session.key("Down")
    session.expect_spoken("Down back to the clicked line", "P = 14", mark)
    mark = session.speech_mark()
    session.key("Menu")
    expect_menu_said("the Menu key", mark)
    session.key("Return")
    expect_copied(session, "P = 14")

    # Back in the edit line, which holds the last expression wholly
    # selected, Up recalls the first and Orca says it. Orca 51 says only
    # what the selection gained: it takes a Qt line edit, which Qt gives no
    # single-line state, for a document and Up for a move by line, and
    # compares the new selection with the old by their offsets alone, so it
    # says the recalled text past the length of the text it replaced.
    replaced, recalled = "1/0", "2+3*4"
    session.key("Tab")
    wait_edit_focus(session)
    expect_edit_line(session, replaced, selected=True)
    mark = session.speech_mark()
    session.key("Up")
    expect_edit_line(session, recalled, selected=True)
    session.expect_spoken("a recall", recalled, mark, selected=True, alternatives=(recalled[len(replaced):],))
    quit_with_menu(session)
