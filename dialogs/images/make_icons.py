#!/usr/bin/python3
"""Writes the icons of the layer manager window into the directory given:

  stock-edit.png       a pencil: the row of the layer the drawing tools edit
  stock-dnd.png        a filled map sheet: a shown layer
  stock-dnd-empty.png  the sheet's outline only: a hidden layer
  stock-graphlayer.png three stacked sheets: the window itself

Each is drawn here from a few polygons, 4 x 4 samples a pixel, so no image
tool is needed. Run at build time: make_icons.py <output directory>."""
import os
import struct
import sys
import zlib

SAMPLES = 4


def inside(px, py, contours):
    """Even-odd rule over all contours of one shape."""
    hit = False
    for pts in contours:
        n = len(pts)
        for i in range(n):
            x0, y0 = pts[i]
            x1, y1 = pts[(i + 1) % n]
            if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
    return hit


def render(size, shapes):
    """shapes: (colour RGBA, [contour, ...]) painted in order over transparency."""
    rows = []
    for y in range(size):
        row = bytearray(b"\0")
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = x + (sx + 0.5) / SAMPLES
                    py = y + (sy + 0.5) / SAMPLES
                    c = [0.0, 0.0, 0.0, 0.0]
                    for colour, contours in shapes:
                        if inside(px, py, contours):
                            a = colour[3] / 255.0
                            c = [colour[k] * a + c[k] * (1 - a) for k in range(3)] + [a + c[3] * (1 - a)]
                    acc = [acc[k] + c[k] for k in range(4)]
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [min(255, round(acc[k] / n / alpha)) for k in range(3)]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [min(255, round(alpha * 255))])
        rows.append(bytes(row))
    return png(size, b"".join(rows))


def png(size, raw):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def sheet(x, y, w, h, slant):
    """A map sheet seen from above at an angle: a parallelogram."""
    return [(x + slant, y), (x + w + slant, y), (x + w, y + h), (x, y + h)]


def shrink(pts, d):
    """The same parallelogram d pixels further in (for outlines)."""
    (x0, y0), (x1, _), (x2, y2), (x3, _) = pts
    slant = x0 - x3
    return sheet(x3 + d * 1.6, y0 + d, (x1 - x0) - 3.2 * d, (y2 - y0) - 2 * d, slant)


INK = (40, 48, 64, 255)
SEA = (70, 140, 210, 255)
LAND = (110, 180, 90, 255)
GREY = (128, 128, 128, 255)


def shown_sheet(x, y, w, h, slant, fill):
    outer = sheet(x, y, w, h, slant)
    inner = shrink(outer, 1.4)
    # A coast across the sheet, so it reads as a map rather than a box.
    (ix0, iy0), (ix1, _), (ix2, iy2), (ix3, _) = inner
    def at(u, v):  # u across, v down, both 0..1 of the sheet
        return (ix3 + (ix2 - ix3) * u + (ix0 - ix3) * (1 - v), iy0 + (iy2 - iy0) * v)

    land = [at(0.45, 0), at(1, 0), at(1, 0.8), at(0.8, 0.65), at(0.62, 0.5), at(0.55, 0.2)]
    return [(INK, [outer]), (fill, [inner]), (LAND, [land])]


def edit_icon():
    # A pencil from the lower left to the upper right, over a sheet's corner.
    body = [(9, 27), (5, 23), (21, 7), (25, 11)]
    tip = [(9, 27), (5, 23), (3, 29)]
    lead = [(4.3, 27.0), (3, 29), (5.0, 28.3)]
    band = [(21, 7), (25, 11), (26.5, 9.5), (22.5, 5.5)]
    rubber = [(22.5, 5.5), (26.5, 9.5), (28.5, 7.5), (24.5, 3.5)]
    edge = [(7.6, 25.6), (6.4, 24.4), (22.4, 8.4), (23.6, 9.6)]
    return render(32, shown_sheet(2, 15, 18, 14, 5, SEA) +
                  [(INK, [[(p[0] + 0.9, p[1] + 0.9) for p in body]]),
                   ((240, 190, 40, 255), [body]), ((200, 150, 20, 255), [edge]),
                   ((235, 205, 160, 255), [tip]), (INK, [lead]),
                   ((170, 170, 180, 255), [band]), ((225, 110, 120, 255), [rubber])])


def shown_icon():
    return render(32, shown_sheet(2, 7, 22, 18, 6, SEA))


def hidden_icon():
    outer = sheet(2, 7, 22, 18, 6)
    return render(32, [(GREY, [outer, shrink(outer, 1.4)])])


def window_icon():
    shapes = []
    for k, fill in enumerate([(200, 90, 70, 255), (230, 180, 60, 255), SEA]):
        shapes += shown_sheet(3, 6 + 11 * k, 32, 17, 9, fill)
    return render(48, shapes)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    for name, make in [("stock-edit.png", edit_icon), ("stock-dnd.png", shown_icon),
                       ("stock-dnd-empty.png", hidden_icon), ("stock-graphlayer.png", window_icon)]:
        tmp = os.path.join(out, name + ".part")
        with open(tmp, "wb") as f:
            f.write(make())
        os.replace(tmp, os.path.join(out, name))


if __name__ == "__main__":
    main()
