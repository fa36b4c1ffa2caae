/* SPDX-License-Identifier: MIT */
/* What Puzzles and Puzzle share as views of one collection: each holds a
 * reference to it and nothing else that can refer to an object. */
#include "module.h"

PyObject *collection_view_new(PyTypeObject *type, CollectionObject *owner) {
    CollectionView *view = PyObject_GC_New(CollectionView, type);
    if (!view) return NULL;
    Py_INCREF(owner);
    view->owner = owner;
    PyObject_GC_Track(view);
    return (PyObject *)view;
}

/* A view refers only to its collection, which never refers back to it; the
 * collection's tp_clear breaks any cycle through the two, so a view, like a
 * tuple, needs no tp_clear of its own. */
int collection_view_traverse(PyObject *op, visitproc visit, void *arg) {
    Py_VISIT(Py_TYPE(op));
    Py_VISIT(((CollectionView *)op)->owner);
    return 0;
}

void collection_view_dealloc(PyObject *op) {
    PyTypeObject *type = Py_TYPE(op);
    PyObject_GC_UnTrack(op);
    Py_DECREF(((CollectionView *)op)->owner);
    type->tp_free(op);
    Py_DECREF(type);
}
