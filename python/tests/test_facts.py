# SPDX-License-Identifier: MIT
"""Every field of a Collection and its Puzzles against what the C++ library
says of the same file (testing/oracles/facts.cpp, through <cratewise/collection.h>),
and against values written by hand."""

import cratewise
import pytest
from conftest import EDGES, GENERATED, SOURCE_DIR, facts, fixture_input, fixture_names

PARTS = list(cratewise.Part)  # held against the header in test_enums.py


def unhex(text):
    return bytes.fromhex(text)


def assert_same(collection, described, extension="xsb"):
    """The collection against the C++ library's description, field by field."""
    assert collection.splits == bool(described["splits"])
    assert collection.header == unhex(described["header"])
    assert collection.header_search_failed == bool(described["header_search_failed"])
    assert collection.titles_touch_maps == bool(described["titles_touch_maps"])
    assert collection.format == described["format"]
    assert collection.format_text == described["format_text"]
    assert collection.stem == unhex(described["stem"]).decode()
    puzzles = collection.puzzles
    assert len(puzzles) == len(described["puzzles"])
    for k, (puzzle, expected) in enumerate(zip(puzzles, described["puzzles"])):
        where = "puzzle %d" % (k + 1)
        assert (puzzle.index, puzzle.number) == (k, k + 1), where
        assert puzzle.width == expected["width"], where
        assert puzzle.height == expected["height"], where
        assert puzzle.boxes == expected["boxes"], where
        assert puzzle.goals == expected["goals"], where
        assert puzzle.players == expected["players"], where
        assert puzzle.is_hexoban == bool(expected["is_hexoban"]), where
        for part in PARTS:
            part_facts = expected["parts"][part]
            lines = [unhex(line) for line in part_facts["lines"]]
            with_ends = [unhex(line) for line in part_facts["lines_with_ends"]]
            assert puzzle.span(part) == (part_facts["begin"], part_facts["end"]), (where, part)
            assert puzzle.line_count(part) == part_facts["line_count"], (where, part)
            assert puzzle.lines(part) == lines, (where, part)
            assert puzzle.lines(part, with_ends=True) == with_ends, (where, part)
            assert puzzle.part_bytes(part) == collection.data[part_facts["begin"]:part_facts["end"]]
            assert puzzle.part_bytes(part) == b"".join(with_ends), (where, part)
        parts = expected["parts"]
        assert puzzle.above_map == [unhex(x) for x in parts[cratewise.Part.ABOVE_MAP]["lines"]]
        assert puzzle.map_rows == [unhex(x) for x in parts[cratewise.Part.MAP]["lines"]]
        assert puzzle.notes == [unhex(x) for x in parts[cratewise.Part.BELOW_MAP]["lines"]]
        assert puzzle.file_name(extension) == unhex(expected["file_name"]).decode(), where
        assert puzzle.file_bytes() == unhex(expected["file_bytes"]), where
        assert_says_the_same(puzzle, expected, where)


def optional_unhex(text):
    return None if text is None else unhex(text)


def assert_says_the_same(puzzle, expected, where):
    """What the puzzle says and what its map is, against the C++ library."""
    assert puzzle.title == optional_unhex(expected["title"]), where
    assert puzzle.author == optional_unhex(expected["author"]), where
    assert puzzle.keys == [(k["name"], unhex(k["value"])) for k in expected["keys"]], where
    for k in expected["keys"]:
        assert cratewise.Key(k["key"]).label == k["name"], where
    assert puzzle.variant == expected["variant"], where
    assert puzzle.grid == [unhex(row).decode("ascii") for row in expected["grid"]], where
    assert puzzle.player == (tuple(expected["player"]) if expected["player"] else None), where
    assert puzzle.problems == expected["problems"], where
    assert puzzle.identity == expected["identity"], where
    assert puzzle.identity_as_it_stands == bool(expected["as_it_stands"]), where
    assert puzzle.canonical == unhex(expected["canonical"]).decode("ascii"), where


@pytest.mark.parametrize("fixture", fixture_names())
def test_fixture_facts(fixture, programs):
    path = fixture_input(fixture)
    assert_same(cratewise.load(path), facts(programs, path))


@pytest.mark.parametrize("generated_set", sorted(GENERATED))
def test_generated_facts(generated_set, generated, programs):
    path = generated[generated_set]
    assert_same(cratewise.load(path), facts(programs, path))


@pytest.mark.parametrize("edge", sorted(EDGES))
def test_edge_facts(edge, edges, programs):
    assert_same(cratewise.load(edges[edge]), facts(programs, edges[edge]))


@pytest.mark.parametrize("scan_path", cratewise.scan_paths())
@pytest.mark.parametrize("generated_set", ["crlf", "titles_touching"])
def test_every_scan_path_gives_the_same_facts(scan_path, generated_set, generated, programs):
    path = generated[generated_set]
    described = facts(programs, path, "--scan-path", scan_path)
    assert_same(cratewise.load(path, scan_path=scan_path), described)


def test_bytes_input_and_names(programs, tmp_path):
    path = fixture_input("utf8_titles")
    for name in ["collection", "sets/classic/levels.txt", "C:\\sets\\levels.txt", "a.b.c",
                 "noext", "dir.v2/", "\u00e9t\u00e9.txt"]:
        described = facts(programs, path, "--name", name, "--extension", "hsb")
        collection = cratewise.load(path.read_bytes(), name=name)
        assert collection.name == name
        assert collection.path is None
        assert_same(collection, described, extension="hsb")
    # Without a name, bytes are named "collection".
    assert_same(cratewise.load(bytearray(path.read_bytes())),
                facts(programs, path, "--name", "collection"))
    assert_same(cratewise.load(memoryview(path.read_bytes())),
                facts(programs, path, "--name", "collection"))


def test_keep_puzzles_without_header_changes_nothing_here(programs):
    path = fixture_input("consistency_header")
    assert_same(cratewise.load(path, keep_puzzles_without_header=True),
                facts(programs, path, "--keep"))


# The README's example, with every value written out by hand.
README_SET = (b"My Set\nby A. Writer\n\n"
              b"; 1\n#####\n#@$.#\n#####\n\n"
              b"; 2\n######\n#@ $.#\n######\nComment: a longer one\n")


def test_the_readme_example_by_hand(tmp_path):
    path = tmp_path / "levels.txt"
    path.write_bytes(README_SET)
    collection = cratewise.load(str(path))
    assert collection.path == str(path)
    assert collection.name == str(path)
    assert collection.data == README_SET
    assert collection.splits is True
    assert collection.titles_touch_maps is False
    assert collection.header_search_failed is False
    assert collection.header == b"My Set\nby A. Writer\n\n"
    first, second = collection.puzzles
    assert first.above_map == [b"; 1"]
    assert first.map_rows == [b"#####", b"#@$.#", b"#####"]
    # The blank line between the two puzzles belongs to neither.
    assert first.notes == []
    assert first.lines(cratewise.Part.BELOW_MAP, with_ends=True) == []
    assert first.lines("map", with_ends=True) == [b"#####\n", b"#@$.#\n", b"#####\n"]
    assert first.lines(with_ends=True) == [b"; 1\n", b"#####\n", b"#@$.#\n", b"#####\n"]
    assert (first.width, first.height, first.boxes, first.goals, first.players) == (5, 3, 1, 1, 1)
    assert first.is_hexoban is False
    assert first.span() == (21, 43)
    assert first.span("above_map") == (21, 25)
    assert first.span(2) == (25, 43)
    assert first.span("below_map") == (43, 43)
    assert second.span() == (44, 91)
    assert first.line_count() == 4
    assert first.line_count(cratewise.Part.MAP) == 3
    assert first.file_name() == "levels_1.xsb"
    assert first.file_bytes() == b"My Set\nby A. Writer\n\n; 1\n#####\n#@$.#\n#####\n"
    assert second.above_map == [b"; 2"]
    assert second.map_rows == [b"######", b"#@ $.#", b"######"]
    assert second.notes == [b"Comment: a longer one"]
    assert (second.width, second.height, second.boxes, second.goals) == (6, 3, 1, 1)
    assert second.file_name("hsb") == "levels_2.hsb"
    assert second.file_name(".hsb") == "levels_2.hsb"
    assert second.file_name(b"..sok") == "levels_2..sok"
    assert second.file_bytes() == (b"My Set\nby A. Writer\n\n; 2\n######\n#@ $.#\n######\n"
                                   b"Comment: a longer one\n")
    assert collection.file_names() == ["levels_1.xsb", "levels_2.xsb"]
    assert collection.stem == "levels"
    assert cratewise.load(b"", name="sets.v2/my.levels.txt").stem == "my.levels"
    assert cratewise.load(b"", name="C:\\sets\\a.b").stem == "a"
    assert cratewise.load(b"", name="x:y").stem == "y"
    assert cratewise.load(b"").stem == "collection"


def test_hand_written_facts_of_small_sets():
    hexoban = cratewise.load(EDGES["hexoban"])
    assert [p.is_hexoban for p in hexoban.puzzles] == [True, True]
    assert [(p.width, p.height) for p in hexoban.puzzles] == [(8, 3), (8, 3)]
    assert [(p.boxes, p.goals, p.players) for p in hexoban.puzzles] == [(1, 1, 1), (1, 2, 1)]

    one = cratewise.load(EDGES["one_map"])
    assert not one.splits and len(one.puzzles) == 1 and one.header == b""
    (puzzle,) = one.puzzles
    assert puzzle.above_map == [b"Title", b""]
    assert puzzle.map_rows == [b"#####", b"#@$.#", b"#####"]
    assert puzzle.notes == [b"notes"]
    assert puzzle.file_bytes() == EDGES["one_map"]
    assert puzzle.file_name() == "collection_1.xsb"

    assert len(cratewise.load(EDGES["no_map"]).puzzles) == 0
    assert len(cratewise.load(b"").puzzles) == 0

    unterminated = cratewise.load(EDGES["two_maps_no_final_eol"]).puzzles[1]
    assert unterminated.lines("map", with_ends=True) == [b"####\n", b"#@*#\n", b"####"]
    assert unterminated.map_rows == [b"####", b"#@*#", b"####"]

    cr = cratewise.load(EDGES["cr_only"])
    assert cr.header == b"Set\r\r"
    assert cr.puzzles[1].lines(with_ends=True) == [b"; 2\r", b"####\r", b"#+*#\r", b"####\r"]
    assert [(p.goals, p.players) for p in cr.puzzles] == [(1, 1), (2, 1)]

    touching = cratewise.load(b"Set\n\n;1\n###\n#@#\n###\n;2\n####\n#@$#\n####\n")
    assert touching.titles_touch_maps is True
    assert [p.above_map for p in touching.puzzles] == [[b";1"], [b";2"]]
    assert [p.notes for p in touching.puzzles] == [[], []]


OTHER_FORMATS_DIR = SOURCE_DIR / "tests" / "other_formats"

# Files in the forms level sites also exchange, and text collections whose
# lines come near them, each with its format and the words for it.
FORMATS = [
    ("levels.slc", None, cratewise.Format.XML, "an XML (SLC) collection"),
    ("run_length.txt", None, cratewise.Format.RUN_LENGTH, "a set in run-length rows"),
    ("xml_after_blanks", b"\xef\xbb\xbf\r\n <SokobanLevels>\r\n</SokobanLevels>\r\n",
     cratewise.Format.XML, "an XML (SLC) collection"),
    ("row_per_line", b"; 1\n5#\n#@$.#\n5#\n", cratewise.Format.RUN_LENGTH,
     "a set in run-length rows"),
    ("notes_with_bars", b"Level 12 | hard\n#1\n#####\n#@$.#\n#####\n", cratewise.Format.TEXT,
     "a text collection"),
    ("splits_though_xml", b"<?xml?>\n; 1\n#@$.#\n\n; 2\n#.$@#\n4#|#@-#|4#\n",
     cratewise.Format.TEXT, "a text collection"),
]


@pytest.mark.parametrize("name,data,expected,words", FORMATS, ids=[f[0] for f in FORMATS])
def test_formats(name, data, expected, words, programs, tmp_path):
    path = OTHER_FORMATS_DIR / name
    if data is not None:
        path = tmp_path / name
        path.write_bytes(data)
    collection = cratewise.load(path)
    assert collection.format is expected
    assert collection.format_text == words
    assert_same(collection, facts(programs, path))
    if expected is not cratewise.Format.TEXT:
        assert collection.write(tmp_path / "out") == []
