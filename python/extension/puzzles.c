/* SPDX-License-Identifier: MIT */
/* The Puzzles type: a collection's puzzles as a lazy sequence, whose Puzzle
 * objects are made only as they are asked for. */
#include "module.h"

/* Serves a collection's puzzles to Python without storing them: a view holds its owner, and
   length, bounds and repr read the owner's count on each call. An integer subscript is brought
   into range by puzzles_subscript and ends in puzzles_item, while a slice fills a list itself;
   both ask puzzle_new for each index they need. Membership, index and count share puzzles_find,
   which searches nothing: it compares the owner and reads the puzzle's own k. The slots table at
   the end ties these functions to the type. */
PyObject *puzzles_new(module_state *state, CollectionObject *owner) {
    return collection_view_new(state->puzzles_type, owner);
}

static Py_ssize_t puzzles_length(PyObject *op) {
    return (Py_ssize_t)((PuzzlesObject *)op)->owner->count;
}

static PyObject *puzzles_item(PyObject *op, Py_ssize_t k) {
    PuzzlesObject *self = (PuzzlesObject *)op;
    /* The type gives no iterator slot, so a for loop calls this with 0, 1, 2 and so on, and this
       IndexError is what ends the loop. */
    if (k < 0 || (size_t)k >= self->owner->count) {
        PyErr_SetString(PyExc_IndexError, "puzzle index out of range");
        return NULL;
    }
    return puzzle_new(state_of_final(op), self->owner, (size_t)k);
}

static PyObject *puzzles_subscript(PyObject *op, PyObject *key) {
    PuzzlesObject *self = (PuzzlesObject *)op;
    const Py_ssize_t count = (Py_ssize_t)self->owner->count;
    if (PySlice_Check(key)) {
        Py_ssize_t start, stop, step;
        if (PySlice_Unpack(key, &start, &stop, &step) < 0) return NULL;
        const Py_ssize_t length = PySlice_AdjustIndices(count, &start, &stop, step);
        module_state *state = state_of_final(op);
        PyObject *list = PyList_New(length);
        if (!list) return NULL;
        /* With 5 puzzles, [::-2] gives start 4, step -2 and length 3, so k runs 4, 2, 0. list is
           tested on each turn because list_fill gets its address; a NULL there ends the loop and
           is returned. */
        for (Py_ssize_t i = 0, k = start; list && i < length; ++i, k += step) {
            list_fill(&list, i, puzzle_new(state, self->owner, (size_t)k));
        }
        return list;
    }
    if (!PyIndex_Check(key)) {
        PyErr_Format(PyExc_TypeError, "puzzle indices must be integers or slices, not %.100s",
                     Py_TYPE(key)->tp_name);
        return NULL;
    }
    Py_ssize_t k = PyNumber_AsSsize_t(key, PyExc_IndexError);
    if (k == -1 && PyErr_Occurred()) return NULL;
    /* Count is added once: of 5 puzzles, -1 becomes 4, while -6 becomes -1, which puzzles_item
       refuses. */
    if (k < 0) k += count;
    return puzzles_item(op, k);
}

/* Where puzzle is in this sequence, or -1. */
static Py_ssize_t puzzles_find(PyObject *op, PyObject *value) {
    if (!Py_IS_TYPE(value, state_of_final(op)->puzzle_type)) return -1;
    const PuzzleObject *puzzle = (const PuzzleObject *)value;
    /* Owners are compared as pointers, so a puzzle of another collection made from the same text
       is not found here. */
    return puzzle->owner == ((PuzzlesObject *)op)->owner ? (Py_ssize_t)puzzle->k : -1;
}

static int puzzles_contains(PyObject *op, PyObject *value) {
    return puzzles_find(op, value) >= 0;
}

static PyObject *puzzles_index(PyObject *op, PyObject *value) {
    const Py_ssize_t k = puzzles_find(op, value);
    if (k < 0) {
        PyErr_SetString(PyExc_ValueError, "not a puzzle of this collection");
        return NULL;
    }
    return PyLong_FromSsize_t(k);
}

static PyObject *puzzles_count(PyObject *op, PyObject *value) {
    return PyLong_FromLong(puzzles_find(op, value) >= 0);
}

static PyObject *puzzles_repr(PyObject *op) {
    return PyUnicode_FromFormat("<cratewise.Puzzles: %zu>", ((PuzzlesObject *)op)->owner->count);
}

static PyMethodDef puzzles_methods[] = {
    {"index", puzzles_index, METH_O,
     "index($self, puzzle, /)\n--\n\nThe puzzle's index; ValueError when it is not one of these."},
    {"count", puzzles_count, METH_O,
     "count($self, puzzle, /)\n--\n\n1 when the puzzle is one of these, else 0."},
    {NULL, NULL, 0, NULL},
};

static PyType_Slot puzzles_slots[] = {
    {Py_tp_doc, "The puzzles of a Collection, in file order: a sequence (len(), indexing from\n"
                "0, negative indexes, slices, iteration) whose Puzzle objects are made only\n"
                "as they are asked for."},
    {Py_tp_traverse, collection_view_traverse},
    {Py_tp_dealloc, collection_view_dealloc},
    {Py_tp_repr, puzzles_repr},
    {Py_tp_methods, puzzles_methods},
    {Py_sq_length, puzzles_length},
    {Py_sq_item, puzzles_item},
    {Py_sq_contains, puzzles_contains},
    {Py_mp_length, puzzles_length},
    {Py_mp_subscript, puzzles_subscript},
    {0, NULL},
};

/* Python code cannot call this type to make a view; puzzles_new is the way in. The garbage
   collector flag goes with the traverse slot above. */
PyType_Spec puzzles_spec = {
    .name = "cratewise.Puzzles",
    .basicsize = sizeof(PuzzlesObject),
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_IMMUTABLETYPE |
             Py_TPFLAGS_DISALLOW_INSTANTIATION | Py_TPFLAGS_SEQUENCE,
    .slots = puzzles_slots,
};
