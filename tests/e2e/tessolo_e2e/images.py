# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Screenshots as pixels: PPM captures read, PNG files written, colours
compared."""

import zlib

from .waiting import ScenarioFailure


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
