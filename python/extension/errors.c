/* SPDX-License-Identifier: MIT */
/* The package's own exceptions, and what a status of the library raises. */
#include "module.h"

/* cratewise.Error, and cratewise.OutOfMemory under it, which is also a
 * MemoryError so that code that catches MemoryError catches it; both into
 * the module and its state. */
int errors_add(PyObject *module, module_state *state) {
    state->error = PyErr_NewExceptionWithDoc(
        "cratewise.Error",
        "The base of the package's own errors: OutOfMemory and CannotJoin. Each is\n"
        "also the built-in error it always was (MemoryError, ValueError), so code\n"
        "that catches those catches them as before.",
        NULL, NULL);
    if (!state->error || PyModule_AddObjectRef(module, "Error", state->error) < 0) return -1;
    PyObject *bases = PyTuple_Pack(2, state->error, PyExc_MemoryError);
    if (!bases) return -1;
    state->out_of_memory = PyErr_NewExceptionWithDoc(
        "cratewise.OutOfMemory",
        "Memory ran out while a collection was made: a MemoryError whose\n"
        "requested_bytes tells the size of the allocation that failed, which may be\n"
        "more than the platform can allocate at all.",
        bases, NULL);
    Py_DECREF(bases);
    if (!state->out_of_memory) return -1;
    return PyModule_AddObjectRef(module, "OutOfMemory", state->out_of_memory);
}

PyObject *raise_out_of_memory(module_state *state, uint64_t requested) {
    PyObject *message = PyUnicode_FromFormat(
        "cratewise: out of memory (an allocation of %llu bytes failed)",
        (unsigned long long)requested);
    if (!message) return NULL;
    PyObject *error = PyObject_CallOneArg(state->out_of_memory, message);
    Py_DECREF(message);
    if (!error) return NULL;
    PyObject *bytes = PyLong_FromUnsignedLongLong(requested);
    if (!bytes || PyObject_SetAttrString(error, "requested_bytes", bytes) < 0) {
        Py_XDECREF(bytes);
        Py_DECREF(error);
        return NULL;
    }
    Py_DECREF(bytes);
    PyErr_SetObject(state->out_of_memory, error);
    Py_DECREF(error);
    return NULL;
}

/* Raises the exception for a status other than CRATEWISE_OK: OutOfMemory
 * for the library's lack of memory, ValueError with the library's text for
 * every other. */
PyObject *raise_status(module_state *state, cratewise_status status, uint64_t requested) {
    if (status == CRATEWISE_ERROR_NO_MEMORY) return raise_out_of_memory(state, requested);
    PyErr_Format(PyExc_ValueError, "cratewise: %s", cratewise_status_text(status));
    return NULL;
}
