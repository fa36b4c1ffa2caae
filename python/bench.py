#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Speed of the cratewise package on a large generated collection.

Loads a generated set (100 MB by default, from testing/gen) and touches every
puzzle's map rows three ways, each timed from reading the file to the last
row, best of a few runs:

  C++      native/touch_rows.cpp through <cratewise/collection.h>: each row
           as a std::string_view of the text
  package  cratewise.load(path), then puzzle.map_rows of every puzzle: each
           row as a bytes object
  plain    plain Python split on blank lines, the lines of each block made
           only of map bytes kept as its rows: once line by line (a blank
           line ends a block), once with bytes.split at every empty line

    python3 python/bench.py [--megabytes N] [--runs N] [--keep FILE]

Needs the package installed (or on PYTHONPATH) and builds the native
programs as the tests do (native/programs.py). The figures are printed, not
judged: this is a benchmark, not a test.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE / "native"))

import cratewise  # noqa: E402
import programs as native  # noqa: E402

BYTES_PER_PUZZLE = 296  # about what testing/gen writes per puzzle with its defaults
MAP_BYTES = b"# .$*@+-_"


def cpp_run(touch_rows, path):
    done = subprocess.run([str(touch_rows), str(path)], capture_output=True, check=True,
                          timeout=600)
    return json.loads(done.stdout)


def package_run(path):
    start = time.perf_counter()
    collection = cratewise.load(path)
    loaded = time.perf_counter()
    rows = 0
    for puzzle in collection.puzzles:
        rows += len(puzzle.map_rows)
    touched = time.perf_counter()
    return {"load": loaded - start, "touch": touched - loaded, "puzzles": len(collection.puzzles),
            "rows": rows}


def package_row_bytes(path):
    """The rows' bytes, summed after the timing, to hold against the C++ run's."""
    return sum(sum(map(len, p.map_rows)) for p in cratewise.load(path).puzzles)


def is_map_row(line):
    return bool(line) and b"#" in line and not line.translate(None, MAP_BYTES)


def plain_lines_run(path):
    """Plain Python line by line: a blank line ends a puzzle's block."""
    start = time.perf_counter()
    with open(path, "rb") as file:
        data = file.read()
    puzzles = rows = 0
    block = []

    def close(block):
        return [line for line in block if is_map_row(line)]

    for line in data.splitlines():
        if line.strip():
            block.append(line)
        elif block:
            found = close(block)
            puzzles, rows = puzzles + bool(found), rows + len(found)
            block = []
    found = close(block)
    puzzles, rows = puzzles + bool(found), rows + len(found)
    return {"total": time.perf_counter() - start, "puzzles": puzzles, "rows": rows}


def plain_blocks_run(path):
    """Plain Python, leaning on bytes methods: the text split at every empty
    line at once, then each block into its lines."""
    start = time.perf_counter()
    with open(path, "rb") as file:
        data = file.read()
    puzzles = rows = 0
    for block in data.split(b"\n\n"):
        map_rows = [line for line in block.split(b"\n") if is_map_row(line)]
        if map_rows:
            puzzles += 1
            rows += len(map_rows)
    return {"total": time.perf_counter() - start, "puzzles": puzzles, "rows": rows}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--megabytes", type=float, default=100)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--keep", help="write the generated set here and keep it")
    arguments = parser.parse_args()

    built = native.build()
    puzzles = max(2, int(arguments.megabytes * 1e6 / BYTES_PER_PUZZLE))
    with tempfile.TemporaryDirectory() as scratch:
        path = Path(arguments.keep or os.path.join(scratch, "generated.txt"))
        with open(path, "wb") as out:
            subprocess.run([str(built.gen), str(puzzles)], stdout=out, check=True, timeout=600)
        size = path.stat().st_size

        cpp = min((cpp_run(built.touch_rows, path) for _ in range(arguments.runs)),
                  key=lambda r: r["read"] + r["analyse"] + r["touch"])
        package = min((package_run(path) for _ in range(arguments.runs)),
                      key=lambda r: r["load"] + r["touch"])
        plain = min((plain_lines_run(path) for _ in range(arguments.runs)),
                    key=lambda r: r["total"])
        blocks = min((plain_blocks_run(path) for _ in range(arguments.runs)),
                     key=lambda r: r["total"])
        row_bytes = package_row_bytes(path)

    cpp_total = cpp["read"] + cpp["analyse"] + cpp["touch"]
    package_total = package["load"] + package["touch"]
    print("set: %.1f MB, %d puzzles, %d map rows (best of %d runs each; Python %s, cratewise %s)"
          % (size / 1e6, package["puzzles"], package["rows"], arguments.runs,
             sys.version.split()[0], cratewise.__version__))
    print("  C++ (collection.h)  read %.3f + analyse %.3f + touch %.3f = %.3f s"
          % (cpp["read"], cpp["analyse"], cpp["touch"], cpp_total))
    print("  Python cratewise    load %.3f (read and analyse) + touch %.3f = %.3f s"
          % (package["load"], package["touch"], package_total))
    print("  plain Python, line by line   %.3f s (%d puzzles, %d rows found)"
          % (plain["total"], plain["puzzles"], plain["rows"]))
    print("  plain Python, bytes.split    %.3f s (%d puzzles, %d rows found)"
          % (blocks["total"], blocks["puzzles"], blocks["rows"]))
    print("  cratewise / C++: %.2fx (target at most 2x)" % (package_total / cpp_total))
    print("  plain Python / cratewise: %.1fx line by line, %.1fx with bytes.split "
          "(target at least 10x)"
          % (plain["total"] / package_total, blocks["total"] / package_total))
    if (cpp["puzzles"], cpp["rows"], cpp["row_bytes"]) != (
            package["puzzles"], package["rows"], row_bytes):
        print("  the C++ and Python runs found different rows: %s, %s" % (cpp, package))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
