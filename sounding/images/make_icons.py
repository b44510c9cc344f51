#!/usr/bin/python3
"""Writes the sounding window's own tool-bar icons, 24 x 24 pixels each,
drawn here pixel by pixel so no image tool is needed:
stock-justify-left.png (left-aligned lines: the wind panel),
stock_chart-toggle-vgrid.png (a chart with upright grid lines: skew),
stock_chart-toggle-axes.png (a chart's axes: the folded ordinate),
computer.png (a screen: the background colour);
and the two icons of the window that the program's own tool images lack,
compiled in under ":/images/": stock-function.png (a function curve over
its axes: the index table) and stock-ms-toolbox.png (a tool box: the options
panel)."""
import os
import struct
import zlib

W = H = 24
INK = (60, 60, 70, 255)
BLUE = (40, 110, 200, 255)
PAPER = (250, 250, 250, 255)
CLEAR = (0, 0, 0, 0)


def png(pixels):
    rows = b"".join(b"\0" + b"".join(bytes(pixels[y][x]) for x in range(W)) for y in range(H))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def canvas():
    return [[CLEAR for _ in range(W)] for _ in range(H)]


def rect(p, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            p[y][x] = c


def justify_left():
    p = canvas()
    for i, length in enumerate((18, 12, 16, 9, 14)):
        rect(p, 3, 3 + 4 * i, 3 + length, 4 + 4 * i, INK)
    return p


def chart_frame(p):
    rect(p, 2, 2, 21, 21, PAPER)
    rect(p, 2, 2, 21, 2, INK)
    rect(p, 2, 21, 21, 21, INK)
    rect(p, 2, 2, 2, 21, INK)
    rect(p, 21, 2, 21, 21, INK)


def toggle_vgrid():
    p = canvas()
    chart_frame(p)
    for x in (7, 12, 17):
        rect(p, x, 4, x, 19, BLUE)
    return p


def toggle_axes():
    p = canvas()
    rect(p, 4, 2, 5, 20, INK)    # ordinate
    rect(p, 4, 19, 22, 20, INK)  # abscissa
    for d in range(3):           # arrow heads
        rect(p, 4 - d, 2 + d, 5 + d, 2 + d, INK)
        rect(p, 22 - d, 19 - d, 22 - d, 20 + d if 20 + d < H else H - 1, INK)
    for x in range(7, 21):       # a falling curve
        y = 5 + (x - 7) * (x - 7) // 16
        rect(p, x, min(y, 17), x, min(y, 17) + 1, BLUE)
    return p


def computer():
    p = canvas()
    rect(p, 2, 3, 21, 16, INK)
    rect(p, 4, 5, 19, 14, BLUE)
    rect(p, 10, 17, 13, 19, INK)
    rect(p, 6, 20, 17, 21, INK)
    return p


def function():
    p = canvas()
    rect(p, 3, 20, 21, 20, INK)  # abscissa
    rect(p, 3, 3, 3, 20, INK)    # ordinate
    for x in range(4, 21):       # a rising and falling curve
        y = 18 - (16 * (x - 4) * (20 - x)) // 64
        rect(p, x, y, x, y + 1, BLUE)
    return p


def toolbox():
    p = canvas()
    rect(p, 8, 4, 15, 5, INK)    # the handle
    rect(p, 8, 4, 9, 8, INK)
    rect(p, 14, 4, 15, 8, INK)
    rect(p, 2, 8, 21, 20, (200, 60, 40, 255))
    rect(p, 2, 12, 21, 13, INK)  # the lid's seam
    rect(p, 10, 11, 13, 14, (230, 200, 60, 255))
    return p


here = os.path.dirname(os.path.abspath(__file__))
for name, draw in (("stock-justify-left.png", justify_left), ("stock_chart-toggle-vgrid.png", toggle_vgrid),
                   ("stock_chart-toggle-axes.png", toggle_axes), ("computer.png", computer),
                   ("stock-function.png", function), ("stock-ms-toolbox.png", toolbox)):
    with open(os.path.join(here, name), "wb") as f:
        f.write(png(draw()))
