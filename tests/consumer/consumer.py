#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The consumer in Python 3, through ctypes and the shared library alone.

    consumer.py LIBRARY COLLECTION    writes the tool's .xsb files into the current directory

Only numbers and pointers cross the C calls, so ctypes needs their
signatures and no structure layout.
"""
import ctypes
import sys

c_size_p = ctypes.POINTER(ctypes.c_size_t)
# (name, result, arguments); the collection is an opaque pointer.
SIGNATURES = [
    ("cratewise_collection_new", ctypes.c_int,
     [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p),
      ctypes.POINTER(ctypes.c_uint64)]),
    ("cratewise_collection_free", None, [ctypes.c_void_p]),
    ("cratewise_collection_splits", ctypes.c_int, [ctypes.c_void_p]),
    ("cratewise_puzzle_count", ctypes.c_size_t, [ctypes.c_void_p]),
    ("cratewise_puzzle_file_bytes", ctypes.c_int,
     [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t, c_size_p]),
    ("cratewise_puzzle_file_name", ctypes.c_int,
     [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_uint64, ctypes.c_uint64, ctypes.c_char_p,
      ctypes.c_size_t, c_size_p]),
    ("cratewise_status_text", ctypes.c_char_p, [ctypes.c_int]),
    ("cratewise_version", ctypes.c_char_p, []),
    ("cratewise_version_number", ctypes.c_uint, []),
]
OK = 0
BUFFER_TOO_SMALL = 3


def load(path):
    library = ctypes.CDLL(path)
    for name, result, arguments in SIGNATURES:
        function = getattr(library, name)
        function.restype = result
        function.argtypes = arguments
    return library


def fail(library, what, status):
    sys.exit("Python consumer: %s: %s" % (what, library.cratewise_status_text(status).decode()))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: consumer.py LIBRARY COLLECTION")
    library = load(sys.argv[1])
    path = sys.argv[2].encode()
    with open(sys.argv[2], "rb") as collection:
        text = collection.read()

    collection = ctypes.c_void_p()
    status = library.cratewise_collection_new(text, len(text), None, ctypes.byref(collection),
                                              None)
    if status != OK:
        fail(library, "the collection", status)
    try:
        if not library.cratewise_collection_splits(collection):
            sys.exit("Python consumer: does not split")
        count = library.cratewise_puzzle_count(collection)
        length = ctypes.c_size_t()
        for k in range(count):
            status = library.cratewise_puzzle_file_name(path, b"xsb", k + 1, count, None, 0,
                                                        ctypes.byref(length))
            if status != BUFFER_TOO_SMALL:
                fail(library, "the name of puzzle %d" % (k + 1), status)
            name = ctypes.create_string_buffer(length.value + 1)
            status = library.cratewise_puzzle_file_name(path, b"xsb", k + 1, count, name,
                                                        len(name), ctypes.byref(length))
            if status != OK:
                fail(library, "the name of puzzle %d" % (k + 1), status)
            status = library.cratewise_puzzle_file_bytes(collection, k, None, 0,
                                                         ctypes.byref(length))
            if status != BUFFER_TOO_SMALL:
                fail(library, "the file of puzzle %d" % (k + 1), status)
            data = ctypes.create_string_buffer(length.value + 1)  # and the NUL
            status = library.cratewise_puzzle_file_bytes(collection, k, data, len(data),
                                                         ctypes.byref(length))
            if status != OK:
                fail(library, "the file of puzzle %d" % (k + 1), status)
            with open(name.value, "wb") as out:
                out.write(data.raw[: length.value])
    finally:
        library.cratewise_collection_free(collection)
    print("Python consumer (library %s, %u): %d puzzles" % (
        library.cratewise_version().decode(), library.cratewise_version_number(), count))


if __name__ == "__main__":
    main()
