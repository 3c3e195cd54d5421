#!/usr/bin/env python3
"""Packs the dictionary folder for the page: DATA gets the files one after
another, and SCRIPT a script that sets Module.vocaPackage to their list, which
web/js/files.js reads to cut DATA up again (its layout is described there).

usage: pack.py DATA SCRIPT FILE...
"""
import json
import os
import sys


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    data_path, script_path, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    entries, data = [], bytearray()
    for path in files:
        body = open(path, "rb").read()
        entries.append({"name": os.path.basename(path), "start": len(data), "end": len(data) + len(body)})
        data += body
    with open(data_path, "wb") as f:
        f.write(data)
    with open(script_path, "w", encoding="utf-8") as f:
        f.write("// The files packed in index.data (web/tools/pack.py).\n")
        f.write("Module.vocaPackage = " + json.dumps({"size": len(data), "files": entries}) + ";\n")


if __name__ == "__main__":
    main()
