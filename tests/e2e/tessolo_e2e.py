#!/usr/bin/python3
"""End-to-end scenarios for the Tessolo window on a real X server.

Each scenario runs in a session of its own: a private Xvfb server, a private
session bus with the accessibility bus on it, then the program itself. Keys
reach the program as real X key events (xdotool); what the window shows is
read back through the accessibility bus (pyatspi); screenshots are saved as
PNG into the output folder.

Every process the session starts is ended when it closes, whether the
scenario passed, failed or ran out of time. Run with Debian's /usr/bin/python3,
which has pyatspi.
"""

import argparse
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
import uuid
import zlib

# Every process of a session carries this variable, so that the session can
# find and end the ones that left its process groups (bus services).
SESSION_MARKER = "TESSOLO_E2E_SESSION"

POLL_INTERVAL = 0.05
WAIT_TIMEOUT = 15.0
START_TIMEOUT = 30.0

AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class ScenarioFailure(Exception):
    """A check of a scenario did not hold."""


class ProgramEnded(ScenarioFailure):
    """The program ended while the scenario still needed it."""


class HarnessTimeout(Exception):
    """The whole scenario took longer than it was allowed."""


def _die_with_parent():
    # Run in each child before exec: a killed harness takes its children
    # along, even when it cannot clean up itself.
    libc = ctypes.CDLL(None, use_errno=True)
    pr_set_pdeathsig = 1
    libc.prctl(pr_set_pdeathsig, signal.SIGTERM, 0, 0, 0)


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


def write_png(path, width, height, rgb):
    """Writes 8-bit RGB pixels as a PNG file."""

    def chunk(kind, data):
        body = kind + data
        return len(data).to_bytes(4, "big") + body + zlib.crc32(body).to_bytes(4, "big")

    stride = width * 3
    raw = b"".join(b"\0" + rgb[row * stride:(row + 1) * stride] for row in range(height))
    header = width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes([8, 2, 0, 0, 0])
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


def parse_ppm(data):
    """Gives (width, height, pixels) of a binary PPM image with 8-bit samples."""
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position) + 1
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if magic != b"P6" or maxval != 255:
        raise ScenarioFailure(f"unexpected screenshot format {magic!r} with maximum {maxval}")
    pixels = data[position + 1:position + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ScenarioFailure("truncated screenshot")
    return width, height, pixels


class Session:
    """Xvfb, a session bus, the accessibility bus and the program under test."""

    def __init__(self, program, output, name, window_manager=False):
        self.program_path = program
        self.window_manager = window_manager
        self.output = output
        self.name = name
        self.marker = uuid.uuid4().hex
        self.children = []  # (label, Popen), in the order started
        self.program = None
        self.main_window = None
        self.application = None
        self.runtime_dir = tempfile.mkdtemp(prefix="tessolo-e2e-")
        os.chmod(self.runtime_dir, 0o700)
        self.env = {key: value for key, value in os.environ.items()
                    if not key.startswith(("DBUS_", "AT_SPI_", "QT_", "LC_", "XDG_", "WAYLAND_"))
                    and key not in ("DISPLAY", "XAUTHORITY", "LANG", "LANGUAGE")}
        self.env[SESSION_MARKER] = self.marker
        self.env["XDG_RUNTIME_DIR"] = self.runtime_dir
        self.env["LANG"] = "C.UTF-8"

    # Processes ---------------------------------------------------------

    def _log_path(self, label):
        return os.path.join(self.output, f"{self.name}-{label}.log")

    def _spawn(self, label, argv, **options):
        log = open(self._log_path(label), "wb")
        options.setdefault("stdout", log)
        options.setdefault("stderr", log)
        child = subprocess.Popen(argv, env=options.pop("env", self.env), stdin=subprocess.DEVNULL,
                                 start_new_session=True, preexec_fn=_die_with_parent, **options)
        log.close()
        self.children.append((label, child))
        return child

    def _run(self, argv, timeout=WAIT_TIMEOUT, check=True):
        result = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=timeout)
        if check and result.returncode != 0:
            raise ScenarioFailure(f"{' '.join(argv)} failed with {result.returncode}: "
                                  f"{result.stderr.decode(errors='replace').strip()}")
        return result

    def start(self):
        self._start_x_server()
        if self.window_manager:
            self._start_window_manager()
        self._start_session_bus()
        self._start_accessibility_bus()
        self._connect_accessibility()
        self._start_program()

    def _start_x_server(self):
        # Xvfb picks a free display itself and writes its number to the pipe.
        read_end, write_end = os.pipe()
        self._spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + START_TIMEOUT
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                raise ScenarioFailure("Xvfb did not report its display")
            piece = os.read(read_end, 16)
            if not piece:
                raise ScenarioFailure("Xvfb ended before reporting its display")
            number += piece
        os.close(read_end)
        self.env["DISPLAY"] = f":{int(number)}"

    def _start_window_manager(self):
        self._spawn("window-manager", ["openbox"])

        def managing():
            result = self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
            return True if b"window id" in result.stdout else None
        wait_for("the window manager", managing, START_TIMEOUT)

    def outer_geometry(self, window):
        """The window's place and size with the frame the window manager put
        around it, or None while it has not framed it yet."""
        info = self._run(["xwininfo", "-id", str(window)]).stdout.decode()
        extents = self._run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"]).stdout.decode()
        frame = re.search(r"= (\d+), (\d+), (\d+), (\d+)", extents)
        if frame is None:
            return None
        left, right, top, bottom = map(int, frame.groups())

        def field(label):
            return int(re.search(label + r":\s+(-?\d+)", info).group(1))
        return (field("Absolute upper-left X") - left, field("Absolute upper-left Y") - top,
                field("Width") + left + right, field("Height") + top + bottom)

    def _start_session_bus(self):
        bus = self._spawn("session-bus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                          f"--address=unix:dir={self.runtime_dir}", "--print-address=1"],
                          stdout=subprocess.PIPE)
        ready = select.select([bus.stdout], [], [], START_TIMEOUT)[0]
        address = bus.stdout.readline().decode().strip() if ready else ""
        if not address:
            raise ScenarioFailure("the session bus did not report its address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_accessibility_bus(self):
        self._spawn("a11y-bus", [AT_SPI_BUS_LAUNCHER, "--launch-immediately"])
        self.a11y_address = wait_for("the accessibility bus", self._accessibility_address, START_TIMEOUT)

    def _accessibility_address(self):
        # Asked before the launcher owns its name, the bus would start a
        # second launcher of its own: wait for the name first.
        owned = self._run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                           "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                          check=False)
        if owned.returncode != 0 or owned.stdout.split()[-1:] != [b"true"]:
            return None
        result = self._run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"], check=False)
        address = result.stdout.decode().strip()
        return address if result.returncode == 0 and address.startswith("unix:") else None

    def _connect_accessibility(self):
        # libatspi reads these when it first connects, on the first import.
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["AT_SPI_BUS_ADDRESS"] = self.a11y_address
        global pyatspi, Atspi
        import pyatspi
        from gi.repository import Atspi

    def _start_program(self):
        env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.program = self._spawn("program", [self.program_path], env=env,
                                   cwd=os.path.dirname(self.program_path) or ".")
        self.main_window = wait_for("the window \"Tessolo\"", self._only_window_named("Tessolo"), START_TIMEOUT)
        self.application = wait_for("the program on the accessibility bus", self._find_application,
                                    START_TIMEOUT)
        self.focus(self.main_window)
        wait_for("the edit line to take the focus", lambda: True if self.has_focus(self.edit_line()) else None)

    def _only_window_named(self, title):
        def probe():
            windows = self.windows_named(title)
            if len(windows) > 1:
                raise ScenarioFailure(f"{len(windows)} windows are named {title!r}")
            return windows[0] if windows else None
        return probe

    def program_exit(self, timeout=WAIT_TIMEOUT):
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise ScenarioFailure(f"the program still runs {timeout:.0f} s later") from None

    def close(self):
        for _label, child in reversed(self.children):
            self._end_group(child)
            if child.stdout:
                child.stdout.close()
        self._end_strays()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    @staticmethod
    def _end_group(child):
        for sig, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
            try:
                os.killpg(child.pid, sig)
            except ProcessLookupError:
                pass
            try:
                child.wait(grace)
                # The leader is gone; members of its group may still run.
                os.killpg(child.pid, signal.SIGKILL)
            except ProcessLookupError:
                return
            except subprocess.TimeoutExpired:
                continue
            return

    def _end_strays(self):
        # Bus services activated by the buses run outside their groups.
        tag = f"{SESSION_MARKER}={self.marker}".encode()
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if tag in environ.read().split(b"\0"):
                        os.kill(int(entry), signal.SIGKILL)
            except OSError:
                pass

    def program_log(self):
        try:
            with open(self._log_path("program"), errors="replace") as log:
                return log.read()[-4000:]
        except OSError:
            return ""

    # X server ----------------------------------------------------------

    def _check_running(self):
        if self.program is not None and self.program.poll() is not None:
            raise ProgramEnded(f"the program ended unexpectedly with exit code {self.program.returncode}")

    def windows_named(self, title):
        self._check_running()
        result = self._run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], check=False)
        return [int(line) for line in result.stdout.split()]

    def focus(self, window):
        # There is no window manager: the harness gives the focus itself.
        self._run(["xdotool", "windowfocus", "--sync", str(window)])

    def type(self, text):
        self._run(["xdotool", "type", "--delay", "20", "--", text], timeout=WAIT_TIMEOUT + len(text))

    def key(self, *keys):
        self._run(["xdotool", "key", "--delay", "20", "--", *keys])

    def screenshot(self, window, filename):
        """Saves the window as a PNG file once two captures in a row agree."""

        def capture():
            return parse_ppm(self._run(["import", "-window", str(window), "-depth", "8", "ppm:-"]).stdout)

        previous = [None]

        def stable():
            image = capture()
            if image == previous[0] and len(set(image[2][i:i + 3] for i in range(0, len(image[2]), 3))) > 1:
                return image
            previous[0] = image
            time.sleep(0.2)
            return None

        width, height, pixels = wait_for(f"a steady picture of window {window}", stable)
        path = os.path.join(self.output, filename)
        write_png(path, width, height, pixels)
        print(f"saved {path}")

    def screenshot_screen(self, filename):
        image = parse_ppm(self._run(["import", "-window", "root", "-depth", "8", "ppm:-"]).stdout)
        write_png(os.path.join(self.output, filename), *image)

    # Accessibility -----------------------------------------------------

    def _find_application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clear_cache()
        for index in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(index)
            if application is not None and application.get_process_id() == self.program.pid:
                # Read every property afresh from the program.
                application.set_cache_mask(Atspi.Cache.NONE)
                return application
        return None

    def _children(self, node):
        self._check_running()
        node.clear_cache()
        return [child for child in (node.get_child_at_index(i) for i in range(node.get_child_count()))
                if child is not None]

    def _descendants(self, node):
        for child in self._children(node):
            yield child
            yield from self._descendants(child)

    def top_windows(self, roles):
        return [window for window in self._children(self.application)
                if window.get_role() in roles and window.getState().contains(pyatspi.STATE_SHOWING)]

    def main_frame(self):
        frames = [frame for frame in self.top_windows({pyatspi.ROLE_FRAME}) if frame.name == "Tessolo"]
        if len(frames) != 1:
            raise ScenarioFailure(f"{len(frames)} main windows \"Tessolo\" on the accessibility bus")
        return frames[0]

    def _widget(self, root, name, roles):
        found = [node for node in self._descendants(root) if node.name == name and node.get_role() in roles]
        if len(found) != 1:
            raise ScenarioFailure(f"{len(found)} widgets named {name!r} with role {sorted(map(str, roles))}")
        return found[0]

    def edit_line(self):
        return self._widget(self.main_frame(), "Expression", {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY})

    def transcript_list(self):
        return self._widget(self.main_frame(), "Historique des calculs",
                            {pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TREE, pyatspi.ROLE_TABLE})

    def edit_text(self):
        return self.edit_line().queryText().getText(0, -1)

    def edit_selection(self):
        """The selected range of the edit line, or None with nothing selected."""
        text = self.edit_line().queryText()
        if text.getNSelections() == 0:
            return None
        start, end = text.getSelection(0)
        return None if start == end else (start, end)

    def transcript(self):
        return [item.name for item in self._children(self.transcript_list())
                if item.get_role() == pyatspi.ROLE_LIST_ITEM]

    @staticmethod
    def has_focus(node):
        return node.getState().contains(pyatspi.STATE_FOCUSED)

    def report_windows(self, title):
        """The program's dialogs and message boxes on screen with that title."""
        return [window for window in self.top_windows({pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT})
                if window.name == title]

    def report_contents(self, window):
        """The texts shown in a report window and the names of its buttons."""
        texts, buttons = [], []
        for node in self._descendants(window):
            if not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            if node.get_role() == pyatspi.ROLE_LABEL and node.name:
                texts.append(node.name)
            elif node.get_role() == pyatspi.ROLE_PUSH_BUTTON:
                buttons.append(node.name)
        return texts, buttons


# Steps shared by the scenarios -------------------------------------------


def calculate(session, text):
    """Types text into the edit line, which has the focus, and presses Enter."""
    session.type(text)
    expect_equal("the edit line", text, session.edit_text)
    session.key("Return")


def expect_edit_line(session, text, selected):
    """Checks the edit line's text and whether all of it is selected."""
    expect_equal("the edit line", text, session.edit_text)
    expect_equal("the selection in the edit line", (0, len(text)) if selected else None, session.edit_selection)


def expect_report(session, title, message, key, screenshot, exclude=()):
    """Waits for the report window, checks it, saves it and closes it with key.

    The report stands in an X window of its own named title (other than the
    windows in exclude) and shows message and a single button "OK".
    """

    def report_window():
        windows = [window for window in session.windows_named(title) if window not in exclude]
        if len(windows) > 1:
            raise ScenarioFailure(f"{len(windows)} report windows named {title!r}")
        return windows[0] if windows else None

    x_window = wait_for(f"the report window {title!r}", report_window)
    report = wait_for(f"{title!r} on the accessibility bus",
                      lambda: (lambda found: found[0] if len(found) == 1 else None)(session.report_windows(title)))
    expect_equal(f"the texts and buttons of {title!r}", ([message], ["OK"]),
                 lambda: session.report_contents(report))
    session.screenshot(x_window, screenshot)
    session.focus(x_window)
    session.key(key)
    wait_for(f"the report window {title!r} to close",
             lambda: True if x_window not in session.windows_named(title) else None)
    wait_for(f"{title!r} to leave the accessibility bus",
             lambda: True if not session.report_windows(title) else None)
    # Back to the main window, as a window manager would do.
    session.focus(session.main_window)
    wait_for("the edit line to take the focus again",
             lambda: True if session.has_focus(session.edit_line()) else None)


def quit_with_menu(session):
    """Alt+Q chooses "&Quitter", which ends the program with exit code 0."""
    session.key("alt+q")
    code = session.program_exit()
    if code != 0:
        raise ScenarioFailure(f"the program ended with exit code {code}, expected 0")


# Scenarios ----------------------------------------------------------------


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


def scenario_placement(session):
    """Under a window manager the window opens at (194, 223) with an outer
    size of 509 x 310, frame and title bar included; Alt+F4 ends the
    program at once with exit code 0."""
    expect_equal("the outer place and size", (194, 223, 509, 310),
                 lambda: session.outer_geometry(session.main_window))
    calculate(session, "6*7")
    expect_equal("the transcript", ["P = 6*7", "P = 42"], session.transcript)
    session.screenshot_screen("placement.png")
    session.key("alt+F4")
    code = session.program_exit()
    if code != 0:
        raise ScenarioFailure(f"the program ended with exit code {code}, expected 0")


HELP_VIEWER_TITLE = "Aide de Tessolo"  # the <title> of Tessolo.hlp
APP_ID = "org.tessolo.Tessolo"
PR_SET_CHILD_SUBREAPER = 36


def _visible_windows_named(session, title):
    """Like Session.windows_named, also once the program has ended."""
    result = session._run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], check=False)
    return [int(line) for line in result.stdout.split()]


def _window_property(session, window, name):
    return session._run(["xprop", "-id", str(window), name]).stdout.decode().strip()


def read_desktop_entry(path):
    """The keys of the [Desktop Entry] group of a desktop entry file."""
    entry, group = {}, None
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key.strip()] = value.strip()
    return entry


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
    wm_class = re.findall(r'"([^"]*)"', _window_property(session, session.main_window, "WM_CLASS"))
    if len(wm_class) != 2 or wm_class[1] != entry.get("StartupWMClass"):
        raise ScenarioFailure(f"the window's class {wm_class} does not match StartupWMClass="
                              f"{entry.get('StartupWMClass')!r} of the desktop entry")

    # The program starts the viewer detached; as a subreaper the harness
    # becomes its parent and can read its exit code.
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise ScenarioFailure(f"prctl(PR_SET_CHILD_SUBREAPER) failed: {os.strerror(ctypes.get_errno())}")
    if _visible_windows_named(session, HELP_VIEWER_TITLE):
        raise ScenarioFailure(f"a window {HELP_VIEWER_TITLE!r} is open before Alt+A")
    session.key("alt+a")
    # The caption comes from the help file: the viewer found the file.
    help_window = wait_for(f"the help window {HELP_VIEWER_TITLE!r}",
                           lambda: (_visible_windows_named(session, HELP_VIEWER_TITLE) or [None])[0])
    pid = int(_window_property(session, help_window, "_NET_WM_PID").split()[-1])
    viewer = os.path.realpath(os.path.join(prefix, "libexec", "tessolo", "tessolo-help"))
    if os.path.realpath(f"/proc/{pid}/exe") != viewer:
        raise ScenarioFailure(f"the help window belongs to {os.path.realpath(f'/proc/{pid}/exe')}, "
                              f"expected {viewer}")
    session.screenshot(help_window, "help-window.png")

    quit_with_menu(session)
    # The viewer is not told that the program ended: its window stays.
    time.sleep(1)
    if help_window not in _visible_windows_named(session, HELP_VIEWER_TITLE):
        raise ScenarioFailure("the help window closed with the program")
    if os.waitpid(pid, os.WNOHANG)[0] != 0:
        raise ScenarioFailure("the help viewer ended with the program")
    # SIGTERM closes it; exit code 0 says it showed the topic asked for.
    os.kill(pid, signal.SIGTERM)
    code = _wait_for_exit(pid)
    if code != 0:
        raise ScenarioFailure(f"the help viewer ended with exit code {code}, expected 0")
    wait_for("the help window to close",
             lambda: True if not _visible_windows_named(session, HELP_VIEWER_TITLE) else None)


# Each scenario with the screenshots it saves, and whether it runs under a
# window manager.
SCENARIOS = {
    "window": (scenario_window, ["window.png"], False),
    "errors": (scenario_errors, ["error-dialog.png", "failure-box.png", "error-dialog-escape.png"], False),
    "placement": (scenario_placement, ["placement.png"], True),
    "installed": (scenario_installed, ["help-window.png"], False),
}


def _run_in_session(session, name):
    output = session.output
    try:
        session.start()
        SCENARIOS[name][0](session)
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


def run_scenario(name, program, output):
    """Runs one scenario in a fresh session and always ends the session."""
    # Pictures and logs of an earlier run must not pass for this one's.
    for stale in os.listdir(output):
        if stale.startswith(f"{name}-") or stale in SCENARIOS[name][1]:
            os.remove(os.path.join(output, stale))
    session = Session(program, output, name, window_manager=SCENARIOS[name][2])
    try:
        return _run_in_session(session, name)
    finally:
        # Cleaning up must not be cut short by the deadline or a SIGTERM.
        signal.alarm(0)
        previous = signal.signal(signal.SIGTERM, signal.SIG_IGN)
        session.close()
        signal.signal(signal.SIGTERM, previous)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the tessolo program")
    parser.add_argument("--output", required=True, help="folder for the screenshots and logs")
    parser.add_argument("--timeout", type=int, default=180,
                        help="seconds after which the run stops and cleans up")
    # One scenario a run: libatspi keeps its first accessibility bus for the
    # life of the process.
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    os.makedirs(args.output, exist_ok=True)

    def stop(signum, _frame):
        if signum == signal.SIGALRM:
            raise HarnessTimeout(f"the run took longer than {args.timeout} s")
        print(f"stopped by signal {signum}", file=sys.stderr)
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGALRM, stop)
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGHUP, stop)
    signal.alarm(args.timeout)
    return 0 if run_scenario(args.scenario, os.path.abspath(args.program), args.output) else 1


if __name__ == "__main__":
    sys.exit(main())
