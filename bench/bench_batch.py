#!/usr/bin/python3
"""Times the batch export of the seven analysis charts (500, 700 and 850 hPa
height and temperature, mean sea-level pressure) as whole `tvue -d -f`
processes, next to the same seven charts drawn by matplotlib and cartopy
(contour lines of the same levels over Natural Earth 50m coastlines, the
same image size) in one Python process, and prints both sides per image.

The fields are the GFS forecast of python-grib-doc, converted into type-4
files by grib_to_diamond4; the peer reads those same files. Cartopy never
downloads: its downloaders are removed and the coastlines are read from the
shapefiles of libmagics++-data with cartopy's shapereader.

usage: bench_batch.py TVUE GRIB_TO_DIAMOND4 [RUNS]
       bench_batch.py --peer ANALYSIS_DIR IMAGE_DIR WIDTH HEIGHT   (one peer run)
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

GRIB = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2"
LAND = "/usr/share/magics/50m/ne_50m_land.shp"
CHARTS = [("h500", "HGT", "500"), ("t500", "TMP", "500"), ("h700", "HGT", "700"), ("t700", "TMP", "700"),
          ("h850", "HGT", "850"), ("t850", "TMP", "850"), ("h000", "PRMSL", "101:0")]


def read_type4(path):
    """Values and default contour levels of a type-4 grid file."""
    import numpy as np
    with open(path, encoding="latin-1") as f:
        words = f.read().split()
    # "diamond 4 <description>" then 19 header numbers and the values.
    h = words[3:22]
    dlon, dlat, lon1, lat1 = float(h[6]), float(h[7]), float(h[8]), float(h[10])
    nx, ny = int(h[12]), int(h[13])
    interval, start, end = float(h[14]), float(h[15]), float(h[16])
    z = np.array(words[22:22 + nx * ny], dtype=float).reshape(ny, nx)
    lons = lon1 + dlon * np.arange(nx)
    lats = lat1 + dlat * np.arange(ny)
    levels = np.arange(start, end + interval / 2, interval)
    return lons, lats, z, levels


def peer(analysis, images, width, height):
    import cartopy
    cartopy.config["downloaders"] = {}
    # Inside the run's work directory, which the main process removes.
    cartopy.config["data_dir"] = os.path.join(os.path.dirname(os.path.abspath(images)), "cartopy-data")
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import cartopy.crs as ccrs
    import cartopy.io.shapereader as shpreader
    from cartopy.feature import ShapelyFeature
    from cartopy.util import add_cyclic_point

    land = ShapelyFeature(shpreader.Reader(LAND).geometries(), ccrs.PlateCarree(), facecolor="none",
                          edgecolor="grey", linewidth=0.5)
    dpi = 100
    for name, _, _ in CHARTS:
        lons, lats, z, levels = read_type4(os.path.join(analysis, "zht-%s.zht" % name))
        z, lons = add_cyclic_point(z, coord=lons)
        fig = plt.figure(figsize=(width / dpi, height / dpi), dpi=dpi)
        ax = fig.add_axes([0, 0, 1, 1], projection=ccrs.Mercator())
        ax.set_extent([-130, 120, -60, 80], crs=ccrs.PlateCarree())
        ax.set_aspect("auto")  # fill the image, as the chart of tvue does
        ax.add_feature(land)
        cs = ax.contour(lons, lats, z, levels=levels, colors="black", linewidths=1.2,
                        transform=ccrs.PlateCarree())
        ax.clabel(cs, fmt="%g", fontsize=7)
        ax.gridlines(xlocs=range(-180, 181, 10), ylocs=range(-80, 81, 10), color="lightgrey", linewidth=0.5)
        os.makedirs(os.path.join(images, name), exist_ok=True)
        fig.savefig(os.path.join(images, name, "peer.png"), dpi=dpi)
        plt.close(fig)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def noon_zone():
    """A POSIX zone where it is now local noon: analysis hour 08, all seven charts."""
    offset = (12 - time.gmtime().tm_hour + 36) % 24 - 12
    return "TVBENCH%d" % -offset


def best_of(runs, fn):
    best = float("inf")
    for _ in range(runs):
        t = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - t)
    return best


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "--peer":
        peer(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
        return 0
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        # One X server for every run, so that its start is not timed.
        return subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "/usr/bin/python3"] + sys.argv)
    tvue, convert = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 3
    work = tempfile.mkdtemp(prefix="bench-batch-")
    try:
        analysis, images, home = (os.path.join(work, d) for d in ("analysis", "images", "home"))
        for d in (analysis, home):
            os.makedirs(d)
        for name, element, level in CHARTS:
            os.makedirs(os.path.join(images, name))
            subprocess.run([convert, GRIB, element, level, os.path.join(analysis, "zht-%s.zht" % name)],
                           check=True, stderr=subprocess.DEVNULL)
        cfg = os.path.join(work, "batch.cfg")
        with open(cfg, "w") as f:
            f.write("oa_combine_dir=%s\noa_output_image_dir=%s\nlog_file=%s\nverbose=0\n"
                    % (analysis, images, os.path.join(work, "batch.log")))
        env = dict(os.environ, HOME=home, TZ=noon_zone())

        def batch():
            subprocess.run([tvue, "-d", "-f", cfg], cwd=os.path.dirname(tvue), env=env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        ours = best_of(runs, batch)
        made = sorted(os.path.join(images, n, p) for n, _, _ in CHARTS for p in os.listdir(os.path.join(images, n)))
        if len(made) != len(CHARTS):
            print("bench_batch: the batch run made %d images, not %d" % (len(made), len(CHARTS)), file=sys.stderr)
            return 1
        width, height = png_size(made[0])
        peer_images = os.path.join(work, "peer")

        def matplotlib_run():
            subprocess.run(["/usr/bin/python3", os.path.abspath(__file__), "--peer", analysis, peer_images,
                            str(width), str(height)], check=True)

        theirs = best_of(runs, matplotlib_run)
        n = len(CHARTS)
        print("seven charts of %dx%d pixels, best of %d whole-process runs" % (width, height, runs))
        print("  %-26s %8.1f ms  %7.1f ms per image" % ("tvue -d -f", ours * 1e3, ours * 1e3 / n))
        print("  %-26s %8.1f ms  %7.1f ms per image" % ("matplotlib + cartopy", theirs * 1e3, theirs * 1e3 / n))
        print("  ratio %.1f (goal: at least 5)" % (theirs / ours))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
