#!/usr/bin/python3
"""Makes app/fonts/OrvelinEmoji.ttf, the window's colour emoji, from the system's Noto Color Emoji.

    scripts/make_emoji_font.py [NotoColorEmoji.ttf]

Run it again when a window text gains an emoji. Needs Debian's python3-fonttools and
python3-pil. The result keeps only the emoji the window's texts use, with pictures at half the
original size (68 x 64 pixels instead of 136 x 128). The toolkit keeps no cache of a colour
bitmap font's glyphs: every measurement and every paint unpacks the glyph's picture again, and a
quarter of the pixels make that a quarter of the work. The window draws emoji at 11 to 19
pixels, so the smaller picture still has more than three times the detail shown.
"""

import io
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from PIL import Image

SOURCE = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
TARGET = "app/fonts/OrvelinEmoji.ttf"
FAMILY = "Orvelin Emoji"
# Every colour emoji in the window's texts (app/main_window_layout.cpp).
EMOJI = "🔄💾🎯🚀🛠"


def halve_strike(font):
    """Halves every picture and every pixel measure of the one bitmap strike."""
    strike = font["CBLC"].strikes[0]
    size = strike.bitmapSizeTable
    # The line's ascender and descender keep their sum (the toolkit scales by it): 101 and -27
    # become 51 and -13, so the emoji sits where it sat, to a tenth of a screen pixel.
    for metrics in (size.hori, size.vert):
        height = metrics.ascender - metrics.descender
        metrics.ascender = (metrics.ascender + 1) // 2
        metrics.descender = metrics.ascender - height // 2
        metrics.widthMax //= 2
    size.ppemX //= 2
    size.ppemY //= 2
    for glyphs in font["CBDT"].strikeData:
        for bitmap in glyphs.values():
            bitmap.decompile()
            picture = Image.open(io.BytesIO(bitmap.imageData)).convert("RGBA")
            picture = picture.resize((picture.width // 2, picture.height // 2), Image.LANCZOS)
            # A palette of 256 colours, as the source has: unpacking costs by the byte.
            picture = picture.quantize(256, method=Image.Quantize.FASTOCTREE)
            out = io.BytesIO()
            picture.save(out, format="PNG", optimize=True)
            bitmap.imageData = out.getvalue()
            m = bitmap.metrics
            m.width, m.height = picture.width, picture.height
            m.BearingX //= 2
            m.BearingY = (m.BearingY + 1) // 2
            m.Advance //= 2


def rename(font):
    name = font["name"]
    keep = {0, 7, 13, 14}  # copyright, trademark, licence and its address
    name.names = [n for n in name.names if n.nameID in keep]
    for name_id, text in ((1, FAMILY), (2, "Regular"), (3, FAMILY), (4, FAMILY),
                          (6, FAMILY.replace(" ", "")),
                          (5, "Version 1.0; made from Noto Color Emoji, pictures halved")):
        name.setName(text, name_id, 3, 1, 0x409)


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    font = TTFont(source)
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in EMOJI])
    subsetter.subset(font)
    halve_strike(font)
    rename(font)
    font.save(TARGET)
    print(f"{TARGET}: {', '.join(EMOJI)}")


if __name__ == "__main__":
    main()
