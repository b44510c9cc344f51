#!/usr/bin/python3
"""Times Tarnvue's Cressman analysis (bench_objective) next to the GrADS
oacres function on the same 3000 stations and 0.25 degree grid over 70-140E,
10-60N, with the same five radii (25, 10, 5, 2, 1 grid lengths), prints both
sides with their ratio and how far the two grids differ where GrADS has a
value (it leaves points without a station within the third radius missing).

Each side is the median of the same number of runs (TVBENCH_RUNS, at least
5, 7 unless told), with the smallest and largest, the sides in turn round by
round. The scratch directory is removed also when the run is stopped.

usage: objective_peer.py BENCH_OBJECTIVE
"""
import json
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import time

from work_dir import let_stops_in, make_work_dir, remove_work_dir

NX, NY = 281, 201
RADII = "25, 10, 5, 2, 1"
RUNS = max(int(os.environ.get("TVBENCH_RUNS", "7")), 5)

def write_grads_inputs(d, stations):
    with open(os.path.join(d, "stn.dat"), "wb") as f:
        for k, (lon, lat, v) in enumerate(stations):
            f.write(struct.pack("<8sfffii", ("%07d" % k).encode(), lat, lon, 0.0, 1, 1))
            f.write(struct.pack("<f", v))
        f.write(struct.pack("<8sfffii", b"end", 0.0, 0.0, 0.0, 0, 0))
    with open(os.path.join(d, "stn.ctl"), "w") as f:
        f.write("DSET ^stn.dat\nDTYPE station\nSTNMAP stn.map\nUNDEF -999.0\nTITLE stations\n"
                "TDEF 1 linear 00z01jan2000 1hr\nVARS 1\np 0 99 value\nENDVARS\n")
    with open(os.path.join(d, "grid.ctl"), "w") as f:
        f.write("DSET ^grid.bin\nUNDEF -999.0\nTITLE template\nXDEF %d LINEAR 70 0.25\n"
                "YDEF %d LINEAR 10 0.25\nZDEF 1 LEVELS 1000\nTDEF 1 LINEAR 00z01jan2000 1hr\n"
                "VARS 1\ng 0 99 template\nENDVARS\n" % (NX, NY))
    with open(os.path.join(d, "grid.bin"), "wb") as f:
        f.write(b"\0" * (NX * NY * 4))
    for name, expr in (("oa.gs", "oacres(g, p.2, %s)" % RADII), ("base.gs", "g")):
        with open(os.path.join(d, name), "w") as f:
            f.write("function main(args)\n'open grid.ctl'\n'open stn.ctl'\n'set lon 70 140'\n"
                    "'set lat 10 60'\n'set gxout fwrite'\n'set fwrite out.bin'\n"
                    "'d %s'\n'disable fwrite'\n'quit'\n" % expr)
    subprocess.run(["stnmap", "-i", "stn.ctl"], cwd=d, check=True, stdout=subprocess.DEVNULL)


def time_grads(d, script):
    """Seconds of one GrADS run of the script."""
    t = time.perf_counter()
    subprocess.run(["grads", "-blc", "run " + script], cwd=d, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - t


def time_ours(bench):
    """Milliseconds of one run of our Cressman case (the mean of its iterations)."""
    out = subprocess.run([bench, "--benchmark_filter=^Cressman/", "--benchmark_format=json"], check=True,
                         capture_output=True, text=True, env=dict(os.environ, TVBENCH_ONE_ROUND="1")).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
    return runs[0]["real_time"]


def fmt(values):
    return "%9.1f ms (%.1f .. %.1f)" % (statistics.median(values), min(values), max(values))


def main():
    bench = os.path.abspath(sys.argv[1])
    if not shutil.which("grads") or not shutil.which("stnmap"):
        print("grads or stnmap not found: no peer to run")
        return 1
    # A stop by SIGTERM or SIGHUP also goes through the removal below.
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda *_, s=sig: sys.exit(128 + s))
    d = make_work_dir("objective_peer.")
    try:
        let_stops_in()
        subprocess.run([bench, "--dump-stations=" + os.path.join(d, "stations.txt")], check=True)
        with open(os.path.join(d, "stations.txt")) as f:
            stations = [tuple(float(x) for x in line.split()) for line in f]
        write_grads_inputs(d, stations)
        # GrADS' own start-up and file handling, measured with the template
        # grid written in place of the analysis, is taken off its time, run
        # by run. The sides in turn within each round.
        grads_total, grads_base, ours_ms = [], [], []
        for _ in range(RUNS):
            grads_total.append(time_grads(d, "oa.gs"))
            grads_base.append(time_grads(d, "base.gs"))
            ours_ms.append(time_ours(bench))
        grads_ms = [(a - b) * 1000 for a, b in zip(grads_total, grads_base)]
        subprocess.run(["grads", "-blc", "run oa.gs"], cwd=d, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        with open(os.path.join(d, "out.bin"), "rb") as f:
            theirs = struct.unpack("<%df" % (NX * NY), f.read())

        subprocess.run([bench, "--dump-cressman=" + os.path.join(d, "ours.bin")], check=True)
        with open(os.path.join(d, "ours.bin"), "rb") as f:
            ours = struct.unpack("<%dd" % (NX * NY), f.read())

        diffs = [abs(a - b) for a, b in zip(theirs, ours) if a > -900]
        rms = (sum(x * x for x in diffs) / len(diffs)) ** 0.5 if diffs else 0.0
        print("Cressman, %d stations onto %d x %d points, radii %s grid lengths" % (len(stations), NX, NY, RADII))
        print("  median of %d runs per side, in turn round by round (smallest .. largest)" % RUNS)
        print("  Tarnvue daCressman   %s" % fmt(ours_ms))
        print("  GrADS oacres         %s  (in all %s, start-up %s)" %
              (fmt(grads_ms), fmt([t * 1000 for t in grads_total]), fmt([t * 1000 for t in grads_base])))
        print("  ratio GrADS/Tarnvue  %9.1f" % (statistics.median(grads_ms) / statistics.median(ours_ms)))
        print("  grids differ by rms %.2e, at most %.2e, over the %d points GrADS analysed" %
              (rms, max(diffs) if diffs else 0.0, len(diffs)))
        # The same stations analysed the same way: the grids agree but for
        # float rounding (GrADS holds its grid in floats, about 1e-7 of the
        # values); more than that, or no point to compare, is a fault.
        limit = 1e-6 * max(abs(v) for _, _, v in stations)
        if not diffs or max(diffs) > limit:
            print("  the grids do not agree: more than %.2e apart, or nothing to compare" % limit)
            return 1
    finally:
        remove_work_dir(d)
    return 0


if __name__ == "__main__":
    sys.exit(main())
