# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The scenarios by name, each with its session's set-up."""

from ..x11_session import Options
from .calculation import scenario_dialog_destroyed, scenario_errors, scenario_wayland, scenario_window
from .help_viewer import scenario_help_screen_reader, scenario_help_single
from .installed import scenario_installed
from .layout import (scenario_dialog_centre, scenario_hidpi, scenario_placement, scenario_placement_small_screen,
                     scenario_wayland_size)
from .menus import scenario_context_menu, scenario_menu_keyboard
from .paste import scenario_paste
from .screen_reader import scenario_screen_reader
from .theme import scenario_dark_theme
from .transcript import scenario_transcript


class Scenario:
    def __init__(self, function, screenshots, options=None):
        self.function = function
        self.screenshots = screenshots  # those not named after the scenario
        self.options = options or Options()


DARK_GNOME = {"XDG_CURRENT_DESKTOP": "GNOME", "GTK_THEME": "Adwaita:dark"}
# Qt's GTK platform theme, as GNOME's sessions load it: it starts GTK inside
# the process, whose own accessibility bridge must stay out.
GTK_THEME = {"QT_QPA_PLATFORMTHEME": "gtk3"}

SCENARIOS = {
    "window": Scenario(scenario_window, ["window.png"]),
    "errors": Scenario(scenario_errors, ["error-dialog.png", "failure-box.png", "error-dialog-escape.png"]),
    "placement": Scenario(scenario_placement, ["placement.png"], Options(window_manager=True)),
    "placement_small_screen": Scenario(scenario_placement_small_screen, ["placement_small_screen.png"],
                                       Options(window_manager=True, screen=(1280, 800), scale=2,
                                               env={"QT_SCALE_FACTOR": "2"})),
    "installed": Scenario(scenario_installed, ["help-window.png"]),
    "wayland": Scenario(scenario_wayland, ["wayland-window.png", "wayland-error-dialog.png"],
                        Options(platform="wayland")),
    "wayland_size": Scenario(scenario_wayland_size, [], Options(platform="wayland", client_decorations=True)),
    # Twice the resolution, as a desktop sets it on X11 (192 dpi) and as
    # Qt's own scale factor forces it.
    "hidpi": Scenario(scenario_hidpi, [], Options(screen=(2048, 1536), dpi=192, scale=2)),
    "hidpi_scale": Scenario(scenario_hidpi, [], Options(screen=(2048, 1536), dpi=96, scale=2,
                                                        env={"QT_SCALE_FACTOR": "2"})),
    "context_menu": Scenario(scenario_context_menu, [], Options(events=["object:state-changed:showing"])),
    "menu_keyboard": Scenario(scenario_menu_keyboard, []),
    "dialog_centre": Scenario(scenario_dialog_centre, [], Options(window_manager=True)),
    "help_single": Scenario(scenario_help_single, [], Options(window_manager=True, env=GTK_THEME)),
    "dark_theme": Scenario(scenario_dark_theme, [], Options(env=DARK_GNOME)),
    "dialog_destroyed": Scenario(scenario_dialog_destroyed, []),
    "screen_reader": Scenario(scenario_screen_reader,
                              ["screen-reader-dialog-1.png", "screen-reader-dialog-2.png",
                               "screen-reader-box.png"],
                              Options(window_manager=True, screen_reader=True, env=GTK_THEME)),
    "paste": Scenario(scenario_paste, ["paste-box.png"]),
    "transcript": Scenario(scenario_transcript, ["transcript-tab.png", "transcript-menu.png"],
                           Options(events=["object:state-changed:showing"])),
    "help_screen_reader": Scenario(scenario_help_screen_reader, [],
                                   Options(window_manager=True, screen_reader=True, env=GTK_THEME)),
}
