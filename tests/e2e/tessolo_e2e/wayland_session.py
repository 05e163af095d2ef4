# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The session on native Wayland: a headless sway compositor in place of
Xvfb."""

import glob
import json
import os

from .images import parse_ppm
from .waiting import START_TIMEOUT, ScenarioFailure, wait_for
from .x11_session import Session


# wtype drops the first key when it sends at once and the last when it exits
# at once: it waits this long (ms) before the first key and after the last.
WTYPE_PAUSE_MS = "60"
WTYPE_KEY_DELAY_MS = "15"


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
