#!/usr/bin/env python3
"""Writes the game's painted textures into assets/textures/ (commit them with this script):

    python3 tools/gen_textures.py

- glint_sheet.png: a 3 x 3 sprite sheet, a four-pointed glint that flares up, turns and fades
  (8 frames; the last cell is empty), for the pickups' SpriteSheetBuilder clip.
- sparkle_0.png ... sparkle_2.png: three twinkle stars, shown in turn by an ImageLooper.
- sun_rays.png: a ray burst, turned and pulsed by the sun's RayEffect.
- menu_backdrop.png: the menus' sky, clouds and islands, drawn by StaticBackground.

Pure Python (zlib and struct only), so it runs anywhere the course generator runs.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures")


def write_png(name, w, h, pixel):
    """pixel(x, y) -> (r, g, b, a) floats in 0..1, y = 0 the top row."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            for c in pixel(x, y):
                rows.append(max(0, min(255, int(round(c * 255)))))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


def star(u, v, size, turn, points=4, sharp=10.0):
    """Brightness of a glint centred at (0, 0) in -1..1 coordinates."""
    r = math.hypot(u, v) / max(size, 1e-4)
    a = math.atan2(v, u) + turn
    arms = abs(math.cos(a * points / 2)) ** sharp
    core = math.exp(-r * r * 9)
    rays = math.exp(-r * 2.2) * arms
    return min(1.0, core + rays)


def glint_sheet():
    cell, cols, rows, frames = 64, 3, 3, 8
    sizes = [0.25, 0.55, 0.85, 1.0, 0.9, 0.7, 0.45, 0.2]

    def px(x, y):
        c, r = x // cell, y // cell
        k = r * cols + c
        if k >= frames:
            return (1, 1, 1, 0)
        u = (x % cell + 0.5) / cell * 2 - 1
        v = (y % cell + 0.5) / cell * 2 - 1
        b = star(u, v, sizes[k], k * 0.18)
        return (1.0, 0.95, 0.7 + 0.3 * b, b)

    write_png("glint_sheet.png", cell * cols, cell * rows, px)


def sparkles():
    colours = [(1.0, 1.0, 1.0), (1.0, 0.92, 0.55), (0.7, 0.9, 1.0)]
    for i, (cr, cg, cb) in enumerate(colours):
        s, t = [(0.9, 0.0), (0.6, 0.4), (1.0, 0.78)][i]

        def px(x, y, s=s, t=t, cr=cr, cg=cg, cb=cb):
            u = (x + 0.5) / 32 * 2 - 1
            v = (y + 0.5) / 32 * 2 - 1
            b = star(u, v, s, t, sharp=14.0)
            return (cr, cg, cb, b)

        write_png("sparkle_%d.png" % i, 32, 32, px)


def sun_rays():
    n = 128

    def px(x, y):
        u = (x + 0.5) / n * 2 - 1
        v = (y + 0.5) / n * 2 - 1
        r = math.hypot(u, v)
        a = math.atan2(v, u)
        rays = (0.5 + 0.5 * math.cos(a * 12)) ** 6 * 0.8 + (0.5 + 0.5 * math.cos(a * 7 + 1.0)) ** 10 * 0.4
        fade = max(0.0, 1 - r) ** 1.5
        return (1.0, 0.93, 0.7, min(1.0, rays * fade))

    write_png("sun_rays.png", n, n, px)


def menu_backdrop():
    # Drawn at twice the size it once had, with the hills' and the sea's edges blended over a
    # pixel: a hard edge, magnified to the window, showed as a staircase.
    w, h = 640, 400

    def noise(x, y, seed):
        s = math.sin(x * 12.9898 + y * 78.233 + seed * 37.719) * 43758.5453
        return s - math.floor(s)

    def smooth_noise(x, y, seed):
        ix, iy = math.floor(x), math.floor(y)
        fx, fy = x - ix, y - iy
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a, b = noise(ix, iy, seed), noise(ix + 1, iy, seed)
        c, d = noise(ix, iy + 1, seed), noise(ix + 1, iy + 1, seed)
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy

    def over(col, shade, k):
        return [c + (s - c) * k for c, s in zip(col, shade)]

    def coverage(t, edge, slope):
        # How much of this pixel lies below the edge: the signed distance to it, in pixels,
        # across a one-pixel ramp (the slope makes a steep edge as smooth as a flat one).
        d = (t - edge) * (h - 1) / math.sqrt(1 + slope * slope)
        return max(0.0, min(1.0, d + 0.5))

    def px(x, y):
        # In the old 320 x 200 picture's units, so the drawing stays what it was.
        x, y = x / 2.0, y / 2.0
        t = min(1.0, y / 199.0)
        top, horizon = (0.16, 0.45, 0.78), (0.62, 0.85, 0.98)
        col = [top[i] + (horizon[i] - top[i]) * t for i in range(3)]
        # Clouds: soft bands of noise in the upper two thirds.
        f = sum(smooth_noise(x / (40 / 2 ** o), y / (18 / 2 ** o), o) * 0.5 ** o for o in range(3)) / 1.75
        cloud = max(0.0, min(1.0, (f - 0.52) * 5)) * (1 - t) ** 0.6
        col = [c + (1 - c) * cloud * 0.85 for c in col]
        # Islands along the bottom: two layers of rounded hills.
        for layer, (base, amp, freq, shade) in enumerate(((0.78, 0.06, 0.021, (0.32, 0.62, 0.36)),
                                                         (0.88, 0.05, 0.034, (0.22, 0.5, 0.28)))):
            a1, a2 = x * freq + layer * 2.1, x * freq * 2.7 + 0.5
            edge = base - amp * (0.6 * math.sin(a1) + 0.4 * math.sin(a2))
            # d(edge)/d(pixel row), per pixel column, for the distance to a sloping edge.
            slope = -amp * (0.6 * freq * math.cos(a1) + 0.4 * freq * 2.7 * math.cos(a2)) * (h - 1) / 2.0
            col = over(col, shade, coverage(t, edge, slope))
        # The sea below the islands.
        col = over(col, (0.16, 0.55, 0.85), coverage(t, 0.94, 0))
        return (col[0], col[1], col[2], 1.0)

    write_png("menu_backdrop.png", w, h, px)


def main():
    glint_sheet()
    sparkles()
    sun_rays()
    menu_backdrop()
    print("wrote textures to", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
