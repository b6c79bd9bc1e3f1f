#!/usr/bin/env python3
"""Draws the launcher's backdrop: a night sky over three ranges of hills, with a moon and a warm glow on the
horizon. Dark at the top and on the right, where the launcher's title and panel stand. Writes a PNG."""

import math
import random
import struct
import sys
import zlib

WIDTH, HEIGHT = 960, 540


def ridge(seed, base, amplitude, octaves):
    """A height per column, as a sum of waves of growing frequency and shrinking height."""
    rng = random.Random(seed)
    waves = [(rng.uniform(0, math.tau), 2 ** k) for k in range(octaves)]
    heights = []
    for x in range(WIDTH):
        u = x / WIDTH
        h = sum(math.sin(u * math.tau * (f + 0.7) + p) / (f ** 0.9) for p, f in waves)
        heights.append(base + amplitude * h)
    return heights


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def main(out):
    top, horizon = (4, 6, 12), (26, 38, 66)
    glow = (120, 84, 40)
    moon = (0.34 * WIDTH, 0.24 * HEIGHT, 22.0)
    ranges = [  # (heights measured from the top, colour), far to near
        (ridge(3, 0.60 * HEIGHT, 0.035 * HEIGHT, 6), (20, 30, 52)),
        (ridge(7, 0.70 * HEIGHT, 0.045 * HEIGHT, 6), (12, 18, 33)),
        (ridge(11, 0.83 * HEIGHT, 0.05 * HEIGHT, 5), (6, 9, 16)),
    ]
    rng = random.Random(1)
    stars = {}
    for _ in range(420):
        x, y = rng.randrange(WIDTH), rng.randrange(int(0.62 * HEIGHT))
        stars[(x, y)] = rng.uniform(0.25, 1.0) * (1 - y / (0.62 * HEIGHT)) ** 0.5

    rows = []
    for y in range(HEIGHT):
        row = bytearray([0])  # no filter
        t = min(1.0, y / (0.66 * HEIGHT)) ** 1.6
        sky = mix(top, horizon, t)
        for x in range(WIDTH):
            colour = sky
            # A warm glow low on the left, where the sun went down.
            d = math.hypot((x - 0.22 * WIDTH) / (0.55 * WIDTH), (y - 0.64 * HEIGHT) / (0.22 * HEIGHT))
            colour = mix(colour, glow, max(0.0, 1 - d) ** 2 * 0.55)
            # The moon and its halo.
            r = math.hypot(x - moon[0], y - moon[1])
            colour = mix(colour, (70, 90, 130), max(0.0, 1 - r / 160) ** 3 * 0.6)
            if r < moon[2] + 1:
                colour = mix(colour, (236, 228, 206), min(1.0, moon[2] + 1 - r))
            star = stars.get((x, y))
            if star:
                colour = mix(colour, (230, 235, 255), star)
            for heights, ground in ranges:
                edge = heights[x]
                if y >= edge:
                    # Lighter at the crest, as the sky lights the slopes.
                    colour = mix(ground, mix(ground, horizon, 0.25), max(0.0, 1 - (y - edge) / 40))
                elif y > edge - 1:
                    colour = mix(colour, ground, y - (edge - 1))
            # Darker towards the right, under the panel.
            colour = mix(colour, top, max(0.0, (x / WIDTH - 0.55) / 0.45) * 0.6)
            row += bytes(max(0, min(255, round(c))) for c in colour)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "backdrop.png")
