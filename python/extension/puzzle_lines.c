/* SPDX-License-Identifier: MIT */
/* A puzzle's parts and their lines, and the bytes of its file. */
#include "module.h"

#include <string.h>

/* Each line of a part as a bytes object, with its line end or without it,
 * as the library's line cutter gives them. The lines are gathered first
 * (on the stack while they are few) and the list made at its size. */
static PyObject *part_lines(PuzzleObject *self, cratewise_part part, int with_ends) {
    const cratewise_collection *set = self->owner->set;
    const char *text = PyBytes_AS_STRING(self->owner->data);
    const size_t end = cratewise_puzzle_end(set, self->k, part);
    PyObject *few[64];
    PyObject **items = few;
    size_t count = 0, capacity = sizeof few / sizeof few[0];
    PyObject *list = NULL;
    for (size_t line = cratewise_puzzle_begin(set, self->k, part); line < end;) {
        const size_t next = cratewise_line_end(set, line);
        const size_t stop = with_ends ? next : cratewise_line_body_end(set, line);
        /* A position that starts no line answers SIZE_MAX, never 0: a line
         * must end past its start and within its part. */
        if (next <= line || next > end || stop < line || stop > next) {
            PyErr_SetString(PyExc_SystemError, "cratewise: a part's lines do not add up");
            goto done;
        }
        if (count == capacity) {
            PyObject **grown = PyMem_Malloc(2 * capacity * sizeof *items);
            if (!grown) {
                PyErr_NoMemory();
                goto done;
            }
            memcpy(grown, items, count * sizeof *items);
            if (items != few) PyMem_Free(items);
            items = grown;
            capacity *= 2;
        }
        PyObject *item = PyBytes_FromStringAndSize(text + line, (Py_ssize_t)(stop - line));
        if (!item) goto done;
        items[count++] = item;
        line = next;
    }
    list = PyList_New((Py_ssize_t)count);
    if (list) {
        for (size_t i = 0; i < count; ++i) PyList_SET_ITEM(list, (Py_ssize_t)i, items[i]);
        count = 0;  /* the list owns them now */
    }
done:
    for (size_t i = 0; i < count; ++i) Py_DECREF(items[i]);
    if (items != few) PyMem_Free(items);
    return list;
}

/* The one argument, part, of a call whose format names it in messages. */
static int parse_part(PyObject *args, PyObject *kwargs, const char *format, cratewise_part *part) {
    static char *keywords[] = {"part", NULL};
    PyObject *value = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, format, keywords, &value)) return -1;
    return part_from(value, part);
}

PyObject *puzzle_lines(PyObject *self, PyObject *args, PyObject *kwargs) {
    static char *keywords[] = {"part", "with_ends", NULL};
    PyObject *part_value = NULL;
    int with_ends = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|Op:lines", keywords, &part_value,
                                     &with_ends)) {
        return NULL;
    }
    cratewise_part part;
    if (part_from(part_value, &part) < 0) return NULL;
    return part_lines((PuzzleObject *)self, part, with_ends);
}

PyObject *puzzle_line_count(PyObject *op, PyObject *args, PyObject *kwargs) {
    PuzzleObject *self = (PuzzleObject *)op;
    cratewise_part part;
    if (parse_part(args, kwargs, "|O:line_count", &part) < 0) return NULL;
    return PyLong_FromSize_t(cratewise_puzzle_line_count(self->owner->set, self->k, part));
}

PyObject *puzzle_span(PyObject *op, PyObject *args, PyObject *kwargs) {
    PuzzleObject *self = (PuzzleObject *)op;
    cratewise_part part;
    if (parse_part(args, kwargs, "|O:span", &part) < 0) return NULL;
    return Py_BuildValue("(nn)", (Py_ssize_t)cratewise_puzzle_begin(self->owner->set, self->k, part),
                         (Py_ssize_t)cratewise_puzzle_end(self->owner->set, self->k, part));
}

PyObject *puzzle_part_bytes(PyObject *op, PyObject *args, PyObject *kwargs) {
    PuzzleObject *self = (PuzzleObject *)op;
    cratewise_part part;
    if (parse_part(args, kwargs, "|O:part_bytes", &part) < 0) return NULL;
    const size_t begin = cratewise_puzzle_begin(self->owner->set, self->k, part);
    const size_t end = cratewise_puzzle_end(self->owner->set, self->k, part);
    return PyBytes_FromStringAndSize(PyBytes_AS_STRING(self->owner->data) + begin,
                                     (Py_ssize_t)(end - begin));
}

PyObject *puzzle_file_bytes(PyObject *op, PyObject *Py_UNUSED(ignored)) {
    PuzzleObject *self = (PuzzleObject *)op;
    module_state *state = state_of_final(op);
    size_t length = 0;
    cratewise_status status = cratewise_puzzle_file_bytes(self->owner->set, self->k, NULL, 0,
                                                          &length);
    if (status != CRATEWISE_OK && status != CRATEWISE_ERROR_BUFFER_TOO_SMALL) {
        return raise_status(state, status, 0);
    }
    PyObject *bytes = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)length);
    if (!bytes) return NULL;
    /* A bytes object has room for a terminator beyond its size, which the
     * library writes after the file's bytes. */
    status = cratewise_puzzle_file_bytes(self->owner->set, self->k, PyBytes_AS_STRING(bytes),
                                         length + 1, &length);
    if (status != CRATEWISE_OK) {
        Py_DECREF(bytes);
        return raise_status(state, status, length);
    }
    return bytes;
}

PyObject *puzzle_get_above_map(PyObject *self, void *Py_UNUSED(closure)) {
    return part_lines((PuzzleObject *)self, CRATEWISE_PART_ABOVE_MAP, 0);
}

PyObject *puzzle_get_map_rows(PyObject *self, void *Py_UNUSED(closure)) {
    return part_lines((PuzzleObject *)self, CRATEWISE_PART_MAP, 0);
}

PyObject *puzzle_get_notes(PyObject *self, void *Py_UNUSED(closure)) {
    return part_lines((PuzzleObject *)self, CRATEWISE_PART_BELOW_MAP, 0);
}
