# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The window's place and size, the error dialog's layout at twice the
resolution, and the dialog centred on the screen."""

from .. import accessibility as pyatspi
from ..actions import (back_to_main_window, calculate, expect_exit_code, find_report, quit_with_menu,
                       wait_report_closed)
from ..waiting import ScenarioFailure, expect_equal, wait_for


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


def scenario_placement_small_screen(session):
    """Under a window manager, where its place would put part of the window
    off the screen (twice the scale on 1280 x 800: 1018 x 620 pixels at
    (388, 446)), the window is moved only as far as it must be: whole on the
    screen, its right and bottom edges on the screen's."""
    screen_width, screen_height = session.screen_size()
    scale = session.options.scale

    def placed():
        geometry = session.outer_geometry(session.main_window)
        if geometry is None:
            return None
        left, top, width, height = geometry
        # A logical pixel is scale display pixels: the frame's margins
        # may round by one of them.
        size = (509 * scale, 310 * scale)
        if any(abs(a - e) > scale for a, e in zip((width, height), size)):
            raise ScenarioFailure(f"the outer size is {width} x {height}, expected about {size[0]} x {size[1]}")
        if left < 0 or top < 0 or left + width > screen_width or top + height > screen_height:
            raise ScenarioFailure(f"the window stands at ({left}, {top}) with {width} x {height}: "
                                  f"not whole on the {screen_width} x {screen_height} screen")
        if screen_width - (left + width) > scale or screen_height - (top + height) > scale:
            raise ScenarioFailure(f"the window stands at ({left}, {top}) with {width} x {height}: "
                                  f"moved further from its place than the screen asks")
        return geometry
    geometry = wait_for("the window to stand whole on the screen", placed)
    print(f"the window's frame: {geometry} on a {screen_width} x {screen_height} screen")
    calculate(session, "6*7")
    expect_equal("the transcript", ["P = 6*7", "P = 42"], session.transcript)
    session.screenshot_screen("placement_small_screen.png")
    quit_with_menu(session)


def scenario_wayland_size(session):
    """On Wayland, also where the compositor draws no title bar and Qt draws
    its own (GNOME's mutter), the window's contents are 509 x 310, its
    title bar outside them, as on a compositor that decorates."""
    expect_equal("the size of the window's contents", (509, 310),
                 lambda: session.extents(session.main_frame())[2:])
    width, height = session.window_rect(session.main_window)[2:]
    if height <= 310:
        raise ScenarioFailure(f"the window is {width} x {height} on the compositor: no title bar of Qt's own")
    session.screenshot(session.main_window, "wayland_size-window.png")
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
