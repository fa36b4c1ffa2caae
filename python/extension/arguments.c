/* SPDX-License-Identifier: MIT */
/* The arguments the package's calls take as the library's numbers and
 * strings: parts, keys and names. */
#include "module.h"

#include <string.h>

/* The names of the parts, by number: each header name without its
 * CRATEWISE_PART_ prefix, in lower case (the tests hold them against the
 * header). */
static const char *const part_names[] = {"whole", "above_map", "map", "below_map"};
enum { PART_COUNT = sizeof part_names / sizeof part_names[0] };

/* A part from a cratewise.Part, its number or its name; WHOLE when absent. */
int part_from(PyObject *value, cratewise_part *part) {
    if (value == NULL || value == Py_None) {
        *part = CRATEWISE_PART_WHOLE;
        return 0;
    }
    if (PyUnicode_Check(value)) {
        for (int i = 0; i < PART_COUNT; ++i) {
            if (PyUnicode_CompareWithASCIIString(value, part_names[i]) == 0) {
                *part = (cratewise_part)i;
                return 0;
            }
        }
    } else if (PyLong_Check(value) && !PyBool_Check(value)) {
        int overflow = 0;
        const long number = PyLong_AsLongAndOverflow(value, &overflow);
        if (number == -1 && PyErr_Occurred()) return -1;
        if (!overflow && number >= 0 && number < PART_COUNT) {
            *part = (cratewise_part)number;
            return 0;
        }
    } else {
        PyErr_Format(PyExc_TypeError,
                     "part must be a cratewise.Part, its number or its name, not %.100s",
                     Py_TYPE(value)->tp_name);
        return -1;
    }
    PyErr_Format(PyExc_ValueError,
                 "part must be Part.WHOLE, ABOVE_MAP, MAP or BELOW_MAP (0 to 3, or "
                 "'whole', 'above_map', 'map', 'below_map'), not %R",
                 value);
    return -1;
}

/* The keys are numbered in the header; a name is matched against the
 * library's spelling of each number below this bound. */
enum { KEY_NUMBER_BOUND = 256 };

/* A key from a cratewise.Key, its number or its spelling in any ASCII case. */
int key_from(PyObject *value, cratewise_key *key) {
    if (PyUnicode_Check(value)) {
        const char *wanted = PyUnicode_AsUTF8(value);
        if (!wanted) return -1;
        for (int number = 0; number < KEY_NUMBER_BOUND; ++number) {
            const char *spelling = cratewise_key_name((cratewise_key)number);
            if (spelling && PyOS_stricmp(spelling, wanted) == 0 &&
                strlen(wanted) == (size_t)PyUnicode_GET_LENGTH(value)) {
                *key = (cratewise_key)number;
                return 0;
            }
        }
    } else if (PyLong_Check(value) && !PyBool_Check(value)) {
        int overflow = 0;
        const long number = PyLong_AsLongAndOverflow(value, &overflow);
        if (number == -1 && PyErr_Occurred()) return -1;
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

/* A new bytes object for a name given as str, bytes or a path-like object,
 * in the file system's encoding; NULL with ValueError when it holds a NUL,
 * which no C string can carry. */
PyObject *name_bytes(PyObject *value, const char *what) {
    PyObject *path = PyOS_FSPath(value);
    if (!path) return NULL;
    PyObject *bytes = NULL;
    if (PyUnicode_Check(path)) {
        bytes = PyUnicode_EncodeFSDefault(path);
    } else {
        bytes = path;
        Py_INCREF(bytes);
    }
    Py_DECREF(path);
    if (!bytes) return NULL;
    if (memchr(PyBytes_AS_STRING(bytes), '\0', (size_t)PyBytes_GET_SIZE(bytes))) {
        PyErr_Format(PyExc_ValueError, "%s must not hold a NUL byte", what);
        Py_DECREF(bytes);
        return NULL;
    }
    return bytes;
}
