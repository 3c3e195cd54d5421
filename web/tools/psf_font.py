#!/usr/bin/env python3
"""Writes the 256 glyphs of code page 437, 8 x 16 each, from a PC/Linux
console font (PSF version 1 or 2, gzipped or not, with a Unicode table), as a
script that sets `Module.vgaFont` to the 4096 bytes in base64: glyph n is
bytes 16n..16n+15, one byte a scan line, bit 7 the leftmost dot.

PSF1 header:
OFFSET SIZE DESCRIPTION
0      2    magic 36 04
2      1    mode: bit 0 512 glyphs, bit 1 Unicode table follows the glyphs
3      1    bytes per glyph (= height, 8 dots wide)
Unicode table: per glyph, 16-bit little-endian code points ending in FFFF
(FFFE starts a sequence, skipped).

PSF2 header (little-endian 32-bit words):
OFFSET SIZE DESCRIPTION
0      4    magic 72 b5 4a 86
8      4    header size
12     4    flags: bit 0 Unicode table present
16     4    number of glyphs
20     4    bytes per glyph
24     4    height
28     4    width
Unicode table: per glyph, UTF-8 characters ending in FF (FE starts a sequence).

usage: psf_font.py FONT.psf[.gz] OUT.js
"""
import base64
import gzip
import struct
import sys

HEIGHT = 16

# The PC draws the control codes as pictures; Python's codec gives controls.
LOW_GLYPHS = ("\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")


def cp437_char(byte):
    if byte < 32:
        return LOW_GLYPHS[byte]
    if byte == 127:
        return "⌂"
    return bytes([byte]).decode("cp437")


def read_psf(data):
    """Returns (glyph bitmaps, {code point: glyph index})."""
    if data[:2] == b"\x36\x04":
        mode, size = data[2], data[3]
        count = 512 if mode & 1 else 256
        if size != HEIGHT:
            sys.exit(f"font is {size} lines high, not {HEIGHT}")
        end = 4 + count * size
        if len(data) < end:
            sys.exit("font truncated in its glyphs")
        glyphs = [data[4 + i * size: 4 + (i + 1) * size] for i in range(count)]
        table = {}
        if mode & 2:
            pos, index = end, 0
            while pos + 1 < len(data) and index < count:
                (cp,) = struct.unpack_from("<H", data, pos)
                pos += 2
                if cp == 0xFFFF:
                    index += 1
                elif cp != 0xFFFE:
                    table.setdefault(cp, index)
        return glyphs, table
    if data[:4] == b"\x72\xb5\x4a\x86":
        _, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data, 0)
        if height != HEIGHT or width > 8 or size != HEIGHT:
            sys.exit(f"font is {width}x{height}, not 8x{HEIGHT}")
        end = header + count * size
        if len(data) < end:
            sys.exit("font truncated in its glyphs")
        glyphs = [data[header + i * size: header + (i + 1) * size] for i in range(count)]
        table = {}
        if flags & 1:
            pos, index = end, 0
            while pos < len(data) and index < count:
                stop = data.find(b"\xff", pos)
                if stop < 0:
                    break
                entry = data[pos:stop].split(b"\xfe")[0]
                for ch in entry.decode("utf-8", "replace"):
                    table.setdefault(ord(ch), index)
                pos, index = stop + 1, index + 1
        return glyphs, table
    sys.exit("not a PSF console font (bad magic number)")


def cp437_glyphs(path):
    """The 4096 bytes of the 256 glyphs in code page 437 order, from the font
    file at `path`; exits with a reason when the font does not serve."""
    raw = open(path, "rb").read()
    if raw[:2] == b"\x1f\x8b":
        raw = gzip.decompress(raw)
    glyphs, table = read_psf(raw)
    out = bytearray()
    missing = []
    for byte in range(256):
        if byte in (0, 32, 255):
            out += bytes(HEIGHT)  # blanks, whatever the font draws there
            continue
        index = table.get(ord(cp437_char(byte)))
        if index is None:
            if table:
                missing.append(byte)
            index = byte  # a font without a table is taken as in PC order
        out += glyphs[index]
    if missing:
        sys.exit("font lacks glyphs for code page 437 bytes " + " ".join(f"{b:02X}" for b in missing))
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    out = cp437_glyphs(sys.argv[1])
    with open(sys.argv[2], "w") as f:
        f.write("// Code page 437 glyphs, 8 x 16, from " + sys.argv[1].rsplit("/", 1)[-1] + ".\n")
        f.write("Module.vgaFont = '" + base64.b64encode(bytes(out)).decode() + "';\n")


if __name__ == "__main__":
    main()
