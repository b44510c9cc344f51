#!/usr/bin/python3
"""Times Tarnvue's isolines and shaded polygons (bench_contour) next to
contourpy's lines and filled contours on the same 1440 x 721 fields with 26
levels, and prints both sides with their ratio.

usage: contour_peer.py BENCH_CONTOUR
"""
import json
import subprocess
import sys
import time

import numpy as np
from contourpy import contour_generator

NX, NY, NLEVELS = 1440, 721, 26


def make_field(noisy):
    j, i = np.mgrid[0:NY, 0:NX].astype(float)
    lon, lat = np.radians(i * 0.25), np.radians(-90 + j * 0.25)
    z = (5600 - 450 * np.sin(lat) ** 2 + 120 * np.cos(3 * lon) * np.cos(lat) ** 2
         + 80 * np.sin(5 * lon + 1) * np.cos(2 * lat) + 40 * np.sin(11 * lon) * np.cos(7 * lat))
    if noisy:
        h = np.sin(i * 12.9898 + j * 78.233) * 43758.5453
        z = z + 20 * (h - np.floor(h) - 0.5)
    return z


def make_levels(z):
    lo, hi = z.min(), z.max()
    return [lo + (hi - lo) * (k + 0.5) / NLEVELS for k in range(NLEVELS)]


def best_of(fn, repeats=5):
    best = float("inf")
    for _ in range(repeats):
        t = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - t)
    return best * 1e3


def peer_times(noisy):
    z = make_field(noisy)
    levels = make_levels(z)
    gen = contour_generator(z=z, name="serial")
    lines = best_of(lambda: [gen.lines(v) for v in levels])
    # One band above each level, the last one up to the maximum, as the painter shades.
    bounds = levels + [z.max() + 1]
    filled = best_of(lambda: [gen.filled(bounds[k], bounds[k + 1]) for k in range(NLEVELS)])
    return lines, filled


def main():
    out = subprocess.run([sys.argv[1], "--benchmark_format=json", "--benchmark_min_time=0.5"],
                         check=True, capture_output=True, text=True).stdout
    ours = {b["name"]: b["real_time"] for b in json.loads(out)["benchmarks"]}
    print(f"{'case':34} {'tarnvue ms':>11} {'contourpy ms':>13} {'ratio':>7}")
    for noisy in (0, 1):
        peer_lines, peer_filled = peer_times(noisy)
        field = "noisy" if noisy else "smooth"
        for kind, peer in (("Isolines", peer_lines), ("Shading", peer_filled)):
            name = f"BM_{kind}/noisy:{noisy}/spline:0"
            t = ours[name]
            print(f"{kind.lower() + ' ' + field:34} {t:11.1f} {peer:13.1f} {peer / t:6.2f}x")
    for kind in ("Isolines", "Shading"):
        name = f"BM_{kind}/noisy:0/spline:1"
        print(f"{kind.lower() + ' smooth, splined (ours only)':34} {ours[name]:11.1f}")
    print("ratio: contourpy time / tarnvue time (above 1: tarnvue is faster)")


if __name__ == "__main__":
    main()
