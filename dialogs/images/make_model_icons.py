#!/usr/bin/python3
"""Writes the icons of the universal model dialog into the directory given:

  stock-object2d.png   one grid sheet: a field on one level
  stock-object3d.png   three stacked grid sheets: a field on several levels
  stock-object4d.png   the stacked sheets with a clock: several times
  stock-function.png   a curve over two axes: a field derived from others
  icon-search.png      a magnifying glass: the search line of the tree

Drawn with the polygon renderer of make_icons.py, so no image tool is
needed. Run at build time: make_model_icons.py <output directory>."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_icons import INK, SEA, render, sheet, shrink  # noqa: E402

GRID = (230, 240, 250, 255)
CLOCK = (250, 250, 240, 255)
CURVE = (200, 70, 60, 255)


def circle(cx, cy, r, n=40):
    return [(cx + r * math.cos(2 * math.pi * k / n), cy + r * math.sin(2 * math.pi * k / n)) for k in range(n)]


def stroke(points, width):
    """A polyline as one polygon per segment, width pixels wide."""
    parts = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        parts.append([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])
    return parts


def grid_sheet(x, y, w, h, slant):
    """A sheet with two grid lines each way."""
    outer = sheet(x, y, w, h, slant)
    inner = shrink(outer, 1.2)
    shapes = [(INK, [outer]), (GRID, [inner])]
    for f in (1 / 3, 2 / 3):
        # Lines across (constant v) and along (constant u) the parallelogram.
        (ix0, iy0), (ix1, _), (ix2, iy2), (ix3, _) = inner
        yv = iy0 + (iy2 - iy0) * f
        xl = ix3 + (ix0 - ix3) * (1 - f)
        shapes.append((SEA, stroke([(xl, yv), (xl + (ix2 - ix3), yv)], 1.0)))
        xu = ix3 + (ix2 - ix3) * f
        shapes.append((SEA, stroke([(xu, iy2), (xu + (ix0 - ix3), iy0)], 1.0)))
    return shapes


def stack(top):
    shapes = []
    for k in range(3):
        shapes += grid_sheet(2, top + 7 * k, 20, 10, 6)
    return shapes


def object2d_icon():
    return render(32, grid_sheet(2, 9, 22, 14, 6))


def object3d_icon():
    return render(32, stack(3))


def object4d_icon():
    clock = [(INK, [circle(24, 24, 7.5)]), (CLOCK, [circle(24, 24, 6)])]
    hands = [(INK, stroke([(24, 19.5), (24, 24), (27.5, 26)], 1.6))]
    return render(32, stack(2) + clock + hands)


def function_icon():
    axes = stroke([(5, 4), (5, 27), (29, 27)], 2.0)
    curve = [(6 + k * 0.5, 16 - 9 * math.sin(k * 0.5 / 22 * 2 * math.pi) * math.exp(-k * 0.02)) for k in range(45)]
    return render(32, [(INK, axes), (CURVE, stroke(curve, 2.4))])


def search_icon():
    ring = [circle(13, 13, 9), circle(13, 13, 6.2)]
    handle = stroke([(19.5, 19.5), (28, 28)], 4.0)
    return render(32, [(INK, ring), ((210, 230, 250, 160), [circle(13, 13, 6.2)]), (INK, handle)])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    for name, make in [("stock-object2d.png", object2d_icon), ("stock-object3d.png", object3d_icon),
                       ("stock-object4d.png", object4d_icon), ("stock-function.png", function_icon),
                       ("icon-search.png", search_icon)]:
        tmp = os.path.join(out, name + ".part")
        with open(tmp, "wb") as f:
            f.write(make())
        os.replace(tmp, os.path.join(out, name))


if __name__ == "__main__":
    main()
