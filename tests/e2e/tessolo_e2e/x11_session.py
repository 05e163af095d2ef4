# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The session on X11: Xvfb, optionally openbox, a session bus, the
accessibility bus and the program under test."""

import json
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
import uuid

from .images import colours, parse_ppm, write_png
from .processes import SESSION_MARKER, die_with_parent, end_marked_processes
from .speech import Speech
from .waiting import START_TIMEOUT, WAIT_TIMEOUT, ProgramEnded, ScenarioFailure, wait_for


AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class Options:
    """How a scenario's session is set up."""

    def __init__(self, platform="x11", window_manager=False, screen=(1024, 768), dpi=None, scale=1,
                 env=None, events=(), screen_reader=False):
        self.platform = platform  # "x11" or "wayland"
        self.window_manager = window_manager  # openbox, on X11
        self.screen = screen
        self.dpi = dpi  # Xvfb's -dpi and Xft.dpi, on X11
        self.scale = scale  # device pixels per logical pixel that the program should use
        self.env = dict(env or {})  # added to the program's environment
        self.events = tuple(events)  # accessibility events to collect from the start
        self.screen_reader = screen_reader  # Orca, speaking through speech-dispatcher's dummy module


class Session(Speech):
    """Xvfb, a session bus, the accessibility bus and the program under test."""

    def __init__(self, program, output, name, options=None, marker=None, probe=None, shown_output=None):
        self.program_path = program
        self.options = options or Options()
        self.window_manager = self.options.window_manager
        self.output = output
        # Where the files end up, for the messages: output may be a folder
        # from which they are copied.
        self.shown_output = shown_output or output
        self.name = name
        self.probe_path = probe
        self.marker = marker or uuid.uuid4().hex
        self.children = []  # (label, Popen), in the order started
        self.program = None
        self.main_window = None
        self.application = None
        self.events = []  # (type, source accessible, detail1) as they arrived
        self.runtime_dir = tempfile.mkdtemp(prefix="tessolo-e2e-")
        os.chmod(self.runtime_dir, 0o700)
        self.env = {key: value for key, value in os.environ.items()
                    if not key.startswith(("DBUS_", "AT_SPI_", "QT_", "LC_", "XDG_", "WAYLAND_", "WLR_", "SWAY"))
                    and key not in ("DISPLAY", "XAUTHORITY", "LANG", "LANGUAGE", "GTK_THEME")}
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
                                 start_new_session=True, preexec_fn=die_with_parent, **options)
        log.close()
        self.children.append((label, child))
        return child

    def _run(self, argv, timeout=WAIT_TIMEOUT, check=True, input=None, env=None):
        result = subprocess.run(argv, env=env or self.env, input=input,
                                stdin=None if input is not None else subprocess.DEVNULL,
                                capture_output=True, timeout=timeout)
        if check and result.returncode != 0:
            raise ScenarioFailure(f"{' '.join(argv)} failed with {result.returncode}: "
                                  f"{result.stderr.decode(errors='replace').strip()}")
        return result

    def start(self):
        self._start_display()
        self._start_session_bus()
        self._start_accessibility_bus()
        self._connect_accessibility()
        self._start_program()
        if self.options.screen_reader:
            # Started on the running window, Orca speaks where the focus is.
            self._start_screen_reader()
            self.expect_spoken("Orca on the edit line", "Expression text", since=0)

    def _start_display(self):
        self._start_x_server()
        if self.options.dpi:
            # Qt takes its logical resolution on X11 from Xft.dpi.
            self._run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {self.options.dpi}\n".encode())
        if self.window_manager:
            self._start_window_manager()

    def _start_x_server(self):
        # Xvfb picks a free display itself and writes its number to the pipe.
        read_end, write_end = os.pipe()
        width, height = self.options.screen
        argv = ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                "-nolisten", "tcp", "-noreset"]
        if self.options.dpi:
            argv += ["-dpi", str(self.options.dpi)]
        self._spawn("xvfb", argv, pass_fds=(write_end,))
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

    def screen_size(self):
        info = self._run(["xwininfo", "-root"]).stdout.decode()
        return (int(re.search(r"Width:\s+(\d+)", info).group(1)), int(re.search(r"Height:\s+(\d+)", info).group(1)))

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
        for key in ("DISPLAY", "WAYLAND_DISPLAY"):
            if key in self.env:
                os.environ[key] = self.env[key]
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["AT_SPI_BUS_ADDRESS"] = self.a11y_address
        global pyatspi, Atspi, GLib
        import pyatspi
        from gi.repository import Atspi, GLib
        # The list of programs is read afresh each time; the desktop's own
        # states are kept, so that libatspi can handle a program's arrival
        # without calling back into the bus from inside its message dispatch,
        # which would deadlock.
        self.desktop = pyatspi.Registry.getDesktop(0)
        self.desktop.set_cache_mask(Atspi.Cache.STATES)
        self.desktop.get_state_set()
        for event_type in self.options.events:
            pyatspi.Registry.registerEventListener(self._collect_event, event_type)

    def _collect_event(self, event):
        # Called from inside libatspi's dispatch: no call on the bus here.
        self.events.append((event.type, event.source, event.detail1))

    def pump_events(self):
        """Hands the events that arrived meanwhile to the listeners."""
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def program_env(self):
        env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.update(self.options.env)
        return env

    def _start_program(self):
        self.program = self._spawn("program", [self.program_path], env=self.program_env(),
                                   cwd=os.path.dirname(self.program_path) or ".")
        self.main_window = wait_for("the window \"Tessolo\"", self._only_window_named("Tessolo"), START_TIMEOUT)
        self.application = wait_for("the program on the accessibility bus",
                                    lambda: self.find_application(self.program.pid), START_TIMEOUT)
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
        end_marked_processes(self.marker)
        for descriptor in getattr(self, "terminals", ()):
            os.close(descriptor)
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def kill_everything(self):
        """Last resort when the harness hangs: no waiting, no cleaning up."""
        for _label, child in self.children:
            try:
                os.killpg(child.pid, signal.SIGKILL)
            except OSError:
                pass
        end_marked_processes(self.marker)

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

    def program_log(self):
        try:
            with open(self._log_path("program"), errors="replace") as log:
                return log.read()[-4000:]
        except OSError:
            return ""

    def probe(self, *arguments):
        """Runs the Qt probe (tests/e2e/qt_probe.cpp) and gives its answer."""
        if not self.probe_path:
            raise ScenarioFailure("this scenario needs the Qt probe: pass --probe")
        env = {key: value for key, value in self.env.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        return json.loads(self._run([self.probe_path, *arguments], env=env).stdout)

    # Display -----------------------------------------------------------

    def _check_running(self):
        if self.program is not None and self.program.poll() is not None:
            raise ProgramEnded(f"the program ended unexpectedly with exit code {self.program.returncode}")

    def windows_named(self, title):
        self._check_running()
        return self.visible_windows_named(title)

    def visible_windows_named(self, title):
        """Like windows_named, also once the program has ended."""
        result = self._run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"], check=False)
        return [int(line) for line in result.stdout.split()]

    def focus(self, window):
        # There is no window manager: the harness gives the focus itself.
        self._run(["xdotool", "windowfocus", "--sync", str(window)])

    def type(self, text):
        self._run(["xdotool", "type", "--delay", "20", "--", text], timeout=WAIT_TIMEOUT + len(text))

    def key(self, *keys):
        self._run(["xdotool", "key", "--delay", "20", "--", *keys])

    def capture_window(self, window):
        return parse_ppm(self._run(["import", "-window", str(window), "-depth", "8", "ppm:-"]).stdout)

    def capture_screen(self):
        return parse_ppm(self._run(["import", "-window", "root", "-depth", "8", "ppm:-"]).stdout)

    def save(self, image, filename):
        write_png(os.path.join(self.output, filename), *image)
        print(f"saved {os.path.join(self.shown_output, filename)}")

    def screenshot(self, window, filename):
        """Saves the window as a PNG file once two captures in a row agree."""
        previous = [None]

        def stable():
            image = self.capture_window(window)
            if image == previous[0] and len(set(colours(image))) > 1:
                return image
            previous[0] = image
            time.sleep(0.1)
            return None

        self.save(wait_for(f"a steady picture of window {window}", stable), filename)

    def screenshot_screen(self, filename):
        write_png(os.path.join(self.output, filename), *self.capture_screen())

    # Accessibility -----------------------------------------------------

    def find_application(self, pid):
        """The Qt application of process pid on the accessibility bus."""
        for index in range(self.desktop.get_child_count()):
            application = self.desktop.get_child_at_index(index)
            # A platform theme may bring a second toolkit's bridge into the
            # same process.
            if (application is not None and application.get_process_id() == pid
                    and application.get_toolkit_name() == "Qt"):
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

    def top_windows(self, roles, application=None):
        return [window for window in self._children(application or self.application)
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

    def menu_item(self, name):
        return self._widget(self.main_frame(), name, {pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU})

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

    def transcript_items(self):
        return [item for item in self._children(self.transcript_list()) if item.get_role() == pyatspi.ROLE_LIST_ITEM]

    @staticmethod
    def extents(node):
        """The node's place and size on the screen in the program's logical pixels."""
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def device_extents(self, node):
        """The node's place and size on the screen in the display's pixels."""
        return tuple(value * self.options.scale for value in self.extents(node))

    @staticmethod
    def has_focus(node):
        node.clear_cache()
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

    def report_parts(self, window):
        """The image, the labels with text and the buttons of a report window."""
        parts = {"image": [], "label": [], "button": []}
        for node in self._descendants(window):
            if not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            role = node.get_role()
            if role in (pyatspi.ROLE_IMAGE, pyatspi.ROLE_ICON) or (role == pyatspi.ROLE_LABEL and not node.name):
                parts["image"].append(node)
            elif role == pyatspi.ROLE_LABEL:
                parts["label"].append(node)
            elif role == pyatspi.ROLE_PUSH_BUTTON:
                parts["button"].append(node)
        return parts
