/* SPDX-License-Identifier: MIT */
/* The names of the files the tool writes, as the library gives them:
 * Puzzle.file_name, Collection.file_names, Collection.extension_is_safe and
 * Collection.stem. */
#include "module.h"

/* The name of the file the tool writes for puzzle k + 1 of the owner's n,
 * as a bytes object. The extension goes to the library as typed: the
 * library decides what of it the name takes (it drops one leading dot). */
PyObject *file_name_bytes(module_state *state, CollectionObject *owner, size_t k,
                          PyObject *extension_value) {
    PyObject *extension = name_bytes(extension_value, "the extension");
    if (!extension) return NULL;
    const char *ext = PyBytes_AS_STRING(extension);
    const char *input = PyBytes_AS_STRING(owner->name);
    size_t length = 0;
    cratewise_status status =
        cratewise_puzzle_file_name(input, ext, k + 1, owner->count, NULL, 0, &length);
    PyObject *name = NULL;
    if (status != CRATEWISE_ERROR_BUFFER_TOO_SMALL) {
        raise_status(state, status, 0);
    } else if ((name = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)length)) != NULL) {
        /* A bytes object has room for a terminator beyond its size. */
        status = cratewise_puzzle_file_name(input, ext, k + 1, owner->count,
                                            PyBytes_AS_STRING(name), length + 1, &length);
        if (status != CRATEWISE_OK) {
            Py_CLEAR(name);
            raise_status(state, status, 0);
        }
    }
    Py_DECREF(extension);
    return name;
}

/* The extension a call was given, or a new reference to the default one
 * for none or None. */
static PyObject *extension_or_default(PyObject *extension) {
    if (extension && extension != Py_None) {
        Py_INCREF(extension);
        return extension;
    }
    return PyUnicode_FromString(CRATEWISE_DEFAULT_EXTENSION);
}

static PyObject *decoded_name(PyObject *name) {
    if (!name) return NULL;
    PyObject *text = PyUnicode_DecodeFSDefaultAndSize(PyBytes_AS_STRING(name),
                                                      PyBytes_GET_SIZE(name));
    Py_DECREF(name);
    return text;
}

/* The optional argument extension of file_name() and file_names(), as
 * extension_or_default gives it; format names the call for PyArg's errors. */
static PyObject *extension_argument(PyObject *args, PyObject *kwargs, const char *format) {
    static char *keywords[] = {"extension", NULL};
    PyObject *given = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, format, keywords, &given)) return NULL;
    return extension_or_default(given);
}

PyObject *puzzle_file_name(PyObject *op, PyObject *args, PyObject *kwargs) {
    PuzzleObject *self = (PuzzleObject *)op;
    PyObject *extension = extension_argument(args, kwargs, "|O:file_name");
    if (!extension) return NULL;
    PyObject *name = file_name_bytes(state_of_final(op), self->owner, self->k, extension);
    Py_DECREF(extension);
    return decoded_name(name);
}

PyObject *collection_file_names(PyObject *op, PyObject *args, PyObject *kwargs) {
    CollectionObject *self = (CollectionObject *)op;
    module_state *state = state_of_type(Py_TYPE(op));
    if (!state) return NULL;
    PyObject *extension = extension_argument(args, kwargs, "|O:file_names");
    if (!extension) return NULL;
    PyObject *names = PyList_New((Py_ssize_t)self->count);
    for (size_t k = 0; names && k < self->count; ++k) {
        list_fill(&names, (Py_ssize_t)k, decoded_name(file_name_bytes(state, self, k, extension)));
    }
    Py_DECREF(extension);
    return names;
}

PyObject *collection_extension_is_safe(PyObject *op, PyObject *extension_value) {
    CollectionObject *self = (CollectionObject *)op;
    PyObject *extension = PyOS_FSPath(extension_value);
    if (!extension) return NULL;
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
    return PyBool_FromLong(safe == 1);
}

PyObject *collection_get_stem(PyObject *op, void *Py_UNUSED(closure)) {
    CollectionObject *self = (CollectionObject *)op;
    module_state *state = state_of_type(Py_TYPE(op));
    if (!state) return NULL;
    const char *input = PyBytes_AS_STRING(self->name);
    size_t length = 0;
    cratewise_status status = cratewise_file_stem(input, NULL, 0, &length);
    if (status != CRATEWISE_ERROR_BUFFER_TOO_SMALL) return raise_status(state, status, 0);
    PyObject *stem = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)length);
    if (!stem) return NULL;
    /* A bytes object has room for a terminator beyond its size. */
    status = cratewise_file_stem(input, PyBytes_AS_STRING(stem), length + 1, &length);
    if (status != CRATEWISE_OK) {
        Py_DECREF(stem);
        return raise_status(state, status, 0);
    }
    PyObject *text = PyUnicode_DecodeFSDefaultAndSize(PyBytes_AS_STRING(stem), (Py_ssize_t)length);
    Py_DECREF(stem);
    return text;
}
