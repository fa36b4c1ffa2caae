# SPDX-License-Identifier: MIT
"""The package as a whole: its sequence, its helpers, its documentation and
stubs, and an extension that carries the library inside it."""

import ast
import importlib.metadata
import inspect
import os
import pydoc
import re
import shutil
import site
import subprocess
import sys
import threading
from collections.abc import Sequence
from pathlib import Path

import cratewise
import pytest
from conftest import SOURCE_DIR, fixture_input, run

EXTENSION = Path(cratewise._cratewise.__file__)
PACKAGE = EXTENSION.parent


def test_puzzles_are_a_lazy_sequence():
    data = b"".join(b"; %d\n#####\n#@$.#\n#####\n\n" % k for k in range(1, 20001))
    blocks = sys.getallocatedblocks()
    collection = cratewise.load(data)
    puzzles = collection.puzzles
    # No object per puzzle was made: a few blocks, not twenty thousand.
    assert sys.getallocatedblocks() - blocks < 1000
    assert not isinstance(puzzles, (list, tuple))
    assert isinstance(puzzles, Sequence)
    assert len(puzzles) == 20000
    assert puzzles[0].number == 1 and puzzles[-1].number == 20000
    assert [p.number for p in puzzles[10:15]] == [11, 12, 13, 14, 15]
    assert [p.number for p in puzzles[::-5000]] == [20000, 15000, 10000, 5000]
    assert [p.number for p in reversed(puzzles)][:2] == [20000, 19999]
    assert sum(1 for _ in puzzles) == 20000
    assert puzzles[5] in puzzles and puzzles[5] == collection.puzzles[5]
    assert puzzles[5] != puzzles[6]
    assert hash(puzzles[5]) == hash(collection.puzzles[5])
    assert len({puzzles[5], collection.puzzles[5], puzzles[6]}) == 2
    assert puzzles.index(puzzles[1234]) == 1234
    assert puzzles.count(puzzles[3]) == 1
    other = cratewise.load(data).puzzles
    assert other[5] not in puzzles and other[5] != puzzles[5]
    assert puzzles[7].collection is collection


def test_collections_outlive_what_refers_to_them():
    puzzle = cratewise.load(bytearray(b"; 1\n###\n#@#\n###\n\n; 2\n####\n#@$#\n####\n")).puzzles[1]
    # Only the puzzle holds on to its collection now.
    assert puzzle.map_rows == [b"####", b"#@$#", b"####"]
    assert puzzle.collection.data.startswith(b"; 1\n")


def test_attributes_are_read_only():
    collection = cratewise.load(fixture_input("sampler"))
    for name in ("header", "puzzles", "splits", "data", "name", "path"):
        with pytest.raises(AttributeError):
            setattr(collection, name, None)
    with pytest.raises(AttributeError):
        collection.puzzles[0].width = 3
    with pytest.raises(AttributeError):
        collection.anything_new = 1


def test_reprs():
    collection = cratewise.load(fixture_input("sampler").read_bytes(), name="sampler.txt")
    assert repr(collection) == "<cratewise.Collection 'sampler.txt': 6 puzzles>"
    assert repr(collection.puzzles) == "<cratewise.Puzzles: 6>"
    assert repr(collection.puzzles[0]) == "<cratewise.Puzzle 1 of 6: 7 x 7, 1 box>"
    assert repr(collection.puzzles[1]) == "<cratewise.Puzzle 2 of 6: 7 x 6, 3 boxes>"
    one = cratewise.load(b"###\n#@#\n###\n")
    assert repr(one) == "<cratewise.Collection 'collection': 1 puzzle, does not split>"


def test_text_decodes_utf8_and_falls_back_to_latin1():
    assert cratewise.text(b"\xc3\xa9t\xc3\xa9 \xe4\xba\x8c") == "\u00e9t\u00e9 \u4e8c"
    assert cratewise.text(b"\xe9t\xe9") == "\u00e9t\u00e9"
    assert cratewise.text(b"caf\xc3\xa9 \xff") == "caf\u00c3\u00a9 \u00ff"
    assert cratewise.text(bytearray(b"abc")) == "abc"
    assert cratewise.text(memoryview(b"abc")) == "abc"
    assert cratewise.text([b"#####", b"#@$.#", b"#####"]) == "#####\n#@$.#\n#####"
    assert cratewise.text(b"") == ""
    puzzle = cratewise.load(fixture_input("utf8_titles")).puzzles[0]
    assert isinstance(cratewise.text(puzzle.above_map), str)


def test_a_fifo_is_read_to_its_end(tmp_path):
    data = fixture_input("crlf_set").read_bytes()
    fifo = tmp_path / "set.txt"
    os.mkfifo(fifo)

    def feed():
        with open(fifo, "wb") as writer:
            for i in range(0, len(data), 7):
                writer.write(data[i:i + 7])
                writer.flush()

    writer = threading.Thread(target=feed, daemon=True)
    writer.start()
    collection = cratewise.load(fifo)
    writer.join(30)
    assert collection.data == data
    assert collection.file_names() == ["set_1.xsb", "set_2.xsb", "set_3.xsb"]


def test_the_version_is_the_projects():
    cmake = (SOURCE_DIR / "CMakeLists.txt").read_text(encoding="utf-8")
    version = re.search(r"project\(Cratewise VERSION ([0-9.]+)", cmake).group(1)
    assert cratewise.__version__ == cratewise.library_version() == version
    # The installed package's metadata, which the build took from CMake.
    assert importlib.metadata.version("cratewise") == version
    assert cratewise.best_scan_path() in cratewise.scan_paths()
    assert "scalar" in cratewise.scan_paths()


def public_members():
    """(name, object) of every public name of the package and of its classes'
    public members, as help() shows them."""
    for name in cratewise.__all__:
        yield name, getattr(cratewise, name)
    for kind in (cratewise.Collection, cratewise.Puzzle, cratewise.Puzzles):
        for name in dir(kind):
            if not name.startswith("_"):
                yield "%s.%s" % (kind.__name__, name), inspect.getattr_static(kind, name)


def test_help_documents_every_public_name():
    page = pydoc.render_doc(cratewise, renderer=pydoc.plaintext)
    for name, member in public_members():
        assert name.rsplit(".", 1)[-1] in page, name
        if isinstance(member, str):
            continue  # a constant: DEFAULT_EXTENSION
        doc = member.__doc__
        inherited = [getattr(base, "__doc__", None) for base in type(member).__mro__[1:]]
        if isinstance(member, type):
            inherited = [base.__doc__ for base in member.__mro__[1:]]
        assert doc and len(doc) > 20 and doc not in inherited, name
    # The extension's methods carry their signatures, as Python's own do.
    for kind in (cratewise.Puzzle, cratewise.Puzzles, cratewise._cratewise.Collection):
        for name, member in vars(kind).items():
            if callable(member) and not name.startswith("__"):
                assert inspect.signature(getattr(kind, name)), name
    assert str(inspect.signature(cratewise.Puzzle.lines)) == "(self, /, part=None, with_ends=False)"


def stub_classes():
    tree = ast.parse((PACKAGE / "__init__.pyi").read_text(encoding="utf-8"))
    classes = {}
    functions = set()
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            classes[node.name] = {n.name for n in node.body
                                  if isinstance(n, (ast.FunctionDef, ast.AnnAssign, ast.Assign))
                                  and hasattr(n, "name")}
            classes[node.name] |= {t.id for n in node.body if isinstance(n, ast.Assign)
                                   for t in n.targets if isinstance(t, ast.Name)}
            classes[node.name] |= {n.target.id for n in node.body if isinstance(n, ast.AnnAssign)}
        elif isinstance(node, ast.FunctionDef):
            functions.add(node.name)
        elif isinstance(node, ast.AnnAssign) and isinstance(node.target, ast.Name):
            functions.add(node.target.id)  # a constant, such as DEFAULT_EXTENSION
    return classes, functions


def test_the_stubs_and_py_typed_are_installed_and_complete():
    assert (PACKAGE / "py.typed").is_file()
    classes, functions = stub_classes()
    for name in cratewise.__all__:
        assert name in classes or name in functions, name
    for name in ("Collection", "Puzzle", "Puzzles"):
        public = {a for a in dir(getattr(cratewise, name)) if not a.startswith("_")}
        assert public <= classes[name], (name, public - classes[name])
    for name in ("Key", "Variant", "Problem"):
        members = set(getattr(cratewise, name).__members__)
        assert members <= classes[name], (name, members - classes[name])


def test_the_stubs_agree_with_the_package_at_run_time(tmp_path):
    # mypy's stubtest (python3-mypy) holds every name, signature and default
    # of __init__.pyi against the imported package.
    pytest.importorskip("mypy.stubtest", reason="mypy is not installed")
    env = dict(os.environ, MYPY_CACHE_DIR=str(tmp_path / "mypy-cache"))
    # mypy finds an installed package by itself, and one elsewhere (a
    # --target folder) through MYPYPATH, which must not name site-packages.
    site_dirs = {os.path.realpath(d) for d in site.getsitepackages() + [site.getusersitepackages()]}
    if os.path.realpath(PACKAGE.parent) not in site_dirs:
        env["MYPYPATH"] = str(PACKAGE.parent)
    done = subprocess.run([sys.executable, "-m", "mypy.stubtest", "cratewise"], env=env,
                          cwd=tmp_path, capture_output=True, text=True, timeout=110)
    assert done.returncode == 0, done.stdout + done.stderr


def test_the_extension_carries_the_library_inside():
    ldd = shutil.which("ldd")
    if not ldd:
        pytest.skip("no ldd here")
    linked = run([ldd, EXTENSION]).stdout.decode()
    assert "libcratewise" not in linked, linked
    assert "not found" not in linked, linked
    nm = shutil.which("nm")
    if nm:
        exported = run([nm, "-D", "--defined-only", EXTENSION]).stdout.decode().split()
        assert "PyInit__cratewise" in exported
        assert not [s for s in exported if s.startswith("cratewise")], exported


def test_it_imports_from_another_folder(tmp_path):
    done = subprocess.run(
        [sys.executable, "-c", "import cratewise, sys; "
         "c = cratewise.load(sys.argv[1]); print(len(c.puzzles), cratewise.__file__)",
         str(fixture_input("sampler"))],
        cwd=tmp_path, capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    count, where = done.stdout.split()
    assert count == "6"
    assert Path(where).parent == PACKAGE
