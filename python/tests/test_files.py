# SPDX-License-Identifier: MIT
"""Collection.write() against the tool: the same files, byte for byte."""

import json
import os
import subprocess
import sys
from pathlib import Path

import cratewise
import pytest
from conftest import (EDGES, GENERATED, FIXTURES_DIR, RUN_TIMEOUT, fixture_copy, fixture_names,
                      tool_files, tree)


@pytest.mark.parametrize("fixture", fixture_names())
def test_fixture_files_are_the_tools_and_the_expected_ones(fixture, programs, tmp_path):
    collection_path = fixture_copy(fixture, tmp_path / "in")
    expected = tree(FIXTURES_DIR / fixture / "expected")
    assert expected, "the fixture has no expected files"
    assert tool_files(programs, collection_path, tmp_path / "tool") == expected

    written = cratewise.load(collection_path).write(tmp_path / "python")
    assert tree(tmp_path / "python") == expected
    assert written == [os.path.join(tmp_path / "python", name) for name in sorted(expected)]


@pytest.mark.parametrize("fixture", fixture_names())
def test_fixture_from_bytes_with_a_name(fixture, tmp_path):
    collection_path = fixture_copy(fixture, tmp_path / "in")
    collection = cratewise.load(collection_path.read_bytes(), name="some/folder/%s.txt" % fixture)
    collection.write(str(tmp_path / "python"))
    assert tree(tmp_path / "python") == tree(FIXTURES_DIR / fixture / "expected")


@pytest.mark.parametrize("generated_set", sorted(GENERATED))
def test_generated_files_are_the_tools(generated_set, generated, programs, tmp_path):
    path = generated[generated_set]
    expected = tool_files(programs, path, tmp_path / "tool")
    assert len(expected) >= 100
    written = cratewise.load(path).write(tmp_path / "python")
    assert len(written) == len(expected)
    assert tree(tmp_path / "python") == expected


@pytest.mark.parametrize("edge", sorted(EDGES))
def test_edge_files_are_the_tools(edge, edges, programs, tmp_path):
    expected = tool_files(programs, edges[edge], tmp_path / "tool")
    written = cratewise.load(edges[edge]).write(tmp_path / "python")
    assert tree(tmp_path / "python") == expected
    assert len(written) == len(expected)


@pytest.mark.parametrize("extension", ["hsb", ".hsb", "..hsb", "..sok", "tsb", "", ".", "txt.bak"])
def test_extensions_as_the_tool_takes_them(extension, programs, tmp_path):
    collection_path = fixture_copy("sampler", tmp_path / "in")
    expected = tool_files(programs, collection_path, tmp_path / "tool", extension)
    assert len(expected) == 6
    cratewise.load(collection_path).write(tmp_path / "python", extension)
    assert tree(tmp_path / "python") == expected


@pytest.mark.parametrize("edge", ["empty", "line_ends_only", "no_map", "one_map"])
def test_nothing_is_written_when_the_set_does_not_split(edge, edges, programs, tmp_path):
    assert tool_files(programs, edges[edge], tmp_path / "tool") == {}
    (tmp_path / "python").mkdir()
    collection = cratewise.load(edges[edge])
    assert not collection.splits
    assert collection.write(tmp_path / "python") == []
    assert list((tmp_path / "python").iterdir()) == []


def test_write_replaces_files_as_the_tool_does(programs, tmp_path):
    collection_path = fixture_copy("sampler", tmp_path / "in")
    for folder in ("tool", "python"):
        (tmp_path / folder).mkdir()
        (tmp_path / folder / "sampler_2.xsb").write_bytes(b"x" * 10000)
        (tmp_path / folder / "unrelated.txt").write_bytes(b"left alone\n")
    expected = tool_files(programs, collection_path, tmp_path / "tool")
    cratewise.load(collection_path).write(tmp_path / "python")
    assert tree(tmp_path / "python") == expected
    assert expected["unrelated.txt"] == b"left alone\n"


def test_write_into_a_bytes_folder_gives_bytes_paths(tmp_path):
    collection_path = fixture_copy("sampler", tmp_path / "in")
    folder = os.fsencode(tmp_path / "out")
    os.mkdir(folder)
    written = cratewise.load(collection_path).write(folder)
    assert written == [os.path.join(folder, b"sampler_%d.xsb" % k) for k in range(1, 7)]
    assert all(Path(os.fsdecode(p)).is_file() for p in written)


def test_write_into_the_current_folder_by_default(tmp_path):
    # In a Python of its own started in that folder, so that the tests'
    # process keeps its working directory.
    collection_path = fixture_copy("crlf_set", tmp_path / "in")
    (tmp_path / "here").mkdir()
    code = "import cratewise, json, sys; print(json.dumps(cratewise.load(sys.argv[1]).write()))"
    done = subprocess.run([sys.executable, "-c", code, str(collection_path)], cwd=tmp_path / "here",
                          env=dict(os.environ, PYTHONPATH=os.pathsep.join(filter(None, sys.path))),
                          capture_output=True, check=True, timeout=RUN_TIMEOUT)
    written = json.loads(done.stdout)
    assert written == [os.path.join(".", "crlf_set_%d.xsb" % k) for k in (1, 2, 3)]
    assert tree(tmp_path / "here") == tree(FIXTURES_DIR / "crlf_set" / "expected")


def test_names_follow_the_path_as_given(programs, tmp_path):
    # The stem of the path's last part, whatever folders and dots lead to it.
    folder = tmp_path / "sets.v2" / "classic"
    folder.mkdir(parents=True)
    collection_path = folder / "my.levels.txt"
    collection_path.write_bytes(fixture_copy("sampler", tmp_path / "in").read_bytes())
    expected = tool_files(programs, collection_path, tmp_path / "tool")
    assert sorted(expected) == ["my.levels_%d.xsb" % k for k in range(1, 7)]
    cratewise.load(collection_path).write(tmp_path / "python")
    assert tree(tmp_path / "python") == expected


# How the library names the files for an extension as typed: one leading
# dot dropped, and nothing else changed.
NAMES_BY_EXTENSION = [
    (".hsb", "levels_1.hsb"),
    ("hsb", "levels_1.hsb"),
    ("..hsb", "levels_1..hsb"),
    ("", "levels_1."),
    (".", "levels_1."),
    (b".tsb", "levels_1.tsb"),
]


@pytest.mark.parametrize("extension,first_name", NAMES_BY_EXTENSION)
def test_file_names_by_extension_are_the_tools(extension, first_name, programs, tmp_path):
    collection_path = tmp_path / "in" / "levels.txt"
    collection_path.parent.mkdir()
    collection_path.write_bytes(EDGES["two_maps_no_final_eol"])
    collection = cratewise.load(collection_path)
    names = collection.file_names(extension)
    assert names[0] == first_name
    assert [p.file_name(extension) for p in collection.puzzles] == names
    assert collection.extension_is_safe(extension)
    tool = tool_files(programs, collection_path, tmp_path / "tool", os.fsdecode(extension))
    assert sorted(tool) == names


def test_the_default_extension_is_the_librarys(programs, tmp_path):
    collection_path = fixture_copy("crlf_set", tmp_path / "in")
    collection = cratewise.load(collection_path)
    assert cratewise.DEFAULT_EXTENSION == "xsb"
    assert collection.file_names() == collection.file_names(cratewise.DEFAULT_EXTENSION)
    assert collection.puzzles[0].file_name() == "crlf_set_1.xsb"
    written = tool_files(programs, collection_path, tmp_path / "tool")
    assert sorted(written) == collection.file_names()


@pytest.mark.parametrize("extension", ["a/b", "/hsb", ".a\\b", "hsb\0", b"x/y", "x" * 300])
def test_an_extension_that_would_leave_the_folder_is_refused(extension, tmp_path):
    collection = cratewise.load(EDGES["two_maps_no_final_eol"], name="levels.txt")
    assert not collection.extension_is_safe(extension)
    with pytest.raises(ValueError):
        collection.write(tmp_path / "out", extension)
    assert not (tmp_path / "out").exists()
