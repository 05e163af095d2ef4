# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The window in a desktop's dark theme."""

import time

from ..actions import calculate, quit_with_menu
from ..images import colours, contrast_ratio, crop, relative_luminance
from ..waiting import ScenarioFailure, expect_equal, wait_for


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
