#!/usr/bin/python3
"""Compares Tarnvue's isolines and shaded bands with contourpy's.

Both sides contour the same fields at the same levels with the same rule (a
point equal to a level counts as below it, linear interpolation along the
sides of a box, boxes with a missing corner left out) and without splining:

- lines: per level, the crossing points of both sides are the same set (each
  vertex of one lies within 1e-9 of a vertex of the other), and the total
  lengths (outside boxes with a missing corner) differ by no more than the saddle boxes of the level allow (each
  may be paired differently, and a pairing is at most 2 sqrt 2 long);
- bands: at sample points in every box that is a saddle at no level, the
  colour our painter's polygons leave equals the band contourpy's filled
  polygons put there;
- areas: shading one level at a time, the area beyond it (the polygons less
  their holes, by the shoelace formula) equals the area of contourpy's filled
  contours beyond it, to within half a box per saddle box of the level.

Levels listed from high to low are shaded from high to low (beyond a level
is below it), so that both directions are compared. With python3-eccodes,
fields of the GFS forecast of python-grib-doc are compared as well.

usage: compare_contourpy.py CONTOUR_DUMP WORKDIR
"""
import os
import subprocess
import sys

import numpy as np
from contourpy import FillType, LineType, contour_generator

MISSING = 9999.0
GFS = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2"
BIG = 1e300


def fields():
    ny, nx = 37, 73  # 5-degree global grid
    lat = np.linspace(-90, 90, ny)[:, None]
    lon = np.linspace(0, 360, nx)[None, :]
    rl, rp = np.radians(lon), np.radians(lat)
    height = (5600 - 450 * np.sin(rp) ** 2 + 120 * np.cos(3 * rl) * np.cos(rp) ** 2
              + 80 * np.sin(5 * rl + 1) * np.cos(2 * rp)
              - 200 * np.exp(-((lon - 120) ** 2 + (lat - 45) ** 2) / 300))
    yield "global_height", height, np.arange(5000, 5801, 40.0)

    rng = np.random.default_rng(7)
    y, x = np.mgrid[0:45, 0:60]
    smooth = 15 + 10 * np.sin(x / 7.0) * np.cos(y / 5.0) + 0.2 * y
    yield "noisy_temperature", smooth + rng.normal(0, 1.5, smooth.shape), np.arange(-5, 41, 2.5)

    pressure = 1010 + 12 * np.cos(x / 9.0 + 0.5) * np.sin(y / 8.0) - 20 * np.exp(
        -((x - 30) ** 2 + (y - 20) ** 2) / 60)
    pressure[20, 10] = MISSING
    pressure[5:8, 40:44] = MISSING
    pressure[0, 0] = MISSING
    pressure[44, 30] = MISSING
    yield "pressure_with_gaps", pressure, np.arange(980, 1031, 4.0)
    yield "pressure_with_gaps_high_to_low", pressure, np.arange(1028, 979, -4.0)

    # A warm bump over a cold trough, kept to two decimals as the grid files
    # store it: along its flat rim many values are exactly 0, a level.
    lat, lon = np.mgrid[20:37, 100:121].astype(float)
    bump = (45 * np.exp(-((lon - 108) ** 2 + (lat - 30) ** 2) / 18)
            - 25 * np.exp(-((lon - 115) ** 2 + (lat - 25) ** 2) / 10))
    bump = np.vectorize(lambda v: float("%.2f" % v))(bump)
    yield "bump_on_level", bump, np.arange(-30, 51, 10.0)
    yield "bump_on_level_high_to_low", bump, np.arange(50, -31, -10.0)

    yield from gfs_fields()


def gfs_fields():
    """Fields of a real global forecast, rows from the north as the file
    holds them, with levels inside their range (values beyond the first and
    the last level too)."""
    try:
        import eccodes
    except ImportError:
        print("note: python3-eccodes is not installed; the GFS fields are not compared")
        return
    if not os.path.exists(GFS):
        print(f"note: {GFS} is missing (python-grib-doc); the GFS fields are not compared")
        return
    wanted = {("t", 850): 4.0, ("r", 700): 10.0}
    with open(GFS, "rb") as f:
        while True:
            h = eccodes.codes_grib_new_from_file(f)
            if h is None:
                break
            try:
                key = (eccodes.codes_get(h, "shortName"), eccodes.codes_get(h, "level"))
                if eccodes.codes_get(h, "typeOfLevel") != "isobaricInhPa" or key not in wanted:
                    continue
                step = wanted.pop(key)
                nx, ny = eccodes.codes_get(h, "Ni"), eccodes.codes_get(h, "Nj")
                z = eccodes.codes_get_values(h).reshape(ny, nx)
            finally:
                eccodes.codes_release(h)
            levels = np.arange(np.ceil(z.min() / step) * step + step, z.max() - step, step)
            yield f"gfs_{key[0]}{key[1]}", z, levels
            yield f"gfs_{key[0]}{key[1]}_high_to_low", z, levels[::-1]


def write_grid(path, z, levels, direction=0):
    with open(path, "w") as f:
        f.write(f"{z.shape[1]} {z.shape[0]} {len(levels)} {direction}\n")
        f.write(" ".join(repr(float(v)) for v in levels) + "\n")
        for row in z:
            f.write(" ".join(repr(float(v)) for v in row) + "\n")


def read_dump(path):
    lines, shades = [], []
    with open(path) as f:
        rows = f.read().split("\n")
    k = 0
    while k < len(rows) and rows[k]:
        head = rows[k].split()
        n = int(head[-1])
        pts = np.array([[float(t) for t in r.split()] for r in rows[k + 1:k + 1 + n]]).reshape(-1, 2)
        if head[0] == "L":
            lines.append((float(head[1]), pts))
        else:
            shades.append((int(head[1]), int(head[2]), float(head[3]), pts))
        k += 1 + n
    return lines, shades


def nearest_ok(a, b, tol=1e-9):
    """Every point of a lies within tol of a point of b."""
    if len(a) == 0:
        return True
    if len(b) == 0:
        return False
    for start in range(0, len(a), 512):
        chunk = a[start:start + 512]
        d = np.abs(chunk[:, None, :] - b[None, :, :]).max(axis=2).min(axis=1)
        if (d > tol).any():
            return False
    return True


def length(pts, present):
    """Length of a line, leaving out segments in boxes with a missing corner:
    our tracer follows a contour through such a box while both crossed sides
    have their two ends, contourpy leaves the whole box out."""
    if len(pts) < 2:
        return 0.0
    mid = (pts[1:] + pts[:-1]) / 2
    i = np.clip(np.floor(mid[:, 0]).astype(int), 0, present.shape[1] - 1)
    j = np.clip(np.floor(mid[:, 1]).astype(int), 0, present.shape[0] - 1)
    seg = np.hypot(*np.diff(pts, axis=0).T)
    return float(seg[present[j, i]].sum())


def inside(px, py, ring):
    """Even-odd test of many points against one ring (vertex i to vertex i-1)."""
    xi, yi = ring[:, 0][:, None], ring[:, 1][:, None]
    xj, yj = np.roll(ring[:, 0], 1)[:, None], np.roll(ring[:, 1], 1)[:, None]
    cond = (yi > py) != (yj > py)
    with np.errstate(divide="ignore", invalid="ignore"):
        xc = (xj - xi) * (py - yi) / (yj - yi) + xi
    return ((cond & (px < xc)).sum(axis=0) % 2) == 1


def area(ring):
    """Signed area of a ring by the shoelace formula."""
    x, y = ring[:, 0], ring[:, 1]
    return 0.5 * float(np.dot(x, np.roll(y, -1)) - np.dot(np.roll(x, -1), y))


def in_bbox(px, py, ring):
    return (px >= ring[:, 0].min()) & (px <= ring[:, 0].max()) & (py >= ring[:, 1].min()) & (py <= ring[:, 1].max())


def compare(name, z, levels, dump, work):
    grid = os.path.join(work, name + ".grid")
    out = os.path.join(work, name + ".out")
    write_grid(grid, z, levels)
    subprocess.run([dump, grid, out], check=True)
    lines, shades = read_dump(out)
    high2low = len(levels) > 1 and levels[0] > levels[1]
    masked = np.ma.masked_equal(z, MISSING)
    failures = []

    ny, nx = z.shape
    sw, se, nw, ne = z[:-1, :-1], z[:-1, 1:], z[1:, :-1], z[1:, 1:]
    present = ~((sw == MISSING) | (se == MISSING) | (nw == MISSING) | (ne == MISSING))

    def saddles(level):
        beyond = (lambda v: v < level) if high2low else (lambda v: v > level)
        a, b, c, d = beyond(sw), beyond(se), beyond(ne), beyond(nw)
        return present & (a == c) & (b == d) & (a != b)

    gen = contour_generator(z=masked, name="serial", line_type=LineType.Separate, corner_mask=False)
    for level in levels:
        ours = [p for v, p in lines if v == level]
        theirs = [p for p in gen.lines(level) if len(p)]
        a = np.concatenate(ours) if ours else np.zeros((0, 2))
        b = np.concatenate(theirs) if theirs else np.zeros((0, 2))
        if not (nearest_ok(a, b) and nearest_ok(b, a)):
            failures.append(f"{name}: level {level}: vertex sets differ ({len(a)} vs {len(b)} vertices)")
        la, lb = sum(length(p, present) for p in ours), sum(length(p, present) for p in theirs)
        allowed = 2 * np.sqrt(2) * np.count_nonzero(saddles(level)) + 1e-6
        if abs(la - lb) > allowed:
            failures.append(f"{name}: level {level}: total length {la:.4f} vs {lb:.4f}")

    # Sample points in every box without a missing corner that is a saddle at no level.
    ok = present.copy()
    for level in levels:
        ok &= ~saddles(level)
    jj, ii = np.nonzero(ok)
    offsets = [(0.23, 0.31), (0.71, 0.27), (0.67, 0.77), (0.29, 0.69)]
    px = np.concatenate([ii + ox for ox, _ in offsets]).astype(float)
    py = np.concatenate([jj + oy for _, oy in offsets]).astype(float)

    painted = np.full(px.shape, -1)
    for colour, _kind, _value, ring in shades:
        sel = in_bbox(px, py, ring)
        if sel.any():
            hit = np.zeros_like(sel)
            hit[sel] = inside(px[sel], py[sel], ring)
            painted[hit] = colour

    # Class k holds the values beyond level k and not beyond level k + 1:
    # contourpy's band (level k, level k + 1], or, from high to low, the
    # band (-level k, -level k + 1] of the negated field (beyond is strictly
    # below, as contourpy's bands are open at their lower end).
    sign = -1.0 if high2low else 1.0
    fgen = contour_generator(z=sign * masked, name="serial", fill_type=FillType.OuterOffset, corner_mask=False)
    band = np.full(px.shape, -1)
    for k in range(len(levels)):
        upper = sign * levels[k + 1] if k + 1 < len(levels) else BIG
        polys, offs = fgen.filled(sign * levels[k], upper)
        for pts, off in zip(polys, offs):
            sel = in_bbox(px, py, pts)
            if not sel.any():
                continue
            parity = np.zeros(int(sel.sum()), dtype=bool)
            for r in range(len(off) - 1):
                parity ^= inside(px[sel], py[sel], pts[off[r]:off[r + 1]])
            hit = np.zeros_like(sel)
            hit[sel] = parity
            band[hit] = k
    # A closed contour around values not beyond the first level is a hole
    # painted with colour 0, the colour carried before the first level.
    differ = (painted != band) & ~((painted == 0) & (band == -1))
    bad = np.count_nonzero(differ)
    if bad:
        k = np.flatnonzero(differ)[0]
        failures.append(f"{name}: {bad} of {len(px)} samples differ, first at ({px[k]}, {py[k]}): "
                        f"ours {painted[k]}, contourpy {band[k]}")

    # The area beyond each level that isolines cross, shaded alone (a level
    # without isolines gets no shading).
    worst = 0.0
    values = z[z != MISSING]
    for level in levels:
        if not values.min() < level < values.max():
            continue
        write_grid(grid, z, [level], -1 if high2low else 1)
        subprocess.run([dump, grid, out], check=True)
        _, alone = read_dump(out)
        ours = sum(abs(area(ring)) * (1 if kind == 0 else -1) for _c, kind, value, ring in alone if value == level)
        polys, offs = fgen.filled(sign * level, BIG)
        # Each of contourpy's polygons: its outer ring less its holes.
        theirs = sum(abs(area(pts[off[0]:off[1]]))
                     - sum(abs(area(pts[off[r]:off[r + 1]])) for r in range(1, len(off) - 1))
                     for pts, off in zip(polys, offs))
        allowed = 0.5 * np.count_nonzero(saddles(level)) + 1e-9 * z.size
        worst = max(worst, abs(ours - theirs))
        if abs(ours - theirs) > allowed:
            failures.append(f"{name}: level {level}: area beyond it {ours:.9g} vs contourpy {theirs:.9g}")
    print(f"{name}: {len(lines)} lines, {len(shades)} polygons, {len(levels)} levels, "
          f"{len(px)} shading samples, {bad} differ, areas within {worst:.3g} boxes")
    return failures


def main():
    dump, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    failures = []
    for name, z, levels in fields():
        failures += compare(name, z, levels, dump, work)
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
