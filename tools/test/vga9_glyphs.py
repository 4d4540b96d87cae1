#!/usr/bin/python3
"""Prints the 9 x 16 glyph of every code page 437 byte as FreeType draws
Px IBM VGA9 at its own size (16 pixels to the em, no smoothing): one line a
byte, 16 rows in hex, the leftmost of the 9 columns in bit 8. The pixel
gallery test draws the screens with these, apart from the build's own
conversion of the font.

usage: vga9_glyphs.py FONT.ttf
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'console', 'output', 'pixels'))
from pixel_font_to_psf import Cp437Characters  # noqa: E402

kColumns, kRows = 9, 16


def main(path):
    font = ImageFont.truetype(path, kRows)
    for character in Cp437Characters():
        image = Image.new('1', (kColumns, kRows), 0)
        draw = ImageDraw.Draw(image)
        draw.fontmode = '1'
        draw.text((0, 0), character, font=font, fill=1, anchor='la')
        rows = []
        for y in range(kRows):
            bits = 0
            for x in range(kColumns):
                bits = bits << 1 | (1 if image.getpixel((x, y)) else 0)
            rows.append(f'{bits:03x}')
        print(' '.join(rows))


if __name__ == '__main__':
    main(sys.argv[1])
