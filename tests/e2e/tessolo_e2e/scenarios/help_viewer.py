# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The help viewer that "Aide" starts: one for the help file, raised."""

import os
import re
import time
import xml.etree.ElementTree as ElementTree

from .. import accessibility as pyatspi
from ..actions import activate_main_window, expect_one_application, quit_with_menu
from ..desktop import HELP_FILE_NAME, HELP_VIEWER_NAME, HELP_VIEWER_TITLE, read_desktop_entry, window_property
from ..processes import marked_processes
from ..waiting import ScenarioFailure, wait_for


def help_topic_title(path, context):
    """The h1 of the help file's topic for context."""
    namespace = {"x": "http://www.w3.org/1999/xhtml"}
    root = ElementTree.parse(path).getroot()
    for section in root.iterfind(".//x:section", namespace):
        if section.get("id") == f"context-{context}":
            return "".join(section.find("x:h1", namespace).itertext()).strip()
    raise ScenarioFailure(f"{path} has no topic context-{context}")


def help_of(program):
    """The help viewer and the help file that program starts: beside it in a
    build tree, under its prefix once installed."""
    folder = os.path.dirname(program)
    if os.path.exists(os.path.join(folder, HELP_VIEWER_NAME)):
        return os.path.realpath(os.path.join(folder, HELP_VIEWER_NAME)), os.path.join(folder, HELP_FILE_NAME)
    prefix = os.path.dirname(folder)
    return (os.path.realpath(os.path.join(prefix, "libexec", "tessolo", HELP_VIEWER_NAME)),
            os.path.join(prefix, "share", "tessolo", HELP_FILE_NAME))


def stacking(session):
    """The managed windows from the bottom to the top."""
    value = session._run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout.decode()
    return [int(window, 16) for window in re.findall(r"0x[0-9a-fA-F]+", value)]


def scenario_help_single(session):
    """"Aide" three times: one help viewer for the help file, its window
    raised each time, showing topic 1, its class that of the viewer's
    desktop entry."""
    viewer, help_file = help_of(session.program_path)
    title = help_topic_title(help_file, 1)

    def one_viewer():
        viewers = marked_processes(session.marker, viewer)
        if len(viewers) != 1:
            raise ScenarioFailure(f"{len(viewers)} help viewers run: {viewers}")
        pid, arguments = viewers[0]
        if len(arguments) < 2 or os.path.basename(arguments[1]) != HELP_FILE_NAME:
            raise ScenarioFailure(f"the help viewer runs with {arguments[1:]}, not for {HELP_FILE_NAME}")
        return pid

    help_window, first_pid = None, None
    for count in (1, 2, 3):
        if help_window is not None:
            # The main window comes back on top first, so that the viewer has
            # something to be raised above.
            activate_main_window(session)
            wait_for("the main window to stand above the help window",
                     lambda: True if stacking(session).index(session.main_window)
                     > stacking(session).index(help_window) else None)
        session.key("alt+a")

        def raised(first=help_window):
            windows = session.windows_named(HELP_VIEWER_TITLE)
            if len(windows) != 1:
                raise ScenarioFailure(f"{len(windows)} help windows are open")
            if first is not None and windows != [first]:
                raise ScenarioFailure("\"Aide\" opened a new help window instead of raising the first")
            if stacking(session)[-1:] != windows:
                raise ScenarioFailure("the help window is not on top")
            return windows[0]
        help_window = wait_for(f"one help window, on top, after \"Aide\" {count} times", raised)
        # A second viewer may hand its request to the first and end: wait
        # until one is left, and see that it stays alone.
        pid = wait_for("a single help viewer", one_viewer)
        time.sleep(0.5)
        if one_viewer() != pid or (first_pid is not None and pid != first_pid):
            raise ScenarioFailure(f"the help viewer changed after \"Aide\" {count} times")
        first_pid = pid

    # The desktop ties the help window to the viewer's desktop entry by its
    # class, which the entry names.
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..")
    entry = read_desktop_entry(os.path.join(source, "packaging", "org.tessolo.Tessolo.Help.desktop.in"))
    wm_class = re.findall(r'"([^"]*)"', window_property(session, help_window, "WM_CLASS"))
    if len(wm_class) != 2 or wm_class[1] != entry.get("StartupWMClass"):
        raise ScenarioFailure(f"the help window's class {wm_class} does not match StartupWMClass="
                              f"{entry.get('StartupWMClass')!r} of the viewer's desktop entry")

    application = wait_for("the help viewer on the accessibility bus", lambda: session.find_application(first_pid))
    expect_one_application(session, first_pid)

    def shows_topic():
        text = help_text(session, application, focused=False)
        if text is None or not text.startswith(title + "\n"):
            raise ScenarioFailure(f"the help window shows {(text or '')[:80]!r}")
        return True
    wait_for(f"the help window to show topic 1, {title!r}", shows_topic)
    session.screenshot_screen("help_single-raised.png")
    # The raised viewer has the focus: back to the main window to quit.
    activate_main_window(session)
    quit_with_menu(session)


def help_text(session, application, focused=True):
    """The text of the help window that shows, as the accessibility bus
    gives it (the text that has the focus), or None."""
    for window in session._children(application):
        if window.name != HELP_VIEWER_TITLE or not window.getState().contains(pyatspi.STATE_SHOWING):
            continue
        for node in session._descendants(window):
            try:
                text = node.queryText()
            except NotImplementedError:
                continue
            if text.characterCount > 0 and (not focused or node.getState().contains(pyatspi.STATE_FOCUSED)):
                return text.getText(0, -1)
    return None


def scenario_help_screen_reader(session):
    """What Orca says in the help window, whose text has the focus and a
    caret: the title as it opens; Down the next line, not the whole topic;
    Up a line of the last paragraph after Ctrl+End, the first line again
    after Ctrl+Home and Down; Tab the first link, and Enter leads to its
    topic."""
    viewer, help_file = help_of(session.program_path)
    title = help_topic_title(help_file, 1)
    mark = session.speech_mark()
    session.key("alt+a")

    def viewer_up():
        viewers = marked_processes(session.marker, viewer)
        return viewers[0][0] if len(viewers) == 1 else None
    pid = wait_for("the help viewer", viewer_up)
    application = wait_for("the help viewer on the accessibility bus", lambda: session.find_application(pid))
    text = wait_for("the help text to have the focus", lambda: help_text(session, application))
    if not text.startswith(title + "\n"):
        raise ScenarioFailure(f"the help text begins {text[:80]!r}, not with the title {title!r}")
    paragraph = text.split("\n")[1]
    wait_for(f"Orca to say the title {title!r} as the help window opens",
             lambda: True if any(said.startswith(title) for said in session.utterances(mark)) else None)

    # Each utterance after a key is a line: never the whole topic, nor a
    # whole paragraph that a line cannot hold.
    def expect_line(description, key, expected):
        mark = session.speech_mark()
        session.key(key)

        def said():
            for utterance in session.utterances(mark):
                if len(utterance) > 200:
                    raise ScenarioFailure(f"{description}: Orca said {len(utterance)} characters at once: "
                                          f"{utterance[:120]!r}...")
                if expected(utterance.rstrip(". ")):
                    return True
            return None
        try:
            wait_for(f"{description}: Orca to say the line", said)
        except ScenarioFailure as failure:
            raise ScenarioFailure(f"{failure}; it said {session.utterances(mark)!r}") from None

    first_words = " ".join(paragraph.split()[:4])
    first_line = lambda said: said.startswith(first_words) and len(said) < len(paragraph)
    expect_line("Down from the title", "Down", first_line)
    # Ctrl+End puts the caret on the last line (what Orca says of that key
    # differs between its versions), Up then says the line before it, of
    # the last paragraph; Ctrl+Home and Down say the first line again.
    session.key("ctrl+End")
    last = text.rstrip().split("\n")[-1]
    expect_line("Up from the last line", "Up",
                lambda said: len(said) > 10 and said in last and not last.startswith(said))
    session.key("ctrl+Home")
    expect_line("Down from the top again", "Down", first_line)
    link = "Ce qu'une expression peut contenir"
    expect_line("Tab to the first link", "Tab", lambda said: link in said)
    session.key("Return")
    wait_for("Enter to show the link's topic",
             lambda: True if (help_text(session, application) or "").startswith(link) else None)
    session.screenshot_screen("help_screen_reader.png")
    # Back to the main window, whichever of its controls has the focus.
    session._run(["xdotool", "windowactivate", "--sync", str(session.main_window)])
    quit_with_menu(session)
