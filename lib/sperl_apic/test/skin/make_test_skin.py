#!/usr/bin/env python3
"""Writes the test skin's PNG pictures into this folder (committed; run by
hand after a change). Standard library only. One picture per PNG colour type
the converter reads: palette, palette with transparency, RGB, RGBA, grey."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)


def write_png(name, w, h, colour_type, rows, palette=None, trns=None):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0))
    if palette is not None:
        png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        png += chunk(b"tRNS", bytes(trns))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def background():
    # 300 x 200 in 20-pixel squares of 150 colours.
    palette = [((i * 37) % 256, (i * 91) % 256, (i * 13 + 40) % 256) for i in range(150)]
    rows = [[((x // 20) + (y // 20) * 15) % 150 for x in range(300)] for y in range(200)]
    write_png("bkg.png", 300, 200, 3, rows, palette=palette)


def panel():
    # 120 x 60 gradient: far more than 256 colours.
    rows = []
    for y in range(60):
        row = []
        for x in range(120):
            row += [x * 2, y * 4, (x + y) % 256]
        rows.append(row)
    write_png("panel.png", 120, 60, 2, rows)


def knob():
    # 40 x 40 disc with a soft edge and a radial shade.
    rows = []
    for y in range(40):
        row = []
        for x in range(40):
            d = math.hypot(x - 19.5, y - 19.5)
            a = max(0, min(255, int((18.0 - d) * 128 + 128)))
            shade = max(0, min(255, 230 - int(d * 6)))
            row += [shade, shade // 2, 60, a]
        rows.append(row)
    write_png("knob.png", 40, 40, 6, rows)


def spot():
    # 8 x 8 palette dot: opaque centre, half-transparent ring, clear corners.
    palette = [(250, 250, 250), (255, 200, 0), (0, 0, 0)]
    trns = [255, 128, 0]
    rows = []
    for y in range(8):
        row = []
        for x in range(8):
            d = math.hypot(x - 3.5, y - 3.5)
            row.append(0 if d < 2 else (1 if d < 3.5 else 2))
        rows.append(row)
    write_png("spot.png", 8, 8, 3, rows, palette=palette, trns=trns)


def font():
    # Grey, dark ink on white: 128 glyphs 7 rows high over the separator row.
    # Codes below 32 are 1 pixel wide and blank; the others 5 wide, their
    # ink a pattern of the code's bits, so every glyph differs.
    widths = [1 if c < 32 else 5 for c in range(128)]
    w = sum(widths)
    rows = [[255] * w for _ in range(8)]
    x0 = 0
    for c, gw in enumerate(widths):
        for x in range(gw):
            rows[7][x0 + x] = 0 if c % 2 == 0 else 255
        if c >= 32:
            for y in range(7):
                for x in range(4):
                    if (c >> ((x + y) % 7)) & 1:
                        rows[y][x0 + x] = 0 if (x + y) % 2 == 0 else 96
        x0 += gw
    write_png("font.png", w, 8, 0, rows)


if __name__ == "__main__":
    background()
    panel()
    knob()
    spot()
    font()
