#!/usr/bin/python3
"""Writes tvue.png, the window icon: three isolines over a blue-green field,
48 x 48 pixels, drawn here pixel by pixel so no image tool is needed."""
import math
import os
import struct
import zlib

W = H = 48


def colour(x, y):
    cx, cy = 24.0, 26.0
    r = math.hypot(x - cx, (y - cy) * 1.3)
    if r > 22.5:
        return (0, 0, 0, 0)
    for ring in (7.0, 13.0, 19.0):
        if abs(r - ring) < 1.1:
            return (200, 30, 30, 255)
    t = r / 22.5
    return (int(40 + 60 * t), int(120 + 80 * (1 - t)), int(200 - 40 * t), 255)


rows = b"".join(b"\0" + b"".join(bytes(colour(x, y)) for x in range(W)) for y in range(H))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "tvue.png"), "wb") as f:
    f.write(png)
