#!/usr/bin/python3
"""test_timeouts.py CTEST: run in a build folder, fails when a test that CTest
lists there has no TIMEOUT property, which would let a test that loops wait
CTest's default of 1,500 s."""
import json
import subprocess
import sys


def main():
    ctest = sys.argv[1] if len(sys.argv) > 1 else "ctest"
    listing = subprocess.run([ctest, "--show-only=json-v1"], capture_output=True, text=True,
                             check=True)
    tests = json.loads(listing.stdout)["tests"]
    missing = [test["name"] for test in tests
               if not any(p["name"] == "TIMEOUT" and float(p["value"]) > 0
                          for p in test.get("properties", []))]
    for name in missing:
        print(f"{name}: no TIMEOUT", file=sys.stderr)
    if not tests:
        print("ctest lists no tests here", file=sys.stderr)
        return 1
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
