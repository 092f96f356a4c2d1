#!/usr/bin/python3
"""Makes the window's colour emoji font from the system's Noto Color Emoji, at build time.

    make_emoji_font.py NotoColorEmoji.ttf OrvelinEmoji.ttf

Needs Debian's python3-fonttools and python3-pil. The result keeps only the emoji the window's
texts use, in two sizes of picture: a quarter (34 x 32 pixels) and a half (68 x 64) of the
original 136 x 128. The toolkit keeps no cache of a colour bitmap font's glyphs: every
measurement and every paint unpacks the glyph's picture again, so the work follows the
picture's pixels. It draws from the smallest picture at
least as large as the text: the quarter for the window's 11 to 19 pixel texts, the half on a
screen scaled past 27 pixels.
"""

import copy
import io
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from PIL import Image

FAMILY = "Orvelin Emoji"
# Every colour emoji in the window's texts (app/main_window_layout.cpp).
EMOJI = "🔄💾🎯🚀🛠"


def scaled(value, divisor):
    return (value + divisor // 2) // divisor


def shrink_strikes(font, divisors):
    """Replaces the one bitmap strike by one strike per divisor, each picture and pixel measure
    divided by it. The toolkit draws from the smallest strike at least as large as the text."""
    cblc, cbdt = font["CBLC"], font["CBDT"]
    source_strike, source_glyphs = cblc.strikes[0], cbdt.strikeData[0]
    for glyph in source_glyphs.values():
        glyph.decompile()
    cblc.strikes, cbdt.strikeData = [], []
    for divisor in divisors:
        strike, glyphs = copy.deepcopy(source_strike), copy.deepcopy(source_glyphs)
        size = strike.bitmapSizeTable
        # The toolkit scales by the strike's ascender minus descender, so that sum is divided
        # exactly (128 by 2 or 4); the ascender is rounded, so the emoji sits where it sat to
        # about a tenth of a screen pixel.
        for metrics in (size.hori, size.vert):
            height = metrics.ascender - metrics.descender
            metrics.ascender = scaled(metrics.ascender, divisor)
            metrics.descender = metrics.ascender - height // divisor
            metrics.widthMax //= divisor
        size.ppemX //= divisor
        size.ppemY //= divisor
        for bitmap in glyphs.values():
            picture = Image.open(io.BytesIO(bitmap.imageData)).convert("RGBA")
            picture = picture.resize(
                (picture.width // divisor, picture.height // divisor), Image.LANCZOS)
            # A palette of 256 colours, as the source has: unpacking costs by the byte. Stored
            # without compression: inflating even a kilobyte costs more than reading it.
            picture = picture.quantize(256, method=Image.Quantize.FASTOCTREE)
            out = io.BytesIO()
            picture.save(out, format="PNG", compress_level=0)
            bitmap.imageData = out.getvalue()
            m = bitmap.metrics
            m.width, m.height = picture.width, picture.height
            m.BearingX //= divisor
            m.BearingY = scaled(m.BearingY, divisor)
            m.Advance //= divisor
        cblc.strikes.append(strike)
        cbdt.strikeData.append(glyphs)


def rename(font):
    name = font["name"]
    keep = {0, 7, 13, 14}  # copyright, trademark, licence and its address
    name.names = [n for n in name.names if n.nameID in keep]
    for name_id, text in ((1, FAMILY), (2, "Regular"), (3, FAMILY), (4, FAMILY),
                          (6, FAMILY.replace(" ", "")),
                          (5, "Version 1.0; made from Noto Color Emoji, pictures at a quarter and a half")):
        name.setName(text, name_id, 3, 1, 0x409)


def main():
    source, target = sys.argv[1:3]
    # No time stamp of its own: the same source makes the same bytes.
    font = TTFont(source, recalcTimestamp=False)
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in EMOJI])
    subsetter.subset(font)
    shrink_strikes(font, (4, 2))
    rename(font)
    font.save(target)


if __name__ == "__main__":
    main()
