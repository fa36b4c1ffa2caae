#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The consumer in Python 3, through ctypes and the shared library alone.

    consumer.py LIBRARY COLLECTION    writes the tool's .xsb files into the current directory
"""
import ctypes
import sys


class Range(ctypes.Structure):
    _fields_ = [("begin", ctypes.c_size_t), ("end", ctypes.c_size_t)]


class Puzzle(ctypes.Structure):
    _fields_ = [("whole", Range), ("above_map", Range), ("map", Range), ("below_map", Range)]


class Layout(ctypes.Structure):
    _fields_ = [
        ("splits", ctypes.c_int),
        ("header", Range),
        ("puzzle_count", ctypes.c_size_t),
        ("puzzles", ctypes.POINTER(Puzzle)),
        ("titles_touch_maps", ctypes.c_int),
    ]


def load(path):
    library = ctypes.CDLL(path)
    library.cratewise_find_puzzles.argtypes = [
        ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(Layout)]
    library.cratewise_find_puzzles.restype = ctypes.c_int
    library.cratewise_free_layout.argtypes = [ctypes.POINTER(Layout)]
    library.cratewise_free_layout.restype = None
    library.cratewise_puzzle_file_name.argtypes = [
        ctypes.c_char_p, ctypes.c_char_p, ctypes.c_uint64, ctypes.c_uint64,
        ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t)]
    library.cratewise_puzzle_file_name.restype = ctypes.c_int
    library.cratewise_error_message.argtypes = [ctypes.c_int]
    library.cratewise_error_message.restype = ctypes.c_char_p
    library.cratewise_version.argtypes = []
    library.cratewise_version.restype = ctypes.c_char_p
    library.cratewise_version_number.argtypes = []
    library.cratewise_version_number.restype = ctypes.c_uint
    return library


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: consumer.py LIBRARY COLLECTION")
    library = load(sys.argv[1])
    path = sys.argv[2].encode()
    with open(sys.argv[2], "rb") as collection:
        text = collection.read()

    layout = Layout()
    status = library.cratewise_find_puzzles(text, len(text), ctypes.byref(layout))
    if status != 0 or not layout.splits:
        message = library.cratewise_error_message(status).decode() if status else "does not split"
        sys.exit("Python consumer: " + message)
    try:
        count = layout.puzzle_count
        header = text[: layout.header.end]
        length = ctypes.c_size_t()
        for k in range(count):
            library.cratewise_puzzle_file_name(path, b"xsb", k + 1, count, None, 0,
                                               ctypes.byref(length))
            name = ctypes.create_string_buffer(length.value + 1)
            if library.cratewise_puzzle_file_name(path, b"xsb", k + 1, count, name,
                                                  len(name), ctypes.byref(length)) != 0:
                sys.exit("Python consumer: no name for puzzle %d" % (k + 1))
            whole = layout.puzzles[k].whole
            with open(name.value, "wb") as out:
                out.write(header + text[whole.begin : whole.end])
    finally:
        library.cratewise_free_layout(ctypes.byref(layout))
    print("Python consumer (library %s, %u): %d puzzles" % (
        library.cratewise_version().decode(), library.cratewise_version_number(), count))


if __name__ == "__main__":
    main()
