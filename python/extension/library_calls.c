/* SPDX-License-Identifier: MIT */
/* The module's functions that pass the library's answers on: its version,
 * its scan paths, its words for the numbers of its enums, and the package's
 * enums that puzzles answer with. */
#include "module.h"

PyObject *module_library_version(PyObject *Py_UNUSED(module), PyObject *Py_UNUSED(ignored)) {
    return PyUnicode_FromString(cratewise_version());
}

/* Scan paths are numbered from CRATEWISE_SCAN_SCALAR in the header, and
 * named by the library; a number below this bound that names none is none. */
enum { SCAN_PATH_NUMBER_BOUND = 64 };

PyObject *module_scan_paths(PyObject *Py_UNUSED(module), PyObject *Py_UNUSED(ignored)) {
    PyObject *available = PyList_New(0);
    for (int number = CRATEWISE_SCAN_SCALAR; available && number < SCAN_PATH_NUMBER_BOUND;
         ++number) {
        const char *words = cratewise_scan_path_name((cratewise_scan_path)number);
        cratewise_scan_path path;
        if (!words || cratewise_scan_path_named(words, &path) != CRATEWISE_OK) continue;
        PyObject *name = PyUnicode_FromString(words);
        if (!name || PyList_Append(available, name) < 0) Py_CLEAR(available);
        Py_XDECREF(name);
    }
    if (!available) return NULL;
    PyObject *tuple = PyList_AsTuple(available);
    Py_DECREF(available);
    return tuple;
}

PyObject *module_best_scan_path(PyObject *Py_UNUSED(module), PyObject *Py_UNUSED(ignored)) {
    return PyUnicode_FromString(cratewise_scan_path_name(CRATEWISE_SCAN_BEST));
}

/* The library's words for a number of one of its enums; None for a number
 * that is none, as the library answers NULL. */
typedef const char *(*enum_words_call)(int number);

static PyObject *enum_words(PyObject *value, enum_words_call call) {
    int overflow = 0;
    const long number = PyLong_AsLongAndOverflow(value, &overflow);
    if (number == -1 && PyErr_Occurred()) return NULL;
    const char *words = overflow || number < INT32_MIN || number > INT32_MAX ? NULL : call((int)number);
    if (!words) Py_RETURN_NONE;
    return PyUnicode_FromString(words);
}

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

PyObject *module_key_name(PyObject *Py_UNUSED(module), PyObject *value) {
    return enum_words(value, key_words);
}
PyObject *module_variant_name(PyObject *Py_UNUSED(module), PyObject *value) {
    return enum_words(value, variant_words);
}
PyObject *module_problem_name(PyObject *Py_UNUSED(module), PyObject *value) {
    return enum_words(value, problem_name_words);
}
PyObject *module_problem_text(PyObject *Py_UNUSED(module), PyObject *value) {
    return enum_words(value, problem_text_words);
}

PyObject *module_use_enums(PyObject *module, PyObject *args) {
    PyObject *variant, *problem;
    if (!PyArg_ParseTuple(args, "OO:_use_enums", &variant, &problem)) return NULL;
    module_state *state = PyModule_GetState(module);
    Py_INCREF(variant);
    Py_INCREF(problem);
    Py_XSETREF(state->variant_enum, variant);
    Py_XSETREF(state->problem_enum, problem);
    Py_RETURN_NONE;
}
