#!/usr/bin/python3
"""Stand-in claim documents: brand lines as filled outlines in SVG.

Usage: claims.py DATA_DIR   (the stand-in fonts must already be in DATA_DIR/fonts)

Each claim is a "-w.svg" (white fills) and "-b.svg" (black fills) pair laid
out the way the renderer sorts a claim: top-level shapes and a transformed
group form the main line, a "line2" group nested inside an ordinary group is
the second line, and a "subline" or "bottom" group holds the bottom line with
a nested "line2" of its own. The outlines mix absolute and relative
commands, quadratic and cubic curves and H/V lines so a reader meets every
common path form. Nothing starts at the document origin.
"""
import os
import sys

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

MAIN_FONT = "fonts/VelmarType-ExtendedBold_4.03.ttf"
BOTTOM_FONT = "fonts/VelmarType-Normal_4.03.ttf"

# (folder, file name, first line, second line, bottom group name, bottom text, bottom second part)
CLAIMS = [
    ("claims_ending", "Clarity-in-Motion", "Clarity in", "Motion", "subline", "Velmar Group", "velmar.example"),
    ("claims_ending", "Built-for-Every-Road", "Built for", "Every Road", "bottom", "Velmar Group", "velmar.example"),
    ("claims_ending", "Driven-by-Ideas", "Driven by", "Ideas", "subline", "Velmar Group", "velmar.example"),
    ("claims_opener", "Welcome-to-Motion", "Welcome to", "Motion", "bottom", "Velmar", "velmar.example"),
    ("claims_shortclip", "Clarity-in-Motion", "Clarity in", "Motion", "subline", "Velmar Group", "velmar.example"),
    ("claims_ending_us", "Motion-Made-Clear", "Motion", "Made Clear", "bottom", "Velmar USA", "velmar.example/us"),
    ("claims_ending_us", "velmar.example", "velmar", ".example", "subline", "Velmar USA", "Find a dealer"),
]

MARGIN = 24.0
MAIN_SIZE = 100.0
BOTTOM_SIZE = 36.0
COLOURS = {"w": "#FFFFFF", "b": "#000000"}


class SvgPathPen(BasePen):
    """Writes glyph outlines as SVG path data in one chosen command style."""

    def __init__(self, glyph_set, relative, cubic, decimals):
        super().__init__(glyph_set)
        self.relative = relative
        self.cubic = cubic
        self.decimals = decimals
        self.parts = []
        self.transform = (1.0, 0.0, 0.0)
        self.current = (0.0, 0.0)
        self.start = (0.0, 0.0)

    def place(self, scale, x, y):
        """Font units to document units: scale, move, flip y (baseline at y)."""
        self.transform = (scale, x, y)

    def _map(self, pt):
        s, x, y = self.transform
        q = 10 ** self.decimals
        return (round((x + pt[0] * s) * q) / q, round((y - pt[1] * s) * q) / q)

    def _num(self, v):
        text = f"{v:.{self.decimals}f}" if self.decimals else str(int(round(v)))
        if "." in text:
            text = text.rstrip("0").rstrip(".")
        return "0" if text in ("-0", "") else text

    def _emit(self, command, points):
        base = self.current if self.relative else (0.0, 0.0)
        numbers = []
        for p in points:
            numbers += [self._num(p[0] - base[0]), self._num(p[1] - base[1])]
        self.parts.append((command.lower() if self.relative else command) + " ".join(numbers))
        self.current = points[-1]

    def _moveTo(self, pt):
        p = self._map(pt)
        self._emit("M", [p])
        self.start = p

    def _lineTo(self, pt):
        p = self._map(pt)
        cx, cy = self.current
        if p[1] == cy and p[0] != cx:
            value = p[0] - cx if self.relative else p[0]
            self.parts.append(("h" if self.relative else "H") + self._num(value))
            self.current = p
        elif p[0] == cx and p[1] != cy:
            value = p[1] - cy if self.relative else p[1]
            self.parts.append(("v" if self.relative else "V") + self._num(value))
            self.current = p
        elif p != self.current:
            self._emit("L", [p])

    def _qCurveToOne(self, pt1, pt2):
        if self.cubic:
            # Exact degree elevation of the quadratic segment.
            p0 = self._unmap(self.current)
            c1 = (p0[0] + 2 / 3 * (pt1[0] - p0[0]), p0[1] + 2 / 3 * (pt1[1] - p0[1]))
            c2 = (pt2[0] + 2 / 3 * (pt1[0] - pt2[0]), pt2[1] + 2 / 3 * (pt1[1] - pt2[1]))
            self._emit("C", [self._map(c1), self._map(c2), self._map(pt2)])
        else:
            self._emit("Q", [self._map(pt1), self._map(pt2)])

    def _curveToOne(self, pt1, pt2, pt3):
        self._emit("C", [self._map(pt1), self._map(pt2), self._map(pt3)])

    def _closePath(self):
        self.parts.append("z" if self.relative else "Z")
        self.current = self.start

    def _unmap(self, p):
        s, x, y = self.transform
        return ((p[0] - x) / s, (y - p[1]) / s)

    def data(self):
        return "".join(self.parts)


class Typesetter:
    def __init__(self, path):
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.units = self.font["head"].unitsPerEm

    def width(self, text, size):
        return sum(self.font["hmtx"][self.cmap[ord(c)]][0] for c in text) * size / self.units

    def outline(self, text, size, x, baseline, relative, cubic, decimals):
        pen = SvgPathPen(self.glyphs, relative, cubic, decimals)
        scale = size / self.units
        for c in text:
            name = self.cmap[ord(c)]
            pen.place(scale, x, baseline)
            self.glyphs[name].draw(pen)
            x += self.font["hmtx"][name][0] * scale
        return pen.data()


def split_main(line):
    """First part drawn as plain paths, the rest inside a transformed group."""
    if " " in line:
        head, tail = line.rsplit(" ", 1)
        return head, " " + tail
    return line[:-1], line[-1:]


def claim_document(main, small, claim, fill, variant):
    _, _, line1, line2, bottom_name, bottom_text, bottom_second = claim
    head, tail = split_main(line1)
    ascent = MAIN_SIZE * 0.76
    base1 = MARGIN + ascent
    base2 = base1 + MAIN_SIZE * 1.1
    base3 = base2 + MAIN_SIZE * 0.9
    tail_x = MARGIN + main.width(head, MAIN_SIZE)
    bottom_gap = small.width(" · ", BOTTOM_SIZE)
    bottom_x2 = MARGIN + small.width(bottom_text, BOTTOM_SIZE) + bottom_gap

    width = max(tail_x + main.width(tail, MAIN_SIZE), MARGIN + main.width(line2, MAIN_SIZE),
                bottom_x2 + small.width(bottom_second, BOTTOM_SIZE)) + MARGIN
    height = base3 + BOTTOM_SIZE * 0.3 + MARGIN
    width, height = int(width + 0.999), int(height + 0.999)

    # The tail is written at twice its size around its own origin and scaled
    # back by the group's transform.
    head_d = main.outline(head, MAIN_SIZE, MARGIN, base1, relative=False, cubic=False, decimals=0)
    tail_d = main.outline(tail, MAIN_SIZE * 2, 0.0, 0.0, relative=True, cubic=True, decimals=0)
    line2_d = main.outline(line2, MAIN_SIZE, MARGIN, base2, relative=False, cubic=True, decimals=0)
    bottom_d = small.outline(bottom_text, BOTTOM_SIZE, MARGIN, base3, relative=True, cubic=False, decimals=1)
    second_d = small.outline(bottom_second, BOTTOM_SIZE, bottom_x2, base3, relative=False, cubic=False, decimals=1)
    if variant % 2 == 0:
        transform = f"translate({tail_x:.1f} {base1:.1f}) scale(0.5)"
    else:
        transform = f"matrix(0.5 0 0 0.5 {tail_x:.1f} {base1:.1f})"

    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{width}px" height="{height}px" viewBox="0 0 {width} {height}">
  <path fill="{fill}" d="{head_d}"/>
  <g transform="{transform}">
    <path fill="{fill}" d="{tail_d}"/>
  </g>
  <g id="lines">
    <g id="line2">
      <path fill="{fill}" d="{line2_d}"/>
    </g>
  </g>
  <g id="{bottom_name}">
    <path fill="{fill}" d="{bottom_d}"/>
    <g id="line2">
      <path fill="{fill}" d="{second_d}"/>
    </g>
  </g>
</svg>
"""


def main():
    data = sys.argv[1]
    main_font = Typesetter(os.path.join(data, MAIN_FONT))
    small_font = Typesetter(os.path.join(data, BOTTOM_FONT))
    for index, claim in enumerate(CLAIMS):
        folder, name = claim[0], claim[1]
        os.makedirs(os.path.join(data, folder), exist_ok=True)
        for suffix, fill in COLOURS.items():
            text = claim_document(main_font, small_font, claim, fill, index)
            with open(os.path.join(data, folder, f"{name}-{suffix}.svg"), "w", encoding="utf-8") as out:
                out.write(text)


if __name__ == "__main__":
    main()
