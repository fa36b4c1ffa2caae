# SPDX-License-Identifier: MIT
"""Cratewise for Python: the puzzles of a Sokoban-family collection file.

A collection file (Sokoban, Hexoban, Trioban) holds a whole set of puzzles.
cratewise.load() finds its header and every puzzle exactly as the cratewise
tool finds them, with the Cratewise library built into this package, and
Collection.write() writes the tool's files: the same names, the same bytes.

    import cratewise

    collection = cratewise.load("sets/levels.txt")
    for puzzle in collection.puzzles:
        print(puzzle.number, cratewise.text(puzzle.above_map))
        for row in puzzle.map_rows:                 # bytes, without line ends
            print(cratewise.text(row))
        print(puzzle.width, "x", puzzle.height, puzzle.boxes, "boxes")
    collection.write("out")                         # levels_01.xsb, ... into out/

Text stays bytes, as the tool copies it: every line end (LF, CR LF, CR) and
every other byte as it stood. cratewise.text() turns bytes into a str for
showing: UTF-8, or Latin-1 where the bytes are not UTF-8.

A puzzle's lines come in parts (cratewise.Part): ABOVE_MAP (title and
comments), MAP (the rows) and BELOW_MAP (notes), which together make WHOLE.
Puzzle.above_map, map_rows and notes give them without line ends;
Puzzle.lines(part, with_ends=True) with them, Puzzle.part_bytes(part) as one
bytes object and Puzzle.span(part) as offsets into Collection.data.

What a puzzle says: Puzzle.title, author and keys (its key lines, such as
"Author: A. Writer", as bytes), and what the library makes of its map:
Puzzle.grid (str rows, grid[row][column]), player, variant (a Variant),
problems (a Problem of flags) and identity (the same for a level turned or
mirrored). Collection.records() gives a dict per puzzle, for a table.

Errors are exceptions: OSError (with the path) when a file cannot be read or
written, cratewise.OutOfMemory (a MemoryError) when memory runs out,
cratewise.CannotJoin (a ValueError) when join() is refused, ValueError for a
bad value and TypeError for an argument of the wrong type. cratewise.Error is
the base of the package's own exceptions, OutOfMemory and CannotJoin.

A collection does not change once made: it may be read from several threads
at once, and load() lets other threads run while it analyses the text.
"""

import enum as _enum
import os as _os
from collections.abc import Sequence as _Sequence

from . import _cratewise
from ._cratewise import (
    DEFAULT_EXTENSION,
    Error,
    OutOfMemory,
    Puzzle,
    Puzzles,
    best_scan_path,
    library_version,
    scan_paths,
)

__all__ = [
    "Collection",
    "DEFAULT_EXTENSION",
    "Error",
    "Format",
    "Key",
    "OutOfMemory",
    "Part",
    "Problem",
    "Puzzle",
    "Puzzles",
    "CannotJoin",
    "best_scan_path",
    "join",
    "library_version",
    "load",
    "scan_paths",
    "text",
    "Variant",
]

__version__ = library_version()

_Sequence.register(Puzzles)


class Part(_enum.IntEnum):
    """The parts of a puzzle, each whole lines with their line ends.

    They follow one another without a gap and make up WHOLE, which is
    everything the tool writes for the puzzle after the set's header.
    """

    WHOLE = 0
    """Everything the tool writes for the puzzle after the header."""
    ABOVE_MAP = 1
    """Title and comment lines, and a blank line between them and the map."""
    MAP = 2
    """The map's rows."""
    BELOW_MAP = 3
    """Notes, and any text down to the next puzzle."""


class Format(_enum.IntEnum):
    """What a collection's text was written as (Collection.format).

    Levels are also exchanged as XML files and in run-length rows, which
    hold no map the library reads: such a file gives no puzzle, or one, and
    its format says why. Only a collection that does not split is told
    apart; every one that splits is TEXT.
    """

    TEXT = 0
    """A text collection, the one form the library reads."""
    XML = 1
    """An XML (SLC) collection: it starts with "<?xml" or "<SokobanLevels"."""
    RUN_LENGTH = 2
    """A set in run-length rows, such as "4#|#@-#|4#"."""


class Key(_enum.IntEnum):
    """The keys of the common text format, which key lines give values to
    ("Title: Lost in the maze"); Puzzle.key() looks one up. Key.label is the
    key as the format spells it ("Date Created")."""

    TITLE = 1
    AUTHOR = 2
    COLLECTION = 3
    COMMENT = 4
    DATE = 5
    DATE_CREATED = 6
    DATE_OF_LAST_CHANGE = 7
    DIFFICULTY = 8
    EMAIL = 9
    GAME = 10
    ID = 11
    SOLUTION = 12

    @property
    def label(self):
        """The key as the format spells it, from the library: "Title"."""
        return _cratewise._key_name(self)


class Variant(_enum.IntEnum):
    """The games of the family (Puzzle.variant), each with its own
    neighbours of a cell: Sokoban's squares, Hexoban's hexagons, Trioban's
    triangles. Variant.label is the library's name ("Hexoban")."""

    SOKOBAN = 0
    HEXOBAN = 1
    TRIOBAN = 2

    @property
    def label(self):
        """The library's name of the variant: "Sokoban"."""
        return _cratewise._variant_name(self)


class Problem(_enum.IntFlag):
    """What can be wrong with a puzzle (Puzzle.problems), as flags: Problem(0)
    for a sound one. Each flag's label is the library's word for it
    ("no-player"), its text the library's words for people."""

    NO_PLAYER = 1
    """No "@" nor "+"."""
    MANY_PLAYERS = 2
    """More than one player."""
    NO_BOX = 4
    """No "$" nor "*"."""
    BOX_GOAL_MISMATCH = 8
    """Boxes and goals differ in number."""
    OPEN = 16
    """The walls do not close the level: the player walks out of the grid."""
    SOLVED = 32
    """There are boxes and every one stands on a goal."""

    @property
    def flags(self):
        """The single problems held, in the order of their numbers."""
        return [problem for problem in type(self) if problem in self and problem.value]

    @property
    def label(self):
        """The library's words for the problems held, joined by ",":
        "no-player,open"; "" for none."""
        return ",".join(_cratewise._problem_name(problem) for problem in self.flags)

    @property
    def text(self):
        """The library's texts for the problems held, joined by "; ": "no
        player; the walls do not close the level"; "" for none."""
        return "; ".join(_cratewise._problem_text(problem) for problem in self.flags)


_cratewise._use_enums(Variant, Problem)


class Collection(_cratewise.Collection):
    """A collection file's header and puzzles, as the cratewise tool finds them.

    Made by cratewise.load(). It does not change once made, and holds the
    bytes it was made from (Collection.data).

    header                the set's header (bytes), which tops every file
    puzzles               a lazy sequence of Puzzle, one per map
    splits                True when the tool writes one file per puzzle
    titles_touch_maps     which rule gave lines between two maps their puzzle
    format, format_text   Format.XML or RUN_LENGTH for a file in another form
    header_search_failed  see load(keep_puzzles_without_header=True)
    records()             a dict of facts per puzzle, for a table
    write(folder)         writes the tool's files
    """

    __slots__ = ()

    @property
    def format(self):
        """What the text was written as, a Format: XML or RUN_LENGTH for a text
        that does not split and is in one of those forms, TEXT otherwise.
        Collection.format_text gives the words to show for it."""
        return Format(self._format)

    def records(self, extension=DEFAULT_EXTENSION):
        """One dict per puzzle, in file order, each value a plain scalar, so
        that pandas.DataFrame(collection.records()) takes them as they are:

        number, title, author   from 1; bytes, or None when there is none
        width, height           the map's size
        boxes, goals, players   the counts
        variant                 Variant.label: "Sokoban", "Hexoban", "Trioban"
        problems                Problem.label: "no-player,open", "" for none
        identity                Puzzle.identity, 16 hexadecimal digits
        file_name               Puzzle.file_name(extension)
        """
        names = self.file_names(extension)
        return [
            {
                "number": puzzle.number,
                "title": puzzle.title,
                "author": puzzle.author,
                "width": puzzle.width,
                "height": puzzle.height,
                "boxes": puzzle.boxes,
                "goals": puzzle.goals,
                "players": puzzle.players,
                "variant": puzzle.variant.label,
                "problems": puzzle.problems.label,
                "identity": puzzle.identity,
                "file_name": name,
            }
            for puzzle, name in zip(self.puzzles, names)
        ]

    def write(self, folder=".", extension=DEFAULT_EXTENSION):
        """Writes the files the tool writes for this collection into folder.

        The same names (Puzzle.file_name) and the same bytes
        (Puzzle.file_bytes) as `cratewise FILE EXTENSION` run in that
        folder; an existing file of the same name is replaced. The folder is
        made when it is missing. Nothing is written, and no folder made,
        when the collection does not split (fewer than two maps). Returns
        the paths written, os.path.join(folder, name) for each, bytes when
        folder is bytes. Raises ValueError, before anything is written, for
        an extension whose names could not be written as they are
        (Collection.extension_is_safe: "a/b"), and OSError, with the path,
        when the folder or a file cannot be made or written.
        """
        folder = _os.fspath(folder)
        if not self.splits:
            return []
        if not self.extension_is_safe(extension):
            raise ValueError(
                "cratewise: the extension %r gives file names that cannot be written as they "
                "are" % (extension,))
        _os.makedirs(folder, exist_ok=True)
        names = self.file_names(extension)
        if isinstance(folder, bytes):
            names = [_os.fsencode(name) for name in names]
        written = []
        for puzzle, name in zip(self.puzzles, names):
            path = _os.path.join(folder, name)
            with open(path, "wb") as file:
                file.write(puzzle.file_bytes())
            written.append(path)
        return written


def load(source, *, name=None, scan_path=None, keep_puzzles_without_header=False,
         variant=None):
    """Finds the header and every puzzle of a collection.

    source is either the path of a collection file (str, or an os.PathLike
    such as pathlib.Path), which is read to its end (pipes and devices too),
    or the collection's text itself as bytes, a bytearray, a memoryview or
    any other object with the buffer interface (copied unless it is bytes).

    name is what the puzzles' files are named after, as the tool names them
    after the path it is given: by default the path itself, or "collection"
    for bytes ("collection_1.xsb", ...).

    scan_path chooses how the text is scanned ("scalar", "sse2", "avx2"; see
    scan_paths()); None (or "") takes the best this machine has. Every way
    finds the same puzzles.

    variant is the Variant of the puzzles whose text does not say (no
    "Game:" line, no map in Hexoban's layout); None is Variant.SOKOBAN.

    When the header search runs out of memory, load() raises OutOfMemory;
    with keep_puzzles_without_header=True it gives the collection with an
    empty header instead, and Collection.header_search_failed says so (the
    tool then writes the files without the header and ends with ENOMEM).

    Raises OSError (FileNotFoundError, IsADirectoryError, ..., with the path
    as its filename) when the file cannot be read, OutOfMemory (a
    MemoryError) when memory runs out, ValueError for a name that holds a
    NUL byte or a scan path that names none or that this machine lacks, and
    TypeError for a source of another type.
    """
    path = None
    if isinstance(source, (str, _os.PathLike)):
        path = _os.fspath(source)
        with open(path, "rb") as file:
            data = file.read()
        if name is None:
            name = path
    else:
        if isinstance(source, bytes):
            data = source
        else:
            try:
                data = bytes(memoryview(source))
            except TypeError:
                raise TypeError(
                    "source must be a path (str or os.PathLike) or bytes-like, not "
                    + type(source).__name__
                ) from None
        if name is None:
            name = "collection"
    return Collection._analyse(
        data,
        name,
        path=path,
        scan_path=scan_path,
        keep_puzzles_without_header=bool(keep_puzzles_without_header),
        variant=variant,
    )


class CannotJoin(Error, ValueError):
    """join() was refused: the split of the joined set would not give back
    the file at `index` of those given (`file`: its path, or None for bytes)
    as it is. See join() for when that happens."""

    def __init__(self, index, file=None):
        self.index = index
        self.file = file
        what = repr(_os.fsdecode(file)) if file is not None else "text %d" % index
        super().__init__("cratewise: %s cannot be joined: the split of the joined set would "
                         "not give it back as it is" % what)


def join(paths_or_bytes):
    """One set of the puzzles of the files given, in order, as bytes, that
    splits back into every file byte for byte (the tool's --join).

    paths_or_bytes is a list whose items are paths (str or os.PathLike),
    read whole, or the files' bytes themselves (bytes-like). They are the
    files a split wrote, whose shared header the set gets once, or single
    puzzles without a header; a blank line, in the line ends of the file
    above it, parts two puzzles.

    Raises CannotJoin (a ValueError) naming the first file that would not
    come back: a single file (one puzzle does not split), a file with no
    puzzle or more than one, one that ends with a blank line, one other
    than the last without a line end at its end, or one whose leading lines
    the set would give to another puzzle or to the header (a header the
    others do not share, a blank line above its title). Also ValueError for
    an empty list, OSError when a file cannot be read, OutOfMemory, and
    TypeError for an item of another type.
    """
    texts, files = [], []
    for item in paths_or_bytes:
        if isinstance(item, (str, _os.PathLike)):
            path = _os.fspath(item)
            with open(path, "rb") as file:
                texts.append(file.read())
            files.append(path)
        else:
            try:
                texts.append(item if isinstance(item, bytes) else bytes(memoryview(item)))
            except TypeError:
                raise TypeError(
                    "join takes paths (str or os.PathLike) or bytes-like items, not "
                    + type(item).__name__
                ) from None
            files.append(None)
    joined = _cratewise._join(texts)
    if isinstance(joined, int):
        raise CannotJoin(joined, files[joined])
    return joined


def text(data):
    """Bytes as a str for showing: decoded as UTF-8, or as Latin-1 when they
    are not valid UTF-8 (every byte then stands for one character, so
    nothing is lost). A list of lines is joined with newlines first."""
    if isinstance(data, list):
        data = b"\n".join(data)
    data = bytes(data)
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("latin-1")
