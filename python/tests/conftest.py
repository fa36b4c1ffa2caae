# SPDX-License-Identifier: MIT
"""What the package's tests share: a time limit on every test, the native
programs they compare with (the cratewise tool, testing/gen and the C++
library's facts program), the fixtures and the generated sets.

The package under test is the installed one (`import cratewise`); the
expected results come from the tool's files, the fixtures' expected/ trees,
the C++ library's own description and values written by hand.
"""

import faulthandler
import json
import os
import shutil
import signal
import subprocess
import sys
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
SOURCE_DIR = HERE.parent.parent
FIXTURES_DIR = SOURCE_DIR / "tests" / "fixtures"
sys.path.insert(0, str(HERE.parent / "native"))

import programs as native  # noqa: E402

# Every test ends within this many seconds, or fails; a test stuck where
# the alarm cannot reach it (inside a C call) ends the whole run a little
# later, with every thread's traceback.
TIME_LIMIT = int(os.environ.get("CRATEWISE_TEST_TIME_LIMIT", "120"))
RUN_TIMEOUT = 120  # seconds for one run of a native program


# Where the traceback of a stuck run goes: the real standard error, taken
# while pytest does not capture it.
_stuck_report = None


def pytest_configure(config):
    global _stuck_report
    config.addinivalue_line("markers", "time_limit(seconds): this test's own time limit")
    _stuck_report = os.fdopen(os.dup(2), "w")


@pytest.fixture(autouse=True)
def time_limit(request):
    marker = request.node.get_closest_marker("time_limit")
    seconds = marker.args[0] if marker else TIME_LIMIT

    def expire(signum, frame):
        raise TimeoutError("the test ran over its time limit of %d s" % seconds)

    previous = signal.signal(signal.SIGALRM, expire)
    signal.alarm(seconds)
    faulthandler.dump_traceback_later(seconds + 30, exit=True, file=_stuck_report or sys.stderr)
    try:
        yield
    finally:
        faulthandler.cancel_dump_traceback_later()
        signal.alarm(0)
        signal.signal(signal.SIGALRM, previous)


@pytest.fixture(scope="session")
def programs():
    return native.build()


def run(command, cwd=None, check=True):
    """Runs a native program with a time limit; its CompletedProcess."""
    done = subprocess.run([str(c) for c in command], cwd=cwd, capture_output=True,
                          timeout=RUN_TIMEOUT)
    if check and done.returncode != 0:
        raise AssertionError("%s ended with %d: %s" % (command, done.returncode,
                                                       done.stdout + done.stderr))
    return done


def tree(folder, leave_out=()):
    """Every file under folder, by its path from there, with its bytes."""
    folder = Path(folder)
    return {
        path.relative_to(folder).as_posix(): path.read_bytes()
        for path in sorted(folder.rglob("*"))
        if path.is_file() and path.relative_to(folder).as_posix() not in leave_out
    }


def tool_files(programs, collection_path, workdir, extension=None):
    """The tool's files for a collection: it runs in an empty workdir, given
    the collection's path; returns them by name."""
    workdir = Path(workdir)
    workdir.mkdir(parents=True, exist_ok=True)
    command = [programs.tool, "-quiet", os.path.abspath(collection_path)]
    if extension is not None:
        command.append(extension)
    run(command, cwd=workdir)
    return tree(workdir)


def facts(programs, collection_path, *options):
    """What the C++ library says of a file (see testing/oracles/facts.cpp)."""
    return json.loads(run([programs.facts, collection_path, *options]).stdout)


def fixture_names():
    return sorted(p.name for p in FIXTURES_DIR.iterdir() if (p / "expected").is_dir())


def fixture_input(name):
    """The fixture's collection: its input.txt, or the sampler for the sampler."""
    own = FIXTURES_DIR / name / "input.txt"
    return own if own.exists() else SOURCE_DIR / "examples" / (name + ".txt")


def fixture_copy(name, folder):
    """The fixture's input copied to FOLDER/NAME.txt, the name its expected
    files are named after."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    target = folder / (name + ".txt")
    shutil.copyfile(fixture_input(name), target)
    return target


# Generated sets: testing/gen's arguments by name.
GENERATED = {
    "plain": ["400"],
    "crlf": ["400", "--crlf"],
    "titles_touching": ["400", "--titles-touching"],
    "titles_touching_crlf": ["300", "--crlf", "--titles-touching", "--seed", "7"],
    "long_notes": ["150", "--seed", "3", "--notes-bytes", "400"],
}

# Small collections written by hand for the edges the fixtures leave out.
EDGES = {
    "empty": b"",
    "line_ends_only": b"\n\r\n\r\n\n",
    "no_map": b"Just a title\nand some notes\n",
    "one_map": b"Title\n\n#####\n#@$.#\n#####\nnotes\n",
    "two_maps_no_final_eol": b"; 1\n#####\n#@$.#\n#####\n\n; 2\n####\n#@*#\n####",
    "cr_only": b"Set\r\r; 1\r#####\r#@$.#\r#####\r\r; 2\r####\r#+*#\r####\r",
    "hexoban": b"Hex\n\n  # # #\n # . @ #\n  # $ #\n\n  # # #\n # * + #\n  # # #\n",
    "high_bytes": "Sammlung \u00fcber R\u00e4tsel\n\n; 1 \u00e9t\u00e9\n#####\n#@$.#\n#####\n"
                  "\n; 2 \u4e8c\n#####\n#.$@#\n#####\n\xff\xfe notes\n".encode("utf-8")
                  + b"\xff\xfe latin\n",
    "dash_floor": b"; 1\n#####\n#-@-#\n#$.-#\n#####\n\n; 2\n#####\n#_@_#\n#_*_#\n#####\n",
}


@pytest.fixture(scope="session")
def generated(programs, tmp_path_factory):
    """Each generated set's path, by name."""
    folder = tmp_path_factory.mktemp("generated")
    paths = {}
    for name, arguments in GENERATED.items():
        path = folder / (name + ".txt")
        path.write_bytes(run([programs.gen, *arguments]).stdout)
        paths[name] = path
    return paths


@pytest.fixture(scope="session")
def edges(tmp_path_factory):
    """Each hand-written edge collection's path, by name."""
    folder = tmp_path_factory.mktemp("edges")
    paths = {}
    for name, data in EDGES.items():
        path = folder / (name + ".txt")
        path.write_bytes(data)
        paths[name] = path
    return paths
