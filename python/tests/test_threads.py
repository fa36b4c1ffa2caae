# SPDX-License-Identifier: MIT
"""Several threads loading and reading at once get what one thread gets."""

import hashlib
import threading

import cratewise
from conftest import facts

THREADS = 8
JOIN_TIMEOUT = 90  # seconds for all threads together


def digest(collection):
    """A hash over every fact of every puzzle, read through the package."""
    h = hashlib.sha256()
    h.update(repr((collection.splits, collection.header, collection.titles_touch_maps,
                   collection.header_search_failed, len(collection.puzzles))).encode())
    for puzzle in collection.puzzles:
        h.update(repr((puzzle.number, puzzle.width, puzzle.height, puzzle.boxes, puzzle.goals,
                       puzzle.players, puzzle.is_hexoban, puzzle.above_map, puzzle.map_rows,
                       puzzle.notes, [puzzle.lines(p, with_ends=True) for p in range(4)],
                       puzzle.file_name(), puzzle.title, puzzle.author, puzzle.keys,
                       puzzle.grid, puzzle.player, puzzle.variant, puzzle.problems,
                       puzzle.identity, puzzle.canonical)).encode())
        h.update(puzzle.file_bytes())
    return h.hexdigest()


def run_threads(work):
    """Runs work(i) on THREADS threads started together; their results."""
    start = threading.Barrier(THREADS)
    results = [None] * THREADS
    errors = []

    def body(i):
        try:
            start.wait(timeout=JOIN_TIMEOUT)
            results[i] = work(i)
        except BaseException as error:  # reported below, in the test's thread
            errors.append(error)

    threads = [threading.Thread(target=body, args=(i,), daemon=True) for i in range(THREADS)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(JOIN_TIMEOUT)
    assert not any(thread.is_alive() for thread in threads), "a thread did not finish in time"
    assert not errors, errors
    return results


def test_threads_loading_at_once_agree(generated, programs):
    paths = [generated[name] for name in sorted(generated)]
    alone = [digest(cratewise.load(path)) for path in paths]

    def work(i):
        # Each thread loads every set, from a different one first, by path
        # and from bytes.
        order = paths[i % len(paths):] + paths[:i % len(paths)]
        out = {}
        for path in order:
            source = path if i % 2 else path.read_bytes()
            out[path] = digest(cratewise.load(source, name=str(path)))
        return [out[path] for path in paths]

    for result in run_threads(work):
        assert result == alone


def test_threads_reading_one_collection_agree(generated, programs):
    collection = cratewise.load(generated["titles_touching_crlf"])
    alone = digest(collection)
    assert all(result == alone for result in run_threads(lambda i: digest(collection)))
    # And what they all read is what the C++ library says.
    described = facts(programs, generated["titles_touching_crlf"])
    assert [p.width for p in collection.puzzles] == [p["width"] for p in described["puzzles"]]


def test_threads_on_every_scan_path_agree(generated):
    paths = cratewise.scan_paths()
    data = generated["crlf"].read_bytes()
    alone = digest(cratewise.load(data))
    results = run_threads(lambda i: digest(cratewise.load(data, scan_path=paths[i % len(paths)])))
    assert results == [alone] * THREADS
