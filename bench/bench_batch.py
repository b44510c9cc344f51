#!/usr/bin/python3
"""Times the batch export of the seven analysis charts (500, 700 and 850 hPa
height and temperature, mean sea-level pressure) as whole `tvue -d -f`
processes, next to the same seven charts drawn by GrADS (one `grads -blc`
process running a script that draws each field's contours with the same
levels over its own coastlines and writes it with printim at the same
size) and by matplotlib and cartopy (contour lines of the same levels over
Natural Earth 50m coastlines, the same image size) in one Python process.

Every side is the median of the same number of runs (at least 5), printed
with the smallest and largest; the CPU time (user + sys) its processes used
is printed too, as the machine may be shared. The start of a run is timed apart: ours is
a `tvue -d` that ends when it finds no configuration file (everything up to
the first chart), GrADS's a script that only quits; a chart costs the run's
time less its start, over seven. Ours is also timed with a configuration
of one chart (a run at an analysis hour that exports only the surface
chart): its start is that run less one chart, a chart being what six more
charts add to it (the seven-chart run less the one-chart run, over six). The matplotlib process times itself from
after its imports, so Python's start-up and imports are printed apart and
not counted. The X server is started once, before any run, and its start
is printed, not counted. Every tvue run has the private home of the work
directory (where its caches go, made by the first, untimed run) and keeps
the GL driver's shader cache there too.

The fields are the GFS forecast of python-grib-doc, converted into type-4
files by grib_to_diamond4; the peers read those same values. Every image of
every side is checked to be a drawn chart: of the run's size, in many
colours, no colour filling nearly all of it, and each chart different from
the others of its side (their fields are drawn, not only the map). The work
directory is removed also when the run is stopped. Cartopy never
downloads: its downloaders are removed and the coastlines are read from the
shapefiles of libmagics++-data with cartopy's shapereader.

usage: bench_batch.py TVUE GRIB_TO_DIAMOND4 [RUNS]
       bench_batch.py --peer ANALYSIS_DIR IMAGE_DIR WIDTH HEIGHT   (one peer run)
"""
import json
import os
import resource
import signal
import struct
import subprocess
import sys
import time

from work_dir import STOPS, let_stops_in, make_work_dir, remove_work_dir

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
    """Draws the seven charts; prints the seconds its imports took and the
    seconds the charts took, as JSON."""
    began = time.perf_counter()
    import numpy  # noqa: F401 (imported here so that it counts as an import)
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

    imported = time.perf_counter()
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
    print(json.dumps({"imports": imported - began, "charts": time.perf_counter() - imported}))


GRADS_SCRIPT = """function main(args)
'set display color white'
%s'quit'
"""

GRADS_CHART = """'reinit'
'open %(ctl)s'
'set display color white'
'c'
'set mproj scaled'
'set lon -130 120'
'set lat -60 80'
'set grads off'
'set cmin %(start)g'
'set cmax %(end)g'
'set cint %(interval)g'
'set ccolor 1'
'set clab on'
'd z'
'printim %(png)s x%(width)d y%(height)d white'
"""


def grads_files(analysis, work, width, height):
    """The seven fields as GrADS binary files with their control files, and
    two scripts: one drawing the seven charts, one that only quits."""
    charts = []
    for name, _, _ in CHARTS:
        lons, lats, z, levels = read_type4(os.path.join(analysis, "zht-%s.zht" % name))
        dat, ctl = os.path.join(work, name + ".dat"), os.path.join(work, name + ".ctl")
        # Rows south first, as a GrADS file without options holds them.
        if lats[0] > lats[-1]:
            z, lats = z[::-1], lats[::-1]
        z.astype("<f4").tofile(dat)
        with open(ctl, "w") as f:
            f.write("dset %s\nundef 9999\nxdef %d linear %g %g\nydef %d linear %g %g\n"
                    "zdef 1 levels 500\ntdef 1 linear 12z01jan2000 1dy\nvars 1\nz 0 99 field\nendvars\n"
                    % (dat, len(lons), lons[0], lons[1] - lons[0], len(lats), lats[0], lats[1] - lats[0]))
        interval = levels[1] - levels[0] if len(levels) > 1 else 1
        os.makedirs(os.path.join(work, "grads-images"), exist_ok=True)
        charts.append(GRADS_CHART % {"ctl": ctl, "start": levels[0], "end": levels[-1], "interval": interval,
                                     "png": os.path.join(work, "grads-images", name + ".png"),
                                     "width": width, "height": height})
    seven, start = os.path.join(work, "seven.gs"), os.path.join(work, "start.gs")
    with open(seven, "w") as f:
        f.write(GRADS_SCRIPT % "".join(charts))
    with open(start, "w") as f:
        f.write(GRADS_SCRIPT % "")
    return seven, start


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def chart_check(paths, width=None, height=None):
    """None when every image is a drawn chart of the size (see the module's
    text), else what is wrong with the first one that is not."""
    from PIL import Image
    import numpy as np
    pixels = []
    for path in paths:
        if not os.path.isfile(path):
            return "%s was not written" % path
        with Image.open(path) as im:
            rgb = np.asarray(im.convert("RGB"))
        h, w = rgb.shape[:2]
        if width is not None and (w, h) != (width, height):
            return "%s is %dx%d, not %dx%d" % (path, w, h, width, height)
        flat = rgb.reshape(-1, 3)
        colours, counts = np.unique(flat, axis=0, return_counts=True)
        if len(colours) < 16:
            return "%s has %d colours: not a chart" % (path, len(colours))
        if counts.max() > 0.97 * len(flat):
            return "%s is one colour but for %.1f %% of it" % (path, 100 - 100.0 * counts.max() / len(flat))
        pixels.append((path, rgb))
    for i, (a, pa) in enumerate(pixels):
        for b, pb in pixels[i + 1:]:
            if pa.shape == pb.shape and np.count_nonzero(np.any(pa != pb, axis=2)) < 0.002 * pa.shape[0] * pa.shape[1]:
                return "%s and %s are the same picture: no field drawn" % (a, b)
    return None


def noon_zone():
    """A POSIX zone where it is now local noon: analysis hour 08, all seven charts."""
    offset = (12 - time.gmtime().tm_hour + 36) % 24 - 12
    return "TVBENCH%d" % -offset


def evening_zone():
    """A POSIX zone where it is now 18:00: analysis hour 14, the surface chart alone."""
    offset = (18 - time.gmtime().tm_hour + 36) % 24 - 12
    return "TVBENCH%d" % -offset


CPU = {}  # the processes' CPU time (user + sys) of each side, by its label


def timed(fn, side=None):
    """Wall seconds of fn; the CPU time of the processes it ran is kept
    under `side`."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t = time.perf_counter()
    fn()
    wall = time.perf_counter() - t
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if side:
        CPU.setdefault(side, []).append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    return wall


def median(values):
    v = sorted(values)
    n = len(v)
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2


def line(label, values, charts=0):
    """One side: the median, smallest and largest in milliseconds."""
    text = "  %-40s %8.1f ms (%.1f .. %.1f)" % (label, median(values) * 1e3, min(values) * 1e3, max(values) * 1e3)
    if charts:
        text += "  %6.1f ms per chart" % (median(values) * 1e3 / charts)
    print(text)


def end_session(run):
    """Stops what is left of the session `run` leads (a stop passed on, or
    processes that outlived xvfb-run) and waits until all of it is gone."""
    try:
        os.killpg(run.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    run.wait()
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for _ in range(600):
            try:
                os.killpg(run.pid, 0)
            except ProcessLookupError:
                return
            time.sleep(0.05)
        os.killpg(run.pid, signal.SIGKILL)


def under_x_server():
    """Runs this benchmark again under xvfb-run, in a session of its own whose
    temporary files (xvfb-run's, and the run's work directory) go in a
    directory of this process's. However the run ends, every process of the
    session, the X server's and the run's, is gone before that directory is
    removed: a stop is passed on to the whole session and waited for."""
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda *_, s=sig: sys.exit(128 + s))
    outer = make_work_dir("bench-batch-x-")
    run = None
    try:
        env = dict(os.environ, TVBENCH_X_ASKED=repr(time.time()), TMPDIR=outer)
        run = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "/usr/bin/python3"] + sys.argv,
                               env=env, start_new_session=True)
        let_stops_in()
        return run.wait()
    finally:
        signal.pthread_sigmask(signal.SIG_BLOCK, STOPS)
        if run is not None:
            end_session(run)
        remove_work_dir(outer)


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "--peer":
        peer(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
        return 0
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        # One X server for every run, so that its start is not timed.
        return under_x_server()
    # From the call of xvfb-run to here: the X server's start (and this
    # interpreter's); none of the runs below includes it.
    x_start = time.time() - float(os.environ["TVBENCH_X_ASKED"]) if "TVBENCH_X_ASKED" in os.environ else None
    tvue, convert = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = max(int(sys.argv[3]) if len(sys.argv) == 4 else 5, 5)
    # A stop by SIGTERM or SIGHUP also goes through the removal of the work
    # directory (an interrupt does already).
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda *_, s=sig: sys.exit(128 + s))
    work = make_work_dir("bench-batch-")
    try:
        let_stops_in()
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
        # Nothing of a run outside the work directory: the program's cache
        # under the private home, the GL driver's beside it.
        # Qt's runtime directory too, which it would otherwise make in the
        # shared temporary directory when the session names none.
        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, HOME=home, TZ=noon_zone(), MESA_SHADER_CACHE_DIR=os.path.join(work, "mesa"),
                   XDG_RUNTIME_DIR=runtime)
        env.pop("XDG_CACHE_HOME", None)

        def tvue_run(config, status, zone=None):
            run_env = env if zone is None else dict(env, TZ=zone)
            r = subprocess.run([tvue, "-d", "-f", config], cwd=os.path.dirname(tvue), env=run_env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if r.returncode != status:
                raise RuntimeError("tvue -d -f %s ended with status %d" % (config, r.returncode))

        def batch():
            tvue_run(cfg, 0)

        def one_chart():
            tvue_run(cfg, 0, evening_zone())

        def start():
            # No such configuration file: the run ends with status 1 where
            # the first chart would begin.
            tvue_run(os.path.join(work, "none.cfg"), 1)

        batch()  # the images, for their size and count
        made = sorted(os.path.join(images, n, p) for n, _, _ in CHARTS for p in os.listdir(os.path.join(images, n)))
        if len(made) != len(CHARTS):
            print("bench_batch: the batch run made %d images, not %d" % (len(made), len(CHARTS)), file=sys.stderr)
            return 1
        width, height = png_size(made[0])
        wrong = chart_check(made, width, height)
        if wrong:
            print("bench_batch: %s" % wrong, file=sys.stderr)
            return 1
        peer_images = os.path.join(work, "peer")
        seven_gs, start_gs = grads_files(analysis, work, width, height)

        def grads(script):
            subprocess.run(["grads", "-blc", "run " + script], cwd=work, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)

        imports, mpl_charts = [], []

        def matplotlib_run():
            r = subprocess.run(["/usr/bin/python3", os.path.abspath(__file__), "--peer", analysis, peer_images,
                                str(width), str(height)], check=True, stdout=subprocess.PIPE)
            t = json.loads(r.stdout.decode().strip().splitlines()[-1])
            imports.append(t["imports"])
            mpl_charts.append(t["charts"])

        # The sides in turn within each round, so that all meet the same load.
        ours, ours_start, ours_one, theirs, theirs_start, mpl_whole = [], [], [], [], [], []
        for _ in range(runs):
            ours.append(timed(batch, "tvue -d -f, whole run"))
            ours_start.append(timed(start, "tvue -d, start (no configuration file)"))
            ours_one.append(timed(one_chart, "tvue -d -f, one chart (surface)"))
            theirs.append(timed(lambda: grads(seven_gs), "grads -blc, whole run"))
            theirs_start.append(timed(lambda: grads(start_gs), "grads -blc, start (a script that quits)"))
            mpl_whole.append(timed(matplotlib_run, "matplotlib + cartopy, whole process"))
        # The last round's images of every side, checked as the first ones were.
        wrong = (chart_check(made, width, height)
                 or chart_check([os.path.join(work, "grads-images", n + ".png") for n, _, _ in CHARTS])
                 or chart_check([os.path.join(peer_images, n, "peer.png") for n, _, _ in CHARTS]))
        if wrong:
            print("bench_batch: %s" % wrong, file=sys.stderr)
            return 1
        n = len(CHARTS)
        ours_charts = [a - b for a, b in zip(ours, ours_start)]
        # What one chart adds, and the one-chart run less that.
        ours_added = [(a - b) / (n - 1) for a, b in zip(ours, ours_one)]
        ours_one_start = [b - c for b, c in zip(ours_one, ours_added)]
        grads_charts = [a - b for a, b in zip(theirs, theirs_start)]
        print("seven charts of %dx%d pixels; median of %d runs per side (smallest .. largest)" % (width, height, runs))
        if x_start is not None:
            print("  X server start, before every run (not timed): %.1f ms" % (x_start * 1e3))
        line("tvue -d -f, whole run", ours, n)
        line("tvue -d, start (no configuration file)", ours_start)
        line("tvue charts (run less start)", ours_charts, n)
        line("tvue -d -f, one chart (surface)", ours_one)
        line("tvue, what a chart adds (7 less 1, over 6)", ours_added)
        line("tvue, start (one-chart run less a chart)", ours_one_start)
        line("grads -blc, whole run", theirs, n)
        line("grads -blc, start (a script that quits)", theirs_start)
        line("grads charts (run less start)", grads_charts, n)
        line("matplotlib + cartopy, whole process", mpl_whole, n)
        line("  Python start-up and imports (not timed)", [w - c for w, c in zip(mpl_whole, mpl_charts)])
        line("  of which the imports", imports)
        line("matplotlib + cartopy charts", mpl_charts, n)
        # The machine may be shared: what the processes themselves used.
        print("CPU time (user + sys) of the processes, median (smallest .. largest)")
        for side, values in CPU.items():
            line(side, values)
        print("ratio tvue / grads per chart: %.2f (goal: at most 0.5)" % (median(ours_charts) / median(grads_charts)))
        print("ratio tvue / grads whole run: %.2f (goal: at most 0.5)" % (median(ours) / median(theirs)))
        print("ratio matplotlib / tvue per chart: %.1f" % (median(mpl_charts) / median(ours_charts)))
        print("start of a batch run: %.1f ms, one-chart run less a chart %.1f ms (goal: at most 200 ms)"
              % (median(ours_start) * 1e3, median(ours_one_start) * 1e3))
        return 0
    finally:
        remove_work_dir(work)


if __name__ == "__main__":
    sys.exit(main())
