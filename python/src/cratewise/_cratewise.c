/* SPDX-License-Identifier: MIT */
/* The cratewise package's extension: the library's C calls behind three
 * Python types. A Collection owns the bytes object it was made from and what
 * the library made of it; Puzzles is the lazy sequence of its puzzles, and a
 * Puzzle is a collection and an index, whose facts are asked of the library
 * each time they are read. Every fact comes from the C calls of
 * <cratewise/cratewise.h>; nothing here works one out again.
 *
 * The library is linked in statically, so the extension needs no
 * libcratewise.so. A collection does not change once made, and the bytes it
 * refers to are an immutable bytes object that it holds, so the analysis runs
 * with the interpreter lock released and its facts may be read from any
 * thread. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "cratewise/cratewise.h"

/* cratewise.OutOfMemory, a MemoryError that tells the size asked for. */
static PyObject *OutOfMemoryError = NULL;

/* set refers into the bytes of data, so data must outlive it: collection_analyse takes a reference
   to data, and collection_dealloc drops it only after set is freed. All fields but header are
   written once, before the object is handed out. */
typedef struct {
    PyObject_HEAD
    cratewise_collection *set;
    PyObject *data;   /* bytes: the text the collection refers to */
    PyObject *name;   /* bytes: what its files are named after, in the file system's encoding */
    PyObject *path;   /* what it was read from, or None */
    PyObject *header; /* bytes, made when first asked for */
    /* The library's puzzle count, read once when the object is made. Bounds checks, lengths and
       file names use it instead of asking again. */
    size_t count;
} CollectionObject;

/* Holds a strong reference to its collection and nothing else. The collection holds none back, so
   a view makes no reference cycle. */
typedef struct {
    PyObject_HEAD
    CollectionObject *owner;
} PuzzlesObject;

/* A puzzle is just a place in a collection: two of these with the same owner and k compare equal
   and hash alike, though they are different objects. */
typedef struct {
    PyObject_HEAD
    CollectionObject *owner;
    /* Counted from 0 and below owner->count. The methods pass it to the library unchecked, so
       whoever makes a puzzle must keep that rule. */
    size_t k;
} PuzzleObject;

/* Puzzles matches sequence patterns in match statements, where Python has them. */
#ifdef Py_TPFLAGS_SEQUENCE
#define CRATEWISE_SEQUENCE_FLAG Py_TPFLAGS_SEQUENCE
#else
/* With 0 the expression in the type's tp_flags still compiles and adds no flag. */
#define CRATEWISE_SEQUENCE_FLAG 0
#endif

/* Tentative definitions: C lets the functions below take these addresses before the full
   initialisers further down, which in turn need those functions. */
static PyTypeObject CollectionType;
static PyTypeObject PuzzlesType;
static PyTypeObject PuzzleType;

/* ---- errors ------------------------------------------------------------ */

static PyObject *raise_out_of_memory(uint64_t requested) {
    /* The exception object is built by hand, since PyErr_Format could not give it the
       requested_bytes attribute. If a step on the way fails, that step's own exception is the one
       the caller sees. */
    PyObject *message = PyUnicode_FromFormat(
        "cratewise: out of memory (an allocation of %llu bytes failed)",
        (unsigned long long)requested);
    if (!message) return NULL;
    PyObject *error = PyObject_CallOneArg(OutOfMemoryError, message);
    Py_DECREF(message);
    if (!error) return NULL;
    PyObject *bytes = PyLong_FromUnsignedLongLong(requested);
    /* bytes may be NULL here, hence the Py_XDECREF below. Setting the attribute takes its own
       reference, so ours is dropped on both ways out. */
    if (!bytes || PyObject_SetAttrString(error, "requested_bytes", bytes) < 0) {
        Py_XDECREF(bytes);
        Py_DECREF(error);
        return NULL;
    }
    Py_DECREF(bytes);
    /* PyErr_SetObject takes its own reference to the error, so ours is released next. */
    PyErr_SetObject(OutOfMemoryError, error);
    Py_DECREF(error);
    /* The answer is NULL on each way out, so that a caller can write return
       raise_out_of_memory(...) in one line. */
    return NULL;
}

/* Raises the exception for a status other than CRATEWISE_OK. */
static PyObject *raise_status(cratewise_status status, uint64_t requested) {
    /* requested matters for this status alone; the others become a ValueError with the library's
       text for them. Like the function above, this one returns NULL on each path. */
    if (status == CRATEWISE_ERROR_NO_MEMORY) return raise_out_of_memory(requested);
    PyErr_Format(PyExc_ValueError, "cratewise: %s", cratewise_status_text(status));
    return NULL;
}

/* ---- arguments --------------------------------------------------------- */

static const char *const part_names[] = {"whole", "above_map", "map", "below_map"};

/* A part from a cratewise.Part, its number or its name; WHOLE when absent. */
static int part_from(PyObject *value, cratewise_part *part) {
    /* NULL is an argument left out, since the parser leaves its variable as it was; None means the
       same. */
    if (value == NULL || value == Py_None) {
        *part = CRATEWISE_PART_WHOLE;
        return 0;
    }
    if (PyUnicode_Check(value)) {
        /* The position in part_names is used as the part's number, so the order of the names must
           follow the enum. The match is exact: 'map' is found, 'Map' is not. */
        for (int i = 0; i < 4; ++i) {
            if (PyUnicode_CompareWithASCIIString(value, part_names[i]) == 0) {
                *part = (cratewise_part)i;
                return 0;
            }
        }
    } else if (PyLong_Check(value) && !PyBool_Check(value)) {
        /* bool is a subclass of int, so without the test above True would be taken for part 1. */
        int overflow = 0;
        /* A number too large for long gives -1 with overflow set and no exception. It therefore
           passes the error test below, fails the range test and ends in the ValueError at the
           bottom: 2**100 is treated like 4. */
        const long number = PyLong_AsLongAndOverflow(value, &overflow);
        if (number == -1 && PyErr_Occurred()) return -1;
        if (!overflow && number >= 0 && number <= 3) {
            *part = (cratewise_part)number;
            return 0;
        }
    } else {
        /* A wrong type returns from here; a right type with a wrong value falls through to the
           ValueError below. */
        PyErr_Format(PyExc_TypeError,
                     "part must be a cratewise.Part, its number or its name, not %.100s",
                     Py_TYPE(value)->tp_name);
        return -1;
    }
    /* Reached by unknown names and by numbers outside 0 to 3 alike; %R shows the value as Python
       would write it. */
    PyErr_Format(PyExc_ValueError,
                 "part must be Part.WHOLE, ABOVE_MAP, MAP or BELOW_MAP (0 to 3, or "
                 "'whole', 'above_map', 'map', 'below_map'), not %R",
                 value);
    return -1;
}

/* A new bytes object for a name given as str, bytes or a path-like object,
 * in the file system's encoding; NULL with ValueError when it holds a NUL,
 * which no C string can carry. */
static PyObject *name_bytes(PyObject *value, const char *what) {
    /* Gives a new reference to a str or a bytes object and raises TypeError for anything else, so
       the else branch below can only hold bytes. */
    PyObject *path = PyOS_FSPath(value);
    if (!path) return NULL;
    PyObject *bytes = NULL;
    if (PyUnicode_Check(path)) {
        bytes = PyUnicode_EncodeFSDefault(path);
    } else {
        bytes = path;
        /* The extra reference lets one Py_DECREF(path) serve both branches: after it, bytes is
           owned once, whether it was encoded anew or is path itself. */
        Py_INCREF(bytes);
    }
    Py_DECREF(path);
    if (!bytes) return NULL;
    /* The whole size is searched, not the C string. Otherwise a name such as 'a', NUL, 'b' would
       reach the library's calls as 'a' alone. */
    if (memchr(PyBytes_AS_STRING(bytes), '\0', (size_t)PyBytes_GET_SIZE(bytes))) {
        PyErr_Format(PyExc_ValueError, "%s must not hold a NUL byte", what);
        Py_DECREF(bytes);
        return NULL;
    }
    return bytes;
}

/* ---- Puzzle ------------------------------------------------------------ */

static PyObject *puzzle_new(CollectionObject *owner, size_t k) {
    /* PyObject_New sets only the type and the reference count, so each other field must be filled
       before the object is returned. k is not checked here: puzzles_item tests it and
       puzzles_subscript gets it from adjusted slice bounds. */
    PuzzleObject *puzzle = PyObject_New(PuzzleObject, &PuzzleType);
    if (!puzzle) return NULL;
    /* The reference keeps the library's collection and its text alive for as long as one puzzle
       is, even when the program has let go of the Collection. */
    Py_INCREF(owner);
    puzzle->owner = owner;
    puzzle->k = k;
    return (PyObject *)puzzle;
}

/* Dropping owner may free the whole collection, when this puzzle held the last reference.
   PyObject_Free is the counterpart of PyObject_New. */
static void puzzle_dealloc(PuzzleObject *self) {
    Py_DECREF(self->owner);
    PyObject_Free(self);
}

/* Each line of a part as a bytes object, with its line end or without it,
 * as the library's line cutter gives them. The lines are gathered first
 * (on the stack while they are few) and the list made at its size. */
static PyObject *part_lines(PuzzleObject *self, cratewise_part part, int with_ends) {
    /* Positions from the library are byte offsets into the owner's data, so text + line is where a
       line starts. The loop begins at the part's first byte and moves from line end to line end;
       an empty part has begin equal to end and gives an empty list. */
    const cratewise_collection *set = self->owner->set;
    const char *text = PyBytes_AS_STRING(self->owner->data);
    const size_t end = cratewise_puzzle_end(set, self->k, part);
    PyObject *few[64];
    PyObject **items = few;
    /* capacity counts pointers: 64 fit on the stack, and a 65th line moves them to a heap block of
       128, then 256 and so on. */
    size_t count = 0, capacity = sizeof few / sizeof few[0];
    PyObject *list = NULL;
    for (size_t line = cratewise_puzzle_begin(set, self->k, part); line < end;) {
        /* next is where the following line starts and stop is where this item's bytes end. For
           'ab' with CR LF at offset 10, next is 14; stop is 12 without line ends and 14 with them. */
        const size_t next = cratewise_line_end(set, line);
        const size_t stop = with_ends ? next : cratewise_line_body_end(set, line);
        /* A position that starts no line answers SIZE_MAX, never 0: a line
         * must end past its start and within its part. */
        if (next <= line || next > end || stop < line || stop > next) {
            /* list is still NULL here, so the exit below releases the items gathered so far and
               returns NULL with this exception. */
            PyErr_SetString(PyExc_SystemError, "cratewise: a part's lines do not add up");
            goto done;
        }
        if (count == capacity) {
            /* A new block and a copy rather than PyMem_Realloc, because the first array lies on
               the stack. If the allocation fails, items and count still describe the old array,
               which the exit cleans up. */
            PyObject **grown = PyMem_Malloc(2 * capacity * sizeof *items);
            if (!grown) {
                PyErr_NoMemory();
                goto done;
            }
            memcpy(grown, items, count * sizeof *items);
            /* Only a heap block from an earlier growth is freed; few belongs to the stack frame. */
            if (items != few) PyMem_Free(items);
            items = grown;
            capacity *= 2;
        }
        /* The line's bytes are copied, so an item stays valid after the puzzle and its collection
           are gone. */
        PyObject *item = PyBytes_FromStringAndSize(text + line, (Py_ssize_t)(stop - line));
        if (!item) goto done;
        items[count++] = item;
        /* The next line starts exactly where this one ended, so the lines cover the part with no
           gap and no overlap. */
        line = next;
    }
    list = PyList_New((Py_ssize_t)count);
    if (list) {
        /* PyList_SET_ITEM takes over each reference without counting it, so count has to become 0
           afterwards or the exit would release the items a second time. */
        for (size_t i = 0; i < count; ++i) PyList_SET_ITEM(list, (Py_ssize_t)i, items[i]);
        count = 0;  /* the list owns them now */
    }
/* Success and failure both pass here. After success count is 0 and only a heap array is left to
   free; when PyList_New failed, count still holds every item and they are released. */
done:
    for (size_t i = 0; i < count; ++i) Py_DECREF(items[i]);
    if (items != few) PyMem_Free(items);
    return list;
}

/* Both arguments are optional, and the p in the format takes any object by its truth value, so
   with_ends=1 works as True does. part_value is a borrowed reference and is not released. */
static PyObject *puzzle_lines(PuzzleObject *self, PyObject *args, PyObject *kwargs) {
    static char *keywords[] = {"part", "with_ends", NULL};
    PyObject *part_value = NULL;
    int with_ends = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|Op:lines", keywords, &part_value,
                                     &with_ends)) {
        return NULL;
    }
    cratewise_part part;
    if (part_from(part_value, &part) < 0) return NULL;
    return part_lines(self, part, with_ends);
}

/* Asks the library for the number and builds no line objects, so it costs less than
   len(lines(part)). */
static PyObject *puzzle_line_count(PuzzleObject *self, PyObject *args, PyObject *kwargs) {
    static char *keywords[] = {"part", NULL};
    PyObject *part_value = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|O:line_count", keywords, &part_value)) {
        return NULL;
    }
    cratewise_part part;
    if (part_from(part_value, &part) < 0) return NULL;
    return PyLong_FromSize_t(cratewise_puzzle_line_count(self->owner->set, self->k, part));
}

/* The n format reads Py_ssize_t, hence the casts. The two offsets fit a slice: data[begin:end] is
   what part_bytes gives for the same part. */
static PyObject *puzzle_span(PuzzleObject *self, PyObject *args, PyObject *kwargs) {
    static char *keywords[] = {"part", NULL};
    PyObject *part_value = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|O:span", keywords, &part_value)) {
        return NULL;
    }
    cratewise_part part;
    if (part_from(part_value, &part) < 0) return NULL;
    return Py_BuildValue("(nn)", (Py_ssize_t)cratewise_puzzle_begin(self->owner->set, self->k, part),
                         (Py_ssize_t)cratewise_puzzle_end(self->owner->set, self->k, part));
}

/* Copies the part in one piece. Joining lines(part, with_ends=True) gives the same bytes, since
   part_lines starts each line at the end of the one before and refuses a line that leaves the
   part. */
static PyObject *puzzle_part_bytes(PuzzleObject *self, PyObject *args, PyObject *kwargs) {
    static char *keywords[] = {"part", NULL};
    PyObject *part_value = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|O:part_bytes", keywords, &part_value)) {
        return NULL;
    }
    cratewise_part part;
    if (part_from(part_value, &part) < 0) return NULL;
    const size_t begin = cratewise_puzzle_begin(self->owner->set, self->k, part);
    const size_t end = cratewise_puzzle_end(self->owner->set, self->k, part);
    return PyBytes_FromStringAndSize(PyBytes_AS_STRING(self->owner->data) + begin,
                                     (Py_ssize_t)(end - begin));
}

/* Asks twice: a first call with no buffer learns the length, a second writes into a bytes object
   of that size. */
static PyObject *puzzle_file_bytes(PuzzleObject *self, PyObject *Py_UNUSED(ignored)) {
    size_t length = 0;
    cratewise_status status = cratewise_puzzle_file_bytes(self->owner->set, self->k, NULL, 0,
                                                          &length);
    /* The sizing call may answer either of these two and still have set length; any other status
       is a real failure. */
    if (status != CRATEWISE_OK && status != CRATEWISE_ERROR_BUFFER_TOO_SMALL) {
        return raise_status(status, 0);
    }
    /* Given NULL, the object is made with its contents unset. Writing into it is allowed because
       no other code has seen it yet. */
    PyObject *bytes = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)length);
    if (!bytes) return NULL;
    /* A bytes object has room for a terminator beyond its size, which the
     * library writes after the file's bytes. */
    status = cratewise_puzzle_file_bytes(self->owner->set, self->k, PyBytes_AS_STRING(bytes),
                                         length + 1, &length);
    if (status != CRATEWISE_OK) {
        /* The half-made object must not reach Python, so it is released before the exception is
           raised. length goes along as the size to report should memory have run out. */
        Py_DECREF(bytes);
        return raise_status(status, length);
    }
    return bytes;
}

/* The name of the file the tool writes for puzzle k + 1 of the owner's n,
 * as a bytes object. The extension goes to the library as typed: the
 * library decides what of it the name takes (it drops one leading dot). */
static PyObject *file_name_bytes(CollectionObject *owner, size_t k, PyObject *extension_value) {
    /* A new reference that must live until the last library call, because ext points into it.
       name_bytes also refuses a NUL, which would cut the extension short in a C string. */
    PyObject *extension = name_bytes(extension_value, "the extension");
    if (!extension) return NULL;
    const char *ext = PyBytes_AS_STRING(extension);
    /* The owner's name passed through name_bytes when the collection was made, so it holds no NUL
       and can go to the library as a C string. */
    const char *input = PyBytes_AS_STRING(owner->name);
    size_t length = 0;
    /* File numbers start at 1, hence k + 1; the count goes along because it decides the padding.
       Index 2 of 12 puzzles asks for number 3 and gives a name ending in _03 and the extension. */
    cratewise_status status =
        cratewise_puzzle_file_name(input, ext, k + 1, owner->count, NULL, 0, &length);
    PyObject *name = NULL;
    /* With no buffer, too small is the answer that means the length is known. Any other status
       raises and leaves name NULL, which the shared exit returns. */
    if (status != CRATEWISE_ERROR_BUFFER_TOO_SMALL) {
        raise_status(status, 0);
    } else if ((name = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)length)) != NULL) {
        /* A bytes object has room for a terminator beyond its size. */
        status = cratewise_puzzle_file_name(input, ext, k + 1, owner->count,
                                            PyBytes_AS_STRING(name), length + 1, &length);
        /* Py_CLEAR releases the object and sets name to NULL, so that the return at the end
           reports the failure. */
        if (status != CRATEWISE_OK) {
            Py_CLEAR(name);
            raise_status(status, 0);
        }
    }
    /* Each path after name_bytes comes through here, so the extension is released exactly once. */
    Py_DECREF(extension);
    return name;
}

static PyObject *puzzle_file_name(PuzzleObject *self, PyObject *args, PyObject *kwargs) {
    static char *keywords[] = {"extension", NULL};
    PyObject *extension = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|O:file_name", keywords, &extension)) {
        return NULL;
    }
    PyObject *default_extension = NULL;
    /* The default becomes a str object, so file_name_bytes needs no second path for it.
       default_extension remembers that this reference is owned; an extension from the caller is
       borrowed and must not be released. */
    if (!extension || extension == Py_None) {
        extension = default_extension = PyUnicode_FromString(CRATEWISE_DEFAULT_EXTENSION);
        if (!extension) return NULL;
    }
    PyObject *name = file_name_bytes(self->owner, self->k, extension);
    Py_XDECREF(default_extension);
    if (!name) return NULL;
    /* Decodes with the file system's encoding and error handler, the reverse of the encoding in
       name_bytes, so a name whose bytes are not valid text can still be turned back into the same
       file name. */
    PyObject *text = PyUnicode_DecodeFSDefaultAndSize(PyBytes_AS_STRING(name),
                                                      PyBytes_GET_SIZE(name));
    Py_DECREF(name);
    return text;
}

static PyObject *puzzle_get_index(PuzzleObject *self, void *Py_UNUSED(closure)) {
    return PyLong_FromSize_t(self->k);
}

static PyObject *puzzle_get_number(PuzzleObject *self, void *Py_UNUSED(closure)) {
    return PyLong_FromSize_t(self->k + 1);
}

/* Gives back the very Collection the puzzle was made from, with a new reference for the caller. */
static PyObject *puzzle_get_collection(PuzzleObject *self, void *Py_UNUSED(closure)) {
    Py_INCREF(self->owner);
    return (PyObject *)self->owner;
}

/* This getter and the two after it differ only in the part they name. Each read builds a new list,
   so a caller who changes it changes nothing here, and a loop should read the attribute once and
   keep it. */
static PyObject *puzzle_get_above_map(PuzzleObject *self, void *Py_UNUSED(closure)) {
    return part_lines(self, CRATEWISE_PART_ABOVE_MAP, 0);
}

static PyObject *puzzle_get_map_rows(PuzzleObject *self, void *Py_UNUSED(closure)) {
    return part_lines(self, CRATEWISE_PART_MAP, 0);
}

static PyObject *puzzle_get_notes(PuzzleObject *self, void *Py_UNUSED(closure)) {
    return part_lines(self, CRATEWISE_PART_BELOW_MAP, 0);
}

/* The map's numbers, from here to the Hexoban test, are asked of the library on each read; the
   puzzle object stores none of them. */
static PyObject *puzzle_get_width(PuzzleObject *self, void *Py_UNUSED(closure)) {
    return PyLong_FromSize_t(cratewise_map_width(self->owner->set, self->k));
}

static PyObject *puzzle_get_height(PuzzleObject *self, void *Py_UNUSED(closure)) {
    return PyLong_FromSize_t(cratewise_map_height(self->owner->set, self->k));
}

static PyObject *puzzle_get_boxes(PuzzleObject *self, void *Py_UNUSED(closure)) {
    return PyLong_FromSize_t(cratewise_map_boxes(self->owner->set, self->k));
}

static PyObject *puzzle_get_goals(PuzzleObject *self, void *Py_UNUSED(closure)) {
    return PyLong_FromSize_t(cratewise_map_goals(self->owner->set, self->k));
}

static PyObject *puzzle_get_players(PuzzleObject *self, void *Py_UNUSED(closure)) {
    return PyLong_FromSize_t(cratewise_map_players(self->owner->set, self->k));
}

static PyObject *puzzle_get_is_hexoban(PuzzleObject *self, void *Py_UNUSED(closure)) {
    return PyBool_FromLong(cratewise_map_is_hexoban(self->owner->set, self->k));
}

/* ---- what a puzzle says ------------------------------------------------ */

/* cratewise.Variant and cratewise.Problem, which the package's Python layer
 * defines from the header's numbers and hands over once at import. */
static PyObject *VariantEnum = NULL;
/* Both stay NULL until module_use_enums is called, and enum_member answers that state with a
   SystemError. Each holds a reference of its own. */
static PyObject *ProblemEnum = NULL;

/* The range [begin, end) of the owner's text as a bytes object. */
static PyObject *text_range(const PuzzleObject *self, size_t begin, size_t end) {
    /* begin > end is refused before the subtraction below, which would otherwise wrap to a huge
       size. begin equal to end is allowed and gives an empty bytes object. */
    const size_t length = (size_t)PyBytes_GET_SIZE(self->owner->data);
    if (begin > end || end > length) {
        PyErr_SetString(PyExc_SystemError, "cratewise: a value lies outside the text");
        return NULL;
    }
    return PyBytes_FromStringAndSize(PyBytes_AS_STRING(self->owner->data) + begin,
                                     (Py_ssize_t)(end - begin));
}

/* The signature that the title and author calls share: collection, index, and where to put begin
   and end. It lets puzzle_text serve both getters. */
typedef int (*puzzle_text_call)(const cratewise_collection *, size_t, size_t *, size_t *);

/* A value the library finds in the puzzle's lines, as bytes; None when it
 * has none. Only 1 means found: the library answers -1 for an index out of
 * range and 0 for none. */
static PyObject *puzzle_text(PuzzleObject *self, puzzle_text_call call) {
    size_t begin = 0, end = 0;
    if (call(self->owner->set, self->k, &begin, &end) != 1) Py_RETURN_NONE;
    /* A value that is found but empty comes back as b'', so a caller can tell it from None; a
       plain truth test would mix the two. */
    return text_range(self, begin, end);
}

static PyObject *puzzle_get_title(PuzzleObject *self, void *Py_UNUSED(closure)) {
    return puzzle_text(self, cratewise_puzzle_title);
}

static PyObject *puzzle_get_author(PuzzleObject *self, void *Py_UNUSED(closure)) {
    return puzzle_text(self, cratewise_puzzle_author);
}

/* Walks the puzzle from its first byte: each library call finds the next key line at or after at,
   and the end of its value becomes the new at. The pairs keep the order of the text, and a key
   that occurs twice gives two pairs. A puzzle without keys gives an empty list. */
static PyObject *puzzle_get_keys(PuzzleObject *self, void *Py_UNUSED(closure)) {
    const cratewise_collection *set = self->owner->set;
    PyObject *list = PyList_New(0);
    size_t at = cratewise_puzzle_begin(set, self->k, CRATEWISE_PART_WHOLE);
    for (;;) {
        cratewise_key key;
        size_t begin = 0, end = 0;
        /* list is tested before the library is asked. It is NULL when PyList_New failed or when an
           error in the last turn cleared it, and the loop then ends and returns NULL. */
        if (!list || cratewise_puzzle_next_key(set, self->k, at, &key, &begin, &end) == SIZE_MAX) {
            break;
        }
        const char *spelling = cratewise_key_name(key);
        /* Each step must go forward, or the walk would not end. */
        if (!spelling || end <= at) {
            /* Clearing the list turns the result into NULL, so the pairs found so far are given up
               rather than returned as if they were all. */
            PyErr_SetString(PyExc_SystemError, "cratewise: a key line does not add up");
            Py_CLEAR(list);
            break;
        }
        PyObject *value = text_range(self, begin, end);
        /* N hands the reference in value over to the pair, so value is not released here; s makes
           a str of the spelling. */
        PyObject *pair = value ? Py_BuildValue("(sN)", spelling, value) : NULL;
        /* PyList_Append takes its own reference, so ours to pair is dropped on the next line
           whether or not the append worked. */
        if (!pair || PyList_Append(list, pair) < 0) Py_CLEAR(list);
        Py_XDECREF(pair);
        /* With a value at offsets 7 to 12, the next search starts at 12. The check above has made
           sure that this is past the old position. */
        at = end;
    }
    return list;
}

/* The keys are numbered in the header; a name is matched against the
 * library's spelling of each number below this bound. */
enum { KEY_NUMBER_BOUND = 256 };

/* A key from a cratewise.Key, its number or its spelling in any ASCII case. */
static int key_from(PyObject *value, cratewise_key *key) {
    if (PyUnicode_Check(value)) {
        /* The UTF-8 text belongs to the str object and is kept by it, so it is not freed here. */
        const char *wanted = PyUnicode_AsUTF8(value);
        if (!wanted) return -1;
        /* Each number below the bound is tried, and one without a spelling is passed over rather
           than ending the loop, so gaps in the numbering do no harm. */
        for (int number = 0; number < KEY_NUMBER_BOUND; ++number) {
            const char *spelling = cratewise_key_name((cratewise_key)number);
            /* PyOS_stricmp stops at a NUL, so the lengths are compared too: 'Title', NUL, 'x'
               would match 'Title', but strlen gives 5 and the str has 7 characters. */
            if (spelling && PyOS_stricmp(spelling, wanted) == 0 &&
                strlen(wanted) == (size_t)PyUnicode_GET_LENGTH(value)) {
                *key = (cratewise_key)number;
                return 0;
            }
        }
    } else if (PyLong_Check(value) && !PyBool_Check(value)) {
        /* bool is kept out as in part_from. A number too large for long sets overflow without an
           exception and ends in the ValueError below. */
        int overflow = 0;
        const long number = PyLong_AsLongAndOverflow(value, &overflow);
        if (number == -1 && PyErr_Occurred()) return -1;
        /* The range is tested before the cast, so the library is only asked about numbers from 0
           to 255, and one it has no name for is refused. */
        if (!overflow && number >= 0 && number < KEY_NUMBER_BOUND &&
            cratewise_key_name((cratewise_key)number)) {
            *key = (cratewise_key)number;
            return 0;
        }
    } else {
        PyErr_Format(PyExc_TypeError, "key must be a cratewise.Key, its number or its name, not %.100s",
                     Py_TYPE(value)->tp_name);
        return -1;
    }
    PyErr_Format(PyExc_ValueError, "%R is no key of the text format (see cratewise.Key)", value);
    return -1;
}

/* Two outcomes to keep apart: a value that names no key of the format raises in key_from, while a
   real key that this puzzle does not use gives None. */
static PyObject *puzzle_key(PuzzleObject *self, PyObject *value) {
    cratewise_key key;
    if (key_from(value, &key) < 0) return NULL;
    size_t begin = 0, end = 0;
    /* SIZE_MAX is the library's answer for no such line; any other answer means that begin and end
       were set to the value's range. */
    if (cratewise_puzzle_find_key(self->owner->set, self->k, key, &begin, &end) == SIZE_MAX) {
        Py_RETURN_NONE;
    }
    return text_range(self, begin, end);
}

/* The signature shared by the grid and canonical calls, so that puzzle_buffer can do the two steps
   for both. */
typedef cratewise_status (*puzzle_buffer_call)(const cratewise_collection *, size_t, char *,
                                               size_t, size_t *);

/* An answer the library copies into a buffer, as a bytes object: sized by
 * a first call, then written with room for the library's terminator. */
static PyObject *puzzle_buffer(PuzzleObject *self, puzzle_buffer_call call) {
    size_t length = 0;
    cratewise_status status = call(self->owner->set, self->k, NULL, 0, &length);
    /* Only too small leads on: it is the expected answer to a call without a buffer, and length
       then holds the size without the terminator. */
    if (status != CRATEWISE_ERROR_BUFFER_TOO_SMALL) return raise_status(status, 0);
    PyObject *bytes = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)length);
    if (!bytes) return NULL;
    /* length + 1 tells the library that it may also use the byte for the terminator, which each
       bytes object has after its contents. */
    status = call(self->owner->set, self->k, PyBytes_AS_STRING(bytes), length + 1, &length);
    if (status != CRATEWISE_OK) {
        Py_DECREF(bytes);
        /* The buffer has been released already, and length tells raise_status the size to report
           if the library ran out of memory. */
        return raise_status(status, length);
    }
    return bytes;
}

/* The grid and the canonical text hold only the bytes of a map's cells,
 * which are ASCII; Latin-1 gives each byte its character and cannot fail. */
static PyObject *ascii_text(const char *bytes, size_t length) {
    return PyUnicode_DecodeLatin1(bytes, (Py_ssize_t)length, NULL);
}

static PyObject *puzzle_get_grid(PuzzleObject *self, void *Py_UNUSED(closure)) {
    PyObject *cells = puzzle_buffer(self, cratewise_puzzle_grid);
    if (!cells) return NULL;
    /* Width and height come from calls of their own, while cells is one run of bytes with no
       separators. The check below makes sure that they agree before any row is cut out. */
    const size_t width = cratewise_map_width(self->owner->set, self->k);
    const size_t height = cratewise_map_height(self->owner->set, self->k);
    const size_t length = (size_t)PyBytes_GET_SIZE(cells);
    PyObject *rows = NULL;
    /* A grid 5 wide and 3 high must have 15 bytes: 15 / 5 is 3 with remainder 0. Dividing avoids a
       product width * height that could overflow, and width 0 has its own case because it cannot
       divide; then there must be no bytes, and each row is an empty str. */
    if (width == 0 ? length != 0 : (length / width != height || length % width != 0)) {
        PyErr_SetString(PyExc_SystemError, "cratewise: the grid is not height rows of width cells");
    } else if ((rows = PyList_New((Py_ssize_t)height)) != NULL) {
        for (size_t r = 0; r < height; ++r) {
            /* Row r starts r * width bytes in; with width 5, row 2 covers offsets 10 to 14. */
            PyObject *row = ascii_text(PyBytes_AS_STRING(cells) + r * width, width);
            if (!row) {
                /* The list may be released half filled: its empty slots are NULL, which the list
                   type allows for. rows becomes NULL and is the result. */
                Py_CLEAR(rows);
                break;
            }
            PyList_SET_ITEM(rows, (Py_ssize_t)r, row);
        }
    }
    /* The rows are copies, so the cells can go now; the failed check above comes through here as
       well. */
    Py_DECREF(cells);
    return rows;
}

/* The same two-step copy as the grid, but decoded whole, so line feeds between rows stay in the
   str. */
static PyObject *puzzle_get_canonical(PuzzleObject *self, void *Py_UNUSED(closure)) {
    PyObject *bytes = puzzle_buffer(self, cratewise_puzzle_canonical);
    if (!bytes) return NULL;
    PyObject *text = ascii_text(PyBytes_AS_STRING(bytes), (size_t)PyBytes_GET_SIZE(bytes));
    Py_DECREF(bytes);
    return text;
}

static PyObject *puzzle_get_player(PuzzleObject *self, void *Py_UNUSED(closure)) {
    size_t row = 0, column = 0;
    /* Only 1 gives a position. For any other answer row and column are not read and the result is
       None. */
    if (cratewise_puzzle_player(self->owner->set, self->k, &row, &column) != 1) Py_RETURN_NONE;
    return Py_BuildValue("(nn)", (Py_ssize_t)row, (Py_ssize_t)column);
}

/* A number the library gives, as a member of one of the package's enums. */
static PyObject *enum_member(PyObject *type, long number) {
    /* Reading variant or problems needs the enum classes from the Python layer, so this is the
       guard for a read that comes before module_use_enums. */
    if (!type) {
        PyErr_SetString(PyExc_SystemError, "cratewise: the package's enums were not handed over");
        return NULL;
    }
    PyObject *value = PyLong_FromLong(number);
    if (!value) return NULL;
    /* Calling an enum class with a number looks up its member. A number the class does not accept
       raises there, and that exception is passed on as a NULL member. */
    PyObject *member = PyObject_CallOneArg(type, value);
    Py_DECREF(value);
    return member;
}

static PyObject *puzzle_get_variant(PuzzleObject *self, void *Py_UNUSED(closure)) {
    const int variant = cratewise_puzzle_variant(self->owner->set, self->k);
    /* A negative answer stands for no such puzzle, so it must not go on to enum_member as if it
       were a variant. */
    if (variant < 0) {
        PyErr_SetString(PyExc_SystemError, "cratewise: the library knows no such puzzle");
        return NULL;
    }
    return enum_member(VariantEnum, variant);
}

static PyObject *puzzle_get_problems(PuzzleObject *self, void *Py_UNUSED(closure)) {
    /* Holds one bit per problem, so several can be set at once; 0 means that none was found and
       still becomes a member of the enum. */
    uint32_t problems = 0;
    const cratewise_status status = cratewise_puzzle_problems(self->owner->set, self->k, &problems);
    if (status != CRATEWISE_OK) return raise_status(status, 0);
    return enum_member(ProblemEnum, (long)problems);
}

/* The identity and whether it was taken from the grid as it stands. */
static int puzzle_identity(PuzzleObject *self, uint64_t *identity, int *as_it_stands) {
    const cratewise_status status =
        cratewise_puzzle_identity(self->owner->set, self->k, identity, as_it_stands);
    if (status == CRATEWISE_OK) return 0;
    /* Only the exception is wanted here: the NULL that raise_status returns is dropped and -1
       tells both getters to stop. */
    raise_status(status, 0);
    return -1;
}

static PyObject *puzzle_get_identity(PuzzleObject *self, void *Py_UNUSED(closure)) {
    uint64_t identity = 0;
    int as_it_stands = 0;
    if (puzzle_identity(self, &identity, &as_it_stands) < 0) return NULL;
    /* Sixteen digits and the closing NUL. A uint64_t never needs more, and %016llx pads a small
       one with zeros: 42 comes out as fourteen zeros and 2a. */
    char digits[17];
    snprintf(digits, sizeof digits, "%016llx", (unsigned long long)identity);
    return PyUnicode_FromString(digits);
}

/* Makes the same library call as the identity getter and keeps the other half of the answer, so
   reading both attributes asks the library twice. */
static PyObject *puzzle_get_identity_as_it_stands(PuzzleObject *self, void *Py_UNUSED(closure)) {
    uint64_t identity = 0;
    int as_it_stands = 0;
    if (puzzle_identity(self, &identity, &as_it_stands) < 0) return NULL;
    return PyBool_FromLong(as_it_stands);
}

/* Reads, for example, <cratewise.Puzzle 3 of 12: 8 x 7, 1 box>. The number counts from 1 like the
   file names, width comes before height, and the ending 'es' is left off for exactly one box. */
static PyObject *puzzle_repr(PuzzleObject *self) {
    const cratewise_collection *set = self->owner->set;
    const size_t boxes = cratewise_map_boxes(set, self->k);
    return PyUnicode_FromFormat("<cratewise.Puzzle %zu of %zu: %zu x %zu, %zu box%s>", self->k + 1,
                                self->owner->count, cratewise_map_width(set, self->k),
                                cratewise_map_height(set, self->k), boxes,
                                boxes == 1 ? "" : "es");
}

/* Two puzzles are equal when they are the same puzzle of the same collection. */
static PyObject *puzzle_richcompare(PyObject *a, PyObject *b, int op) {
    /* NotImplemented lets Python try the other operand and then fall back: comparing with another
       type by == gives False, and < between two puzzles raises TypeError. */
    if (!PyObject_TypeCheck(b, &PuzzleType) || (op != Py_EQ && op != Py_NE)) {
        Py_RETURN_NOTIMPLEMENTED;
    }
    const PuzzleObject *x = (const PuzzleObject *)a, *y = (const PuzzleObject *)b;
    /* Owners are compared by address, so equal text loaded twice gives unequal puzzles. Comparing
       objects by identity would not do, since indexing the same place twice makes two objects. */
    const int same = x->owner == y->owner && x->k == y->k;
    return PyBool_FromLong(op == Py_EQ ? same : !same);
}

static Py_hash_t puzzle_hash(PuzzleObject *self) {
    /* Built from the same two fields as equality, so equal puzzles hash alike. The shift drops low
       address bits that alignment keeps the same, and the product may wrap, which is defined for
       size_t. The owner cannot move or go away while the puzzle holds it. */
    const size_t mixed = ((size_t)(uintptr_t)self->owner >> 4) ^ (self->k * (size_t)1000003u);
    Py_hash_t hash = (Py_hash_t)mixed;
    /* -1 from a hash function tells Python that an exception was raised, so a real -1 is changed
       to -2. */
    return hash == -1 ? -2 : hash;
}

/* METH_KEYWORDS makes Python pass a third argument, so the flags must match each function's
   parameters; the casts hide a mismatch from the compiler. The first line of each text, up to the
   two dashes, is what Python shows as the signature and has to follow the keywords list in the
   function. */
static PyMethodDef puzzle_methods[] = {
    {"lines", (PyCFunction)(void (*)(void))puzzle_lines, METH_VARARGS | METH_KEYWORDS,
     "lines($self, /, part=None, with_ends=False)\n--\n\n"
     "Each line of a part as bytes: without its line end, or with it (LF, CR LF or\n"
     "CR, as the text has it; none on an unterminated last line) when with_ends is\n"
     "true. part is a Part, its number or its name ('map'); None for the whole\n"
     "puzzle, Part.WHOLE."},
    {"line_count", (PyCFunction)(void (*)(void))puzzle_line_count, METH_VARARGS | METH_KEYWORDS,
     "line_count($self, /, part=None)\n--\n\nThe number of lines in a part."},
    {"span", (PyCFunction)(void (*)(void))puzzle_span, METH_VARARGS | METH_KEYWORDS,
     "span($self, /, part=None)\n--\n\n"
     "(begin, end): where a part lies in Collection.data, end one past its last byte."},
    {"part_bytes", (PyCFunction)(void (*)(void))puzzle_part_bytes, METH_VARARGS | METH_KEYWORDS,
     "part_bytes($self, /, part=None)\n--\n\nA part's bytes as they stand, line ends included."},
    {"file_name", (PyCFunction)(void (*)(void))puzzle_file_name, METH_VARARGS | METH_KEYWORDS,
     "file_name($self, /, extension=None)\n--\n\n"
     "The name of the file the tool writes for this puzzle, as the library names\n"
     "it: the collection's name's stem, '_', the number zero-padded to the digits\n"
     "of the puzzle count, '.', the extension (one leading dot dropped, so '.hsb'\n"
     "and 'hsb' are the same). 'levels_03.xsb' for puzzle 3 of 12 of\n"
     "'sets/levels.txt'. None is DEFAULT_EXTENSION, the library's 'xsb'."},
    {"key", (PyCFunction)puzzle_key, METH_O,
     "key($self, key, /)\n--\n\n"
     "The value of the puzzle's first key line of that key, as bytes (see keys);\n"
     "None when it has none. key is a cratewise.Key, its number or its name as the\n"
     "format spells it, in any ASCII case ('Author', 'date created')."},
    {"file_bytes", (PyCFunction)puzzle_file_bytes, METH_NOARGS,
     "file_bytes($self, /)\n--\n\n"
     "The bytes of the file the tool writes for this puzzle: the collection's header,\n"
     "then the whole puzzle. For a collection that does not split, the whole puzzle."},
    {NULL, NULL, 0, NULL},
};

/* The setter column is NULL throughout, so assigning to any of these attributes raises
   AttributeError. */
static PyGetSetDef puzzle_getset[] = {
    {"index", (getter)puzzle_get_index, NULL, "Its place in the collection, from 0.", NULL},
    {"number", (getter)puzzle_get_number, NULL, "Its number, from 1: index + 1.", NULL},
    {"collection", (getter)puzzle_get_collection, NULL, "The collection it belongs to.", NULL},
    {"above_map", (getter)puzzle_get_above_map, NULL,
     "The title and comment lines above the map (and a blank line between them and\n"
     "the map), as a list of bytes without line ends.",
     NULL},
    {"map_rows", (getter)puzzle_get_map_rows, NULL,
     "The map's rows, as a list of bytes without line ends.", NULL},
    {"notes", (getter)puzzle_get_notes, NULL,
     "The lines below the map, down to the next puzzle, as a list of bytes without\n"
     "line ends.",
     NULL},
    {"width", (getter)puzzle_get_width, NULL, "The map's longest row, in bytes.", NULL},
    {"height", (getter)puzzle_get_height, NULL, "The map's number of rows.", NULL},
    {"boxes", (getter)puzzle_get_boxes, NULL, "The boxes on the map: '$' and '*'.", NULL},
    {"goals", (getter)puzzle_get_goals, NULL, "The goals on the map: '.', '*' and '+'.", NULL},
    {"players", (getter)puzzle_get_players, NULL, "The players on the map: '@' and '+'.", NULL},
    {"is_hexoban", (getter)puzzle_get_is_hexoban, NULL,
     "True when the map is written in Hexoban's layout: a tile in every other column,\n"
     "each row shifted by one from the one above.",
     NULL},
    {"title", (getter)puzzle_get_title, NULL,
     "The title, as bytes: the value of its first 'Title:' line, above or below the\n"
     "map; without one, the first line above the map that is no key line, without\n"
     "the spaces and tabs around it and one leading ';'. None when it has none.",
     NULL},
    {"author", (getter)puzzle_get_author, NULL,
     "The value of its first 'Author:' line, as bytes; None when it has none.", NULL},
    {"keys", (getter)puzzle_get_keys, NULL,
     "Each key line of the puzzle (above and below the map), in order, as a pair:\n"
     "the key as the format spells it ('Title', 'Date Created') and its value as\n"
     "bytes. A 'Comment:' block's value is its lines, line ends between them\n"
     "included; a 'Solution:' goes on over the move lines below it.",
     NULL},
    {"grid", (getter)puzzle_get_grid, NULL,
     "The map as a grid: a list of height str rows of width cells each, grid[row]\n"
     "[column], with '-' and '_' read as floor ' ' and short rows filled with\n"
     "spaces: '#' wall, ' ' floor, '.' goal, '$' box, '*' box on a goal, '@'\n"
     "player, '+' player on a goal.",
     NULL},
    {"player", (getter)puzzle_get_player, NULL,
     "The player's cell (row, column) in grid, when the map holds exactly one\n"
     "player; None when it holds none or more than one.",
     NULL},
    {"variant", (getter)puzzle_get_variant, NULL,
     "The game, a cratewise.Variant: the one its 'Game:' line names, else HEXOBAN\n"
     "for a map in Hexoban's layout, else load()'s variant (SOKOBAN by default).",
     NULL},
    {"problems", (getter)puzzle_get_problems, NULL,
     "What is wrong with the puzzle, a cratewise.Problem of flags: Problem(0) for a\n"
     "sound one.",
     NULL},
    {"identity", (getter)puzzle_get_identity, NULL,
     "The level's identity, 16 lower-case hexadecimal digits: the same for the\n"
     "level turned, mirrored, with the player elsewhere in its area or other walls\n"
     "outside; different when any cell inside differs.",
     NULL},
    {"identity_as_it_stands", (getter)puzzle_get_identity_as_it_stands, NULL,
     "True when the identity was taken from the grid as it stands (no player, more\n"
     "than one, or open walls), False when from the level's inside.",
     NULL},
    {"canonical", (getter)puzzle_get_canonical, NULL,
     "The canonical text the identity is the hash of, as a str: rows joined by LF.",
     NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

/* There is no tp_new, and a static type based directly on object does not inherit one, so Python
   code cannot call Puzzle(). Without the base type flag it cannot be subclassed either; puzzle_new
   relies on this fixed layout. */
static PyTypeObject PuzzleType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "cratewise.Puzzle",
    .tp_basicsize = sizeof(PuzzleObject),
    .tp_dealloc = (destructor)puzzle_dealloc,
    .tp_repr = (reprfunc)puzzle_repr,
    .tp_hash = (hashfunc)puzzle_hash,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_doc = "One puzzle of a Collection: its lines and its map's facts, read from the\n"
              "library when asked for. Made by indexing Collection.puzzles.",
    .tp_richcompare = puzzle_richcompare,
    .tp_methods = puzzle_methods,
    .tp_getset = puzzle_getset,
};

/* ---- Puzzles ----------------------------------------------------------- */

static void puzzles_dealloc(PuzzlesObject *self) {
    Py_DECREF(self->owner);
    PyObject_Free(self);
}

static Py_ssize_t puzzles_length(PuzzlesObject *self) { return (Py_ssize_t)self->owner->count; }

/* Expects an index already counted from the front. With no tp_iter in the type, iteration calls
   this with rising numbers, and the IndexError ends the loop. */
static PyObject *puzzles_item(PuzzlesObject *self, Py_ssize_t k) {
    if (k < 0 || (size_t)k >= self->owner->count) {
        PyErr_SetString(PyExc_IndexError, "puzzle index out of range");
        return NULL;
    }
    return puzzle_new(self->owner, (size_t)k);
}

static PyObject *puzzles_subscript(PuzzlesObject *self, PyObject *key) {
    const Py_ssize_t count = (Py_ssize_t)self->owner->count;
    if (PySlice_Check(key)) {
        Py_ssize_t start, stop, step;
        if (PySlice_Unpack(key, &start, &stop, &step) < 0) return NULL;
        /* Clips the bounds to the count and returns how many items the slice picks, so the loop
           needs no bounds check of its own. Of 5 puzzles, [3:99] gives start 3 and length 2. */
        const Py_ssize_t length = PySlice_AdjustIndices(count, &start, &stop, step);
        PyObject *list = PyList_New(length);
        if (!list) return NULL;
        /* k follows the step and may run downwards: [::-2] over 5 puzzles visits 4, 2 and 0 while
           i fills slots 0, 1 and 2. */
        for (Py_ssize_t i = 0, k = start; i < length; ++i, k += step) {
            PyObject *puzzle = puzzle_new(self->owner, (size_t)k);
            if (!puzzle) {
                /* Releases the puzzles made so far together with the list; slots not yet filled
                   are NULL and are passed over. */
                Py_DECREF(list);
                return NULL;
            }
            PyList_SET_ITEM(list, i, puzzle);
        }
        return list;
    }
    if (!PyIndex_Check(key)) {
        PyErr_Format(PyExc_TypeError, "puzzle indices must be integers or slices, not %.100s",
                     Py_TYPE(key)->tp_name);
        return NULL;
    }
    /* An integer too large for Py_ssize_t raises IndexError, as an index out of range does. -1 is
       also a valid index, so PyErr_Occurred has to tell the two apart. */
    Py_ssize_t k = PyNumber_AsSsize_t(key, PyExc_IndexError);
    if (k == -1 && PyErr_Occurred()) return NULL;
    /* Added only once, so of 5 puzzles -5 becomes 0 and -6 becomes -1, which puzzles_item refuses. */
    if (k < 0) k += count;
    return puzzles_item(self, k);
}

/* Where puzzle is in this sequence, or -1. */
static Py_ssize_t puzzles_find(PuzzlesObject *self, PyObject *value) {
    if (!PyObject_TypeCheck(value, &PuzzleType)) return -1;
    const PuzzleObject *puzzle = (const PuzzleObject *)value;
    /* No search is needed: a puzzle knows its own index, and the same owner means that it belongs
       to this sequence. It need not have come from this very view. */
    return puzzle->owner == self->owner ? (Py_ssize_t)puzzle->k : -1;
}

/* Any object may be asked about; one that is no puzzle gives False and raises nothing. */
static int puzzles_contains(PuzzlesObject *self, PyObject *value) {
    return puzzles_find(self, value) >= 0;
}

static PyObject *puzzles_index(PuzzlesObject *self, PyObject *value) {
    const Py_ssize_t k = puzzles_find(self, value);
    if (k < 0) {
        PyErr_SetString(PyExc_ValueError, "not a puzzle of this collection");
        return NULL;
    }
    return PyLong_FromSsize_t(k);
}

/* Each index occurs once in the sequence, so the count can only be 0 or 1. */
static PyObject *puzzles_count(PuzzlesObject *self, PyObject *value) {
    return PyLong_FromLong(puzzles_find(self, value) >= 0);
}

static PyObject *puzzles_repr(PuzzlesObject *self) {
    return PyUnicode_FromFormat("<cratewise.Puzzles: %zu>", self->owner->count);
}

/* These serve C code that uses the sequence calls, plain iteration, and the in operator.
   PySequence_GetItem adds the length to a negative index before it calls sq_item. */
static PySequenceMethods puzzles_as_sequence = {
    .sq_length = (lenfunc)puzzles_length,
    .sq_item = (ssizeargfunc)puzzles_item,
    .sq_contains = (objobjproc)puzzles_contains,
};

/* Square brackets in Python code come here first, which is what makes slices work; the sequence
   table's item function takes integers only. */
static PyMappingMethods puzzles_as_mapping = {
    .mp_length = (lenfunc)puzzles_length,
    .mp_subscript = (binaryfunc)puzzles_subscript,
};

static PyMethodDef puzzles_methods[] = {
    {"index", (PyCFunction)puzzles_index, METH_O,
     "index($self, puzzle, /)\n--\n\nThe puzzle's index; ValueError when it is not one of these."},
    {"count", (PyCFunction)puzzles_count, METH_O,
     "count($self, puzzle, /)\n--\n\n1 when the puzzle is one of these, else 0."},
    {NULL, NULL, 0, NULL},
};

/* As with Puzzle, there is no tp_new, so views come only from Collection.puzzles, where owner is
   filled in. */
static PyTypeObject PuzzlesType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "cratewise.Puzzles",
    .tp_basicsize = sizeof(PuzzlesObject),
    .tp_dealloc = (destructor)puzzles_dealloc,
    .tp_repr = (reprfunc)puzzles_repr,
    .tp_as_sequence = &puzzles_as_sequence,
    .tp_as_mapping = &puzzles_as_mapping,
    .tp_flags = Py_TPFLAGS_DEFAULT | CRATEWISE_SEQUENCE_FLAG,
    .tp_doc = "The puzzles of a Collection, in file order: a sequence (len(), indexing from\n"
              "0, negative indexes, slices, iteration) whose Puzzle objects are made only\n"
              "as they are asked for.",
    .tp_methods = puzzles_methods,
};

/* ---- Collection -------------------------------------------------------- */

static void collection_dealloc(CollectionObject *self) {
    /* The collection refers to the bytes, so it goes first. */
    cratewise_collection_free(self->set);
    /* header is NULL when nobody asked for it, which Py_XDECREF accepts. */
    Py_XDECREF(self->data);
    Py_XDECREF(self->name);
    Py_XDECREF(self->path);
    Py_XDECREF(self->header);
    /* Uses the free function of the object's own type, because collection_analyse allocates with
       the class it was called on and that may be a subclass. */
    Py_TYPE(self)->tp_free((PyObject *)self);
}

/* Works in four stages: check the arguments, fill the options, run the library without the
   interpreter lock, then wrap the result. Checks that need no cleanup come first; from name on,
   each failure must release what was made before it. The Python object is made last, so
   collection_dealloc never meets one half filled. */
static PyObject *collection_analyse(PyTypeObject *type, PyObject *args, PyObject *kwargs) {
    static char *keywords[] = {"data", "name", "path", "scan_path",
                               "keep_puzzles_without_header", "variant", NULL};
    /* These are borrowed references from the call's arguments. The optional ones start as None, so
       leaving one out is the same as passing None. */
    PyObject *data, *name_value, *path = Py_None, *scan_path = Py_None, *variant = Py_None;
    int keep = 0;
    /* S takes a bytes object or a subclass of it and O takes anything, so the finer type checks
       follow by hand. */
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "SO|OOpO:_analyse", keywords, &data,
                                     &name_value, &path, &scan_path, &keep, &variant)) {
        return NULL;
    }
    /* The library decides which numbers are variants; a number that is none
     * comes back as its CRATEWISE_ERROR_INVALID_ARGUMENT. */
    int variant_number = -1;
    /* variant_number stays -1 for None, and the option is then left at the library's own default. */
    if (variant != Py_None) {
        if (!PyLong_Check(variant) || PyBool_Check(variant)) {
            PyErr_Format(PyExc_TypeError, "variant must be a cratewise.Variant or None, not %.100s",
                         Py_TYPE(variant)->tp_name);
            return NULL;
        }
        int overflow = 0;
        const long number = PyLong_AsLongAndOverflow(variant, &overflow);
        if (number == -1 && PyErr_Occurred()) return NULL;
        /* The range is tested before the cast, so that a number such as 2**32 cannot be cut down
           to a valid one where long has 64 bits. */
        if (overflow || number < 0 || number > INT32_MAX ||
            !cratewise_variant_name((cratewise_variant)number)) {
            PyErr_Format(PyExc_ValueError, "cratewise: %R is no variant", variant);
            return NULL;
        }
        variant_number = (int)number;
    }
    /* The format above lets subclasses of bytes through; this keeps to the exact type. */
    if (!PyBytes_CheckExact(data)) {
        PyErr_SetString(PyExc_TypeError, "data must be a bytes object");
        return NULL;
    }
    cratewise_scan_path path_choice = CRATEWISE_SCAN_BEST;
    if (scan_path != Py_None) {
        if (!PyUnicode_Check(scan_path)) {
            PyErr_Format(PyExc_TypeError, "scan_path must be a str or None, not %.100s",
                         Py_TYPE(scan_path)->tp_name);
            return NULL;
        }
        /* The UTF-8 text is owned by the str object, which the call's arguments keep alive. */
        const char *scan_name = PyUnicode_AsUTF8(scan_path);
        if (!scan_name) return NULL;
        const cratewise_status status = cratewise_scan_path_named(scan_name, &path_choice);
        /* A name with a NUL inside would be read only up to it, so 'sse2', NUL, 'x' could pass for
           'sse2'. The length test refuses it: strlen gives 4 for 6 characters. */
        if (status != CRATEWISE_OK || strlen(scan_name) != (size_t)PyUnicode_GET_LENGTH(scan_path)) {
            /* When only the length test failed, status is still CRATEWISE_OK, whose text would
               make no sense in an error, so the words for an unknown scan path are used. */
            PyErr_Format(PyExc_ValueError, "cratewise: scan path %R: %s", scan_path,
                         cratewise_status_text(status == CRATEWISE_OK
                                                   ? CRATEWISE_ERROR_UNKNOWN_SCAN_PATH
                                                   : status));
            return NULL;
        }
    }
    /* An owned reference from here on: each failure below has to release it, until the new object
       takes it over. */
    PyObject *name = name_bytes(name_value, "the name");
    if (!name) return NULL;

    cratewise_options *options = cratewise_options_new();
    if (!options) {
        Py_DECREF(name);
        /* The library gives no size for this allocation, so 0 is reported. */
        return raise_out_of_memory(0);
    }
    /* Each option is set only if the one before it succeeded, so status keeps the first failure
       and one check after the last step is enough. */
    cratewise_status status = cratewise_options_set_scan_path(options, path_choice);
    if (status == CRATEWISE_OK) {
        status = cratewise_options_set_keep_puzzles_without_header(options, keep);
    }
    if (status == CRATEWISE_OK && variant_number >= 0) {
        status = cratewise_options_set_variant(options, (cratewise_variant)variant_number);
    }
    if (status != CRATEWISE_OK) {
        cratewise_options_free(options);
        Py_DECREF(name);
        return raise_status(status, 0);
    }

    cratewise_collection *set = NULL;
    uint64_t requested = 0;
    /* The pointer and the length are read before the lock is released, because no Python object
       may be touched between the two macros. The call's arguments keep data alive meanwhile, and
       bytes do not change. */
    const char *text = PyBytes_AS_STRING(data);
    const size_t length = (size_t)PyBytes_GET_SIZE(data);
    Py_BEGIN_ALLOW_THREADS
    status = cratewise_collection_new(text, length, options, &set, &requested);
    Py_END_ALLOW_THREADS
    cratewise_options_free(options);
    /* requested was filled in by the library and becomes requested_bytes when memory ran out. The
       options were freed above on success and failure alike. */
    if (status != CRATEWISE_OK) {
        Py_DECREF(name);
        return raise_status(status, requested);
    }

    /* type is the class _analyse was called on, so a subclass gets objects of its own kind. */
    CollectionObject *self = (CollectionObject *)type->tp_alloc(type, 0);
    if (!self) {
        /* No object owns the library's collection yet, so it has to be freed by hand here. */
        cratewise_collection_free(set);
        Py_DECREF(name);
        return NULL;
    }
    self->set = set;
    /* set points into these bytes, so the object needs its own reference: the caller may drop data
       as soon as this returns. */
    Py_INCREF(data);
    self->data = data;
    /* Takes over the reference from name_bytes, hence no Py_INCREF here, while path below is
       borrowed and needs one. */
    self->name = name;
    Py_INCREF(path);
    self->path = path;
    self->header = NULL;
    self->count = cratewise_puzzle_count(set);
    return (PyObject *)self;
}

/* Makes a new view on each read and does not keep it. Storing it in the collection would make a
   reference cycle, which neither type could have collected, since they take no part in garbage
   collection. */
static PyObject *collection_get_puzzles(CollectionObject *self, void *Py_UNUSED(closure)) {
    PuzzlesObject *puzzles = PyObject_New(PuzzlesObject, &PuzzlesType);
    if (!puzzles) return NULL;
    Py_INCREF(self);
    puzzles->owner = self;
    return (PyObject *)puzzles;
}

static PyObject *collection_get_header(CollectionObject *self, void *Py_UNUSED(closure)) {
    if (!self->header) {
        /* The header is the text from offset 0 to the end the library reports; an end of 0 gives
           an empty bytes object, which is kept like any other. */
        self->header = PyBytes_FromStringAndSize(
            PyBytes_AS_STRING(self->data), (Py_ssize_t)cratewise_collection_header_end(self->set));
        /* The field stays NULL after a failure, so the next read tries again. */
        if (!self->header) return NULL;
    }
    /* One reference stays with the field and this new one goes to the caller; later reads return
       the same object. */
    Py_INCREF(self->header);
    return self->header;
}

/* Returns the object that the collection was made from, not a copy, so the offsets of Puzzle.span
   fit it exactly. */
static PyObject *collection_get_data(CollectionObject *self, void *Py_UNUSED(closure)) {
    Py_INCREF(self->data);
    return self->data;
}

/* The name is kept encoded because the library takes it so; this decodes it again with the
   matching error handler. */
static PyObject *collection_get_name(CollectionObject *self, void *Py_UNUSED(closure)) {
    return PyUnicode_DecodeFSDefaultAndSize(PyBytes_AS_STRING(self->name),
                                            PyBytes_GET_SIZE(self->name));
}

static PyObject *collection_get_stem(CollectionObject *self, void *Py_UNUSED(closure)) {
    const char *input = PyBytes_AS_STRING(self->name);
    size_t length = 0;
    cratewise_status status = cratewise_file_stem(input, NULL, 0, &length);
    /* The sizing call has no buffer, so too small is its normal answer; anything else is raised. */
    if (status != CRATEWISE_ERROR_BUFFER_TOO_SMALL) return raise_status(status, 0);
    PyObject *stem = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)length);
    if (!stem) return NULL;
    /* A bytes object has room for a terminator beyond its size. */
    status = cratewise_file_stem(input, PyBytes_AS_STRING(stem), length + 1, &length);
    if (status != CRATEWISE_OK) {
        Py_DECREF(stem);
        return raise_status(status, 0);
    }
    /* The bytes object only served as a buffer; its contents are decoded like the name and it is
       released. */
    PyObject *text = PyUnicode_DecodeFSDefaultAndSize(PyBytes_AS_STRING(stem), (Py_ssize_t)length);
    Py_DECREF(stem);
    return text;
}

/* Whatever object was passed as path, handed back unchanged; None when none was given. */
static PyObject *collection_get_path(CollectionObject *self, void *Py_UNUSED(closure)) {
    Py_INCREF(self->path);
    return self->path;
}

static PyObject *collection_get_splits(CollectionObject *self, void *Py_UNUSED(closure)) {
    return PyBool_FromLong(cratewise_collection_splits(self->set));
}

static PyObject *collection_get_header_search_failed(CollectionObject *self,
                                                     void *Py_UNUSED(closure)) {
    return PyBool_FromLong(cratewise_collection_header_search_failed(self->set));
}

static PyObject *collection_get_titles_touch_maps(CollectionObject *self,
                                                  void *Py_UNUSED(closure)) {
    return PyBool_FromLong(cratewise_collection_titles_touch_maps(self->set));
}

/* The number alone: cratewise.Collection.format makes a cratewise.Format of it. */
static PyObject *collection_get_format_number(CollectionObject *self, void *Py_UNUSED(closure)) {
    return PyLong_FromLong((long)cratewise_collection_format(self->set));
}

static PyObject *collection_get_format_text(CollectionObject *self, void *Py_UNUSED(closure)) {
    return PyUnicode_FromString(cratewise_format_text(cratewise_collection_format(self->set)));
}

/* Gives the same names as Puzzle.file_name for each index in turn, with the extension worked out
   once. It either returns all of them or raises. */
static PyObject *collection_file_names(CollectionObject *self, PyObject *args, PyObject *kwargs) {
    static char *keywords[] = {"extension", NULL};
    PyObject *extension = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|O:file_names", keywords, &extension)) {
        return NULL;
    }
    PyObject *default_extension = NULL;
    if (!extension || extension == Py_None) {
        extension = default_extension = PyUnicode_FromString(CRATEWISE_DEFAULT_EXTENSION);
        if (!extension) return NULL;
    }
    PyObject *names = PyList_New((Py_ssize_t)self->count);
    /* names is tested in the condition, so a failed PyList_New skips the loop and still releases
       the default extension below. */
    for (size_t k = 0; names && k < self->count; ++k) {
        PyObject *name = file_name_bytes(self, k, extension);
        /* A NULL name leads to a NULL text, so one test below covers a failure in either step. */
        PyObject *text = name ? PyUnicode_DecodeFSDefaultAndSize(PyBytes_AS_STRING(name),
                                                                 PyBytes_GET_SIZE(name))
                              : NULL;
        Py_XDECREF(name);
        if (!text) {
            /* Releases the names made so far and makes the result NULL. */
            Py_CLEAR(names);
            break;
        }
        PyList_SET_ITEM(names, (Py_ssize_t)k, text);
    }
    Py_XDECREF(default_extension);
    return names;
}

static PyObject *collection_extension_is_safe(CollectionObject *self, PyObject *extension_value) {
    /* Converted here and not by name_bytes, which would raise for a NUL; the question asked has to
       be answered with False instead. */
    PyObject *extension = PyOS_FSPath(extension_value);
    if (!extension) return NULL;
    /* bytes is either this same object or, for a str, a new encoded one whose source is released
       at once. Either way one reference is owned and released after the call. */
    PyObject *bytes = extension;
    if (PyUnicode_Check(extension)) {
        bytes = PyUnicode_EncodeFSDefault(extension);
        Py_DECREF(extension);
        if (!bytes) return NULL;
    }
    /* Given with its length, so that the library also sees a NUL in it. */
    const int safe = cratewise_extension_is_safe(PyBytes_AS_STRING(self->name),
                                                 PyBytes_AS_STRING(bytes),
                                                 (size_t)PyBytes_GET_SIZE(bytes), self->count);
    Py_DECREF(bytes);
    /* Only 1 counts as yes, so any other answer of the library becomes False. */
    return PyBool_FromLong(safe == 1);
}

/* Reads, for example, <cratewise.Collection 'levels.txt': 1 puzzle, does not split>. The name is
   decoded first because %R needs a Python object, and a failure there is passed on. */
static PyObject *collection_repr(CollectionObject *self) {
    PyObject *name = collection_get_name(self, NULL);
    if (!name) return NULL;
    PyObject *text = PyUnicode_FromFormat("<cratewise.Collection %R: %zu puzzle%s%s>", name,
                                          self->count, self->count == 1 ? "" : "s",
                                          cratewise_collection_splits(self->set) ? "" : ", does not split");
    Py_DECREF(name);
    return text;
}

/* METH_CLASS makes _analyse a class method, so collection_analyse gets the class as its first
   argument in place of an object. As in the Puzzle table, the flags must fit each function's
   parameters. */
static PyMethodDef collection_methods[] = {
    {"_analyse", (PyCFunction)(void (*)(void))collection_analyse,
     METH_VARARGS | METH_KEYWORDS | METH_CLASS,
     "_analyse($type, /, data, name, path=None, scan_path=None,\n         keep_puzzles_without_header=False, variant=None)\n--\n\n"
     "A collection made from a bytes object; cratewise.load is the way to call it."},
    {"file_names", (PyCFunction)(void (*)(void))collection_file_names,
     METH_VARARGS | METH_KEYWORDS,
     "file_names($self, /, extension=None)\n--\n\n"
     "The name of every puzzle's file, as Puzzle.file_name gives them; None is\n"
     "DEFAULT_EXTENSION."},
    {"extension_is_safe", (PyCFunction)collection_extension_is_safe, METH_O,
     "extension_is_safe($self, extension, /)\n--\n\n"
     "True when the names of this collection's files with this extension can be\n"
     "written into a folder as they are, as the library judges them: the\n"
     "extension (one leading dot dropped) holds no '/', '\\' nor NUL and the names\n"
     "are at most 255 bytes long. False for a collection with no puzzle."},
    {NULL, NULL, 0, NULL},
};

/* No entry has a setter, so a collection's facts are read-only from Python. */
static PyGetSetDef collection_getset[] = {
    {"puzzles", (getter)collection_get_puzzles, NULL,
     "The puzzles, one per map in file order: a lazy sequence of Puzzle.", NULL},
    {"header", (getter)collection_get_header, NULL,
     "The set's own text that tops every file, as bytes: empty when there is none or\n"
     "when the collection does not split.",
     NULL},
    {"data", (getter)collection_get_data, NULL,
     "The whole text the collection was made from, as bytes.", NULL},
    {"name", (getter)collection_get_name, NULL,
     "What its files are named after: the path it was read from, or the name given\n"
     "to load().",
     NULL},
    {"stem", (getter)collection_get_stem, NULL,
     "The stem its files are named with: the name's base name (after the last '/',\n"
     "'\\' or ':') up to its last '.'; 'my.levels' for 'sets/my.levels.txt'.",
     NULL},
    {"path", (getter)collection_get_path, NULL,
     "The path it was read from (as given to load()), or None for bytes.", NULL},
    {"splits", (getter)collection_get_splits, NULL,
     "True with two or more maps: the tool writes one file per puzzle. With one map\n"
     "there is one puzzle, which holds every line, and the tool writes nothing.",
     NULL},
    {"header_search_failed", (getter)collection_get_header_search_failed, NULL,
     "True when, loaded with keep_puzzles_without_header=True, the header search ran\n"
     "out of memory: the header is then empty though the set may have one.",
     NULL},
    {"titles_touch_maps", (getter)collection_get_titles_touch_maps, NULL,
     "True when the set writes each title directly above its map with no blank line\n"
     "between puzzles; then the lines directly above a map are its title even where\n"
     "they also touch the map before. False: such lines are notes of the upper one.",
     NULL},
    {"_format", (getter)collection_get_format_number, NULL,
     "The number of Collection.format, as the library gives it.", NULL},
    {"format_text", (getter)collection_get_format_text, NULL,
     "The library's words for Collection.format, the same in every release, as the\n"
     "tool prints them: 'a text collection', 'an XML (SLC) collection' or 'a set in\n"
     "run-length rows'.",
     NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

/* The base type flag lets a Python class build on this one. There is no tp_new here, so calling
   the type itself makes nothing; _analyse allocates the objects. */
static PyTypeObject CollectionType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "cratewise._cratewise.Collection",
    .tp_basicsize = sizeof(CollectionObject),
    .tp_dealloc = (destructor)collection_dealloc,
    .tp_repr = (reprfunc)collection_repr,
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    .tp_doc = "A collection as the library found it; cratewise.Collection adds write().",
    .tp_methods = collection_methods,
    .tp_getset = collection_getset,
};

/* ---- the module -------------------------------------------------------- */

static PyObject *module_library_version(PyObject *Py_UNUSED(module), PyObject *Py_UNUSED(ignored)) {
    return PyUnicode_FromString(cratewise_version());
}

static PyObject *module_scan_paths(PyObject *Py_UNUSED(module), PyObject *Py_UNUSED(ignored)) {
    static const char *const names[] = {"scalar", "sse2", "avx2"};
    PyObject *available = PyList_New(0);
    /* The names are tried in a fixed order, which is also the order of the result. available is
       tested on each turn because a failure inside the loop clears it. */
    for (int i = 0; available && i < 3; ++i) {
        cratewise_scan_path path;
        /* A refused name is not an error here: it only means that this way of scanning is left out
           of the answer. */
        if (cratewise_scan_path_named(names[i], &path) != CRATEWISE_OK) continue;
        PyObject *name = PyUnicode_FromString(names[i]);
        /* PyList_Append takes its own reference, so name is released after it in both cases. */
        if (!name || PyList_Append(available, name) < 0) Py_CLEAR(available);
        Py_XDECREF(name);
    }
    if (!available) return NULL;
    /* The list was only for gathering; the caller gets a tuple, which cannot be changed. */
    PyObject *tuple = PyList_AsTuple(available);
    Py_DECREF(available);
    return tuple;
}

/* Names the same choice that collection_analyse falls back on when scan_path is None. */
static PyObject *module_best_scan_path(PyObject *Py_UNUSED(module), PyObject *Py_UNUSED(ignored)) {
    return PyUnicode_FromString(cratewise_scan_path_name(CRATEWISE_SCAN_BEST));
}

/* The library's words for a number of one of its enums; None for a number
 * that is none, as the library answers NULL. */
typedef const char *(*enum_words_call)(int number);

/* Lets the package ask about any number without catching errors: one that is too large, or that
   the library has no words for, gives None, while an object that is no integer raises TypeError. */
static PyObject *enum_words(PyObject *value, enum_words_call call) {
    int overflow = 0;
    const long number = PyLong_AsLongAndOverflow(value, &overflow);
    if (number == -1 && PyErr_Occurred()) return NULL;
    /* The bounds are tested before the cast to int, so a large number cannot wrap round to one
       that has words. */
    const char *words = overflow || number < INT32_MIN || number > INT32_MAX ? NULL : call((int)number);
    if (!words) Py_RETURN_NONE;
    return PyUnicode_FromString(words);
}

/* The library's functions each take an enum type of their own. These small wrappers take an int,
   so that all of them fit enum_words_call. */
static const char *key_words(int number) { return cratewise_key_name((cratewise_key)number); }
static const char *variant_words(int number) {
    return cratewise_variant_name((cratewise_variant)number);
}
static const char *problem_name_words(int number) {
    return cratewise_problem_name((cratewise_problem)number);
}
static const char *problem_text_words(int number) {
    return cratewise_problem_text((cratewise_problem)number);
}

/* This and the three functions after it only choose which wrapper enum_words is to call. */
static PyObject *module_key_name(PyObject *Py_UNUSED(module), PyObject *value) {
    return enum_words(value, key_words);
}
static PyObject *module_variant_name(PyObject *Py_UNUSED(module), PyObject *value) {
    return enum_words(value, variant_words);
}
static PyObject *module_problem_name(PyObject *Py_UNUSED(module), PyObject *value) {
    return enum_words(value, problem_name_words);
}
static PyObject *module_problem_text(PyObject *Py_UNUSED(module), PyObject *value) {
    return enum_words(value, problem_text_words);
}

/* Called by the package before Puzzle.variant or Puzzle.problems can be read. A second call
   replaces both classes. */
static PyObject *module_use_enums(PyObject *Py_UNUSED(module), PyObject *args) {
    PyObject *variant, *problem;
    if (!PyArg_ParseTuple(args, "OO:_use_enums", &variant, &problem)) return NULL;
    /* The parser gives borrowed references, and the globals must own theirs, so they are counted
       before they are stored. Py_XSETREF stores the new value before it releases the old one,
       which may be NULL. */
    Py_INCREF(variant);
    Py_INCREF(problem);
    Py_XSETREF(VariantEnum, variant);
    Py_XSETREF(ProblemEnum, problem);
    Py_RETURN_NONE;
}

/* Joins a list of bytes objects (cratewise_join): the joined bytes, or, when
 * the join is refused, the index of the text that would not come back, for
 * the package to raise CannotJoin naming it. The library is sized once, by
 * the bound it gives, and runs with other threads let go. */
static PyObject *module_join(PyObject *Py_UNUSED(module), PyObject *list) {
    if (!PyList_Check(list)) {
        PyErr_SetString(PyExc_TypeError, "_join takes a list of bytes");
        return NULL;
    }
    const Py_ssize_t count = PyList_GET_SIZE(list);
    /* An empty list asks for one element, so NULL can only mean that memory ran out. */
    const char **texts = PyMem_Calloc(count > 0 ? (size_t)count : 1, sizeof *texts);
    size_t *lengths = PyMem_Calloc(count > 0 ? (size_t)count : 1, sizeof *lengths);
    PyObject *held = PyList_GetSlice(list, 0, count); /* the texts stay alive and unchanged */
    PyObject *answer = NULL;
    if (!texts || !lengths || !held) {
        /* PyList_GetSlice sets an exception of its own, but PyMem_Calloc does not, so one is added
           only if none is there. */
        if (!PyErr_Occurred()) PyErr_NoMemory();
        goto done;
    }
    /* Starts at 1 for the terminator, then takes each text's length plus 4. Texts of 10 and 20
       bytes give 1 + 14 + 24 = 39. */
    size_t capacity = 1;
    for (Py_ssize_t k = 0; k < count; ++k) {
        /* Read from held, not from list: other threads may change the caller's list once the lock
           is released, while held keeps these very objects alive. */
        PyObject *item = PyList_GET_ITEM(held, k);
        if (!PyBytes_Check(item)) {
            PyErr_SetString(PyExc_TypeError, "_join takes a list of bytes");
            goto done;
        }
        texts[k] = PyBytes_AS_STRING(item);
        lengths[k] = (size_t)PyBytes_GET_SIZE(item);
        capacity += lengths[k] + 4; /* each under PY_SSIZE_T_MAX: no wrap for a list in memory */
    }
    /* One less than capacity, since a bytes object has one more byte behind its contents. With a
       capacity of 39 the object is 38 bytes long and the library may write all 39. */
    answer = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)capacity - 1);
    if (!answer) goto done;
    size_t length = 0, refused = 0;
    cratewise_status status;
    /* The library touches only C arrays and the still private buffer in here, so it needs no lock. */
    Py_BEGIN_ALLOW_THREADS
    status = cratewise_join(texts, lengths, (size_t)count, PyBytes_AS_STRING(answer), capacity,
                            &length, &refused);
    Py_END_ALLOW_THREADS
    if (status == CRATEWISE_ERROR_CANNOT_JOIN) {
        /* The buffer is replaced by the index, so the result's type tells the caller what
           happened: an int for a refusal, bytes for a join. */
        Py_SETREF(answer, PyLong_FromSize_t(refused));
    } else if (status != CRATEWISE_OK) {
        /* answer must be NULL when an exception is set, so the buffer goes first. */
        Py_CLEAR(answer);
        raise_status(status, 0);
    } else {
        /* Cuts the buffer down to the bytes written. On failure the call itself sets answer to
           NULL and raises, so its return value need not be looked at; it needs the only reference,
           which this function still has. */
        _PyBytes_Resize(&answer, (Py_ssize_t)length);
    }
/* Each way out after the allocations passes here. PyMem_Free and Py_XDECREF both accept NULL, so
   it does not matter how far the setup got. */
done:
    Py_XDECREF(held);
    PyMem_Free(texts);
    PyMem_Free(lengths);
    return answer;
}

static PyMethodDef module_methods[] = {
    {"_join", module_join, METH_O,
     "_join($module, texts, /)\n--\n\n"
     "The joined bytes of a list of bytes, or the index of the text that cannot\n"
     "be joined; cratewise.join() is the call to use."},
    {"_key_name", module_key_name, METH_O,
     "_key_name($module, number, /)\n--\n\nThe library's spelling of a key, or None."},
    {"_variant_name", module_variant_name, METH_O,
     "_variant_name($module, number, /)\n--\n\nThe library's name of a variant, or None."},
    {"_problem_name", module_problem_name, METH_O,
     "_problem_name($module, number, /)\n--\n\nThe library's word for one problem, or None."},
    {"_problem_text", module_problem_text, METH_O,
     "_problem_text($module, number, /)\n--\n\nThe library's text for one problem, or None."},
    {"_use_enums", module_use_enums, METH_VARARGS,
     "_use_enums($module, variant, problem, /)\n--\n\n"
     "The enums Puzzle.variant and Puzzle.problems answer with; the package hands\n"
     "them over at import."},
    {"library_version", module_library_version, METH_NOARGS,
     "library_version($module, /)\n--\n\nThe version of the Cratewise library built in, such as '0.7.0'."},
    {"scan_paths", module_scan_paths, METH_NOARGS,
     "scan_paths($module, /)\n--\n\n"
     "The ways of scanning this build and processor have, of 'scalar', 'sse2' and\n"
     "'avx2'; each finds the same puzzles."},
    {"best_scan_path", module_best_scan_path, METH_NOARGS,
     "best_scan_path($module, /)\n--\n\nThe way of scanning used when load() is given none."},
    {NULL, NULL, 0, NULL},
};

/* A size of -1 says that the module keeps its state in C globals: the exception, the two enums and
   the static types. It therefore has no state per module object. */
static struct PyModuleDef module_definition = {
    PyModuleDef_HEAD_INIT,
    .m_name = "cratewise._cratewise",
    .m_doc = "The Cratewise library's C calls behind Python types; import cratewise instead.",
    .m_size = -1,
    .m_methods = module_methods,
};

PyMODINIT_FUNC PyInit__cratewise(void) {
    /* Has to come before any object of these types is made, because PyType_Ready fills in the
       inherited slots. Nothing has been allocated here yet, so a failure needs no cleanup. */
    if (PyType_Ready(&PuzzleType) < 0 || PyType_Ready(&PuzzlesType) < 0 ||
        PyType_Ready(&CollectionType) < 0) {
        return NULL;
    }
    PyObject *module = PyModule_Create(&module_definition);
    if (!module) return NULL;
    /* Based on MemoryError, so code that catches that one also catches this. */
    OutOfMemoryError = PyErr_NewExceptionWithDoc(
        "cratewise.OutOfMemory",
        "Memory ran out while a collection was made: a MemoryError whose\n"
        "requested_bytes tells the size of the allocation that failed, which may be\n"
        "more than the platform can allocate at all.",
        PyExc_MemoryError, NULL);
    if (!OutOfMemoryError) goto fail;
    /* PyModule_AddObject takes over a reference only when it succeeds. The extra one is for the
       module, while the global keeps its own for raise_out_of_memory. */
    Py_INCREF(OutOfMemoryError);
    if (PyModule_AddObject(module, "OutOfMemory", OutOfMemoryError) < 0) {
        /* After a failure the extra reference is still ours and is given back. */
        Py_DECREF(OutOfMemoryError);
        goto fail;
    }
    if (PyModule_AddStringConstant(module, "DEFAULT_EXTENSION", CRATEWISE_DEFAULT_EXTENSION) < 0) {
        goto fail;
    }
    PyTypeObject *types[] = {&CollectionType, &PuzzlesType, &PuzzleType};
    const char *names[] = {"Collection", "Puzzles", "Puzzle"};
    for (int i = 0; i < 3; ++i) {
        /* The same rule for the types: one reference for the module, taken back if adding fails. */
        Py_INCREF(types[i]);
        if (PyModule_AddObject(module, names[i], (PyObject *)types[i]) < 0) {
            Py_DECREF(types[i]);
            goto fail;
        }
    }
    return module;
/* Releasing the module also releases what has been added to it so far; NULL with the exception set
   makes the import fail. */
fail:
    Py_DECREF(module);
    return NULL;
}
