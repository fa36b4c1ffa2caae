# SPDX-License-Identifier: MIT
"""Builds the cratewise package's extension with the Cratewise library inside.

The metadata is in pyproject.toml; this adds what it cannot say. The
library is built from this repository's sources with CMake (the target
cratewise_library, the static archive libcratewise.a, position-independent)
and linked into the extension, so nothing of Cratewise is needed at run time
but the package itself. The version is the one CMake gives the library.

    python3 -m pip install --no-build-isolation ./python      (from the repository)
    python3 -m build --no-isolation --wheel python

CRATEWISE_SOURCE_DIR names the repository when this folder is not inside it;
CRATEWISE_CMAKE_BUILD_DIR the folder CMake builds the library in (by default
build/cmake here).
"""

import os
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent


def source_dir():
    root = Path(os.environ.get("CRATEWISE_SOURCE_DIR") or HERE.parent).resolve()
    if not (root / "include" / "cratewise" / "cratewise.h").is_file():
        sys.exit(
            "cratewise: the Cratewise sources are not at %s; set CRATEWISE_SOURCE_DIR to the "
            "repository" % root
        )
    return root


def cmake_build_dir():
    return Path(os.environ.get("CRATEWISE_CMAKE_BUILD_DIR") or HERE / "build" / "cmake").resolve()


def run(command):
    print(" ".join(command), flush=True)
    subprocess.run(command, check=True)


def configure_library():
    """Configures the library's CMake build; the version it was given.

    CMake reads the project's version from its project() line, the one place
    it is written, and writes it alone into version.txt of the build.
    """
    build = cmake_build_dir()
    # The settings are the "python" preset's, in the repository's
    # CMakePresets.json.
    run(["cmake", "--preset", "python", "-S", str(source_dir()), "-B", str(build)])
    return (build / "version.txt").read_text(encoding="utf-8").strip()


class BuildWithLibrary(build_ext):
    """Builds the static library with CMake, then the extension against it."""

    def run(self):
        root, build = source_dir(), cmake_build_dir()
        archive = build / "libcratewise.a"
        run(["cmake", "--build", str(build), "--target", "cratewise_library",
             "-j", str(os.cpu_count() or 2)])
        if not archive.is_file():
            sys.exit("cratewise: CMake built no %s" % archive)
        for extension in self.extensions:
            extension.include_dirs[:0] = [str(root / "include"), str(build / "include")]
            extension.extra_objects.append(str(archive))
            extension.depends.append(str(archive))
        super().run()


extension = Extension(
    "cratewise._cratewise",
    sources=sorted(str(p.relative_to(HERE)) for p in (HERE / "extension").glob("*.c")),
    depends=sorted(str(p.relative_to(HERE)) for p in (HERE / "extension").glob("*.h")),
    # The archive is C++: its runtime comes in as a shared library.
    libraries=["stdc++", "m"],
    define_macros=[("CRATEWISE_STATIC_DEFINE", None)],
    extra_compile_args=["-std=c11", "-fvisibility=hidden", "-U_FORTIFY_SOURCE",
                        "-D_FORTIFY_SOURCE=2"],
    # The library's calls stay inside the extension: only PyInit__cratewise
    # is exported.
    extra_link_args=["-Wl,--exclude-libs,ALL", "-Wl,-z,relro", "-Wl,-z,now"],
)

# The egg-info that setuptools writes on the way goes to the build folder,
# not beside the sources.
(HERE / "build").mkdir(exist_ok=True)

setup(
    version=configure_library(),
    ext_modules=[extension],
    cmdclass={"build_ext": BuildWithLibrary},
    options={"egg_info": {"egg_base": "build"}},
)
