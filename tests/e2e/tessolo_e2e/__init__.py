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
