#!/usr/bin/python3
"""Turns a pixel outline font of the VGA's 9-dot text mode (every glyph drawn
of whole squares on a grid of 9 x 16 cells) into a PSF 1 console font with a
Unicode table, holding the 8 x 16 glyphs of code page 437's 256 characters.
The ninth column is the text mode's own (blank, or the eighth repeated for
the line-drawing glyphs 0xC0-0xDF); a font whose ninth column breaks that
rule is refused, since the console font could not hold it.

usage: pixel_font_to_psf.py FONT.ttf OUT.psf
"""
import struct
import sys

from fontTools.ttLib import TTFont

kColumns, kRows = 9, 16
kLineDrawing = range(0xC0, 0xE0)
# The pictures the PC shows for the control bytes 0x01-0x1F and 0x7F; the
# rest of code page 437 is Python's own codec.
kControlPictures = ('\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640'
                    '\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191'
                    '\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC')
kHouse = '\u2302'


def Cp437Characters():
    characters = [' '] + list(kControlPictures)
    characters += [bytes([b]).decode('cp437') for b in range(0x20, 0x7F)]
    characters += [kHouse]
    characters += [bytes([b]).decode('cp437') for b in range(0x80, 0x100)]
    return characters


def Winding(contours, x, y):
    """Non-zero winding number of the point (x, y) in the glyph's contours."""
    winding = 0
    for contour in contours:
        for (x0, y0), (x1, y1) in zip(contour, contour[1:] + contour[:1]):
            if y0 <= y < y1 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) > 0:
                winding += 1
            elif y1 <= y < y0 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) < 0:
                winding -= 1
    return winding


def GlyphRows(font, name):
    glyf = font['glyf']
    glyph = glyf[name]
    advance = font['hmtx'][name][0]
    pixel = advance // kColumns
    top = font['hhea'].ascent
    rows = [0] * kRows  # the leftmost of the 9 columns in bit 8
    if glyph.numberOfContours <= 0 and not glyph.isComposite():
        return rows
    coordinates, ends, _ = glyph.getCoordinates(glyf)
    points = list(coordinates)
    contours, start = [], 0
    for end in ends:
        contours.append(points[start:end + 1])
        start = end + 1
    for row in range(kRows):
        y = top - pixel * row - pixel // 2
        for column in range(kColumns):
            x = pixel * column + pixel // 2
            if Winding(contours, x, y) != 0:
                rows[row] |= 0x100 >> column
    return rows


def EightColumns(byte, rows):
    """The glyph's first eight columns, once its ninth is seen to follow the
    text mode's rule."""
    for row in rows:
        ninth = row & 1
        if ninth != ((row >> 1) & 1 if byte in kLineDrawing else 0):
            raise ValueError(f'glyph 0x{byte:02X}: its ninth column is not the text mode\'s')
    return [row >> 1 for row in rows]


def main(source, target):
    font = TTFont(source)
    cmap = font.getBestCmap()
    glyphs, table = bytearray(), bytearray()
    for byte, character in enumerate(Cp437Characters()):
        name = cmap.get(ord(character))
        glyphs += bytes(EightColumns(byte, GlyphRows(font, name)) if name else [0] * kRows)
        if name:
            table += struct.pack('<H', ord(character))
        table += struct.pack('<H', 0xFFFF)
    header = bytes([0x36, 0x04, 0x02, kRows])  # 256 glyphs, with a Unicode table
    with open(target, 'wb') as out:
        out.write(header + glyphs + table)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
