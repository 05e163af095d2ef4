#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Draws Tessolo's icon: a 32 x 32 picture in the 16 colours of the classic
VGA palette, written as tessolo-32.png (indexed colour, 4 bits per pixel),
and the same rectangles as the scalable tessolo.svg.
Standard library only; run it again after changing the drawing."""
import struct
import zlib

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# One character a colour index (hex); "." is transparent (index 13, made
# transparent by the tRNS chunk).
BLACK, DGREEN, GREY, DGREY, GREEN, WHITE, YELLOW, TRANSPARENT = 0, 2, 7, 8, 10, 15, 11, 13

def drawing():
    """The icon as rectangles (x0, y0, x1, y1 inclusive, colour), in order."""
    rects = []
    def rect(x0, y0, x1, y1, c):
        rects.append((x0, y0, x1, y1, c))
    rect(4, 1, 27, 30, BLACK)            # outline
    rect(5, 2, 26, 29, GREY)             # body
    rect(5, 29, 26, 29, DGREY)           # shadow
    rect(26, 2, 26, 29, DGREY)
    rect(7, 4, 24, 11, BLACK)            # display frame
    rect(8, 5, 23, 10, DGREEN)           # display
    rect(15, 6, 20, 6, GREEN)            # "=" on the display
    rect(15, 9, 20, 9, GREEN)
    rect(10, 6, 11, 9, YELLOW)           # a cursor block
    for row in range(4):                 # 4 x 4 keys
        for col in range(4):
            x, y = 7 + col * 5, 14 + row * 4
            colour = DGREEN if (row, col) == (3, 3) else WHITE
            rect(x, y, x + 3, y + 2, colour)
            rect(x, y + 2, x + 3, y + 2, DGREY)
    return rects

def pixels(rects):
    p = [[TRANSPARENT] * 32 for _ in range(32)]
    for x0, y0, x1, y1, c in rects:
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                p[y][x] = c
    return p

def svg(rects):
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" '
             'viewBox="0 0 32 32" shape-rendering="crispEdges">']
    for x0, y0, x1, y1, c in rects:
        r, g, b = PALETTE[c]
        lines.append(f'  <rect x="{x0}" y="{y0}" width="{x1 - x0 + 1}" height="{y1 - y0 + 1}" '
                     f'fill="#{r:02x}{g:02x}{b:02x}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"

def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + bytes((row[x] << 4) | row[x + 1] for x in range(0, 32, 2))
                   for row in pixels)
    alpha = bytes(0 if i == TRANSPARENT else 255 for i in range(16))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 32, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
            + chunk(b"tRNS", alpha)
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))

if __name__ == "__main__":
    import os
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "tessolo-32.png"), "wb") as f:
        f.write(png(pixels(drawing())))
    with open(os.path.join(here, "tessolo.svg"), "w") as f:
        f.write(svg(drawing()))
