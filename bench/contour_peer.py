#!/usr/bin/python3
"""Times Tarnvue's isolines and shaded polygons (bench_contour) next to
contourpy's lines and filled contours on the same global fields (2.5, 1
and 0.25 degrees, smooth and noisy) with 26 levels, and prints both sides with
their ratio, and checks that both sides paint the same area beyond each
level (their polygons differ in form: the painter's polygons of Tarnvue
enclose everything beyond a level, contourpy's fill the bands between two).

Both sides are the median of the same number of single calls (TVBENCH_RUNS,
at least 5, 7 unless told), with the smallest and largest, run in turn round
by round: each round one call of every case by bench_contour, then one by
contourpy. Python's start-up and imports are timed apart and not counted.
The isolines' vertices of the 2.5 degree fields are checked to be the same
points as contourpy's lines, level by level.

usage: contour_peer.py BENCH_CONTOUR
"""
import json
import os
import statistics
import subprocess
import sys
import time

T0 = time.perf_counter()
import numpy as np  # noqa: E402
from contourpy import contour_generator  # noqa: E402

IMPORTS_MS = (time.perf_counter() - T0) * 1e3
NLEVELS = 26
RUNS = max(int(os.environ.get("TVBENCH_RUNS", "7")), 5)
# Of the grid's area: both sides interpolate linearly along the same sides,
# but resolve a saddle box each its own way (Tarnvue by the shorter pairing
# of the crossings), which moves up to half a box from one band to the next.
AREA_TOLERANCE = 1e-3


def make_field(hundredths, noisy):
    step = hundredths / 100.0
    nx, ny = round(360 / step), round(180 / step) + 1
    j, i = np.mgrid[0:ny, 0:nx].astype(float)
    lon, lat = np.radians(i * step), np.radians(-90 + j * step)
    z = (5600 - 450 * np.sin(lat) ** 2 + 120 * np.cos(3 * lon) * np.cos(lat) ** 2
         + 80 * np.sin(5 * lon + 1) * np.cos(2 * lat) + 40 * np.sin(11 * lon) * np.cos(7 * lat))
    if noisy:
        h = np.sin(i * 12.9898 + j * 78.233) * 43758.5453
        z = z + 20 * (h - np.floor(h) - 0.5)
    x = np.arange(nx) * step
    y = -90 + np.arange(ny) * step
    return x, y, z


def make_levels(z):
    lo, hi = z.min(), z.max()
    return [lo + (hi - lo) * (k + 0.5) / NLEVELS for k in range(NLEVELS)]


def once(fn):
    t = time.perf_counter()
    fn()
    return (time.perf_counter() - t) * 1e3


def spread(times):
    return statistics.median(times), min(times), max(times)


def band_area(filled):
    """Area of contourpy's filled polygons: outer boundaries run anticlockwise,
    holes clockwise, so the signed areas add up to the band."""
    points, offsets = filled
    total = 0.0
    for pts, offs in zip(points, offsets):
        for a, b in zip(offs[:-1], offs[1:]):
            x, y = pts[a:b, 0], pts[a:b, 1]
            total += 0.5 * np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y)
    return total


class Peer:
    """contourpy on one field: its calls, timed one round at a time."""

    def __init__(self, hundredths, noisy):
        x, y, z = make_field(hundredths, noisy)
        self.levels = make_levels(z)
        self.gen = contour_generator(x, y, z, name="serial")
        # One band above each level, the last one up to the maximum, as the painter shades.
        self.bounds = self.levels + [z.max() + 1]
        self.lines, self.filled = [], []

    def round(self):
        gen, bounds = self.gen, self.bounds
        self.lines.append(once(lambda: [gen.lines(v) for v in self.levels]))
        self.filled.append(once(lambda: [gen.filled(bounds[k], bounds[k + 1]) for k in range(NLEVELS)]))

    def beyond(self):
        bands = [band_area(self.gen.filled(self.bounds[k], self.bounds[k + 1])) for k in range(NLEVELS)]
        return [sum(bands[k:]) for k in range(NLEVELS)]

    def vertices(self, k):
        """The points of contourpy's lines at level k, rounded to 1e-6 degree."""
        out = set()
        for line in self.gen.lines(self.levels[k]):
            for px, py in line:
                out.add((round(px * 1e6), round(py * 1e6)))
        return out


def vertex_difference(ours, peer):
    """Per level, the points one side has and the other has nowhere within
    2e-6 degree; the largest count over the levels, and how many points."""
    worst, total = 0, 0
    for k, level in enumerate(ours):
        mine = {(round(px * 1e6), round(py * 1e6)) for px, py in level}
        theirs = peer.vertices(k)
        total += len(mine)

        def near(p, s):
            return any((p[0] + a, p[1] + b) in s for a in (-2, -1, 0, 1, 2) for b in (-2, -1, 0, 1, 2))

        lone = sum(1 for p in mine if not near(p, theirs)) + sum(1 for p in theirs if not near(p, mine))
        worst = max(worst, lone)
    return worst, total


def fmt(s):
    return "%8.2f (%7.2f .. %7.2f)" % s


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    bench = os.path.abspath(sys.argv[1])
    t = time.perf_counter()
    subprocess.run(["/usr/bin/python3", "-c", "import numpy, contourpy"], check=True)
    startup_ms = (time.perf_counter() - t) * 1e3
    # One call of each case a round, by each side in turn.
    env = dict(os.environ, TVBENCH_ONE_ROUND="1")
    fields = [(h, n) for h in (250, 100, 25) for n in (0, 1)]
    peers = {f: Peer(*f) for f in fields}
    ours_runs = {}
    for _ in range(RUNS):
        out = subprocess.run([bench, "--benchmark_format=json"], check=True, capture_output=True, text=True,
                             env=env).stdout
        for b in json.loads(out)["benchmarks"]:
            if b.get("run_type") != "iteration":
                continue
            name = b["run_name"].split("/iterations")[0]
            ours_runs.setdefault(name, []).append(b["real_time"])
        for f in fields:
            peers[f].round()
    ours = {name: dict(zip(("median", "min", "max"), spread(t))) for name, t in ours_runs.items()}
    areas = json.loads(subprocess.run([bench, "--areas"], check=True, capture_output=True, text=True).stdout)
    vertices = json.loads(subprocess.run([bench, "--vertices"], check=True, capture_output=True, text=True).stdout)

    print("median of %d single calls per side, in ms (smallest .. largest)" % RUNS)
    print("%-30s %-31s %-31s %6s" % ("case", "tarnvue", "contourpy", "ratio"))
    worst = 0.0
    lone_vertices = 0
    for hundredths in (250, 100, 25):
        for noisy in (0, 1):
            p = peers[(hundredths, noisy)]
            peer_lines, peer_filled, beyond = spread(p.lines), spread(p.filled), p.beyond()
            field = "%.2f deg %s" % (hundredths / 100, "noisy" if noisy else "smooth")
            for kind, theirs in (("Isolines", peer_lines), ("Shading", peer_filled)):
                o = ours["BM_%s/step:%d/noisy:%d/spline:0" % (kind, hundredths, noisy)]
                mine = (o["median"], o["min"], o["max"])
                print("%-30s %s %s %5.2fx" % (kind.lower() + " " + field, fmt(mine), fmt(theirs),
                                              mine[0] / theirs[0]))
            painted = areas["%d/%d" % (hundredths, noisy)]
            grid = 360 * 180 * (1 - hundredths / 36000)
            diff = max(abs(a - b) for a, b in zip(painted, beyond)) / grid
            worst = max(worst, diff)
            print("  painted area beyond each level: largest difference %.2g of the grid's area (beyond the "
                  "lowest level: tarnvue %.6g, contourpy %.6g square degrees)" % (diff, painted[0], beyond[0]))
            key = "%d/%d" % (hundredths, noisy)
            if key in vertices:
                lone, total = vertex_difference(vertices[key], p)
                lone_vertices = max(lone_vertices, lone)
                print("  isoline vertices: %d of ours in all levels; at most %d in a level without a match "
                      "within 2e-6 degree on the other side" % (total, lone))
    for kind in ("Isolines", "Shading"):
        o = ours["BM_%s/step:25/noisy:0/spline:1" % kind]
        print("%-30s %s" % (kind.lower() + " 0.25 deg smooth, splined", fmt((o["median"], o["min"], o["max"]))))
    print("ratio: tarnvue time / contourpy time (goal for shading and noisy isolines: at most 0.5)")
    print("not counted: Python start-up with the imports %.0f ms (imports alone %.0f ms)" % (startup_ms, IMPORTS_MS))
    if worst > AREA_TOLERANCE:
        print("the painted areas differ by more than %g" % AREA_TOLERANCE)
        return 1
    if lone_vertices:
        print("the isolines' vertices are not those of contourpy's lines")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
