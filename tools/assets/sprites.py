#!/usr/bin/python3
"""Small interface images drawn from simple vector shapes.

Usage: sprites.py DATA_DIR

Writes the toolkit's sprite atlas (sheet and XML list, with every slider
piece at normal and double resolution) and the timeline's two handle
images. Shapes are rasterised here with 4x4 supersampling and written as
8-bit RGBA PNG, so the files depend on nothing but this script.
"""
import math
import os
import struct
import sys
import zlib

SUPERSAMPLE = 4
SHEET = (128, 128)
PADDING = 2

GREY = (110, 110, 110, 255)
BLUE = (0, 150, 237, 255)
WHITE = (255, 255, 255, 255)
SHADOW = (0, 0, 0, 70)


# ---------------------------------------------------------------- shapes
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


# ---------------------------------------------------------------- raster
def render(width, height, layers, scale):
    """RGBA rows of a sprite given in 1x units, drawn at the given scale."""
    w, h = int(width * scale), int(height * scale)
    pixels = [[(layers[0][1][0], layers[0][1][1], layers[0][1][2], 0)] * w for _ in range(h)]
    step = 1.0 / SUPERSAMPLE
    for py in range(h):
        for px in range(w):
            r = g = b = a = 0.0
            for shape, colour in layers:
                hits = 0
                for sy in range(SUPERSAMPLE):
                    for sx in range(SUPERSAMPLE):
                        x = (px + (sx + 0.5) * step) / scale
                        y = (py + (sy + 0.5) * step) / scale
                        hits += shape(x, y)
                cover = hits / (SUPERSAMPLE * SUPERSAMPLE) * colour[3] / 255.0
                if cover <= 0:
                    continue
                # Straight-alpha "over" compositing.
                out_a = cover + a * (1 - cover)
                r = (colour[0] * cover + r * a * (1 - cover)) / out_a
                g = (colour[1] * cover + g * a * (1 - cover)) / out_a
                b = (colour[2] * cover + b * a * (1 - cover)) / out_a
                a = out_a
            if a > 0:
                pixels[py][px] = (int(round(r)), int(round(g)), int(round(b)), int(round(a * 255)))
    return pixels


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw += bytes(p)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


# ---------------------------------------------------------------- atlas
# Slider pieces in toolkit units: a 3-unit track centred in 9 units, and a
# 26 x 27 handle whose centre sits on the track's centre line.
SLIDER_SPRITES = [
    ("slider_inactive_center", 3, 9, [(rect(0, 3, 3, 6), GREY)]),
    ("slider_inactive_right", 5, 9, [(rounded_rect(-4, 3, 4, 6, 1.5), GREY)]),
    ("slider_active_left", 5, 9, [(rounded_rect(1, 3, 9, 6, 1.5), BLUE)]),
    ("slider_active_center", 3, 9, [(rect(0, 3, 3, 6), BLUE)]),
    ("slider_handle", 26, 27, [(circle(13, 15.5, 9.5), SHADOW), (circle(13, 14.5, 8.5), WHITE),
                               (minus(circle(13, 14.5, 3), circle(13, 14.5, 2)), BLUE)]),
]


def make_atlas(data):
    sheet = [[(0, 0, 0, 0)] * SHEET[0] for _ in range(SHEET[1])]
    entries = []
    x = y = PADDING
    shelf = 0
    for scale, suffix in [(1, ".png"), (2, "@2x.png")]:
        for name, w, h, layers in SLIDER_SPRITES:
            pixels = render(w, h, layers, scale)
            pw, ph = len(pixels[0]), len(pixels)
            if x + pw + PADDING > SHEET[0]:
                x, y, shelf = PADDING, y + shelf + PADDING, 0
            if y + ph + PADDING > SHEET[1]:
                raise RuntimeError("atlas sheet too small")
            for row in range(ph):
                sheet[y + row][x:x + pw] = pixels[row]
            entries.append((name + suffix, x, y, pw, ph))
            x += pw + PADDING
            shelf = max(shelf, ph)
    write_png(os.path.join(data, "kui/atlas/ui.png"), sheet)

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<TextureAtlas imagePath="ui.png" width="{SHEET[0]}" height="{SHEET[1]}">']
    for name, x, y, w, h in entries:
        lines.append(f'  <sprite n="{name}" x="{x}" y="{y}" w="{w}" h="{h}"/>')
    lines.append("</TextureAtlas>")
    with open(os.path.join(data, "kui/atlas/ui.xml"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------- handles
def make_handles(data):
    # White on transparency: the timeline tints them when it draws them.
    slits = [rect(9, 7, 10.5, 17), rect(13.5, 7, 15, 17)]
    move = minus(polygon([(2, 1), (22, 1), (22, 20), (12, 29), (2, 20)]), *slits)
    write_png(os.path.join(data, "timeline-scrubber.png"), render(24, 30, [(move, WHITE)], 1))

    trim = minus(polygon([(3, 1), (13, 1), (22, 15), (13, 29), (3, 29)]), rect(8, 8, 9.5, 22))
    write_png(os.path.join(data, "timeline-scrubber-left.png"), render(24, 30, [(trim, WHITE)], 1))


def main():
    data = sys.argv[1]
    make_atlas(data)
    make_handles(data)


if __name__ == "__main__":
    main()
