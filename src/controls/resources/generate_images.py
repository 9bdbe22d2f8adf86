#!/usr/bin/env python3
"""Draws the slider's default pictures and its hand cursor as PNG files.

Run from anywhere: the PNGs are written next to this script. Only the
standard library is used (PNG is written by hand with zlib), so the pictures
can be regenerated on any machine.

The slider pictures use olive (128, 128, 0) as their transparent colour, the
way the slider paints them, so they are plain RGB with crisp edges: a blended
edge pixel would show as an olive fringe. The cursor has a real alpha channel.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

OLIVE = (128, 128, 0)

# Thumb colours: a light face in the normal state, the accent colour pressed.
NORMAL = {
    ".": OLIVE,
    "B": (84, 98, 117),     # outline
    "H": (255, 255, 255),   # highlight along the top and left
    "F": (236, 240, 245),   # face
    "S": (200, 208, 218),   # shade along the right and bottom
    "G": (132, 146, 164),   # grip lines
}
PRESSED = {
    ".": OLIVE,
    "B": (22, 70, 150),
    "H": (122, 170, 245),
    "F": (59, 130, 246),
    "S": (37, 99, 205),
    "G": (219, 234, 254),
}

# One thumb state, 9 x 17, pointing down at the tick marks.
THUMB = [
    ".BBBBBBB.",
    "BHHHHHHHB",
    "BHFFFFFSB",
    "BHFFFFFSB",
    "BHFFFFFSB",
    "BHGGGGGSB",
    "BHFFFFFSB",
    "BHGGGGGSB",
    "BHFFFFFSB",
    "BHGGGGGSB",
    "BHFFFFFSB",
    "BHFFFFFSB",
    "BSSSSSSSB",
    ".BSSSSSB.",
    "..BSSSB..",
    "...BSB...",
    "....B....",
]

# The ruler, 10 x 10: a rounded groove whose two-pixel ends stay intact while
# the six middle columns are repeated along the slider.
RULER_COLOURS = {
    ".": OLIVE,
    "D": (138, 148, 160),   # groove outline
    "I": (196, 203, 212),   # inner shadow under the top edge
    "L": (226, 231, 237),   # groove floor
}
RULER = [
    "..........",
    "..........",
    ".DDDDDDDD.",
    "DIIIIIIIID",
    "DLLLLLLLLD",
    ".DDDDDDDD.",
    "..........",
    "..........",
    "..........",
    "..........",
]


def transpose(rows):
    return ["".join(row[x] for row in rows) for x in range(len(rows[0]))]


def paint(rows, colours):
    return [[colours[c] for c in row] for row in rows]


def side_by_side(left, right):
    return [a + b for a, b in zip(left, right)]


def hand_cursor():
    """A 32 x 32 pointing hand: black outline, white inside, clear around it."""
    outline = [
        ".....XX...........",
        "....X..X..........",
        "....X..X..........",
        "....X..X..........",
        "....X..X..........",
        "....X..XXX........",
        "....X..X..XXX.....",
        "....X..X..X..XX...",
        ".XX.X..X..X..X.XX.",
        "X..XX..X..X..X.X.X",
        "X...X............X",
        ".X...............X",
        "..X..............X",
        "..X..............X",
        "...X............X.",
        "...X............X.",
        "....X..........X..",
        "....X..........X..",
        ".....X........X...",
        ".....XXXXXXXXXX...",
    ]
    height, width = len(outline), len(outline[0])
    # Everything reachable from the border without crossing the outline is
    # outside; the rest is the hand.
    outside = set()
    todo = [(x, y) for x in range(width) for y in (0, height - 1)]
    todo += [(x, y) for y in range(height) for x in (0, width - 1)]
    while todo:
        x, y = todo.pop()
        if not (0 <= x < width and 0 <= y < height) or (x, y) in outside:
            continue
        if outline[y][x] == "X":
            continue
        outside.add((x, y))
        todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    size, left, top = 32, 7, 4
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(height):
        for x in range(width):
            if outline[y][x] == "X":
                pixels[top + y][left + x] = (0, 0, 0, 255)
            elif (x, y) not in outside:
                pixels[top + y][left + x] = (255, 255, 255, 255)
    return pixels


def write_png(name, pixels):
    height, width = len(pixels), len(pixels[0])
    channels = len(pixels[0][0])
    colour_type = 6 if channels == 4 else 2
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def main():
    hthumb = side_by_side(paint(THUMB, NORMAL), paint(THUMB, PRESSED))
    vthumb = side_by_side(paint(transpose(THUMB), NORMAL), paint(transpose(THUMB), PRESSED))
    write_png("sld_hthumb.png", hthumb)                                  # 18 x 17
    write_png("sld_hruler.png", paint(RULER, RULER_COLOURS))             # 10 x 10
    write_png("sld_vthumb.png", vthumb)                                  # 34 x 9
    write_png("sld_vruler.png", paint(transpose(RULER[:8]), RULER_COLOURS))  # 8 x 10
    write_png("sld_hand.png", hand_cursor())                             # 32 x 32


if __name__ == "__main__":
    main()
