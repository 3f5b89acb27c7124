#!/usr/bin/env python3
# Writes the test fonts: stand-ins under the family names the window base looks for, with box glyphs of our own,
# so that tests of the font choice do not depend on the fonts a machine has. Needs python3-fonttools; the fonts
# are committed, so tests never run this.
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box(width, height):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, height))
    pen.lineTo((width - 50, height))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def build(family, file_name, advance):
    chars = list(range(0x21, 0x7F))
    names = [".notdef", "space"] + ["c%02X" % c for c in chars]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    cmap = {0x20: "space"}
    cmap.update({c: "c%02X" % c for c in chars})
    builder.setupCharacterMap(cmap)
    empty = TTGlyphPen(None).glyph()
    glyphs = {".notdef": box(advance, 700), "space": empty}
    glyphs.update({"c%02X" % c: box(advance, 700) for c in chars})
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({name: (advance, 50) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.save(file_name)


build("Segoe UI", "TestSegoeUI.ttf", 560)
build("Tahoma", "TestTahoma.ttf", 520)
