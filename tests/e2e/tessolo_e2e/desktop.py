# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the desktop reads of the program: its desktop entries and the
properties of its windows, and the help viewer's names."""


HELP_VIEWER_TITLE = "Aide de Tessolo"  # the <title> of Tessolo.hlp
HELP_VIEWER_NAME = "tessolo-help"
HELP_FILE_NAME = "Tessolo.hlp"
APP_ID = "org.tessolo.Tessolo"


def window_property(session, window, name):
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
