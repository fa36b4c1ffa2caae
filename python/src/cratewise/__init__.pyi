# SPDX-License-Identifier: MIT
# Types of the cratewise package; the classes Puzzle, Puzzles and the base of
# Collection live in its extension, cratewise._cratewise.
import enum
import os
from collections.abc import Sequence
from typing import Literal, SupportsIndex, TypedDict, Union, final, overload

__version__: str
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

DEFAULT_EXTENSION: str

_PartLike = Union["Part", int, Literal["whole", "above_map", "map", "below_map"]]
_BytesLike = Union[bytes, bytearray, memoryview]
_Name = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]
_KeyLike = Union["Key", int, str]

class Error(Exception): ...

class OutOfMemory(Error, MemoryError):
    requested_bytes: int

class CannotJoin(Error, ValueError):
    index: int
    file: Union[str, bytes, None]
    def __init__(self, index: int, file: Union[str, bytes, None] = None) -> None: ...

def join(
    paths_or_bytes: Sequence[Union[str, os.PathLike[str], os.PathLike[bytes], _BytesLike]],
) -> bytes: ...

class Part(enum.IntEnum):
    WHOLE = 0
    ABOVE_MAP = 1
    MAP = 2
    BELOW_MAP = 3

class Format(enum.IntEnum):
    TEXT = 0
    XML = 1
    RUN_LENGTH = 2

class Key(enum.IntEnum):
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
    def label(self) -> str: ...

class Variant(enum.IntEnum):
    SOKOBAN = 0
    HEXOBAN = 1
    TRIOBAN = 2
    @property
    def label(self) -> str: ...

class Problem(enum.IntFlag):
    NO_PLAYER = 1
    MANY_PLAYERS = 2
    NO_BOX = 4
    BOX_GOAL_MISMATCH = 8
    OPEN = 16
    SOLVED = 32
    @property
    def flags(self) -> list["Problem"]: ...
    @property
    def label(self) -> str: ...
    @property
    def text(self) -> str: ...

class _Record(TypedDict):
    number: int
    title: Union[bytes, None]
    author: Union[bytes, None]
    width: int
    height: int
    boxes: int
    goals: int
    players: int
    variant: str
    problems: str
    identity: str
    file_name: str

@final
class Puzzle:
    @property
    def index(self) -> int: ...
    @property
    def number(self) -> int: ...
    @property
    def collection(self) -> "Collection": ...
    @property
    def above_map(self) -> list[bytes]: ...
    @property
    def map_rows(self) -> list[bytes]: ...
    @property
    def notes(self) -> list[bytes]: ...
    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...
    @property
    def boxes(self) -> int: ...
    @property
    def goals(self) -> int: ...
    @property
    def players(self) -> int: ...
    @property
    def is_hexoban(self) -> bool: ...
    @property
    def title(self) -> Union[bytes, None]: ...
    @property
    def author(self) -> Union[bytes, None]: ...
    @property
    def keys(self) -> list[tuple[str, bytes]]: ...
    def key(self, key: _KeyLike, /) -> Union[bytes, None]: ...
    @property
    def grid(self) -> list[str]: ...
    @property
    def player(self) -> Union[tuple[int, int], None]: ...
    @property
    def variant(self) -> Variant: ...
    @property
    def problems(self) -> Problem: ...
    @property
    def identity(self) -> str: ...
    @property
    def identity_as_it_stands(self) -> bool: ...
    @property
    def canonical(self) -> str: ...
    def lines(
        self, part: Union[_PartLike, None] = None, with_ends: bool = False
    ) -> list[bytes]: ...
    def line_count(self, part: Union[_PartLike, None] = None) -> int: ...
    def span(self, part: Union[_PartLike, None] = None) -> tuple[int, int]: ...
    def part_bytes(self, part: Union[_PartLike, None] = None) -> bytes: ...
    def file_name(self, extension: Union[_Name, None] = None) -> str: ...
    def file_bytes(self) -> bytes: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

@final
class Puzzles(Sequence[Puzzle]):
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: SupportsIndex) -> Puzzle: ...
    @overload
    def __getitem__(self, index: slice) -> list[Puzzle]: ...
    def __contains__(self, value: object) -> bool: ...
    def index(self, puzzle: object, /) -> int: ...  # type: ignore[override]
    def count(self, puzzle: object, /) -> int: ...

class Collection:
    @property
    def puzzles(self) -> Puzzles: ...
    @property
    def header(self) -> bytes: ...
    @property
    def data(self) -> bytes: ...
    @property
    def name(self) -> str: ...
    @property
    def stem(self) -> str: ...
    @property
    def path(self) -> Union[str, bytes, None]: ...
    @property
    def splits(self) -> bool: ...
    @property
    def header_search_failed(self) -> bool: ...
    @property
    def titles_touch_maps(self) -> bool: ...
    @property
    def format(self) -> Format: ...
    @property
    def format_text(self) -> str: ...
    def file_names(self, extension: Union[_Name, None] = None) -> list[str]: ...
    def extension_is_safe(self, extension: _Name, /) -> bool: ...
    def records(self, extension: _Name = ...) -> list[_Record]: ...
    @overload
    def write(
        self, folder: Union[str, os.PathLike[str]] = ".", extension: _Name = ...
    ) -> list[str]: ...
    @overload
    def write(
        self, folder: Union[bytes, os.PathLike[bytes]], extension: _Name = ...
    ) -> list[bytes]: ...

def load(
    source: Union[str, os.PathLike[str], os.PathLike[bytes], _BytesLike],
    *,
    name: Union[_Name, None] = None,
    scan_path: Union[Literal["scalar", "sse2", "avx2"], str, None] = None,
    keep_puzzles_without_header: bool = False,
    variant: Union[Variant, None] = None,
) -> Collection: ...
def text(data: Union[_BytesLike, list[bytes]]) -> str: ...
def library_version() -> str: ...
def scan_paths() -> tuple[str, ...]: ...
def best_scan_path() -> str: ...
