#!/usr/bin/python3
"""Checks what our HDF4 and HDF5 readers make of the fixtures against the
libraries' own dump tools: hdp dumpsds (hdf4-tools) and h5dump (hdf5-tools).

usage: compare_satellite.py <satellite_dump> <fixtures folder>
"""
import math
import re
import subprocess
import sys

DUMP, FIXTURES = sys.argv[1], sys.argv[2]
HDF4_FILES = ["hdf4/swath.hdf", "hdf4/lon_rank1.hdf"]
HDF5_FILES = ["hdf5/full_disk.h5"]

HDP_TYPES = {"8-bit signed char": 4, "8-bit unsigned char": 3, "8-bit signed integer": 20,
             "8-bit unsigned integer": 21, "16-bit signed integer": 22, "16-bit unsigned integer": 23,
             "32-bit signed integer": 24, "32-bit unsigned integer": 25, "32-bit floating point": 5,
             "64-bit floating point": 6}

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def close(a, b, rel=2e-6, abs_=2e-6):
    return math.isclose(float(a), float(b), rel_tol=rel, abs_tol=abs_)


def run(args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def ours(kind, path):
    out = {"global": [], "set": [], "attr": {}, "values": {}, "lon": None, "lat": None}
    for line in run([DUMP, kind, path]).splitlines():
        f = line.split("\t")
        if f[0] == "global":
            out["global"].append(f[1:])
        elif f[0] == "set":
            out["set"].append(f[1:])
        elif f[0] == "attr":
            out["attr"].setdefault(f[1], []).append(f[2:])
        elif f[0] in ("values", "pixels", "table"):
            out["values"][f[1]] = [float(v) for v in f[2:]]
        elif f[0] in ("lon", "lat", "info"):
            out[f[0]] = [float(v) for v in f[1:]]
    return out


def hdp(path):
    """Global attributes and variables of `hdp dumpsds`."""
    text = run(["hdp", "dumpsds", path])
    result = {"global": [], "vars": []}
    cur, attr, in_data = None, None, False
    for line in text.splitlines():
        s = line.strip()
        if in_data:
            if not s:
                in_data = False
            elif s == "No data written.":
                cur["data"] = None
            else:
                cur["data"].extend(s.split())
            continue
        m = re.match(r"Variable Name = (.*)$", s)
        if m:
            cur = {"name": m.group(1), "dims": [], "attrs": [], "data": []}
            result["vars"].append(cur)
            attr = None
            continue
        m = re.match(r"Attr\d+: Name = (.*)$", s)
        if m:
            attr = {"name": m.group(1)}
            (cur["attrs"] if cur else result["global"]).append(attr)
            continue
        if s.startswith("Dim") and "Name=" in s:
            attr = None
            continue
        if attr is not None and s.startswith("Type ="):
            attr["type"] = HDP_TYPES[s.split("=", 1)[1].strip()]
        elif attr is not None and s.startswith("Count="):
            attr["count"] = int(s.split("=", 1)[1])
        elif attr is not None and s.startswith("Value ="):
            attr["value"] = line.split("Value = ", 1)[1] if "Value = " in line else ""
        elif cur is not None and s.startswith("Type="):
            cur["type"] = HDP_TYPES[s.split("=", 1)[1].strip()]
        elif cur is not None and s.startswith("Rank ="):
            cur["rank"] = int(s.split("=", 1)[1])
        elif cur is not None and attr is None and s.startswith("Size ="):
            cur["dims"].append(int(s.split("=", 1)[1]))
        elif s.startswith("Data :"):
            in_data = True
    return result


def same_attr(mine, theirs, where):
    name, type_, count, value = mine
    check(name == theirs["name"], "%s: attribute %s, hdp %s" % (where, name, theirs["name"]))
    check(int(type_) == theirs["type"] and int(count) == theirs["count"],
          "%s: attribute %s type/count %s/%s, hdp %s/%s" % (where, name, type_, count, theirs["type"],
                                                             theirs["count"]))
    if theirs["type"] == 4:
        check(value == theirs["value"], "%s: text %r, hdp %r" % (where, value, theirs["value"]))
    else:
        first = theirs["value"].split()[0]
        check(close(value, first), "%s: attribute %s value %s, hdp %s" % (where, name, value, first))


def compare_hdf4(rel):
    path = FIXTURES + "/" + rel
    mine, theirs = ours("hdf4", path), hdp(path)
    check(len(mine["global"]) == len(theirs["global"]), rel + ": number of global attributes")
    for a, b in zip(mine["global"], theirs["global"]):
        same_attr(a, b, rel)
    written = [v for v in theirs["vars"] if v["data"] is not None]
    check([s[0] for s in mine["set"]] == [v["name"] for v in written],
          "%s: data sets %s, hdp %s" % (rel, [s[0] for s in mine["set"]], [v["name"] for v in written]))
    coords = {}
    for s, v in zip(mine["set"], written):
        name = s[0]
        check(int(s[1]) == v["type"] and int(s[2]) == v["rank"] and [int(d) for d in s[3:]] == v["dims"],
              "%s: %s type/rank/dims %s, hdp %s %s %s" % (rel, name, s[1:], v["type"], v["rank"], v["dims"]))
        attrs = mine["attr"].get(name, [])
        check(len(attrs) == len(v["attrs"]), "%s: %s number of attributes" % (rel, name))
        for a, b in zip(attrs, v["attrs"]):
            same_attr(a, b, rel + " " + name)
        values = mine["values"][name]
        check(len(values) == len(v["data"]), "%s: %s has %d values, hdp %d" % (rel, name, len(values),
                                                                               len(v["data"])))
        for k, (a, b) in enumerate(zip(values, v["data"])):
            check(close(a, b), "%s: %s[%d] = %s, hdp %s" % (rel, name, k, a, b))
        if v["rank"] == 2 and name.lower() in ("longitude", "latitude"):
            scale = offset = None
            for b in v["attrs"]:
                if b["name"] == "scale_factor":
                    scale = float(b["value"].split()[0])
                if b["name"] == "add_offset":
                    offset = float(b["value"].split()[0])
            coords[name.lower()[:3]] = [float(x) * (1 if scale is None else scale) + (offset or 0)
                                        for x in v["data"]]
    for c in ("lon", "lat"):
        want, got = coords.get(c), mine[c]
        check((want is None) == (got is None), "%s: %s coordinates present: ours %s, hdp %s" %
              (rel, c, got is not None, want is not None))
        if want and got:
            check(len(want) == len(got) and all(close(a, b, 1e-6, 1e-4) for a, b in zip(got, want)),
                  "%s: %s coordinates %s, hdp %s" % (rel, c, got, want))


def h5dump_numbers(path, dataset, extra=()):
    text = run(["h5dump", "-m", "%.9g", "-y", "-w", "0", "-d", dataset] + list(extra) + [path])
    body = text[text.index("DATA {") + 6:]
    return [float(x) for x in re.findall(r"-?[0-9.]+(?:e[-+]?\d+)?", body)]


def compare_hdf5(rel):
    path = FIXTURES + "/" + rel
    mine = ours("hdf5", path)
    info = h5dump_numbers(path, "/NomFileInfo")
    check(len(info) == len(mine["info"]) and all(close(a, b, 1e-7, 1e-12) for a, b in zip(mine["info"], info)),
          "%s: NomFileInfo %s, h5dump %s" % (rel, mine["info"], info))
    names = ["IR1", "IR2", "IR3", "IR4", "VIS"]
    for k, n in enumerate(names):
        table = h5dump_numbers(path, "/CALChannel" + n)
        got = mine["values"][str(k)]
        check(len(got) == len(table) and all(close(a, b) for a, b in zip(got, table)),
              "%s: CALChannel%s differs" % (rel, n))
        counts = h5dump_numbers(path, "/NOMChannel" + n, ["-s", "0,0", "-c", "2,2288"])
        want = [table[int(c)] if int(c) < len(table) else 9999.0 for c in counts]
        pixels = mine["values"]["NOMChannel" + n]
        bad = [i for i, (a, b) in enumerate(zip(pixels, want)) if not close(a, b)]
        check(len(pixels) == len(want) and not bad, "%s: NOMChannel%s differs at %s" % (rel, n, bad[:5]))


for f in HDF4_FILES:
    compare_hdf4(f)
for f in HDF5_FILES:
    compare_hdf5(f)
for line in failures:
    print("MISMATCH " + line)
print("%d files compared, %d mismatches" % (len(HDF4_FILES) + len(HDF5_FILES), len(failures)))
sys.exit(1 if failures else 0)
