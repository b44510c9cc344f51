#!/usr/bin/python3
"""Writes terrain.dll, the binary terrain grid of the base map, from the
surface orography of the GFS 2.5-degree forecast that python-grib-doc ships
(NOAA/NCEP output, public domain). Read with python3-eccodes at build time
only; nothing of it is linked into the program.

Layout: int32 ncols, int32 nrows, float32 xllcorner, yllcorner, cellsize,
NODATA_value, then nrows x ncols float32 heights in metres, first row
northernmost, each row west to east; little-endian. The grid is turned to run
from 180W to 180E (the 180E column repeats the first). Cells the same run's
land-sea mask calls water and whose height is within 50 m of 0 are at 0 m:
the model's smoothed orography ripples a few metres either side of 0 over the
oceans, which the terrain classes split at 0 into a checker of two colours.
Water higher or lower than that (lakes up in the mountains) keeps its height.

usage: make_basemap.py OUTPUT [GRIB2 FILE]; exits nonzero when the data cannot
be read, so the build can fall back to a placeholder."""
import os
import struct
import sys

# Heights of water cells within this of 0 m are the orography's ripple.
SEA_RIPPLE = 50.0
SOURCE = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2"


def surface_field(path, short_name):
    import eccodes

    with open(path, "rb") as f:
        while True:
            g = eccodes.codes_grib_new_from_file(f)
            if g is None:
                return None
            try:
                if eccodes.codes_get(g, "shortName") == short_name and eccodes.codes_get(g, "typeOfLevel") == "surface":
                    ni = eccodes.codes_get(g, "Ni")
                    nj = eccodes.codes_get(g, "Nj")
                    grid = dict(
                        ni=ni, nj=nj,
                        lat0=eccodes.codes_get(g, "latitudeOfFirstGridPointInDegrees"),
                        lon0=eccodes.codes_get(g, "longitudeOfFirstGridPointInDegrees"),
                        dlon=eccodes.codes_get(g, "iDirectionIncrementInDegrees"),
                        dlat=eccodes.codes_get(g, "jDirectionIncrementInDegrees"),
                        south_first=eccodes.codes_get(g, "jScansPositively"),
                        values=list(eccodes.codes_get_values(g)),
                    )
                    return grid
            finally:
                eccodes.codes_release(g)


def main():
    if len(sys.argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    out = sys.argv[1]
    src = sys.argv[2] if len(sys.argv) > 2 else SOURCE
    try:
        g = surface_field(src, "orog")
        mask = surface_field(src, "lsm")
    except Exception as e:  # no eccodes, unreadable file
        sys.stderr.write("make_basemap.py: cannot read %s: %s\n" % (src, e))
        return 1
    if not g or not mask:
        sys.stderr.write("make_basemap.py: no surface orography and land-sea mask in %s\n" % src)
        return 1
    ni, nj, d = g["ni"], g["nj"], g["dlon"]
    # Only a global grid from 0E in equal steps can be turned to start at 180W.
    if g["lon0"] != 0 or abs(ni * d - 360) > 1e-6 or abs(g["dlat"] - d) > 1e-6 or len(g["values"]) != ni * nj:
        sys.stderr.write("make_basemap.py: unexpected grid in %s\n" % src)
        return 1
    if any(mask[k] != g[k] for k in ("ni", "nj", "lat0", "lon0", "dlon", "dlat", "south_first")):
        sys.stderr.write("make_basemap.py: the land-sea mask is on another grid in %s\n" % src)
        return 1
    heights = [0.0 if m < 0.5 and abs(h) <= SEA_RIPPLE else h for h, m in zip(g["values"], mask["values"])]
    rows = [heights[j * ni:(j + 1) * ni] for j in range(nj)]
    if g["south_first"]:
        rows.reverse()
    half = ni // 2
    ncols = ni + 1
    body = b""
    for r in rows:
        turned = r[half:] + r[:half]
        turned.append(turned[0])
        body += struct.pack("<%df" % ncols, *turned)
    south = g["lat0"] - (nj - 1) * d if not g["south_first"] else g["lat0"]
    header = struct.pack("<2i4f", ncols, nj, -180.0, south, d, -9999.0)
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(header + body)
    os.replace(tmp, out)
    print("make_basemap.py: %s: %d x %d orography from %s" % (out, ncols, nj, os.path.basename(src)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
