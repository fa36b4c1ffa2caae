# SPDX-License-Identifier: MIT
"""The package's enums against the library's header, member by member, and
the library's words for them against values written by hand.

The header is read with a deliberately simple model of its enumerations:
`typedef enum NAME { CRATEWISE_X = N, ... } NAME;`, comments left out."""

import re

import cratewise
import pytest
from conftest import SOURCE_DIR

HEADER = SOURCE_DIR / "include" / "cratewise" / "cratewise.h"

# Each enumeration of the header: the Python enum that stands for it and the
# prefix its members' names lose in Python.
BOUND = {
    "cratewise_part": (cratewise.Part, "CRATEWISE_PART_"),
    "cratewise_format": (cratewise.Format, "CRATEWISE_FORMAT_"),
    "cratewise_key": (cratewise.Key, "CRATEWISE_KEY_"),
    "cratewise_variant": (cratewise.Variant, "CRATEWISE_VARIANT_"),
    "cratewise_problem": (cratewise.Problem, "CRATEWISE_PROBLEM_"),
}
# Enumerations the package answers with exceptions or names instead.
NOT_BOUND = {"cratewise_status", "cratewise_scan_path"}


def header_enumerations(text):
    """{type: {member: number}} of every `typedef enum` in a C header's text."""
    code = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    found = {}
    for tag, body, name in re.findall(r"typedef\s+enum\s+(\w+)\s*\{([^}]*)\}\s*(\w+)\s*;", code):
        assert tag == name, (tag, name)
        members = {}
        for item in filter(None, (part.strip() for part in body.split(","))):
            member = re.fullmatch(r"(CRATEWISE_\w+)\s*=\s*(\d+)", item)
            assert member, "%s: %r is not written as CRATEWISE_NAME = N" % (name, item)
            members[member.group(1)] = int(member.group(2))
        found[name] = members
    return found


ENUMERATIONS = header_enumerations(HEADER.read_text(encoding="utf-8"))


def test_every_enumeration_of_the_header_is_bound_or_left_out_on_purpose():
    assert set(ENUMERATIONS) == set(BOUND) | NOT_BOUND


@pytest.mark.parametrize("c_type", sorted(BOUND))
def test_python_members_are_the_headers(c_type):
    python_enum, prefix = BOUND[c_type]
    expected = {name[len(prefix):]: number for name, number in ENUMERATIONS[c_type].items()}
    assert all(name.startswith(prefix) for name in ENUMERATIONS[c_type]), c_type
    members = {name: int(member) for name, member in python_enum.__members__.items()}
    assert members == expected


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
