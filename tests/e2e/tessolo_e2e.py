#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""End-to-end scenarios for the Tessolo window on real window systems.

Each scenario runs in a session of its own: a private display (an Xvfb
server, with or without the openbox window manager, or a headless sway
compositor for native Wayland), a private session bus with the
accessibility bus on it, then the program itself. Keys reach the program as
real key events (xdotool on X11, wtype on Wayland); what the window shows is
read back through the accessibility bus (pyatspi); screenshots are saved as
PNG into the output folder.

sway refuses to run as root: run as root, the harness runs a Wayland
scenario as the system's user nobody, in a temporary folder of its own.

Every process the session starts is ended when it closes, whether the
scenario passed, failed or ran out of time. Run with Debian's /usr/bin/python3,
which has pyatspi.
"""

import argparse
import ctypes
import glob
import json
import os
import pwd
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import tty
import uuid
import xml.etree.ElementTree as ElementTree
import zlib

# Every process of a session carries this variable, so that the session can
# find and end the ones that left its process groups (bus services, the help
# viewer).
SESSION_MARKER = "TESSOLO_E2E_SESSION"

POLL_INTERVAL = 0.05
WAIT_TIMEOUT = 15.0
START_TIMEOUT = 30.0

AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# An utterance in Orca's debug log: SPEECH OUTPUT: 'text' then its voice.
SPEECH_OUTPUT = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(?:\[?\{|$)")

# The unprivileged user that runs Wayland scenarios when the harness is root
# (sway refuses root): nobody, which every Debian system has, so that no
# test adds a user to the machine.
TEST_USER = "nobody"

# wtype drops the first key when it sends at once and the last when it exits
# at once: it waits this long (ms) before the first key and after the last.
WTYPE_PAUSE_MS = "60"
WTYPE_KEY_DELAY_MS = "15"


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


# Images ---------------------------------------------------------------------


def write_png(path, width, height, rgb):
    """Writes 8-bit RGB pixels as a PNG file."""

    def chunk(kind, data):
        body = kind + data
        return len(data).to_bytes(4, "big") + body + zlib.crc32(body).to_bytes(4, "big")

    stride = width * 3
    raw = b"".join(b"\0" + rgb[row * stride:(row + 1) * stride] for row in range(height))
    header = width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes([8, 2, 0, 0, 0])
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6))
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


def crop(image, rect):
    """The part (x, y, width, height) of an image (width, height, pixels),
    clipped to the image, as an image of its own."""
    width, height, pixels = image
    x, y, w, h = rect
    left, top = max(0, x), max(0, y)
    right, bottom = min(width, x + w), min(height, y + h)
    if right <= left or bottom <= top:
        raise ScenarioFailure(f"the area {rect} lies outside the {width} x {height} screenshot")
    rows = [pixels[(row * width + left) * 3:(row * width + right) * 3] for row in range(top, bottom)]
    return right - left, bottom - top, b"".join(rows)


def colours(image):
    _, _, pixels = image
    return [pixels[i:i + 3] for i in range(0, len(pixels), 3)]


def relative_luminance(rgb):
    """WCAG 2 relative luminance of an sRGB colour given as three bytes."""

    def linear(sample):
        value = sample / 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4

    red, green, blue = (linear(sample) for sample in rgb)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast_ratio(first, second):
    lighter, darker = sorted((relative_luminance(first), relative_luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


# Qt translations --------------------------------------------------------------


def read_qm(path):
    """The messages of a Qt .qm translation file: (context, source, translation)."""
    with open(path, "rb") as qm:
        data = qm.read()
    if data[:16] != bytes.fromhex("3CB86418CAEF9C95CD211CBF60A1BDDD"):
        raise ScenarioFailure(f"{path} is not a Qt translation file")
    blocks, position = {}, 16
    while position + 5 <= len(data):
        tag, length = data[position], int.from_bytes(data[position + 1:position + 5], "big")
        blocks[tag] = data[position + 5:position + 5 + length]
        position += 5 + length
    messages_block = blocks.get(0x69, b"")
    messages, message, position = [], {}, 0
    while position < len(messages_block):
        tag = messages_block[position]
        position += 1
        if tag == 1:  # end of a message
            messages.append((message.get("context"), message.get("source"), message.get("translation")))
            message = {}
        elif tag in (3, 6, 7, 8):  # translation (UTF-16), source, context, comment (UTF-8)
            length = int.from_bytes(messages_block[position:position + 4], "big")
            position += 4
            if length == 0xFFFFFFFF:
                continue
            text = messages_block[position:position + length]
            position += length
            if tag == 3:
                message.setdefault("translation", text.decode("utf-16-be"))
            else:
                message[{6: "source", 7: "context", 8: "comment"}[tag]] = text.decode("utf-8")
        elif tag == 5:  # obsolete: a 32-bit hash
            position += 4
        else:
            raise ScenarioFailure(f"unknown tag {tag} in the messages of {path}")
    return messages


def strip_mnemonic(text):
    """A menu text as shown: "&&" is "&", any other "&" marks the next letter."""
    return re.sub(r"&(.)", r"\1", text)


# Sessions ---------------------------------------------------------------------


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


class Session:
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
                                 start_new_session=True, preexec_fn=_die_with_parent, **options)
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

    # The screen reader -------------------------------------------------

    def _start_screen_reader(self):
        """Orca with an empty preferences folder of its own (its defaults, no
        braille display), speaking through a
        speech-dispatcher that it starts itself, with the dummy output
        module and libao's null driver: no sound device is needed. Orca's
        debug log has a line SPEECH OUTPUT for each utterance."""
        home = os.path.join(self.runtime_dir, "reader")
        config = os.path.join(home, "config")
        prefs = os.path.join(home, "orca")
        os.makedirs(os.path.join(config, "speech-dispatcher"))
        os.makedirs(prefs)
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\nAudioOutputMethod "libao"\n')
        with open(os.path.join(home, ".libao"), "w") as conf:
            conf.write("default_driver=null\n")
        self.speech_log = os.path.join(self.output, f"{self.name}-orca-debug.log")
        # Orca writes its debug log through a buffer of 8 kB, which a quiet
        # moment leaves unwritten; to a terminal it writes each line at once.
        # The harness reads the terminal and copies it into the log.
        master, slave = os.openpty()
        tty.setraw(slave)
        terminal = os.ttyname(slave)
        log = open(self.speech_log, "wb")

        def copy():
            while True:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    data = b""
                if not data:
                    break
                log.write(data)
                log.flush()
            log.close()
        threading.Thread(target=copy, daemon=True).start()
        self.terminals = (master, slave)
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), GSETTINGS_BACKEND="memory",
                   AT_SPI_BUS_ADDRESS=self.a11y_address)
        self.screen_reader = self._spawn("orca", ["orca", "-u", prefs, "--disable=braille", "--disable=braille-monitor",
                                                  f"--debug-file={terminal}"], env=env)
        self.expect_spoken("Orca to start", "Screen reader on", since=0, timeout=START_TIMEOUT)

    def utterances(self, since=0):
        """What Orca said, in order, from the utterance numbered since."""
        try:
            with open(self.speech_log, "rb") as log:
                lines = log.read().decode(errors="replace").splitlines()
        except OSError:
            return []
        said = []
        for line in lines:
            found = SPEECH_OUTPUT.search(line)
            if found:
                said.append(found.group(1).strip())
        return said[since:]

    def speech_mark(self):
        """The number of utterances so far, to read what comes after."""
        return len(self.utterances())

    def expect_spoken(self, description, text, since, timeout=WAIT_TIMEOUT):
        """Waits until Orca says text (which Orca may end with a period)
        after the mark since; gives the mark after that utterance."""
        def said():
            for index, utterance in enumerate(self.utterances(since)):
                if utterance in (text, text + "."):
                    return since + index + 1
            return None
        try:
            return wait_for(f"{description}: Orca to say {text!r}", said, timeout)
        except ScenarioFailure as failure:
            raise ScenarioFailure(f"{failure}; it said {self.utterances(since)!r}") from None

    def times_spoken(self, text, since):
        return sum(utterance in (text, text + ".") for utterance in self.utterances(since))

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


class WaylandSession(Session):
    """A headless sway compositor in place of Xvfb: keys by wtype, pictures
    by grim, windows found in sway's tree; the rest as on X11."""

    def _start_display(self):
        config = os.path.join(self.runtime_dir, "sway.conf")
        width, height = self.options.screen
        with open(config, "w") as out:
            # No Xwayland, so that nothing runs on X; every window floats at
            # its own size, as on a desktop.
            out.write("xwayland disable\n"
                      f"output HEADLESS-1 resolution {width}x{height} position 0 0\n"
                      "default_border normal\n"
                      "focus_on_window_activation focus\n"
                      "for_window [title=\".*\"] floating enable\n")
        env = dict(self.env, HOME=self.runtime_dir, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                   WLR_RENDERER="pixman")
        self._spawn("compositor", ["sway", "--config", config], env=env)

        def sockets():
            self._check_compositor()
            displays = [path for path in glob.glob(os.path.join(self.runtime_dir, "wayland-*"))
                        if not path.endswith(".lock")]
            ipc = glob.glob(os.path.join(self.runtime_dir, "sway-ipc.*.sock"))
            return (os.path.basename(displays[0]), ipc[0]) if displays and ipc else None

        self.env["WAYLAND_DISPLAY"], self.env["SWAYSOCK"] = wait_for("the compositor's sockets", sockets,
                                                                     START_TIMEOUT)

        def output_ready():
            self._check_compositor()
            outputs = json.loads(self._run(["swaymsg", "--raw", "-t", "get_outputs"], check=False).stdout or b"[]")
            return True if any(output.get("active") for output in outputs) else None
        wait_for("the compositor's output", output_ready, START_TIMEOUT)

        # The seat has no keyboard but wtype's, which goes when wtype ends;
        # a program whose seat loses its keyboard loses the focus. A wtype
        # that waits for the whole session keeps one there, as a desktop
        # always has.
        self._spawn("keyboard", ["wtype", "-s", "86400000", "-k", "space"])

        def keyboard_ready():
            self._check_compositor()
            seats = json.loads(self._run(["swaymsg", "--raw", "-t", "get_seats"], check=False).stdout or b"[]")
            return True if any(seat.get("capabilities", 0) & 2 for seat in seats) else None
        wait_for("the seat's keyboard", keyboard_ready, START_TIMEOUT)

    def _check_compositor(self):
        for label, child in self.children:
            if label == "compositor" and child.poll() is not None:
                raise ScenarioFailure(f"sway ended with exit code {child.returncode}")

    def program_env(self):
        env = dict(self.env, QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=self.runtime_dir)
        env.update(self.options.env)
        return env

    def _tree_windows(self):
        tree = json.loads(self._run(["swaymsg", "--raw", "-t", "get_tree"]).stdout)
        found = []

        def walk(node):
            if node.get("pid") and node.get("visible"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(tree)
        return found

    def visible_windows_named(self, title):
        return [node["id"] for node in self._tree_windows() if node.get("name") == title]

    def window_rect(self, window):
        for node in self._tree_windows():
            if node["id"] == window:
                # The window with the title bar that sway draws above it.
                rect, title = node["rect"], node.get("deco_rect") or {}
                top = rect["y"] - title.get("height", 0)
                return rect["x"], top, rect["width"], rect["y"] + rect["height"] - top
        raise ScenarioFailure(f"no window {window} in the compositor's tree")

    def focus(self, window):
        self._run(["swaymsg", f"[con_id={window}]", "focus"])

    def _wtype(self, *arguments):
        self._run(["wtype", "-s", WTYPE_PAUSE_MS, "-d", WTYPE_KEY_DELAY_MS, *arguments, "-s", WTYPE_PAUSE_MS])

    def type(self, text):
        if text.startswith("-"):
            raise ScenarioFailure("wtype would read a text that starts with '-' as an option")
        self._wtype(text)

    def key(self, *keys):
        modifiers = {"alt": "alt", "ctrl": "ctrl", "shift": "shift", "super": "logo"}
        arguments = []
        for combination in keys:
            *held, name = combination.split("+")
            for modifier in held:
                arguments += ["-M", modifiers[modifier.lower()]]
            arguments += ["-k", name]
            for modifier in reversed(held):
                arguments += ["-m", modifiers[modifier.lower()]]
        self._wtype(*arguments)

    def capture_window(self, window):
        x, y, width, height = self.window_rect(window)
        return parse_ppm(self._run(["grim", "-t", "ppm", "-g", f"{x},{y} {width}x{height}", "-"]).stdout)

    def capture_screen(self):
        return parse_ppm(self._run(["grim", "-t", "ppm", "-"]).stdout)

    def screen_size(self):
        return self.options.screen


def end_marked_processes(marker):
    """Ends every process that carries the session's marker in its
    environment: bus services run outside the session's process groups."""
    tag = f"{SESSION_MARKER}={marker}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if tag in environ.read().split(b"\0"):
                    os.kill(int(entry), signal.SIGKILL)
        except OSError:
            pass


def marked_processes(marker, executable):
    """The ids and arguments of the session's processes running executable."""
    tag = f"{SESSION_MARKER}={marker}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.path.realpath(f"/proc/{entry}/exe") != executable:
                continue
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if tag not in environ.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                arguments = [part.decode(errors="replace") for part in cmdline.read().split(b"\0")[:-1]]
            with open(f"/proc/{entry}/stat") as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] == "Z":
                    continue
        except OSError:
            continue
        found.append((int(entry), arguments))
    return found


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
    expect_exit_code(session)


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


# The error dialog's layout from the dialog font's measures W and H, the
# message's size and the icon's size, all in display pixels.
def error_dialog_layout(W, H, message_width, message_height, icon):
    def scaled(a, b, c):
        return (2 * a * b + c) // (2 * c)  # a x b / c, halves upward

    side, top, icon_gap = scaled(8, W, 4), scaled(8, H, 8), scaled(10, W, 4)
    row_gap, button_w, button_h = scaled(10, H, 8), scaled(50, W, 4), scaled(14, H, 8)
    block_w, block_h = message_width + icon_gap + icon, max(message_height, icon)
    client_w = max(block_w, button_w) + 2 * side
    client_h = block_h + button_h + row_gap + 2 * top
    return {
        "client": (client_w, client_h),
        "image": (side, top, icon, icon),
        "message": (side + icon + icon_gap, top, message_width, message_height),
        "button": ((client_w - button_w) // 2, block_h + top + row_gap, button_w, button_h),
    }


def relative_box(box, origin):
    return (box[0] - origin[0], box[1] - origin[1], box[2], box[3])


def check_text_fits(description, box, text_size, margin=0):
    """A text of text_size (width, height) fits box with margin on each side."""
    width, height = text_size
    if width + 2 * margin > box[2] or height > box[3]:
        raise ScenarioFailure(f"{description}: its text needs {width} x {height} pixels"
                              f"{f' and {margin} on each side' if margin else ''}, "
                              f"its extents are {box[2]} x {box[3]}: the text is cut off")


def scenario_hidpi(session):
    """At twice the resolution the window, the error dialog and the failure
    box scale as one: a font of 22 pixels, the dialog laid out by its
    formula from the scaled font's measures, and no text cut off."""
    scale = session.options.scale
    pixel_size = 11 * scale
    screen_width = session.screen_size()[0]

    # The form's font: the typed text is as wide as the system's sans serif
    # draws it at 22 pixels, nearer to that than to any size around it.
    text = "1234567890+1234567890"
    session.type(text)
    expect_equal("the edit line", text, session.edit_text)
    edit_text = session.edit_line().queryText()
    drawn = edit_text.getRangeExtents(0, len(text), pyatspi.DESKTOP_COORDS)
    drawn_width = drawn[2] * scale
    widths = {size: session.probe("metrics", str(size), "10000", text)["texts"][0]["advance"]
              for size in range(pixel_size - 3, pixel_size + 4)}
    nearest = min(widths, key=lambda size: abs(widths[size] - drawn_width))
    print(f"the edit line's text is {drawn_width} pixels wide; the sans serif draws it "
          + ", ".join(f"{widths[size]} at {size} px" for size in sorted(widths)))
    if nearest != pixel_size:
        raise ScenarioFailure(f"the window's font is about {nearest} pixels, expected {pixel_size}")

    metrics = session.probe("metrics", str(pixel_size), str(screen_width // 2), "Quitter", "Aide", "OK",
                            "Mauvaise disposition des parenthèses", "Division flottante par zéro.", "P = 2469135780")
    W, H = metrics["W"], metrics["H"]
    measured = {entry["text"]: entry for entry in metrics["texts"]}
    print(f"the dialog font, {metrics['family']} at {pixel_size} px: W = {W}, H = {H}")

    # The form's controls follow the height of its text.
    edit_box = session.device_extents(session.edit_line())
    expected_edit_height = round(21 * H / 13)
    if abs(edit_box[3] - expected_edit_height) > scale:
        raise ScenarioFailure(f"the edit line is {edit_box[3]} pixels high, expected about {expected_edit_height}")
    for name in ("Quitter", "Aide"):
        entry = measured[name]
        check_text_fits(f"the menu command {name!r}", session.device_extents(session.menu_item(name)),
                        (entry["advance"], H))
    session.key("Return")
    expect_equal("the transcript", [f"P = {text}", "P = 2469135780"], session.transcript)
    for item in session.transcript_items():
        box = session.device_extents(item)
        if item.name and abs(box[3] - H) > scale:
            raise ScenarioFailure(f"the transcript line {item.name!r} is {box[3]} pixels high, expected about {H}")
    check_text_fits("the transcript line 'P = 2469135780'", session.device_extents(session.transcript_items()[-1]),
                    (measured["P = 2469135780"]["advance"], H))
    session.screenshot(session.main_window, f"{session.name}-window.png")

    # The error dialog, laid out by its formula at the scaled font.
    session.key("ctrl+a")
    calculate(session, "(1+2")
    window, report = find_report(session, "Erreur")
    session.screenshot(window, f"{session.name}-error-dialog.png")
    message = measured["Mauvaise disposition des parenthèses"]

    def laid_out():
        parts = session.report_parts(report)
        if [len(parts[kind]) for kind in ("image", "label", "button")] != [1, 1, 1]:
            raise ScenarioFailure(f"the dialog shows {len(parts['image'])} images, {len(parts['label'])} "
                                  f"labels and {len(parts['button'])} buttons")
        dialog = session.device_extents(report)
        return dialog, {kind: relative_box(session.device_extents(parts[part][0]), dialog)
                        for kind, part in (("image", "image"), ("message", "label"), ("button", "button"))}

    dialog, actual = wait_for("the error dialog's parts", laid_out)
    icon = actual["image"][2]
    if abs(icon - 32 * scale) > scale or actual["image"][3] != icon:
        raise ScenarioFailure(f"the dialog's icon is {actual['image'][2]} x {actual['image'][3]} pixels, "
                              f"expected {32 * scale} x {32 * scale}")
    actual["client"] = dialog[2:]
    # A logical pixel is scale display pixels, so each measure can be off
    # the formula's by up to scale - 1; the message's width, measured here
    # and in the program, by one more. H may differ by one: a font's height
    # is rounded up or down as the font engine hints it or not.
    tolerance = scale
    mismatches = {}
    for height in (H, H - 1, H + 1):
        expected = error_dialog_layout(W, height, message["width"], height, icon)
        mismatches[height] = {kind: (actual[kind], expected[kind]) for kind in expected
                              if any(abs(a - e) > tolerance for a, e in zip(actual[kind], expected[kind]))}
        if not mismatches[height]:
            print(f"the error dialog follows its layout for W = {W}, H = {height}: {actual}")
            break
    else:
        raise ScenarioFailure(
            f"the error dialog does not follow its layout at the scaled font (W = {W}, H = {H}, message "
            f"{message['width']} x {H}); as laid out / by the formula: {mismatches[H]}")
    check_text_fits("the dialog's message", actual["message"], (message["width"], message["height"]))
    check_text_fits("the dialog's button", actual["button"], (measured["OK"]["advance"], H), margin=scale)
    session.focus(window)
    session.key("Return")
    wait_report_closed(session, "Erreur", window)
    back_to_main_window(session)

    # The failure box: its texts fit at the scaled font.
    session.key("ctrl+a")
    calculate(session, "1/0")
    window, report = find_report(session, "Tessolo", exclude=(session.main_window,))
    expect_equal("the texts and buttons of the failure box", (["Division flottante par zéro."], ["OK"]),
                 lambda: session.report_contents(report))
    session.screenshot(window, f"{session.name}-failure-box.png")
    parts = session.report_parts(report)
    fault = measured["Division flottante par zéro."]
    check_text_fits("the failure box's message", session.device_extents(parts["label"][0]),
                    (fault["width"], fault["height"]))
    check_text_fits("the failure box's button", session.device_extents(parts["button"][0]),
                    (measured["OK"]["advance"], H), margin=scale)
    session.focus(window)
    session.key("Return")
    wait_report_closed(session, "Tessolo", window)
    back_to_main_window(session)

    quit_with_menu(session)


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


def scenario_dialog_centre(session):
    """Under a window manager the error dialog is centred on the screen by
    its outer size, frame included, wherever the main window stands."""
    screen_width, screen_height = session.screen_size()

    def centred_check(filename):
        window, _report = find_report(session, "Erreur")

        def place():
            geometry = session.outer_geometry(window)
            if geometry is None:
                return None
            left, top, width, height = geometry
            expected = (screen_width // 2 - width // 2, screen_height // 2 - height // 2)
            if (left, top) != expected:
                raise ScenarioFailure(f"the dialog's frame stands at ({left}, {top}) with an outer size of "
                                      f"{width} x {height}; centred it would stand at {expected}")
            return geometry
        geometry = wait_for("the error dialog to stand centred on the screen", place)
        print(f"the error dialog's frame: {geometry} on a {screen_width} x {screen_height} screen")
        session.screenshot_screen(filename)
        session.focus(window)
        session.key("Return")
        wait_report_closed(session, "Erreur", window)
        back_to_main_window(session)

    calculate(session, "(1+2")
    centred_check("dialog_centre-first.png")
    session._run(["xdotool", "windowmove", "--sync", str(session.main_window), "20", "40"])
    session.key("ctrl+a")
    calculate(session, "1+")
    centred_check("dialog_centre-moved.png")
    quit_with_menu(session)


HELP_VIEWER_TITLE = "Aide de Tessolo"  # the <title> of Tessolo.hlp
HELP_VIEWER_NAME = "tessolo-help"
HELP_FILE_NAME = "Tessolo.hlp"


def help_topic_title(path, context):
    """The h1 of the help file's topic for context."""
    namespace = {"x": "http://www.w3.org/1999/xhtml"}
    root = ElementTree.parse(path).getroot()
    for section in root.iterfind(".//x:section", namespace):
        if section.get("id") == f"context-{context}":
            return "".join(section.find("x:h1", namespace).itertext()).strip()
    raise ScenarioFailure(f"{path} has no topic context-{context}")


def stacking(session):
    """The managed windows from the bottom to the top."""
    value = session._run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout.decode()
    return [int(window, 16) for window in re.findall(r"0x[0-9a-fA-F]+", value)]


def scenario_help_single(session):
    """"Aide" three times: one help viewer for the help file, its window
    raised each time, showing topic 1, its class that of the viewer's
    desktop entry."""
    viewer = os.path.realpath(os.path.join(os.path.dirname(session.program_path), HELP_VIEWER_NAME))
    title = help_topic_title(os.path.join(os.path.dirname(viewer), HELP_FILE_NAME), 1)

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
    entry = read_desktop_entry(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                                            "org.tessolo.Tessolo.Help.desktop.in"))
    wm_class = re.findall(r'"([^"]*)"', _window_property(session, help_window, "WM_CLASS"))
    if len(wm_class) != 2 or wm_class[1] != entry.get("StartupWMClass"):
        raise ScenarioFailure(f"the help window's class {wm_class} does not match StartupWMClass="
                              f"{entry.get('StartupWMClass')!r} of the viewer's desktop entry")

    application = wait_for("the help viewer on the accessibility bus", lambda: session.find_application(first_pid))

    def shows_topic():
        # The viewer's window is a plain widget: any role will do.
        windows = [window for window in session._children(application)
                   if window.name == HELP_VIEWER_TITLE and window.getState().contains(pyatspi.STATE_SHOWING)]
        if len(windows) != 1:
            raise ScenarioFailure(f"the help viewer shows {len(windows)} windows {HELP_VIEWER_TITLE!r}")
        names = [node.name for node in session._descendants(windows[0])
                 if node.getState().contains(pyatspi.STATE_SHOWING)]
        if title not in names:
            raise ScenarioFailure(f"the help window shows {names[:6]}")
        return True
    wait_for(f"the help window to show topic 1, {title!r}", shows_topic)
    session.screenshot_screen("help_single-raised.png")
    # The raised viewer has the focus: back to the main window to quit.
    activate_main_window(session)
    quit_with_menu(session)


def scenario_dark_theme(session):
    """In a GNOME-like session with a dark theme the transcript shows light
    text on a dark ground, with a contrast ratio of at least 4.5."""
    calculate(session, "2+3")
    expect_equal("the transcript", ["P = 2+3", "P = 5"], session.transcript)
    listing = session.extents(session.transcript_list())
    line = session.extents(session.transcript_items()[0])
    # The list's frame is left out; the line's own rectangle holds its text.
    inner = (listing[0] + 2, listing[1] + 2, listing[2] - 4, listing[3] - 4)

    def steady():
        first = session.capture_screen()
        time.sleep(0.1)
        second = session.capture_screen()
        return first if crop(first, inner) == crop(second, inner) else None
    screen = wait_for("a steady picture of the transcript", steady)
    session.save(crop(screen, listing), "dark_theme-transcript.png")

    pixels = colours(crop(screen, inner))
    ground = max(set(pixels), key=pixels.count)
    text_pixels = [pixel for pixel in colours(crop(screen, line)) if pixel != ground]
    if not text_pixels:
        raise ScenarioFailure("the first transcript line shows no text")
    text = max(text_pixels, key=lambda pixel: contrast_ratio(pixel, ground))
    ratio = contrast_ratio(text, ground)
    ground_luminance, text_luminance = relative_luminance(ground), relative_luminance(text)
    print(f"transcript: ground #{ground.hex()} (luminance {ground_luminance:.3f}), text #{text.hex()} "
          f"(luminance {text_luminance:.3f}), contrast {ratio:.2f}")
    if not ground_luminance < 0.2 or not text_luminance > ground_luminance:
        raise ScenarioFailure(f"the transcript shows text #{text.hex()} on #{ground.hex()}: "
                              "not light text on a dark ground")
    if ratio < 4.5:
        raise ScenarioFailure(f"the transcript's contrast ratio is {ratio:.2f}, less than 4.5")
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


APP_ID = "org.tessolo.Tessolo"
PR_SET_CHILD_SUBREAPER = 36


def _window_property(session, window, name):
    return session._run(["xprop", "-id", str(window), name]).stdout.decode().strip()


def window_icon_sizes(session, window):
    """The sizes of the images in the window's _NET_WM_ICON: each is its
    width, its height, then as many pixels."""
    # As numbers, and all of them: xprop cuts a long property short.
    value = session._run(["xprop", "-id", str(window), "-notype", "-len", "4000000",
                          "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"]).stdout.decode()
    numbers = [int(number) for number in value.split("=", 1)[-1].split(",") if number.strip().isdigit()]
    sizes, at = [], 0
    while at + 2 <= len(numbers):
        width, height = numbers[at], numbers[at + 1]
        sizes.append((width, height))
        at += 2 + width * height
    return sizes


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
    if session.visible_windows_named(HELP_VIEWER_TITLE):
        raise ScenarioFailure(f"a window {HELP_VIEWER_TITLE!r} is open before Alt+A")
    session.key("alt+a")
    # The caption comes from the help file: the viewer found the file.
    help_window = wait_for(f"the help window {HELP_VIEWER_TITLE!r}",
                           lambda: (session.visible_windows_named(HELP_VIEWER_TITLE) or [None])[0])
    pid = int(_window_property(session, help_window, "_NET_WM_PID").split()[-1])
    viewer = os.path.realpath(os.path.join(prefix, "libexec", "tessolo", HELP_VIEWER_NAME))
    if os.path.realpath(f"/proc/{pid}/exe") != viewer:
        raise ScenarioFailure(f"the help window belongs to {os.path.realpath(f'/proc/{pid}/exe')}, "
                              f"expected {viewer}")
    session.screenshot(help_window, "help-window.png")

    quit_with_menu(session)
    # The viewer is not told that the program ended: its window stays.
    time.sleep(1)
    if help_window not in session.visible_windows_named(HELP_VIEWER_TITLE):
        raise ScenarioFailure("the help window closed with the program")
    if os.waitpid(pid, os.WNOHANG)[0] != 0:
        raise ScenarioFailure("the help viewer ended with the program")
    # SIGTERM closes it; exit code 0 says it showed the topic asked for.
    os.kill(pid, signal.SIGTERM)
    code = _wait_for_exit(pid)
    if code != 0:
        raise ScenarioFailure(f"the help viewer ended with exit code {code}, expected 0")
    wait_for("the help window to close",
             lambda: True if not session.visible_windows_named(HELP_VIEWER_TITLE) else None)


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


def process_seconds(pid):
    """The processor time that the process has taken, user and system."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


PASTED_BYTES = 10 * 1024 * 1024
LARGEST_LENGTH = 32767  # Qt's largest length of an edit line
IDLE_SECONDS = 5.0
IDLE_SHARE = 0.10  # of one core, at most, while nothing happens


def scenario_paste(session):
    """10 MB on the real clipboard pasted with Ctrl+V: the edit line takes
    its largest length, the window is idle again once it shows the text,
    and the long text gives the transcript's error on Enter."""
    pasted = os.path.join(session.runtime_dir, "pasted.txt")
    with open(pasted, "w") as text:
        text.write("1+" * (PASTED_BYTES // 2))
    # xclip serves the clipboard in the foreground until the session ends.
    session._spawn("xclip", ["xclip", "-quiet", "-selection", "clipboard", "-i", pasted])
    wait_for("the clipboard to hold the text",
             lambda: True if session._run(["xclip", "-selection", "clipboard", "-o"], check=False,
                                          timeout=START_TIMEOUT).stdout[:4] == b"1+1+" else None)
    pid = session.program.pid
    before = resident_mib(pid)
    session.key("ctrl+v")
    expect_equal("the length of the edit line's text", LARGEST_LENGTH, lambda: len(session.edit_text()),
                 timeout=60)
    # Within a second of showing the text the window is idle: over the next
    # seconds it takes a small share of a core, its cursor blinking.
    time.sleep(1.0)
    start = process_seconds(pid)
    time.sleep(IDLE_SECONDS)
    share = (process_seconds(pid) - start) / IDLE_SECONDS
    grown = resident_mib(pid) - before
    print(f"paste of {PASTED_BYTES} bytes: {share * 100:.1f}% of a core over {IDLE_SECONDS:.0f} s after it "
          f"showed, resident memory {grown:+.1f} MiB", flush=True)
    if share > IDLE_SHARE:
        raise ScenarioFailure(f"the window took {share * 100:.1f}% of a core while idle after the paste")
    if grown > 256:
        raise ScenarioFailure(f"the window grew by {grown:.0f} MiB with the paste")
    session.key("Return")
    expect_report(session, "Tessolo", "Résultat de Format supérieur à 4096 caractères.", "Return",
                  "paste-box.png", exclude=(session.main_window,))
    quit_with_menu(session)


class Scenario:
    def __init__(self, function, screenshots, options=None):
        self.function = function
        self.screenshots = screenshots  # those not named after the scenario
        self.options = options or Options()


DARK_GNOME = {"XDG_CURRENT_DESKTOP": "GNOME", "GTK_THEME": "Adwaita:dark"}

SCENARIOS = {
    "window": Scenario(scenario_window, ["window.png"]),
    "errors": Scenario(scenario_errors, ["error-dialog.png", "failure-box.png", "error-dialog-escape.png"]),
    "placement": Scenario(scenario_placement, ["placement.png"], Options(window_manager=True)),
    "installed": Scenario(scenario_installed, ["help-window.png"]),
    "wayland": Scenario(scenario_wayland, ["wayland-window.png", "wayland-error-dialog.png"],
                        Options(platform="wayland")),
    # Twice the resolution, as a desktop sets it on X11 (192 dpi) and as
    # Qt's own scale factor forces it.
    "hidpi": Scenario(scenario_hidpi, [], Options(screen=(2048, 1536), dpi=192, scale=2)),
    "hidpi_scale": Scenario(scenario_hidpi, [], Options(screen=(2048, 1536), dpi=96, scale=2,
                                                        env={"QT_SCALE_FACTOR": "2"})),
    "context_menu": Scenario(scenario_context_menu, [], Options(events=["object:state-changed:showing"])),
    "menu_keyboard": Scenario(scenario_menu_keyboard, []),
    "dialog_centre": Scenario(scenario_dialog_centre, [], Options(window_manager=True)),
    "help_single": Scenario(scenario_help_single, [], Options(window_manager=True)),
    "dark_theme": Scenario(scenario_dark_theme, [], Options(env=DARK_GNOME)),
    "dialog_destroyed": Scenario(scenario_dialog_destroyed, []),
    "screen_reader": Scenario(scenario_screen_reader,
                              ["screen-reader-dialog-1.png", "screen-reader-dialog-2.png",
                               "screen-reader-box.png"],
                              Options(window_manager=True, screen_reader=True)),
    "paste": Scenario(scenario_paste, ["paste-box.png"]),
}


def _run_in_session(session, name):
    output = session.shown_output
    try:
        session.start()
        SCENARIOS[name].function(session)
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


def run_in_process(name, program, output, probe, timeout, marker=None, shown_output=None):
    """Runs one scenario in a fresh session in this process and always ends
    the session, also when the harness hangs in a call it cannot leave."""
    options = SCENARIOS[name].options
    kind = WaylandSession if options.platform == "wayland" else Session
    session = kind(program, output, name, options, marker=marker, probe=probe, shown_output=shown_output)

    def hung():
        print(f"FAIL {name}: the harness hung; ending the session", file=sys.stderr, flush=True)
        session.kill_everything()
        shutil.rmtree(session.runtime_dir, ignore_errors=True)
        os._exit(1)

    # SIGALRM cannot interrupt a call stuck inside a C library; this can.
    watchdog = threading.Timer(timeout + 15, hung)
    watchdog.daemon = True
    watchdog.start()
    signal.alarm(timeout)
    try:
        return _run_in_session(session, name)
    finally:
        # Cleaning up must not be cut short by the deadline or a SIGTERM.
        signal.alarm(0)
        previous = signal.signal(signal.SIGTERM, signal.SIG_IGN)
        session.close()
        signal.signal(signal.SIGTERM, previous)
        watchdog.cancel()


def test_user():
    """The unprivileged user for Wayland sessions."""
    return pwd.getpwnam(TEST_USER)


def reachable_by(user, path):
    """Whether user may run the program at path."""
    os.setegid(user.pw_gid)
    os.seteuid(user.pw_uid)
    try:
        return os.access(path, os.X_OK, effective_ids=True)
    finally:
        os.seteuid(0)
        os.setegid(0)


def run_unprivileged(name, program, output, probe, timeout):
    """Runs the scenario in a child process as the test user, in a folder of
    its own, and brings its screenshots and logs into output."""
    user = test_user()
    scratch = tempfile.mkdtemp(prefix="tessolo-e2e-output-")
    os.chown(scratch, user.pw_uid, user.pw_gid)
    if not reachable_by(user, program):
        # The build tree may stand where the user cannot go (under /root).
        staged = os.path.join(scratch, "program", os.path.basename(program))
        os.makedirs(os.path.dirname(staged))
        shutil.copy2(program, staged)
        os.chmod(os.path.dirname(staged), 0o755)
        program = staged
    if probe and not reachable_by(user, probe):
        staged = os.path.join(scratch, "program", os.path.basename(probe))
        os.makedirs(os.path.dirname(staged), exist_ok=True)
        shutil.copy2(probe, staged)
        probe = staged
    marker = uuid.uuid4().hex
    parent = os.getpid()
    sys.stdout.flush()
    sys.stderr.flush()
    child = os.fork()
    if child == 0:
        code = 1
        try:
            os.setgroups([])
            os.setgid(user.pw_gid)
            os.setuid(user.pw_uid)
            _die_with_parent()
            if os.getppid() != parent:
                os._exit(1)
            os.environ["HOME"] = scratch
            code = 0 if run_in_process(name, program, scratch, probe, timeout - 10, marker, output) else 1
        except BaseException:
            traceback.print_exc()
        finally:
            sys.stdout.flush()
            sys.stderr.flush()
            os._exit(code)
    try:
        _, status = os.waitpid(child, 0)
        return os.waitstatus_to_exitcode(status) == 0
    except BaseException:
        # Out of time or stopped: the child cleans up on SIGTERM.
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        signal.alarm(0)
        os.kill(child, signal.SIGTERM)
        for _ in range(200):
            if os.waitpid(child, os.WNOHANG)[0] == child:
                break
            time.sleep(0.1)
        else:
            os.kill(child, signal.SIGKILL)
            os.waitpid(child, 0)
        raise
    finally:
        end_marked_processes(marker)
        for entry in os.listdir(scratch):
            path = os.path.join(scratch, entry)
            if os.path.isfile(path):
                shutil.copyfile(path, os.path.join(output, entry))
        shutil.rmtree(scratch, ignore_errors=True)


def run_scenario(name, program, output, probe=None, timeout=180):
    """Runs one scenario in a fresh session and always ends the session."""
    # Pictures and logs of an earlier run must not pass for this one's.
    for stale in os.listdir(output):
        if stale.startswith(f"{name}-") or stale in SCENARIOS[name].screenshots:
            os.remove(os.path.join(output, stale))
    if SCENARIOS[name].options.platform == "wayland" and os.geteuid() == 0:
        return run_unprivileged(name, program, output, probe, timeout)
    return run_in_process(name, program, output, probe, timeout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the tessolo program")
    parser.add_argument("--output", required=True, help="folder for the screenshots and logs")
    parser.add_argument("--probe", help="the Qt probe tessolo_e2e_probe (font measures, translations)")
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
    probe = os.path.abspath(args.probe) if args.probe else None
    return 0 if run_scenario(args.scenario, os.path.abspath(args.program), args.output, probe, args.timeout) else 1


if __name__ == "__main__":
    sys.exit(main())
