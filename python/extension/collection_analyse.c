/* SPDX-License-Identifier: MIT */
/* Collection._analyse: a collection made from a bytes object, with the
 * options load() was given. The analysis runs with other threads let go:
 * the bytes are immutable and held by the collection. */
#include "module.h"

#include <string.h>

/* The library decides which numbers are variants; a number that is none is
 * refused here, as the library would refuse it. -1 for None. */
static int variant_from(PyObject *variant, int *number_out) {
    *number_out = -1;
    /* The -1 left in place tells options_for to set no variant at all. */
    if (variant == Py_None) return 0;
    /* bool is a subclass of int, so without the second test True would pass as the number 1. */
    if (!PyLong_Check(variant) || PyBool_Check(variant)) {
        PyErr_Format(PyExc_TypeError, "variant must be a cratewise.Variant or None, not %.100s",
                     Py_TYPE(variant)->tp_name);
        return -1;
    }
    int overflow = 0;
    const long number = PyLong_AsLongAndOverflow(variant, &overflow);
    /* -1 is also a legitimate result, so only a pending exception marks an error. A number too
       large for long raises nothing and shows in overflow alone. */
    if (number == -1 && PyErr_Occurred()) return -1;
    /* The range is tested before the cast: where long has 64 bits, 4294967296 would otherwise
       narrow to 0 and be judged as that number. */
    if (overflow || number < 0 || number > INT32_MAX ||
        !cratewise_variant_name((cratewise_variant)number)) {
        PyErr_Format(PyExc_ValueError, "cratewise: %R is no variant", variant);
        return -1;
    }
    *number_out = (int)number;
    return 0;
}

/* A scan path by the library's name for it; None for the best. */
static int scan_path_from(PyObject *scan_path, cratewise_scan_path *choice) {
    *choice = CRATEWISE_SCAN_BEST;
    if (scan_path == Py_None) return 0;
    if (!PyUnicode_Check(scan_path)) {
        PyErr_Format(PyExc_TypeError, "scan_path must be a str or None, not %.100s",
                     Py_TYPE(scan_path)->tp_name);
        return -1;
    }
    /* The UTF-8 text belongs to the str object and must not be freed; a str with lone surrogates
       gives NULL with the exception set. */
    const char *scan_name = PyUnicode_AsUTF8(scan_path);
    if (!scan_name) return -1;
    const cratewise_status status = cratewise_scan_path_named(scan_name, choice);
    /* The library reads only up to the first NUL. For 'abc\0d' strlen gives 3 but the str has 5
       characters, so the name is refused even if 'abc' is known; the status is then OK, and the
       message needs the unknown-path text in its place. */
    if (status != CRATEWISE_OK || strlen(scan_name) != (size_t)PyUnicode_GET_LENGTH(scan_path)) {
        PyErr_Format(PyExc_ValueError, "cratewise: scan path %R: %s", scan_path,
                     cratewise_status_text(status == CRATEWISE_OK
                                               ? CRATEWISE_ERROR_UNKNOWN_SCAN_PATH
                                               : status));
        return -1;
    }
    return 0;
}

/* The library's options for these choices, or NULL with the exception set. */
static cratewise_options *options_for(module_state *state, cratewise_scan_path path_choice,
                                      int keep, int variant_number) {
    cratewise_options *options = cratewise_options_new();
    if (!options) {
        raise_out_of_memory(state, 0);
        return NULL;
    }
    /* Each setter runs only if those before it succeeded, so the status raised is that of the
       first failure. */
    cratewise_status status = cratewise_options_set_scan_path(options, path_choice);
    if (status == CRATEWISE_OK) {
        status = cratewise_options_set_keep_puzzles_without_header(options, keep);
    }
    if (status == CRATEWISE_OK && variant_number >= 0) {
        status = cratewise_options_set_variant(options, (cratewise_variant)variant_number);
    }
    if (status != CRATEWISE_OK) {
        cratewise_options_free(options);
        raise_status(state, status, 0);
        return NULL;
    }
    return options;
}

/* Checks the arguments and builds the options before the analysis, and makes the Python object
   only once that has succeeded. Each exit on the way releases what is owned by then: the name, the
   options or the set. */
PyObject *collection_analyse(PyObject *type_object, PyObject *args, PyObject *kwargs) {
    static char *keywords[] = {"data", "name", "path", "scan_path",
                               "keep_puzzles_without_header", "variant", NULL};
    PyTypeObject *type = (PyTypeObject *)type_object;
    PyObject *data, *name_value, *path = Py_None, *scan_path = Py_None, *variant = Py_None;
    int keep = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "SO|OOpO:_analyse", keywords, &data,
                                     &name_value, &path, &scan_path, &keep, &variant)) {
        return NULL;
    }
    module_state *state = state_of_type(type);
    if (!state) return NULL;
    int variant_number = -1;
    if (variant_from(variant, &variant_number) < 0) return NULL;
    /* The S format also lets subclasses of bytes through. They could hold references to other
       objects, while collection_clear counts on the data referring to nothing. */
    if (!PyBytes_CheckExact(data)) {
        PyErr_SetString(PyExc_TypeError, "data must be a bytes object");
        return NULL;
    }
    cratewise_scan_path path_choice;
    if (scan_path_from(scan_path, &path_choice) < 0) return NULL;
    PyObject *name = name_bytes(name_value, "the name");
    if (!name) return NULL;
    cratewise_options *options = options_for(state, path_choice, keep, variant_number);
    if (!options) {
        Py_DECREF(name);
        return NULL;
    }

    cratewise_collection *set = NULL;
    uint64_t requested = 0;
    /* Pointer and length are fetched while the interpreter lock is still held; between the two
       macros below no Python object may be touched. */
    const char *text = PyBytes_AS_STRING(data);
    const size_t length = (size_t)PyBytes_GET_SIZE(data);
    cratewise_status status;
    Py_BEGIN_ALLOW_THREADS
    status = cratewise_collection_new(text, length, options, &set, &requested);
    Py_END_ALLOW_THREADS
    cratewise_options_free(options);
    if (status != CRATEWISE_OK) {
        Py_DECREF(name);
        return raise_status(state, status, requested);
    }

    /* tp_alloc returns zeroed memory, so a field not yet set reads as NULL. Until the object takes
       over the set and the name, a failure must free both here. */
    CollectionObject *self = (CollectionObject *)type->tp_alloc(type, 0);
    if (!self) {
        cratewise_collection_free(set);
        Py_DECREF(name);
        return NULL;
    }
    self->set = set;
    /* data and path are borrowed from the arguments and need references of their own; name is
       already owned and simply moves in. */
    Py_INCREF(data);
    self->data = data;
    self->name = name;
    Py_INCREF(path);
    self->path = path;
    self->header = NULL;
    self->count = cratewise_puzzle_count(set);
    return (PyObject *)self;
}
