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
  polygons put there.

usage: compare_contourpy.py CONTOUR_DUMP WORKDIR
"""
import os
import subprocess
import sys

import numpy as np
from contourpy import FillType, LineType, contour_generator

MISSING = 9999.0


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

    # A warm bump over a cold trough, kept to two decimals as the grid files
    # store it: along its flat rim many values are exactly 0, a level.
    lat, lon = np.mgrid[20:37, 100:121].astype(float)
    bump = (45 * np.exp(-((lon - 108) ** 2 + (lat - 30) ** 2) / 18)
            - 25 * np.exp(-((lon - 115) ** 2 + (lat - 25) ** 2) / 10))
    bump = np.vectorize(lambda v: float("%.2f" % v))(bump)
    yield "bump_on_level", bump, np.arange(-30, 51, 10.0)


def write_grid(path, z, levels):
    with open(path, "w") as f:
        f.write(f"{z.shape[1]} {z.shape[0]} {len(levels)}\n")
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
            shades.append((int(head[1]), int(head[2]), pts))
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


def in_bbox(px, py, ring):
    return (px >= ring[:, 0].min()) & (px <= ring[:, 0].max()) & (py >= ring[:, 1].min()) & (py <= ring[:, 1].max())


def compare(name, z, levels, dump, work):
    grid = os.path.join(work, name + ".grid")
    out = os.path.join(work, name + ".out")
    write_grid(grid, z, levels)
    subprocess.run([dump, grid, out], check=True)
    lines, shades = read_dump(out)
    masked = np.ma.masked_equal(z, MISSING)
    failures = []

    ny, nx = z.shape
    sw, se, nw, ne = z[:-1, :-1], z[:-1, 1:], z[1:, :-1], z[1:, 1:]
    present = ~((sw == MISSING) | (se == MISSING) | (nw == MISSING) | (ne == MISSING))

    def saddles(level):
        a, b, c, d = sw > level, se > level, ne > level, nw > level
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
    for colour, _kind, ring in shades:
        sel = in_bbox(px, py, ring)
        if sel.any():
            hit = np.zeros_like(sel)
            hit[sel] = inside(px[sel], py[sel], ring)
            painted[hit] = colour

    fgen = contour_generator(z=masked, name="serial", fill_type=FillType.OuterOffset, corner_mask=False)
    band = np.full(px.shape, -1)
    for k in range(len(levels) - 1):
        polys, offs = fgen.filled(levels[k], levels[k + 1])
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
    bad = np.count_nonzero(painted != band)
    if bad:
        k = np.flatnonzero(painted != band)[0]
        failures.append(f"{name}: {bad} of {len(px)} samples differ, first at ({px[k]}, {py[k]}): "
                        f"ours {painted[k]}, contourpy {band[k]}")
    print(f"{name}: {len(lines)} lines, {len(shades)} polygons, {len(levels)} levels, "
          f"{len(px)} shading samples, {bad} differ")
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
