/* SPDX-License-Identifier: MIT */
/* What a puzzle says: its title, author and key lines, and what the library
 * makes of its map (grid, player, variant, problems, identity). */
#include "module.h"

#include <stdio.h>

/* The range [begin, end) of the owner's text as a bytes object. */
static PyObject *text_range(const PuzzleObject *self, size_t begin, size_t end) {
    const size_t length = (size_t)PyBytes_GET_SIZE(self->owner->data);
    if (begin > end || end > length) {
        PyErr_SetString(PyExc_SystemError, "cratewise: a value lies outside the text");
        return NULL;
    }
    return PyBytes_FromStringAndSize(PyBytes_AS_STRING(self->owner->data) + begin,
                                     (Py_ssize_t)(end - begin));
}

typedef int (*puzzle_text_call)(const cratewise_collection *, size_t, size_t *, size_t *);

/* A value the library finds in the puzzle's lines, as bytes; None when it
 * has none. Only 1 means found: the library answers -1 for an index out of
 * range and 0 for none. */
static PyObject *puzzle_text(PuzzleObject *self, puzzle_text_call call) {
    size_t begin = 0, end = 0;
    if (call(self->owner->set, self->k, &begin, &end) != 1) Py_RETURN_NONE;
    return text_range(self, begin, end);
}

PyObject *puzzle_get_title(PyObject *self, void *Py_UNUSED(closure)) {
    return puzzle_text((PuzzleObject *)self, cratewise_puzzle_title);
}

PyObject *puzzle_get_author(PyObject *self, void *Py_UNUSED(closure)) {
    return puzzle_text((PuzzleObject *)self, cratewise_puzzle_author);
}

PyObject *puzzle_get_keys(PyObject *op, void *Py_UNUSED(closure)) {
    PuzzleObject *self = (PuzzleObject *)op;
    const cratewise_collection *set = self->owner->set;
    PyObject *list = PyList_New(0);
    size_t at = cratewise_puzzle_begin(set, self->k, CRATEWISE_PART_WHOLE);
    for (;;) {
        cratewise_key key;
        size_t begin = 0, end = 0;
        if (!list || cratewise_puzzle_next_key(set, self->k, at, &key, &begin, &end) == SIZE_MAX) {
            break;
        }
        const char *spelling = cratewise_key_name(key);
        /* Each step must go forward, or the walk would not end. */
        if (!spelling || end <= at) {
            PyErr_SetString(PyExc_SystemError, "cratewise: a key line does not add up");
            Py_CLEAR(list);
            break;
        }
        PyObject *value = text_range(self, begin, end);
        PyObject *pair = value ? Py_BuildValue("(sN)", spelling, value) : NULL;
        if (!pair || PyList_Append(list, pair) < 0) Py_CLEAR(list);
        Py_XDECREF(pair);
        at = end;
    }
    return list;
}

PyObject *puzzle_key(PyObject *op, PyObject *value) {
    PuzzleObject *self = (PuzzleObject *)op;
    cratewise_key key;
    if (key_from(value, &key) < 0) return NULL;
    size_t begin = 0, end = 0;
    if (cratewise_puzzle_find_key(self->owner->set, self->k, key, &begin, &end) == SIZE_MAX) {
        Py_RETURN_NONE;
    }
    return text_range(self, begin, end);
}

typedef cratewise_status (*puzzle_buffer_call)(const cratewise_collection *, size_t, char *,
                                               size_t, size_t *);

/* An answer the library copies into a buffer, as a bytes object: sized by
 * a first call, then written with room for the library's terminator. */
static PyObject *puzzle_buffer(PuzzleObject *self, puzzle_buffer_call call) {
    module_state *state = state_of_final((PyObject *)self);
    size_t length = 0;
    cratewise_status status = call(self->owner->set, self->k, NULL, 0, &length);
    if (status != CRATEWISE_ERROR_BUFFER_TOO_SMALL) return raise_status(state, status, 0);
    PyObject *bytes = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)length);
    if (!bytes) return NULL;
    status = call(self->owner->set, self->k, PyBytes_AS_STRING(bytes), length + 1, &length);
    if (status != CRATEWISE_OK) {
        Py_DECREF(bytes);
        return raise_status(state, status, length);
    }
    return bytes;
}

/* The grid and the canonical text hold only the bytes of a map's cells,
 * which are ASCII; Latin-1 gives each byte its character and cannot fail. */
static PyObject *ascii_text(const char *bytes, size_t length) {
    return PyUnicode_DecodeLatin1(bytes, (Py_ssize_t)length, NULL);
}

PyObject *puzzle_get_grid(PyObject *op, void *Py_UNUSED(closure)) {
    PuzzleObject *self = (PuzzleObject *)op;
    PyObject *cells = puzzle_buffer(self, cratewise_puzzle_grid);
    if (!cells) return NULL;
    const size_t width = cratewise_map_width(self->owner->set, self->k);
    const size_t height = cratewise_map_height(self->owner->set, self->k);
    const size_t length = (size_t)PyBytes_GET_SIZE(cells);
    PyObject *rows = NULL;
    if (width == 0 ? length != 0 : (length / width != height || length % width != 0)) {
        PyErr_SetString(PyExc_SystemError, "cratewise: the grid is not height rows of width cells");
    } else if ((rows = PyList_New((Py_ssize_t)height)) != NULL) {
        for (size_t r = 0; rows && r < height; ++r) {
            list_fill(&rows, (Py_ssize_t)r, ascii_text(PyBytes_AS_STRING(cells) + r * width, width));
        }
    }
    Py_DECREF(cells);
    return rows;
}

PyObject *puzzle_get_canonical(PyObject *self, void *Py_UNUSED(closure)) {
    PyObject *bytes = puzzle_buffer((PuzzleObject *)self, cratewise_puzzle_canonical);
    if (!bytes) return NULL;
    PyObject *text = ascii_text(PyBytes_AS_STRING(bytes), (size_t)PyBytes_GET_SIZE(bytes));
    Py_DECREF(bytes);
    return text;
}

PyObject *puzzle_get_player(PyObject *op, void *Py_UNUSED(closure)) {
    PuzzleObject *self = (PuzzleObject *)op;
    size_t row = 0, column = 0;
    if (cratewise_puzzle_player(self->owner->set, self->k, &row, &column) != 1) Py_RETURN_NONE;
    return Py_BuildValue("(nn)", (Py_ssize_t)row, (Py_ssize_t)column);
}

/* A number the library gives, as a member of one of the package's enums. */
static PyObject *enum_member(PyObject *type, long number) {
    if (!type) {
        PyErr_SetString(PyExc_SystemError, "cratewise: the package's enums were not handed over");
        return NULL;
    }
    PyObject *value = PyLong_FromLong(number);
    if (!value) return NULL;
    PyObject *member = PyObject_CallOneArg(type, value);
    Py_DECREF(value);
    return member;
}

PyObject *puzzle_get_variant(PyObject *op, void *Py_UNUSED(closure)) {
    PuzzleObject *self = (PuzzleObject *)op;
    const int variant = cratewise_puzzle_variant(self->owner->set, self->k);
    if (variant < 0) {
        PyErr_SetString(PyExc_SystemError, "cratewise: the library knows no such puzzle");
        return NULL;
    }
    return enum_member(state_of_final(op)->variant_enum, variant);
}

PyObject *puzzle_get_problems(PyObject *op, void *Py_UNUSED(closure)) {
    PuzzleObject *self = (PuzzleObject *)op;
    module_state *state = state_of_final(op);
    uint32_t problems = 0;
    const cratewise_status status = cratewise_puzzle_problems(self->owner->set, self->k, &problems);
    if (status != CRATEWISE_OK) return raise_status(state, status, 0);
    return enum_member(state->problem_enum, (long)problems);
}

/* The identity and whether it was taken from the grid as it stands. */
static int puzzle_identity(PuzzleObject *self, uint64_t *identity, int *as_it_stands) {
    const cratewise_status status =
        cratewise_puzzle_identity(self->owner->set, self->k, identity, as_it_stands);
    if (status == CRATEWISE_OK) return 0;
    raise_status(state_of_final((PyObject *)self), status, 0);
    return -1;
}

PyObject *puzzle_get_identity(PyObject *self, void *Py_UNUSED(closure)) {
    uint64_t identity = 0;
    int as_it_stands = 0;
    if (puzzle_identity((PuzzleObject *)self, &identity, &as_it_stands) < 0) return NULL;
    char digits[17];
    snprintf(digits, sizeof digits, "%016llx", (unsigned long long)identity);
    return PyUnicode_FromString(digits);
}

PyObject *puzzle_get_identity_as_it_stands(PyObject *self, void *Py_UNUSED(closure)) {
    uint64_t identity = 0;
    int as_it_stands = 0;
    if (puzzle_identity((PuzzleObject *)self, &identity, &as_it_stands) < 0) return NULL;
    return PyBool_FromLong(as_it_stands);
}
