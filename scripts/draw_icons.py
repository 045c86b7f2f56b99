#!/usr/bin/env python3
"""Draws the application's icons: a light double ring on a dark teal ground.

Writes the bundle icons (PNG at 32, 128 and 256 pixels, an .icns and an .ico that embed those PNGs)
and the default window icon as raw 32 x 32 RGBA pixels, which the build compiles into the program.
Run from anywhere; the output goes to icons/ beside this script's folder. Needs only python3.
"""

import math
import pathlib
import struct
import zlib

GROUND = (14, 59, 64)     # dark teal
RING = (226, 244, 240)    # light, slightly green-tinted
# Ring radii and half-widths as fractions of the icon's size.
RINGS = ((0.36, 0.045), (0.22, 0.045))
CORNER = 0.18             # corner radius of the ground
SAMPLES = 4               # per axis, for anti-aliasing


def coverage(size, x, y, inside):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            u = (x + (sx + 0.5) / SAMPLES) / size
            v = (y + (sy + 0.5) / SAMPLES) / size
            hits += inside(u, v)
    return hits / (SAMPLES * SAMPLES)


def in_ground(u, v):
    r = CORNER
    cx = min(max(u, r), 1 - r)
    cy = min(max(v, r), 1 - r)
    return (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def in_ring(u, v):
    d = math.hypot(u - 0.5, v - 0.5)
    return any(abs(d - radius) <= half for radius, half in RINGS)


def draw(size):
    pixels = bytearray()
    for y in range(size):
        for x in range(size):
            ground = coverage(size, x, y, in_ground)
            ring = coverage(size, x, y, in_ring)
            rgb = [round(g + (r - g) * ring) for g, r in zip(GROUND, RING)]
            pixels += bytes(rgb + [round(255 * ground)])
    return bytes(pixels)


def png(size, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = b"".join(b"\x00" + rgba[y * size * 4:(y + 1) * size * 4] for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def icns(pngs):
    # Element types that hold PNG data: 32 (icp5), 128 (ic07), 256 (ic08).
    kinds = {32: b"icp5", 128: b"ic07", 256: b"ic08"}
    body = b"".join(kinds[size] + struct.pack(">I", len(data) + 8) + data
                    for size, data in sorted(pngs.items()))
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def ico(pngs):
    entries, images = b"", b""
    offset = 6 + 16 * len(pngs)
    for size, data in sorted(pngs.items()):
        # A width or height of 0 means 256.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        images += data
        offset += len(data)
    return struct.pack("<HHH", 0, 1, len(pngs)) + entries + images


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "icons"
    out.mkdir(exist_ok=True)
    rgba = {size: draw(size) for size in (32, 128, 256)}
    pngs = {size: png(size, data) for size, data in rgba.items()}
    (out / "32x32.png").write_bytes(pngs[32])
    (out / "128x128.png").write_bytes(pngs[128])
    (out / "128x128@2x.png").write_bytes(pngs[256])
    (out / "icon.icns").write_bytes(icns(pngs))
    (out / "icon.ico").write_bytes(ico(pngs))
    (out / "window-icon.rgba").write_bytes(rgba[32])


if __name__ == "__main__":
    main()
