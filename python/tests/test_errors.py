# SPDX-License-Identifier: MIT
"""Bad input and bad arguments end in exceptions: OSError with the path for
files, MemoryError when memory runs out, ValueError and TypeError for
arguments; never in a crash."""

import errno
import os
import subprocess
import sys
import textwrap

import cratewise
import pytest
from conftest import fixture_copy, fixture_input

SUBPROCESS_TIMEOUT = 90


def test_a_directory_is_an_os_error_with_its_path(tmp_path):
    with pytest.raises(IsADirectoryError) as raised:
        cratewise.load(tmp_path)
    assert raised.value.errno == errno.EISDIR
    assert raised.value.filename == str(tmp_path)
    with pytest.raises(OSError):
        cratewise.load(str(tmp_path))


def test_a_missing_file_is_an_os_error_with_its_path(tmp_path):
    missing = tmp_path / "no such set.txt"
    with pytest.raises(FileNotFoundError) as raised:
        cratewise.load(missing)
    assert raised.value.errno == errno.ENOENT
    assert raised.value.filename == str(missing)


def test_an_unreadable_file_is_an_os_error(tmp_path):
    if os.geteuid() == 0:
        pytest.skip("root reads every file")
    path = fixture_copy("sampler", tmp_path)
    path.chmod(0)
    with pytest.raises(PermissionError):
        cratewise.load(path)


def test_write_failures_are_os_errors_with_the_path(tmp_path):
    collection = cratewise.load(fixture_input("sampler"))
    blocker = tmp_path / "a file"
    blocker.write_bytes(b"")
    with pytest.raises(FileExistsError) as raised:
        collection.write(blocker)  # the folder to make is a file
    assert raised.value.filename == str(blocker)
    (tmp_path / "out2").mkdir()
    (tmp_path / "out2" / "sampler_3.xsb").mkdir()  # a folder where a file goes
    with pytest.raises(IsADirectoryError) as raised:
        collection.write(tmp_path / "out2")
    assert raised.value.filename == os.path.join(tmp_path / "out2", "sampler_3.xsb")


def test_arguments_of_the_wrong_type_are_type_errors():
    for source in (123, None, ["#"], 1.5, object()):
        with pytest.raises(TypeError):
            cratewise.load(source)
    collection = cratewise.load(b"; 1\n###\n#@#\n###\n\n; 2\n###\n#@#\n###\n")
    puzzle = collection.puzzles[0]
    with pytest.raises(TypeError):
        puzzle.lines(1.5)
    with pytest.raises(TypeError):
        puzzle.file_name(3)
    with pytest.raises(TypeError):
        collection.puzzles["0"]
    with pytest.raises(TypeError):
        cratewise.load(b"#\n", scan_path=2)
    with pytest.raises(TypeError):
        cratewise.load(b"#\n", name=42)
    with pytest.raises(TypeError):
        cratewise.Collection()
    with pytest.raises(TypeError):
        cratewise.Puzzle()


def test_bad_values_are_value_errors():
    collection = cratewise.load(b"; 1\n###\n#@#\n###\n\n; 2\n###\n#@#\n###\n")
    puzzle = collection.puzzles[1]
    for part in (-1, 4, 2**70, "title", "MAP", ""):
        with pytest.raises(ValueError):
            puzzle.lines(part)
        with pytest.raises(ValueError):
            puzzle.span(part)
    for name in ("fast", "AVX2", "avx2\0", "sse2 ", "best"):
        with pytest.raises(ValueError):
            cratewise.load(b"#\n", scan_path=name)
    with pytest.raises(ValueError):
        cratewise.load(b"#\n", name="a\0b")
    with pytest.raises(ValueError):
        puzzle.file_name("xs\0b")
    with pytest.raises(ValueError):
        collection.write(".", extension="a\0")
    with pytest.raises(ValueError):
        collection.puzzles.index(cratewise.load(b"###\n#@#\n###\n").puzzles[0])


@pytest.mark.parametrize("own, builtin", [
    (cratewise.OutOfMemory, MemoryError),
    (cratewise.CannotJoin, ValueError),
])
def test_the_packages_own_errors_are_cratewise_errors_and_what_they_were(own, builtin):
    assert issubclass(own, cratewise.Error) and issubclass(own, builtin)
    # The base is the package's alone: a plain ValueError or MemoryError is
    # not one of its errors.
    assert not issubclass(builtin, cratewise.Error)
    assert cratewise.Error.__module__ == "cratewise" and issubclass(cratewise.Error, Exception)


def test_a_refused_join_is_caught_as_a_cratewise_error():
    with pytest.raises(cratewise.Error) as raised:
        cratewise.join([b"; a\n#####\n#@$.#\n#####\n"])
    assert type(raised.value) is cratewise.CannotJoin and raised.value.index == 0


def test_indexes_out_of_range_are_index_errors():
    puzzles = cratewise.load(fixture_input("sampler")).puzzles
    for k in (6, -7, 2**40, -(2**40), 2**100):
        with pytest.raises(IndexError):
            puzzles[k]
    assert puzzles[-1].number == 6 and puzzles[-6].number == 1


def run_limited(code, limit_bytes=None):
    """Runs code in a fresh Python whose address space is limited (when
    limit_bytes is given); its result."""
    script = textwrap.dedent("""
        import resource, sys
        if %r is not None:
            resource.setrlimit(resource.RLIMIT_AS, (%r, %r))
        import cratewise
    """ % (limit_bytes, limit_bytes, limit_bytes)) + textwrap.dedent(code)
    return subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          timeout=SUBPROCESS_TIMEOUT, env=dict(os.environ))


LIMIT = 768 * 2**20


def test_a_huge_text_of_line_ends_is_a_memory_error_under_a_limit():
    # 96 MiB of line ends fit under the limit; the library's table of their
    # 100 million lines does not, and its lack of memory must come back as
    # cratewise.OutOfMemory, a MemoryError, telling the size it asked for.
    done = run_limited("""
        data = b"\\n" * (96 * 2**20)
        try:
            cratewise.load(data)
        except cratewise.OutOfMemory as error:
            assert isinstance(error, MemoryError) and isinstance(error, cratewise.Error)
            print("out of memory", error.requested_bytes, error)
        else:
            print("loaded")
        # The process goes on, and can still load a small set.
        del data
        print(len(cratewise.load(b"; 1\\n###\\n#@#\\n###\\n\\n; 2\\n###\\n#@#\\n###\\n").puzzles))
    """, LIMIT)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[0].startswith("out of memory "), done.stdout
    requested = int(lines[0].split()[3])
    assert requested >= 96 * 2**20, done.stdout  # a table entry or more per line
    assert lines[1] == "2"


def test_a_huge_bytes_like_source_is_a_memory_error_under_a_limit():
    # A bytearray is copied into bytes first; when the copy cannot be had,
    # that too is a MemoryError.
    done = run_limited("""
        data = bytearray(b"#") * (500 * 2**20)
        try:
            cratewise.load(data)
        except MemoryError as error:
            print("memory error", type(error).__name__)
        else:
            print("loaded")
    """, LIMIT)
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith("memory error"), done.stdout


def test_the_limit_itself_lets_a_normal_set_load():
    # The same limit with a set that fits: the memory errors above come from
    # the size of their input, not from the limit alone.
    done = run_limited("""
        data = b"; 1\\n###\\n#@#\\n###\\n\\n" * (2 * 2**20 // 18)
        print(len(cratewise.load(data).puzzles))
    """, LIMIT)
    assert done.returncode == 0, done.stderr
    assert int(done.stdout) == 2 * 2**20 // 18


def test_an_empty_scan_path_is_the_best_one():
    data = b"; 1\n###\n#@#\n###\n\n; 2\n###\n#@#\n###\n"
    assert len(cratewise.load(data, scan_path="").puzzles) == 2


def test_a_header_search_out_of_memory_keeps_the_puzzles_when_asked():
    # Twenty million title lines above the first map, from the text's first
    # line on: the header search then needs a table of its own beside the
    # line table. The soft limit is raised step by step until the line table
    # fits while the header search's does not; there load() raises
    # OutOfMemory, unless keep_puzzles_without_header=True, which gives the
    # puzzles with an empty header and says so.
    done = run_limited("""
        import resource
        data = b"x\\n" * (20 * 2**20) + b"#####\\n#@$.#\\n#####\\n\\n; 2\\n#####\\n#@$.#\\n#####\\n"
        soft, hard = resource.getrlimit(resource.RLIMIT_AS)
        base = [int(l.split()[1]) * 1024 for l in open("/proc/self/status")
                if l.startswith("VmSize")][0]
        for extra in range(16 * 2**20, 2**30, 16 * 2**20):
            resource.setrlimit(resource.RLIMIT_AS, (base + extra, hard))
            try:
                kept = cratewise.load(data, keep_puzzles_without_header=True)
            except cratewise.OutOfMemory:
                continue  # not even the line table fits
            if not kept.header_search_failed:
                print("never failed the header search alone")
                break
            try:
                cratewise.load(data)
                print("loaded without the option")
            except cratewise.OutOfMemory as error:
                print("out of memory", error.requested_bytes)
            resource.setrlimit(resource.RLIMIT_AS, (soft, hard))
            second = kept.puzzles[1]
            print(kept.splits, kept.header == b"", len(kept.puzzles), second.map_rows,
                  second.file_bytes() == second.part_bytes())
            whole = cratewise.load(data)
            print(whole.header_search_failed, len(whole.header), second.above_map)
            break
    """)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[0].startswith("out of memory "), done.stdout
    assert int(lines[0].split()[3]) > 0
    assert lines[1] == "True True 2 [b'#####', b'#@$.#', b'#####'] True", done.stdout
    # With memory enough, the header is every title line but the one each
    # other puzzle has too.
    assert lines[2] == "False %d [b'; 2']" % (2 * (20 * 2**20 - 1)), done.stdout
