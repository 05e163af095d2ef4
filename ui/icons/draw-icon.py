#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Draws Tessolo's icon: a pocket calculator in colours of the classic VGA
palette, made of rounded rectangles on a 32-unit square. Writes the shapes
as the scalable tessolo.svg, and renders them as tessolo-<size>.png (RGBA)
for every size in SIZES.

  draw-icon.py [--check] [FOLDER]

writes into FOLDER (the folder of this script by default); with --check,
compares the files in FOLDER with the drawing instead (the SVG byte for
byte, the PNGs pixel for pixel), so that the committed images stay the
drawing's. Standard library only, and the rendering is this script's own, so
that the same drawing gives the same pixels on every machine."""
import math
import os
import struct
import sys
import zlib

SIZES = (32, 48, 64, 128, 256)
UNITS = 32  # the drawing's square, in units

BLACK, DGREEN, GREY, DGREY = (0, 0, 0), (0, 128, 0), (192, 192, 192), (128, 128, 128)
GREEN, WHITE, YELLOW = (0, 255, 0), (255, 255, 255), (255, 255, 0)


def drawing():
    """The icon as rounded rectangles (x, y, width, height, corner radius,
    colour), in units, painted in order."""
    shapes = []

    def rect(x, y, width, height, radius, colour):
        shapes.append((x, y, width, height, radius, colour))

    rect(4, 1, 24, 30, 2.5, BLACK)        # outline
    rect(5, 2, 22, 28, 1.5, DGREY)        # shadow, right and bottom
    rect(5, 2, 21, 27, 1.5, GREY)         # body
    rect(7, 4, 18, 8, 1, BLACK)           # display frame
    rect(8, 5, 16, 6, 0.5, DGREEN)        # display
    rect(15, 6, 6, 1, 0.5, GREEN)         # "=" on the display
    rect(15, 9, 6, 1, 0.5, GREEN)
    rect(10, 6, 2, 4, 0.25, YELLOW)       # a cursor block
    for row in range(4):                  # 4 x 4 keys, each with its shadow
        for col in range(4):
            x, y = 7 + col * 5, 14 + row * 4
            rect(x, y, 4, 3, 0.75, DGREY)
            rect(x, y, 4, 2.25, 0.75, DGREEN if (row, col) == (3, 3) else WHITE)
    return shapes


def number(value):
    return f"{value:g}"


def svg(shapes):
    lines = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{UNITS}" height="{UNITS}" '
             f'viewBox="0 0 {UNITS} {UNITS}">']
    for x, y, width, height, radius, (r, g, b) in shapes:
        lines.append(f'  <rect x="{number(x)}" y="{number(y)}" width="{number(width)}" '
                     f'height="{number(height)}" rx="{number(radius)}" fill="#{r:02x}{g:02x}{b:02x}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def inside(px, py, x, y, width, height, radius):
    """Whether the point lies in the rounded rectangle."""
    if not (x <= px <= x + width and y <= py <= y + height):
        return False
    cx = min(max(px, x + radius), x + width - radius)
    cy = min(max(py, y + radius), y + height - radius)
    return (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius


def coverage(px, py, scale, shape, samples=8):
    """The part of the pixel (px, py) that the shape covers, from 0 to 1: a
    pixel whose four corners lie inside a convex shape is wholly inside;
    others are sampled on a grid of samples x samples points."""
    x, y, width, height, radius, _ = (value * scale if i < 5 else value for i, value in enumerate(shape))
    corners = [(px, py), (px + 1, py), (px, py + 1), (px + 1, py + 1)]
    if all(inside(cx, cy, x, y, width, height, radius) for cx, cy in corners):
        return 1.0
    step = 1 / samples
    hits = sum(inside(px + (i + 0.5) * step, py + (j + 0.5) * step, x, y, width, height, radius)
               for i in range(samples) for j in range(samples))
    return hits / (samples * samples)


def render(shapes, size):
    """The shapes painted over transparency, each pixel's colour blended by
    the shape's coverage (source over, straight alpha), as RGBA rows."""
    scale = size / UNITS
    pixels = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]
    for shape in shapes:
        x, y, width, height = (value * scale for value in shape[:4])
        colour = [channel / 255 for channel in shape[5]]
        for py in range(max(0, math.floor(y)), min(size, math.ceil(y + height))):
            row = pixels[py]
            for px in range(max(0, math.floor(x)), min(size, math.ceil(x + width))):
                alpha = coverage(px, py, scale, shape)
                if alpha == 0:
                    continue
                r, g, b, a = row[px]
                out = alpha + a * (1 - alpha)
                row[px] = tuple((c * alpha + d * a * (1 - alpha)) / out
                                for c, d in zip(colour, (r, g, b))) + (out,)
    return [bytes(round(channel * 255) for pixel in row for channel in pixel) for row in pixels]


def png(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def pixels_of(contents):
    """A PNG's header and decompressed rows, which zlib's version leaves alone
    (unlike the compressed bytes); other files as they are."""
    if not contents.startswith(b"\x89PNG"):
        return contents
    header, data, at = b"", b"", 8
    while at < len(contents):
        length, kind = struct.unpack(">I4s", contents[at:at + 8])
        body = contents[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            data += body
        at += 12 + length
    return header, zlib.decompress(data)


def files():
    """Every file of the icon: {name: contents}."""
    shapes = drawing()
    made = {"tessolo.svg": svg(shapes).encode("ascii")}
    for size in SIZES:
        made[f"tessolo-{size}.png"] = png(render(shapes, size), size)
    return made


def main(argv):
    check = "--check" in argv
    folders = [argument for argument in argv if argument != "--check"]
    folder = folders[0] if folders else os.path.dirname(os.path.abspath(__file__))
    if not check:
        for name, contents in files().items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(contents)
        return 0
    stale = []
    for name, contents in files().items():
        try:
            with open(os.path.join(folder, name), "rb") as committed:
                if pixels_of(committed.read()) == pixels_of(contents):
                    continue
        except FileNotFoundError:
            pass
        stale.append(name)
    for name in stale:
        print(f"{os.path.join(folder, name)} is not what draw-icon.py draws: run it again", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
