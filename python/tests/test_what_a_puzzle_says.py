# SPDX-License-Identifier: MIT
"""What a puzzle says (title, author, key lines) and what the library makes
of its map (grid, player, variant, problems, identity), against values
written by hand for small sets written here."""

import re

import cratewise
import pytest
from cratewise import Key, Problem, Variant


def one_puzzle(*rows, above=(), below=(), **options):
    """The first puzzle of a set: a header (so that no line of the puzzle is
    taken for one), the rows given, then a plain level, so that it splits."""
    data = b"Set\n\n" + b"".join(line + b"\n" for line in [*above, *rows, *below])
    data += b"\n; filler\n#####\n#@$.#\n#####\n"
    return cratewise.load(data, **options).puzzles[0]


# Key lines above and below the map, a Comment block, a Solution on three
# lines and a title with ";" in it. Line ends are put in by keyed_set().
KEYED_LINES = [
    b"My Set",
    b"",
    b"; Lost; in the maze",
    b"Author:  A. Writer\t",
    b"Comment:",
    b"first line of the comment",
    b"  Title: not a key, inside the block",
    b"Comment-End:",
    b"#####",
    b"#@$.#",
    b"#####",
    b"Solution: rr",
    b"  ul ",
    b"LURD",
    b"Date Created: 2020-01-01",
    b"Title : not a key, a blank before the colon",
    b"",
    b"Title: Second",
    b"######",
    b"#@ $.#",
    b"######",
    b"author:lower-case key",
    b"titles: not a key, another word",
]


def keyed_set(line_end):
    return cratewise.load(b"".join(line + line_end for line in KEYED_LINES))


@pytest.mark.parametrize("line_end", [b"\n", b"\r\n"], ids=["lf", "crlf"])
def test_title_author_and_keys(line_end):
    first, second = keyed_set(line_end).puzzles
    assert first.title == b"Lost; in the maze"
    assert first.author == b"A. Writer"
    assert first.keys == [
        ("Author", b"A. Writer"),
        ("Comment",
         b"first line of the comment" + line_end + b"  Title: not a key, inside the block"),
        ("Solution", b"rr" + line_end + b"  ul " + line_end + b"LURD"),
        ("Date Created", b"2020-01-01"),
    ]
    assert second.title == b"Second"
    assert second.author == b"lower-case key"
    assert second.keys == [("Title", b"Second"), ("Author", b"lower-case key")]
    # The lines stay in their parts as they stand.
    assert first.above_map[0] == b"; Lost; in the maze"


def test_a_key_is_looked_up_by_its_enum_number_or_name():
    first, second = keyed_set(b"\n").puzzles
    for key in (Key.AUTHOR, 2, "Author", "author", "AUTHOR"):
        assert first.key(key) == b"A. Writer"
        assert second.key(key) == b"lower-case key"
    assert first.key("date created") == b"2020-01-01"
    assert first.key(Key.DATE_CREATED) == b"2020-01-01"
    assert second.key(Key.DATE_CREATED) is None
    assert first.key(Key.TITLE) is None  # its title is a plain line, not a key line
    for wrong in ("Authors", "Date_Created", "", "Author\0", 0, 13, -1, 2**70):
        with pytest.raises(ValueError):
            first.key(wrong)
    for wrong in (1.5, None, b"Author", True):
        with pytest.raises(TypeError):
            first.key(wrong)


# Titles: (lines above the map, lines below it, the title).
TITLES = [
    ([b"; 12"], [], b"12"),
    ([b";;  two  "], [], b";  two"),
    ([b";", b"  second line  "], [], b"second line"),
    ([b"Author: x", b"Plain title"], [], b"Plain title"),
    ([b"Plain title"], [b"Title: from below"], b"from below"),
    ([b"Title:"], [], b""),
    ([b"Author: only"], [], None),
    ([], [], None),
]


@pytest.mark.parametrize("above,below,title", TITLES)
def test_titles(above, below, title):
    assert one_puzzle(b"#####", b"#@$.#", b"#####", above=above, below=below).title == title


def test_a_comment_block_left_open_ends_with_its_part():
    puzzle = one_puzzle(b"#####", b"#@$.#", b"#####",
                        above=[b"; t", b"Comment:", b"kept"], below=[b"Author: after"])
    assert puzzle.keys == [("Comment", b"kept"), ("Author", b"after")]
    assert puzzle.title == b"t"


def test_the_grid_and_the_player():
    puzzle = one_puzzle(b"#####", b"#-@_#", b"#$.#", b"#####")
    assert puzzle.grid == ["#####", "# @ #", "#$.# ", "#####"]
    assert puzzle.player == (1, 2)
    assert puzzle.grid[puzzle.player[0]][puzzle.player[1]] == "@"
    assert one_puzzle(b"#####", b"#+$ #", b"#####").player == (1, 1)
    assert one_puzzle(b"#####", b"# $.#", b"#####").player is None
    assert one_puzzle(b"######", b"#@@$.#", b"######").player is None


# (rows, options of load(), the variant).
VARIANTS = [
    ([b"#####", b"#@$.#", b"#####"], {}, Variant.SOKOBAN),
    ([b"  # # #", b" # . @ #", b"  # $ #"], {}, Variant.HEXOBAN),
    ([b"#####", b"#@$.#", b"#####"], {"variant": Variant.TRIOBAN}, Variant.TRIOBAN),
    ([b"Game: Hexoban", b"#####", b"#@$.#", b"#####"], {}, Variant.HEXOBAN),
    ([b"game: TRIOBAN", b"#####", b"#@$.#", b"#####"], {"variant": Variant.HEXOBAN},
     Variant.TRIOBAN),
    ([b"Game: Sokoban", b"  # # #", b" # . @ #", b"  # $ #"], {}, Variant.SOKOBAN),
    ([b"Game: Sokoban 2", b"#####", b"#@$.#", b"#####"], {"variant": Variant.HEXOBAN},
     Variant.HEXOBAN),
]


@pytest.mark.parametrize("rows,options,variant", VARIANTS)
def test_variants(rows, options, variant):
    puzzle = cratewise.load(b"".join(r + b"\n" for r in rows), **options).puzzles[0]
    assert puzzle.variant is variant
    assert isinstance(puzzle.variant, Variant)


def test_a_variant_that_is_none_is_refused():
    for wrong in (3, -1, 2**70):
        with pytest.raises(ValueError):
            cratewise.load(b"#\n", variant=wrong)
    for wrong in ("Hexoban", 1.5, True):
        with pytest.raises(TypeError):
            cratewise.load(b"#\n", variant=wrong)


# (rows, the problems), each worked out by hand from the rules.
PROBLEMS = [
    ([b"#####", b"#@$.#", b"#####"], Problem(0)),
    ([b"#####", b"# $.#", b"#####"], Problem.NO_PLAYER),
    ([b"######", b"#@@$.#", b"######"], Problem.MANY_PLAYERS),
    ([b"####", b"#@.#", b"####"], Problem.NO_BOX | Problem.BOX_GOAL_MISMATCH),
    ([b"######", b"#@$$.#", b"######"], Problem.BOX_GOAL_MISMATCH),
    ([b"#####", b"#@$. ", b"#####"], Problem.OPEN),
    ([b"#####", b"#@$.", b"#####"], Problem.OPEN),
    ([b"#####", b"#@* #", b"#####"], Problem.SOLVED),
    ([b"#####", b"# *  ", b"#####"], Problem.NO_PLAYER | Problem.SOLVED),
]


@pytest.mark.parametrize("rows,problems", PROBLEMS)
def test_problems(rows, problems):
    found = one_puzzle(*rows).problems
    assert found == problems
    assert isinstance(found, Problem)


# A level, written again by hand as its mirror image, turned a quarter, with
# the player elsewhere in the area it walks and with walls outside it; and
# changed inside.
LEVEL = [b"######", b"#@ $.#", b"# #  #", b"######"]
SAME_LEVEL = {
    "mirrored": [b"######", b"#.$ @#", b"#  # #", b"######"],
    "turned": [b"####", b"# @#", b"## #", b"# $#", b"# .#", b"####"],
    "player_elsewhere": [b"######", b"#  $.#", b"#@#  #", b"######"],
    "walls_outside": LEVEL + [b"  ##"],
}
OTHER_LEVEL = {
    "box_moved": [b"######", b"#@  .#", b"# #$ #", b"######"],
    "wall_inside_gone": [b"######", b"#@ $.#", b"#    #", b"######"],
    "goal_moved": [b"######", b"#@.$ #", b"# #  #", b"######"],
}


def fnv1a64(data):
    """64-bit FNV-1a, as the identity is defined."""
    value = 0xCBF29CE484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % value


def test_identity_is_sixteen_lower_case_hex_digits_of_the_canonical_text():
    puzzle = one_puzzle(b"#####", b"#@$.#", b"#####")
    # Of its four turns and mirror images, a quarter turn with the goal on
    # top comes first by bytes ("\n" before "#", "." before "@").
    assert puzzle.canonical == "###\n#.#\n#$#\n#@#\n###"
    assert re.fullmatch(r"[0-9a-f]{16}", puzzle.identity)
    assert puzzle.identity == fnv1a64(puzzle.canonical.encode())
    assert puzzle.identity_as_it_stands is False


@pytest.mark.parametrize("name", sorted(SAME_LEVEL))
def test_the_same_level_has_the_same_identity(name):
    level, same = one_puzzle(*LEVEL), one_puzzle(*SAME_LEVEL[name])
    assert same.identity == level.identity
    assert same.canonical == level.canonical


@pytest.mark.parametrize("name", sorted(OTHER_LEVEL))
def test_a_changed_level_has_another_identity(name):
    assert one_puzzle(*OTHER_LEVEL[name]).identity != one_puzzle(*LEVEL).identity


def test_an_open_level_is_taken_as_it_stands():
    level = one_puzzle(b"#####", b"#@$. ", b"#####")
    mirrored = one_puzzle(b"#####", b" .$@#", b"#####")
    assert level.problems == mirrored.problems == Problem.OPEN
    assert level.identity_as_it_stands is mirrored.identity_as_it_stands is True
    assert level.identity == mirrored.identity


RECORD_SET = (b"Set\n\n"
              b"; One\nAuthor: A\n#####\n#@$.#\n#####\n\n"
              b"#####\n# $.#\n#####\nTitle: Two\n\n"
              b"Game: Trioban\n#####\n#@$+#\n#####\n")


def test_records_are_plain_dicts_of_scalars():
    collection = cratewise.load(RECORD_SET, name="sets/levels.txt")
    records = collection.records()
    assert records == [
        {"number": 1, "title": b"One", "author": b"A", "width": 5, "height": 3, "boxes": 1,
         "goals": 1, "players": 1, "variant": "Sokoban", "problems": "",
         "identity": collection.puzzles[0].identity, "file_name": "levels_1.xsb"},
        {"number": 2, "title": b"Two", "author": None, "width": 5, "height": 3, "boxes": 1,
         "goals": 1, "players": 0, "variant": "Sokoban", "problems": "no-player",
         "identity": collection.puzzles[1].identity, "file_name": "levels_2.xsb"},
        {"number": 3, "title": None, "author": None, "width": 5, "height": 3, "boxes": 1,
         "goals": 1, "players": 2, "variant": "Trioban", "problems": "many-players",
         "identity": collection.puzzles[2].identity, "file_name": "levels_3.xsb"},
    ]
    for record in records:
        assert type(record) is dict
        for value in record.values():
            assert value is None or type(value) in (int, str, bytes), (record, value)
    assert [r["file_name"] for r in collection.records(".hsb")] == [
        "levels_1.hsb", "levels_2.hsb", "levels_3.hsb"]
    assert cratewise.load(b"").records() == []


def test_pandas_takes_the_records_as_they_are():
    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame(cratewise.load(RECORD_SET).records())
    assert frame.shape == (3, 12)
    assert list(frame["problems"]) == ["", "no-player", "many-players"]
