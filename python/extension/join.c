/* SPDX-License-Identifier: MIT */
/* The module's _join: cratewise_join over a list of bytes objects. */
#include "module.h"

/* Joins a list of bytes objects (cratewise_join): the joined bytes, or, when
 * the join is refused, the index of the text that would not come back, for
 * the package to raise CannotJoin naming it. The library is sized once, by
 * the bound it gives, and runs with other threads let go. */
PyObject *module_join(PyObject *module, PyObject *list) {
    if (!PyList_Check(list)) {
        PyErr_SetString(PyExc_TypeError, "_join takes a list of bytes");
        return NULL;
    }
    const Py_ssize_t count = PyList_GET_SIZE(list);
    const char **texts = PyMem_Calloc(count > 0 ? (size_t)count : 1, sizeof *texts);
    size_t *lengths = PyMem_Calloc(count > 0 ? (size_t)count : 1, sizeof *lengths);
    PyObject *held = PyList_GetSlice(list, 0, count); /* the texts stay alive and unchanged */
    PyObject *answer = NULL;
    if (!texts || !lengths || !held) {
        if (!PyErr_Occurred()) PyErr_NoMemory();
        goto done;
    }
    size_t capacity = 1;
    for (Py_ssize_t k = 0; k < count; ++k) {
        PyObject *item = PyList_GET_ITEM(held, k);
        if (!PyBytes_Check(item)) {
            PyErr_SetString(PyExc_TypeError, "_join takes a list of bytes");
            goto done;
        }
        texts[k] = PyBytes_AS_STRING(item);
        lengths[k] = (size_t)PyBytes_GET_SIZE(item);
        capacity += lengths[k] + 4; /* each under PY_SSIZE_T_MAX: no wrap for a list in memory */
    }
    answer = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)capacity - 1);
    if (!answer) goto done;
    size_t length = 0, refused = 0;
    cratewise_status status;
    Py_BEGIN_ALLOW_THREADS
    status = cratewise_join(texts, lengths, (size_t)count, PyBytes_AS_STRING(answer), capacity,
                            &length, &refused);
    Py_END_ALLOW_THREADS
    if (status == CRATEWISE_ERROR_CANNOT_JOIN) {
        Py_SETREF(answer, PyLong_FromSize_t(refused));
    } else if (status != CRATEWISE_OK) {
        Py_CLEAR(answer);
        raise_status(PyModule_GetState(module), status, 0);
    } else {
        _PyBytes_Resize(&answer, (Py_ssize_t)length);
    }
done:
    Py_XDECREF(held);
    PyMem_Free(texts);
    PyMem_Free(lengths);
    return answer;
}
