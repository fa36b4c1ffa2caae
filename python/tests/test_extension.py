# SPDX-License-Identifier: MIT
"""The extension as an object model: the garbage collector sees through its
objects, each import of the module has its own types and state, and calls
repeated many times hold on to no memory."""

import gc
import importlib.util
import sys
import weakref

import cratewise
import pytest
from conftest import fixture_input

SET = b"Set\n\n; 1\n#####\n#@$.#\n#####\n\n; 2\nAuthor: A\n####\n#@*#\n####\nnote\n"


class Holder:
    """Something a collection can refer to that refers back to it."""


def test_a_cycle_through_a_collection_is_collected():
    # The path may be any object; one that holds its collection makes a
    # cycle that only the garbage collector can free, through puzzles too.
    holder = Holder()
    holder.collection = cratewise.Collection._analyse(SET, "set", path=holder)
    holder.puzzle = holder.collection.puzzles[1]
    holder.puzzles = holder.collection.puzzles
    gone = weakref.ref(holder)
    del holder
    gc.collect()
    assert gone() is None


def test_the_collector_sees_what_each_object_holds():
    collection = cratewise.load(SET)
    puzzles = collection.puzzles
    puzzle = puzzles[0]
    assert collection in gc.get_referents(puzzle)
    assert collection in gc.get_referents(puzzles)
    assert collection.data in gc.get_referents(collection)
    for thing in (collection, puzzles, puzzle):
        assert type(thing) in gc.get_referents(thing)
        assert gc.is_tracked(thing)


def fresh_module():
    """The extension loaded once more, apart from the package's copy."""
    module_spec = importlib.util.find_spec("cratewise._cratewise")
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


def test_each_load_of_the_module_has_its_own_types_and_state():
    other = fresh_module()
    assert other is not cratewise._cratewise
    for name in ("Collection", "Puzzles", "Puzzle", "Error", "OutOfMemory"):
        assert getattr(other, name) is not getattr(cratewise._cratewise, name), name
    puzzle = other.Collection._analyse(SET, "set").puzzles[1]
    assert type(puzzle) is other.Puzzle and puzzle.map_rows == [b"####", b"#@*#", b"####"]
    # A puzzle of one module is no puzzle of the other's collections.
    assert puzzle != cratewise.load(SET).puzzles[1]
    assert puzzle not in cratewise.load(SET).puzzles
    # The enums were handed to the package's module only.
    assert cratewise.load(SET).puzzles[1].variant is cratewise.Variant.SOKOBAN
    with pytest.raises(SystemError, match="enums were not handed over"):
        puzzle.variant
    other._use_enums(cratewise.Variant, cratewise.Problem)
    assert puzzle.variant is cratewise.Variant.SOKOBAN


def every_call(collection):
    """Each call of the extension once, on a collection that splits."""
    puzzle = collection.puzzles[1]
    collection.puzzles[0:2], collection.puzzles[-1], list(collection.puzzles)
    puzzle in collection.puzzles, collection.puzzles.index(puzzle), hash(puzzle)
    repr(collection), repr(collection.puzzles), repr(puzzle)
    collection.header, collection.name, collection.stem, collection.path, collection.data
    collection.format, collection.format_text, collection.splits, collection.records()
    collection.file_names(), collection.extension_is_safe("hsb")
    for part in cratewise.Part:
        puzzle.lines(part, with_ends=True), puzzle.line_count(part), puzzle.span(part)
        puzzle.part_bytes(part.name.lower())
    puzzle.above_map, puzzle.map_rows, puzzle.notes, puzzle.width, puzzle.is_hexoban
    puzzle.title, puzzle.author, puzzle.keys, puzzle.key("author"), puzzle.key(cratewise.Key.ID)
    puzzle.grid, puzzle.player, puzzle.variant, puzzle.problems, puzzle.identity
    puzzle.identity_as_it_stands, puzzle.canonical, puzzle.file_name("hsb"), puzzle.file_bytes()
    cratewise.join([puzzle.file_bytes(), collection.puzzles[0].file_bytes()])
    cratewise.scan_paths(), cratewise.best_scan_path(), cratewise.library_version()


def failing_calls(collection):
    """Each way of failing once: the exception must not keep anything."""
    puzzle = collection.puzzles[0]
    for call in (lambda: puzzle.lines(9), lambda: puzzle.lines(1.5), lambda: puzzle.key("x"),
                 lambda: puzzle.file_name("a\0"), lambda: collection.puzzles[7],
                 lambda: collection.puzzles.index(0), lambda: cratewise.load(SET, scan_path="x"),
                 lambda: cratewise.load(SET, variant=7), lambda: cratewise.join([SET])):
        try:
            call()
        except (ValueError, TypeError, IndexError):
            pass


@pytest.mark.parametrize("work", [
    lambda: cratewise.load(SET),
    lambda: cratewise.load(fixture_input("sampler")),
    lambda: every_call(cratewise.load(SET, name="sets/my.set")),
    lambda: failing_calls(cratewise.load(SET)),
], ids=["load bytes", "load a file", "every call", "failing calls"])
def test_repeated_calls_hold_on_to_no_memory(work):
    # A reference the extension forgets to give back keeps its object, and
    # its memory blocks, for good: after a warm-up, a thousand more rounds
    # must leave the count of allocated blocks where it was, give or take
    # the interpreter's own caches.
    rounds = 1000
    for _ in range(50):
        work()
    gc.collect()
    before = sys.getallocatedblocks()
    for _ in range(rounds):
        work()
    gc.collect()
    assert sys.getallocatedblocks() - before < rounds // 10
