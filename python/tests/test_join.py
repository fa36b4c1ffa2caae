# SPDX-License-Identifier: MIT
"""cratewise.join(): files and bytes into one set, checked against sets
written here by hand, and the refusals, which name the file."""

import cratewise
import pytest

BOX = b"#####\n#@$.#\n#####\n"
HEADER = b"My Set\n\n"


def test_the_files_of_a_split_join_into_the_set_with_its_header_once(tmp_path):
    first, second = tmp_path / "set_1.xsb", tmp_path / "set_2.xsb"
    first.write_bytes(HEADER + b"; 1\n" + BOX)
    second.write_bytes(HEADER + b"; 2\n" + BOX + b"Comment: last\n")
    joined = cratewise.join([first, str(second)])
    assert joined == HEADER + b"; 1\n" + BOX + b"\n; 2\n" + BOX + b"Comment: last\n"
    assert [p.file_bytes() for p in cratewise.load(joined).puzzles] == [
        first.read_bytes(), second.read_bytes()]


@pytest.mark.parametrize("texts, expected", [
    # Single puzzles, no header: a blank line between them.
    ([b"; a\n" + BOX, b"; b\n" + BOX], b"; a\n" + BOX + b"\n; b\n" + BOX),
    # CR LF files keep CR LF, for the blank line too.
    ([b"A\r\n#####\r\n#@$.#\r\n#####\r\n", b"B\r\n#####\r\n#@$.#\r\n#####"],
     b"A\r\n#####\r\n#@$.#\r\n#####\r\n\r\nB\r\n#####\r\n#@$.#\r\n#####"),
    # Items of any bytes-like type.
    ([bytearray(b"; a\n" + BOX), memoryview(b"; b\n" + BOX)], b"; a\n" + BOX + b"\n; b\n" + BOX),
])
def test_bytes_join_with_a_blank_line_in_their_own_line_ends(texts, expected):
    assert cratewise.join(texts) == expected


@pytest.mark.parametrize("texts, refused", [
    ([b"; a\n" + BOX], 0),                                    # one puzzle does not split
    ([b"; a\n" + BOX, b"; b\n" + BOX + b"\n"], 1),            # ends with a blank line
    ([b"; a\n" + BOX[:-1], b"; b\n" + BOX], 0),               # no line end, not the last
    ([b"; a\n" + BOX, b"; b\n" + BOX + b"; c\n" + BOX], 1),   # two puzzles in one file
    # A text with no map gives its lines to the puzzle above, which then
    # does not come back: that is the first one.
    ([b"; a\n" + BOX, b"no map here\n", b"; b\n" + BOX], 0),
])
def test_a_file_that_would_not_come_back_is_refused_by_its_index(texts, refused):
    with pytest.raises(cratewise.CannotJoin) as raised:
        cratewise.join(texts)
    assert raised.value.index == refused
    assert raised.value.file is None
    assert "text %d cannot be joined" % refused in str(raised.value)
    assert isinstance(raised.value, ValueError)


def test_a_refused_path_is_named(tmp_path):
    good, bad = tmp_path / "good.xsb", tmp_path / "bad.xsb"
    good.write_bytes(b"; a\n" + BOX)
    bad.write_bytes(b"; b\n" + BOX + b"\n")
    with pytest.raises(cratewise.CannotJoin) as raised:
        cratewise.join([good, bad, good])
    assert (raised.value.index, raised.value.file) == (1, str(bad))
    assert repr(str(bad)) in str(raised.value)


def test_wrong_arguments_are_value_and_type_errors(tmp_path):
    with pytest.raises(ValueError, match="invalid argument"):
        cratewise.join([])
    with pytest.raises(TypeError):
        cratewise.join([b"; a\n" + BOX, 3])
    with pytest.raises(FileNotFoundError):
        cratewise.join([tmp_path / "missing.xsb"])
