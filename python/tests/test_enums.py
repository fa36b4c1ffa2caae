# SPDX-License-Identifier: MIT
"""The package's lists against the library's header, member by member: its
enums and their stubs, the names it takes for parts and scan paths; and the
library's words for them against values written by hand.

The header and the stubs are read with the simple models of header_model."""

from pathlib import Path

import cratewise
import pytest
from conftest import fixture_input
from header_model import ENUMERATIONS, Stubs, header_enumerations, header_members, literal_strings

STUBS = Stubs(Path(cratewise.__file__).with_suffix(".pyi").read_text(encoding="utf-8"))

# Each enumeration of the header the package has an enum for: that enum and
# the prefix its members' names lose in Python.
BOUND = {
    "cratewise_part": (cratewise.Part, "CRATEWISE_PART_"),
    "cratewise_format": (cratewise.Format, "CRATEWISE_FORMAT_"),
    "cratewise_key": (cratewise.Key, "CRATEWISE_KEY_"),
    "cratewise_variant": (cratewise.Variant, "CRATEWISE_VARIANT_"),
    "cratewise_problem": (cratewise.Problem, "CRATEWISE_PROBLEM_"),
}
# The scan paths go by their names (scan_path="avx2"); the best one is the
# default, None, and has no name of its own.
SCAN_PATHS = header_members("cratewise_scan_path", "CRATEWISE_SCAN_")
SCAN_PATH_NAMES = {name.lower() for name in SCAN_PATHS if name != "BEST"}
# Statuses are answered with exceptions: OutOfMemory for NO_MEMORY,
# CannotJoin for CANNOT_JOIN, ValueError with the library's text for others.
ANSWERED_BY_EXCEPTIONS = {"cratewise_status"}

PARTS = header_members("cratewise_part", "CRATEWISE_PART_")


def test_every_enumeration_of_the_header_is_bound_or_left_out_on_purpose():
    assert set(ENUMERATIONS) == set(BOUND) | {"cratewise_scan_path"} | ANSWERED_BY_EXCEPTIONS


@pytest.mark.parametrize("c_type", sorted(BOUND))
def test_python_members_are_the_headers(c_type):
    python_enum, prefix = BOUND[c_type]
    members = {name: int(member) for name, member in python_enum.__members__.items()}
    assert members == header_members(c_type, prefix)


@pytest.mark.parametrize("c_type", sorted(BOUND))
def test_stub_members_are_the_headers(c_type):
    python_enum, prefix = BOUND[c_type]
    assert STUBS.members[python_enum.__name__] == header_members(c_type, prefix)


def test_parts_are_taken_by_member_number_and_the_headers_name_in_lower_case():
    puzzle = cratewise.load(fixture_input("sampler")).puzzles[1]
    assert puzzle.lines() == puzzle.lines(cratewise.Part.WHOLE)
    for name, number in PARTS.items():
        assert (puzzle.lines(cratewise.Part[name]) == puzzle.lines(number)
                == puzzle.lines(name.lower()) == puzzle.lines(part=name.lower())), name
    # The stubs' names for parts, and the message for a part that is none,
    # which lists them all.
    assert literal_strings(STUBS.aliases["_PartLike"]) == {name.lower() for name in PARTS}
    names = sorted(PARTS, key=PARTS.get)
    beyond = max(PARTS.values()) + 1
    with pytest.raises(ValueError) as raised:
        puzzle.lines(beyond)
    assert str(raised.value) == "part must be Part.%s or %s (0 to %d, or %s), not %d" % (
        ", ".join(names[:-1]), names[-1], beyond - 1,
        ", ".join(repr(name.lower()) for name in names), beyond)


def test_scan_paths_are_the_headers_by_name():
    assert literal_strings(STUBS.functions["load"]["scan_path"]) == SCAN_PATH_NAMES
    available = set(cratewise.scan_paths())
    assert "scalar" in available <= SCAN_PATH_NAMES
    assert cratewise.best_scan_path() in available
    # Every other path of the header is one this machine lacks, and load()
    # says so in the library's words.
    for name in SCAN_PATH_NAMES - available:
        with pytest.raises(ValueError, match="scan path not available here"):
            cratewise.load(b"#\n", scan_path=name)


def test_the_model_of_the_header_sees_a_missing_or_wrong_member():
    # The model itself, on a header written here, so that a member the
    # package lacks or numbers differently cannot go unseen.
    text = ("/* a comment { with braces } */\ntypedef enum cratewise_key {\n"
            "    CRATEWISE_KEY_TITLE = 1, /* the title */\n    CRATEWISE_KEY_AUTHOR = 2\n"
            "} cratewise_key;\n")
    assert header_enumerations(text) == {
        "cratewise_key": {"CRATEWISE_KEY_TITLE": 1, "CRATEWISE_KEY_AUTHOR": 2}}
    with pytest.raises(AssertionError):
        header_enumerations("typedef enum e { CRATEWISE_A } e;")


def test_the_model_of_the_stubs_sees_members_and_literals():
    stubs = Stubs("class Part(enum.IntEnum):\n    WHOLE = 0\n    MAP = 2\n"
                  "    @property\n    def label(self) -> str: ...\n"
                  "_PartLike = Union['Part', int, Literal['whole', 'map']]\n"
                  "def load(source: bytes, *,\n"
                  "         scan_path: Union[Literal['avx2'], str] = None): ...\n")
    assert stubs.members == {"Part": {"WHOLE": 0, "MAP": 2}}
    assert literal_strings(stubs.aliases["_PartLike"]) == {"whole", "map"}
    assert literal_strings(stubs.functions["load"]["scan_path"]) == {"avx2"}


def test_labels_are_the_librarys_words():
    assert [key.label for key in cratewise.Key] == [
        "Title", "Author", "Collection", "Comment", "Date", "Date Created",
        "Date of Last Change", "Difficulty", "Email", "Game", "ID", "Solution"]
    assert [variant.label for variant in cratewise.Variant] == ["Sokoban", "Hexoban", "Trioban"]
    Problem = cratewise.Problem
    assert [(p.label, p.text) for p in Problem.__members__.values()] == [
        ("no-player", "no player"),
        ("many-players", "more than one player"),
        ("no-box", "no box"),
        ("box-goal-mismatch", "boxes and goals differ in number"),
        ("open", "the walls do not close the level"),
        ("solved", "already solved"),
    ]
    both = Problem.NO_PLAYER | Problem.OPEN
    assert both.flags == [Problem.NO_PLAYER, Problem.OPEN]
    assert both.label == "no-player,open"
    assert both.text == "no player; the walls do not close the level"
    assert (Problem(0).flags, Problem(0).label, Problem(0).text) == ([], "", "")
