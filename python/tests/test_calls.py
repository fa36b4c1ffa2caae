# SPDX-License-Identifier: MIT
"""Every C call of the library's header is made by the extension, or is
named here with the reason the package leaves it out, so that a call added
to the header fails this test until the package takes it or says why not.

The header and the extension's sources are read with plain patterns, their
comments blanked out, so that a call a comment names does not count."""

import re

from conftest import SOURCE_DIR
from header_model import HEADER

EXTENSION_DIR = SOURCE_DIR / "python" / "extension"

NOT_CALLED = {
    # Lines reach Python as bytes, without their positions in the text,
    # so there is nothing to ask this of.
    "cratewise_line_is_blank": "lines are given as bytes, not positions",
    # cratewise.__version__ gives the text; a number to compare serves C.
    "cratewise_version_number": "__version__ gives the version",
}


def without_comments(code):
    return re.sub(r"//[^\n]*", " ", re.sub(r"/\*.*?\*/", " ", code, flags=re.S))


def header_calls(text):
    calls = re.findall(r"CRATEWISE_EXPORT[^(;{}]*?\b(cratewise_[a-z0-9_]+)\s*\(",
                       without_comments(text))
    assert len(calls) >= 20, calls
    return calls


def call_problems(header, sources, not_called):
    code = "\n".join(without_comments(s) for s in sources)
    calls = header_calls(header)
    problems = []
    for call in calls:
        made = re.search(r"\b%s\b" % call, code) is not None
        if made and call in not_called:
            problems.append("%s is called, yet listed as not called" % call)
        if not made and call not in not_called:
            problems.append("%s is neither called nor listed as not called" % call)
    problems += ["%s is listed, but the header declares no such call" % call
                 for call in not_called if call not in calls]
    return problems


def extension_sources():
    files = sorted(EXTENSION_DIR.glob("*.[ch]"))
    assert files, EXTENSION_DIR
    return [f.read_text(encoding="utf-8") for f in files]


def test_every_call_of_the_header_is_made_or_left_out_with_a_reason():
    assert call_problems(HEADER.read_text(encoding="utf-8"), extension_sources(),
                         NOT_CALLED) == []


HEADER_SAMPLE = """
/* CRATEWISE_EXPORT int cratewise_in_a_comment(void); */
CRATEWISE_EXPORT int cratewise_made(void);
CRATEWISE_EXPORT const char*
cratewise_left(int x);
""" + "".join("CRATEWISE_EXPORT int cratewise_filler_%d(void);\n" % k for k in range(20))
FILLERS = "".join("cratewise_filler_%d();" % k for k in range(20))


def test_the_check_names_each_kind_of_gap():
    made = "int f(void) { return cratewise_made(); } /* cratewise_left() */" + FILLERS
    assert call_problems(HEADER_SAMPLE, [made], {"cratewise_left": "why"}) == []
    assert call_problems(HEADER_SAMPLE, [made], {}) == [
        "cratewise_left is neither called nor listed as not called"]
    assert call_problems(HEADER_SAMPLE, [made + "cratewise_left(1);"],
                         {"cratewise_left": "why"}) == [
        "cratewise_left is called, yet listed as not called"]
    listed = {"cratewise_left": "why", "cratewise_gone": "why"}
    assert call_problems(HEADER_SAMPLE, [made], listed) == [
        "cratewise_gone is listed, but the header declares no such call"]
