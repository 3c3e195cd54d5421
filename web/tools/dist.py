#!/usr/bin/env python3
"""Lays out the folder to deploy: exactly the files the page loads, each also
compressed beside it (NAME.gz, and NAME.br when a brotli program is given), so
that a static server can send them compressed as they are.

Besides the built page (index.html, index.js, index.wasm, index.data) and its
manifest, it writes the page's icons, drawn from the PC font in the console's
colours (icon-192.png, icon-512.png), and the service worker sw.js from its
template: the template's @VERSION@ becomes a digest of every other file, so
that a new build is a new service worker with a cache of its own, and @FILES@
the list of the files it keeps for starting with no network.

usage: dist.py --out DIR --font FONT.psf[.gz] --palette vga_palette.h --sw sw.js [--brotli PROGRAM] FILE...
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from psf_font import cp437_glyphs  # noqa: E402
from vga_palette import palette  # noqa: E402

GLYPH_W, GLYPH_H = 8, 16
CELL_W = 9
ICON_TEXT = b"Voca's"
# The icon's colours, as attribute indexes: the PC's bright yellow on its blue.
BACKGROUND, FOREGROUND = 1, 14
# Icon size in pixels and the size of one of the font's dots in it.
ICONS = {"icon-192.png": (192, 3), "icon-512.png": (512, 8)}


def png(width, height, rows):
    """A PNG file (8-bit RGB) of `rows`, each a bytes object of width * 3."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(glyphs, colours, size, dot):
    """The program's name in the PC font, centred on a square of `size`, in
    the `colours` (by attribute index) BACKGROUND and FOREGROUND name."""
    background, foreground = bytes(colours[BACKGROUND]), bytes(colours[FOREGROUND])
    text_w, text_h = len(ICON_TEXT) * CELL_W * dot, GLYPH_H * dot
    left, top = (size - text_w) // 2, (size - text_h) // 2
    rows = []
    for y in range(size):
        row = bytearray(background * size)
        gy = (y - top) // dot
        if 0 <= y - top < text_h:
            for i, ch in enumerate(ICON_TEXT):
                bits = glyphs[ch * GLYPH_H + gy]
                for gx in range(GLYPH_W):
                    if bits & (0x80 >> gx):
                        x0 = left + (i * CELL_W + gx) * dot
                        row[x0 * 3:(x0 + dot) * 3] = foreground * dot
        rows.append(bytes(row))
    return png(size, size, rows)


def compress(path, brotli):
    data = open(path, "rb").read()
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(data, compresslevel=9, mtime=0))
    if brotli:
        subprocess.run([brotli, "--force", "--best", "--output=" + path + ".br", path], check=True)


def main():
    parser = argparse.ArgumentParser(usage=__doc__.strip().splitlines()[-1])
    parser.add_argument("--out", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--palette", required=True)
    parser.add_argument("--sw", required=True)
    parser.add_argument("--brotli", default="")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()

    if os.path.isdir(args.out):
        shutil.rmtree(args.out)
    os.makedirs(args.out)
    names = []
    for path in args.files:
        name = os.path.basename(path)
        shutil.copyfile(path, os.path.join(args.out, name))
        names.append(name)
    glyphs = cp437_glyphs(args.font)
    with open(args.palette, encoding="utf-8") as f:
        colours = palette(f.read())
    for name, (size, dot) in ICONS.items():
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(icon(glyphs, colours, size, dot))
        names.append(name)

    names.sort()
    digest = hashlib.sha256()
    for name in names:
        digest.update(name.encode() + b"\0" + open(os.path.join(args.out, name), "rb").read())
    template = open(args.sw, encoding="utf-8").read()
    for mark in ("@VERSION@", "@FILES@"):
        if mark not in template:
            sys.exit(f"{args.sw}: no {mark} in the template")
    worker = (template.replace("@VERSION@", digest.hexdigest()[:16])
              .replace("@FILES@", json.dumps(["./"] + names)))
    with open(os.path.join(args.out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    names.append("sw.js")

    for name in names:
        compress(os.path.join(args.out, name), args.brotli)


if __name__ == "__main__":
    main()
