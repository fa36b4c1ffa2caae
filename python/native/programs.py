# SPDX-License-Identifier: MIT
"""The native programs the package's tests and benchmark run beside it.

From one CMake build of the repository: the cratewise tool, the generator
testing/gen, the facts oracle testing/facts (what the C++ library says of a
file) and the static library; and, compiled here against that library and
<cratewise/collection.h>, touch_rows (the C++ timing of python/bench.py).

The build is the one setup.py makes for the extension (the "python" preset
of CMakePresets.json, in python/build/cmake), or CRATEWISE_NATIVE_BUILD_DIR.
"""

import os
import subprocess
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE_DIR = HERE.parent.parent
TIMEOUT = 900  # seconds for one build step


class Programs:
    def __init__(self, build_dir):
        self.build_dir = Path(build_dir)
        self.tool = self.build_dir / "cratewise"
        self.gen = self.build_dir / "testing" / "gen"
        self.archive = self.build_dir / "libcratewise.a"
        self.facts = self.build_dir / "testing" / "facts"
        self.touch_rows = self.build_dir / "python-native" / "touch_rows"


def _run(command):
    subprocess.run(command, check=True, timeout=TIMEOUT, stdout=subprocess.DEVNULL)


def _compiler(build_dir):
    for line in (build_dir / "CMakeCache.txt").read_text(encoding="utf-8").splitlines():
        if line.startswith("CMAKE_CXX_COMPILER:"):
            return line.split("=", 1)[1]
    return "c++"


def build(build_dir=None):
    """Builds what is missing or out of date and returns the Programs."""
    build_dir = Path(
        build_dir or os.environ.get("CRATEWISE_NATIVE_BUILD_DIR") or HERE.parent / "build" / "cmake"
    ).resolve()
    programs = Programs(build_dir)
    _run(["cmake", "--preset", "python", "-S", str(SOURCE_DIR), "-B", str(build_dir)])
    _run(["cmake", "--build", str(build_dir), "-j", str(os.cpu_count() or 2), "--target",
          "cratewise", "gen", "facts", "cratewise_library"])
    programs.touch_rows.parent.mkdir(exist_ok=True)
    for program in (programs.touch_rows,):
        source = HERE / (program.name + ".cpp")
        headers = (SOURCE_DIR / "include" / "cratewise").glob("*.h")
        inputs = [source, programs.archive, *headers]
        if program.exists() and all(p.stat().st_mtime <= program.stat().st_mtime for p in inputs):
            continue
        _run([_compiler(build_dir), "-std=c++20", "-O2", "-Wall", "-Wextra",
              "-DCRATEWISE_STATIC_DEFINE", "-I", str(SOURCE_DIR / "include"),
              "-I", str(build_dir / "include"), str(source), str(programs.archive),
              "-o", str(program)])
    return programs
