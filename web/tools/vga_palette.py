#!/usr/bin/env python3
"""Writes the sixteen text-mode colours of the console's own table
(src/console/vga_palette.h, `kVgaPalette`: sixteen {0xRR, 0xGG, 0xBB} entries
by attribute index) as a script that sets `Module.vgaPalette` to sixteen
[r, g, b] triples, so that the page draws the colours the terminal shows.

usage: vga_palette.py vga_palette.h OUT.js
"""
import re
import sys

ENTRY = re.compile(r"\{\s*0x([0-9A-Fa-f]{2}),\s*0x([0-9A-Fa-f]{2}),\s*0x([0-9A-Fa-f]{2})\s*\}")
COLOURS = 16


def palette(header_text):
    start = header_text.find("kVgaPalette")
    if start < 0:
        sys.exit("vga_palette.py: the header has no kVgaPalette")
    end = header_text.find("};", start)
    body = header_text[start:end if end >= 0 else len(header_text)]
    colours = [tuple(int(part, 16) for part in m.groups()) for m in ENTRY.finditer(body)]
    if len(colours) != COLOURS:
        sys.exit(f"vga_palette.py: kVgaPalette has {len(colours)} colours, not {COLOURS}")
    return colours


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1], encoding="utf-8") as f:
        colours = palette(f.read())
    rows = ",\n".join("  [" + ", ".join(f"0x{v:02X}" for v in c) + "]" for c in colours)
    with open(sys.argv[2], "w") as f:
        f.write("// The sixteen text-mode colours by attribute index, from vga_palette.h.\n")
        f.write("Module.vgaPalette = [\n" + rows + ",\n];\n")


if __name__ == "__main__":
    main()
