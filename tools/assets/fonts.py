#!/usr/bin/python3
"""Stand-in text and icon fonts, made from the Debian font packages.

Usage: fonts.py DATA_DIR

Text fonts are Latin subsets renamed so no reserved font name is reused;
the toolkit's default font is an unmodified copy. Icon fonts copy outlines
of the icon font into the code points the application's glyph constants
use. Every output is byte-for-byte reproducible from the same packages.
"""
import logging
import os
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

LATO = "/usr/share/fonts/truetype/lato"
DEJAVU = "/usr/share/fonts/truetype/dejavu"
AWESOME = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"
LICENCES = {
    "Lato": "/usr/share/doc/fonts-lato/copyright",
    "DejaVu": "/usr/share/doc/fonts-dejavu-core/copyright",
    "FontAwesome": "/usr/share/doc/fonts-font-awesome/copyright",
}

# Latin text: ASCII, Latin-1, Latin Extended-A, common punctuation, euro, trademark.
TEXT_UNICODES = (
    list(range(0x20, 0x7F)) + list(range(0xA0, 0x180))
    + list(range(0x2010, 0x2028)) + list(range(0x2030, 0x203B))
    + [0x20AC, 0x2122]
)

# (output file, source file, family, style, weight class, width class)
TEXT_FONTS = [
    ("fonts/VelmarType-Normal_4.03.ttf", f"{LATO}/Lato-Regular.ttf", "VelmarType Standin", "Regular", 400, 5),
    ("fonts/VelmarType-Bold_4.03.ttf", f"{LATO}/Lato-Bold.ttf", "VelmarType Standin", "Bold", 700, 5),
    ("fonts/VelmarType-ExtendedNormal_4.03.ttf", f"{DEJAVU}/DejaVuSans.ttf", "VelmarType Standin Extended", "Regular", 400, 7),
    ("fonts/VelmarType-ExtendedBold_4.03.ttf", f"{DEJAVU}/DejaVuSans-Bold.ttf", "VelmarType Standin Extended", "Bold", 700, 7),
]

# Icon code point -> icon-font source code point (chevron-left, play, pause,
# chevron-right, chevron-down, exclamation-triangle, times, upload).
TYPE_GLYPHS = {
    0xE82E: 0xF053,  # back
    0xE914: 0xF04B,  # play
    0xE90C: 0xF04C,  # pause
    0xE884: 0xF054,  # forward
    0xE810: 0xF078,  # arrow_down
    0xE846: 0xF071,  # caution
    0xE83E: 0xF00D,  # cancel
    0xE9AC: 0xF093,  # system_upload
}
X_GLYPHS = {
    ord("a"): 0xF028,  # speaker (volume-up)
    ord("b"): 0xF026,  # speaker_off (volume-off)
}


def set_names(font, family, style, note):
    """Replaces the naming records so the font presents only its new name."""
    name = font["name"]
    full = family if style == "Regular" else f"{family} {style}"
    postscript = (family + "-" + style).replace(" ", "")
    keep = {0, 7, 8, 9, 11, 12, 13, 14}
    name.names = [r for r in name.names if r.nameID in keep]
    for name_id, text in [
        (1, family), (2, style), (3, f"{postscript};standin"), (4, full),
        (5, "Version 4.03"), (6, postscript), (10, note),
    ]:
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)


def save(font, path):
    # Keep the source's timestamps so the output does not depend on the clock.
    font.recalcTimestamp = False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    font.save(path, reorderTables=True)


def subset_font(source, unicodes=None, glyphs=None):
    options = subset.Options()
    options.layout_features = ["kern", "liga", "locl", "mark", "mkmk", "ccmp"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    options.drop_tables += ["FFTM", "MATH"]
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes or [], glyphs=glyphs or [])
    subsetter.subset(font)
    return font


def make_text_font(data, out, source, family, style, weight, width):
    font = subset_font(source, unicodes=TEXT_UNICODES)
    origin = os.path.basename(source)
    set_names(font, family, style, f"Latin subset of {origin}, renamed; stand-in font.")
    os2 = font["OS/2"]
    os2.usWeightClass = weight
    os2.usWidthClass = width
    save(font, os.path.join(data, out))


def make_icon_font(data, out, family, mapping):
    source = TTFont(AWESOME)
    cmap = source.getBestCmap()
    glyph_of = {new: cmap[old] for new, old in mapping.items()}
    font = subset_font(AWESOME, glyphs=sorted(set(glyph_of.values())))

    tables = []
    for platform, encoding in [(0, 3), (3, 1)]:
        table = CmapSubtable.newSubtable(4)
        table.platformID, table.platEncID, table.language = platform, encoding, 0
        table.cmap = dict(glyph_of)
        tables.append(table)
    font["cmap"].tables = tables

    os2 = font["OS/2"]
    os2.usFirstCharIndex = min(mapping)
    os2.usLastCharIndex = max(mapping)
    os2.recalcUnicodeRanges(font)
    set_names(font, family, "Regular", "Icon glyphs copied from Font Awesome 4.7; stand-in font.")
    save(font, os.path.join(data, out))


def copy_licence(key, path, font=None):
    """The package's copyright file, plus the licence text the font itself carries."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(LICENCES[key], encoding="utf-8") as f:
        text = f.read()
    if font:
        embedded = TTFont(font)["name"].getDebugName(13)
        text += f"\n\nLicence text embedded in {os.path.basename(font)}:\n\n{embedded}\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    # The icon font stores its creation date oddly; fontTools' warning about it is noise.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    data = sys.argv[1]
    for entry in TEXT_FONTS:
        make_text_font(data, *entry)
    make_icon_font(data, "fonts/velmar-type-glyphs.ttf", "Velmar Type Glyphs Standin", TYPE_GLYPHS)
    make_icon_font(data, "fonts/velmar-xglyphs.ttf", "Velmar XGlyphs Standin", X_GLYPHS)

    # Unmodified copies keep their own names.
    os.makedirs(os.path.join(data, "kui/fonts"), exist_ok=True)
    shutil.copyfile(f"{LATO}/Lato-Regular.ttf", os.path.join(data, "kui/fonts/Lato-Regular.ttf"))
    shutil.copyfile(AWESOME, os.path.join(data, "fontawesome-webfont.ttf"))

    copy_licence("Lato", os.path.join(data, "fonts/LICENSE-Lato.txt"))
    # DejaVu's font files name a second licence (Arev) that the package's file omits.
    copy_licence("DejaVu", os.path.join(data, "fonts/LICENSE-DejaVu.txt"), f"{DEJAVU}/DejaVuSans.ttf")
    copy_licence("FontAwesome", os.path.join(data, "fonts/LICENSE-FontAwesome.txt"))
    copy_licence("Lato", os.path.join(data, "kui/fonts/LICENSE-Lato.txt"))
    copy_licence("FontAwesome", os.path.join(data, "fontawesome-webfont-LICENSE.txt"))


if __name__ == "__main__":
    main()
