# SPDX-License-Identifier: MIT
"""Builds the cratewise package: its extension with the Cratewise library inside.

The library is built from this repository's sources with CMake (the target
cratewise_library, the static archive libcratewise.a, position-independent)
and linked into the extension, so nothing of Cratewise is needed at run time
but the package itself.

    python3 -m pip install --no-build-isolation ./python      (from the repository)

CRATEWISE_SOURCE_DIR names the repository when this folder is not inside it;
CRATEWISE_CMAKE_BUILD_DIR the folder CMake builds the library in (by default
build/cmake here).
"""

import base64
import hashlib
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import sysconfig
import zipfile
from pathlib import Path

from setuptools import Command, Extension, setup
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


def project_version():
    # The version is written once, in the project() line of CMakeLists.txt.
    text = (source_dir() / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"project\(\s*Cratewise\s+VERSION\s+([0-9][0-9.]*)", text)
    if not found:
        sys.exit("cratewise: no project(Cratewise VERSION ...) line in CMakeLists.txt")
    return found.group(1)


class BuildWithLibrary(build_ext):
    """Builds the static library with CMake, then the extension against it."""

    def run(self):
        root = source_dir()
        build = Path(os.environ.get("CRATEWISE_CMAKE_BUILD_DIR") or HERE / "build" / "cmake")
        build = build.resolve()
        archive = build / "libcratewise.a"
        configure = [
            "cmake", "-S", str(root), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DCRATEWISE_BUILD_TESTS=OFF",
            "-DCRATEWISE_BUILD_BENCH=OFF",
            "-DCRATEWISE_SHARED_LIBRARY=OFF",
            "-DCMAKE_POSITION_INDEPENDENT_CODE=ON",
        ]
        jobs = str(os.cpu_count() or 2)
        compile_library = ["cmake", "--build", str(build), "--target", "cratewise_library",
                           "-j", jobs]
        for command in (configure, compile_library):
            print(" ".join(command), flush=True)
            subprocess.run(command, check=True)
        if not archive.is_file():
            sys.exit("cratewise: CMake built no %s" % archive)
        for extension in self.extensions:
            extension.include_dirs[:0] = [str(root / "include"), str(build / "include")]
            extension.extra_objects.append(str(archive))
            extension.depends.append(str(archive))
        super().run()


class PlainWheel(Command):
    """bdist_wheel for a Python that lacks the wheel package.

    pip builds through setuptools, whose wheels (and whose dist-info for
    pip) come from the wheel package's bdist_wheel. Where that package is
    missing, this command makes the same for this one project: the built
    files, a dist-info folder and a RECORD, in a zip named with this
    interpreter's tag.
    """

    description = "build a wheel without the wheel package"
    user_options = [("dist-dir=", "d", "where the wheel goes")]

    def initialize_options(self):
        self.dist_dir = None

    def finalize_options(self):
        if self.dist_dir is None:
            self.dist_dir = "dist"

    def egg2dist(self, egg_info_dir, dist_info_dir):
        """The dist-info folder from the egg-info one, which goes."""
        os.makedirs(dist_info_dir, exist_ok=True)
        shutil.copyfile(os.path.join(egg_info_dir, "PKG-INFO"),
                        os.path.join(dist_info_dir, "METADATA"))
        top_level = os.path.join(egg_info_dir, "top_level.txt")
        if os.path.exists(top_level):
            shutil.copyfile(top_level, os.path.join(dist_info_dir, "top_level.txt"))
        shutil.rmtree(egg_info_dir)

    @staticmethod
    def tag():
        version = "%d%d" % sys.version_info[:2]
        interpreter = {"cpython": "cp", "pypy": "pp"}.get(sys.implementation.name, "py")
        abi = (interpreter + version + getattr(sys, "abiflags", "")).replace(".", "_")
        platform = re.sub(r"[^A-Za-z0-9_]", "_", sysconfig.get_platform())
        return "%s%s-%s-%s" % (interpreter, version, abi, platform)

    def run(self):
        self.run_command("build")
        build_lib = self.get_finalized_command("build").build_platlib
        stage = Path(self.get_finalized_command("build").build_base) / "wheel-stage"
        if stage.exists():
            shutil.rmtree(stage)
        shutil.copytree(build_lib, stage)
        self.run_command("egg_info")
        egg_info = self.get_finalized_command("egg_info").egg_info
        name, version = self.distribution.get_name(), self.distribution.get_version()
        dist_info = stage / ("%s-%s.dist-info" % (name, version))
        self.egg2dist(egg_info, str(dist_info))
        (dist_info / "WHEEL").write_text(
            "Wheel-Version: 1.0\nGenerator: cratewise setup.py\nRoot-Is-Purelib: false\n"
            "Tag: %s\n" % self.tag(), encoding="utf-8")
        files = sorted(p for p in stage.rglob("*") if p.is_file())
        record = []
        for path in files:
            digest = hashlib.sha256(path.read_bytes()).digest()
            record.append("%s,sha256=%s,%d" % (
                path.relative_to(stage).as_posix(),
                base64.urlsafe_b64encode(digest).rstrip(b"=").decode(), path.stat().st_size))
        record_path = dist_info / "RECORD"
        record.append("%s,," % record_path.relative_to(stage).as_posix())
        record_path.write_text("\n".join(record) + "\n", encoding="utf-8")
        os.makedirs(self.dist_dir, exist_ok=True)
        wheel_path = Path(self.dist_dir) / ("%s-%s-%s.whl" % (name, version, self.tag()))
        with zipfile.ZipFile(wheel_path, "w", zipfile.ZIP_DEFLATED) as archive:
            for path in files + [record_path]:
                archive.write(path, path.relative_to(stage).as_posix())
        print("wrote %s" % wheel_path)


commands = {"build_ext": BuildWithLibrary}
# Where the wheel package is installed, its bdist_wheel is setuptools' own.
if importlib.util.find_spec("wheel") is None:
    commands["bdist_wheel"] = PlainWheel

extension = Extension(
    "cratewise._cratewise",
    sources=sorted(str(p.relative_to(HERE)) for p in (HERE / "extension").glob("*.c")),
    depends=sorted(str(p.relative_to(HERE)) for p in (HERE / "extension").glob("*.h")),
    # The archive is C++: its runtime comes in as a shared library.
    libraries=["stdc++", "m"],
    define_macros=[("CRATEWISE_STATIC_DEFINE", None)],
    extra_compile_args=["-std=c11", "-fvisibility=hidden", "-U_FORTIFY_SOURCE", "-D_FORTIFY_SOURCE=2"],
    # The library's calls stay inside the extension: only PyInit__cratewise
    # is exported.
    extra_link_args=["-Wl,--exclude-libs,ALL", "-Wl,-z,relro", "-Wl,-z,now"],
)

# The egg-info that setuptools writes on the way goes to the build folder,
# not beside the sources.
(HERE / "build").mkdir(exist_ok=True)

setup(
    name="cratewise",
    version=project_version(),
    description="Splits Sokoban-family puzzle collections into one file per puzzle",
    long_description=(HERE / "README.md").read_text(encoding="utf-8"),
    long_description_content_type="text/markdown",
    author="The Cratewise authors",
    license="MIT",
    python_requires=">=3.9",
    package_dir={"": "src"},
    packages=["cratewise"],
    package_data={"cratewise": ["py.typed", "*.pyi"]},
    include_package_data=False,
    ext_modules=[extension],
    cmdclass=commands,
    options={"egg_info": {"egg_base": "build"}},
    zip_safe=False,
    classifiers=[
        "License :: OSI Approved :: MIT License",
        "Programming Language :: C",
        "Programming Language :: Python :: 3",
        "Topic :: Games/Entertainment :: Puzzle Games",
    ],
)
