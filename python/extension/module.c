/* SPDX-License-Identifier: MIT */
/* The module cratewise._cratewise, made in two phases: Python creates it
 * with room for its state, then module_exec makes its types and exceptions
 * into that state. */
#include "module.h"

#include <string.h>

/* Gives each interpreter its own module object and state. PyInit__cratewise hands Python only the
   static definition, and module_exec later fills the state through errors_add and add_type.
   Functions that hold the module reach the state with PyModule_GetState, while methods of a type
   that may be subclassed come through state_of_type. Traversal and clearing expand the same field
   list from module.h, so the two agree on what the state holds. */
module_state *state_of_type(PyTypeObject *type) {
    /* Searches the type and its bases, so a Python subclass of Collection is served too. The
       module comes back borrowed, so there is nothing to release. */
    PyObject *module = PyType_GetModuleByDef(type, &cratewise_module);
    return module ? (module_state *)PyModule_GetState(module) : NULL;
}

/* A type from its PyType_Spec description, bound to the module, into the
 * module's namespace under the last part of its dotted name. */
static PyTypeObject *add_type(PyObject *module, PyType_Spec *type_spec) {
    PyObject *type = PyType_FromModuleAndSpec(module, type_spec, NULL);
    if (!type) return NULL;
#ifdef CRATEWISE_CLEAR_TP_NEW
    ((PyTypeObject *)type)->tp_new = NULL;
#endif
    /* "cratewise.Puzzle" is added as "Puzzle"; a name without a dot is added whole. */
    const char *name = strrchr(type_spec->name, '.');
    /* The module takes a reference of its own here, so the one from PyType_FromModuleAndSpec is
       still owned and goes to the caller, or is dropped on failure. */
    if (PyModule_AddObjectRef(module, name ? name + 1 : type_spec->name, type) < 0) {
        Py_DECREF(type);
        return NULL;
    }
    return (PyTypeObject *)type;
}

/* Any step that fails returns -1 with its exception set and undoes nothing: the fields filled so
   far are released when the module is freed. */
static int module_exec(PyObject *module) {
    module_state *state = PyModule_GetState(module);
    if (errors_add(module, state) < 0) return -1;
    if (PyModule_AddStringConstant(module, "DEFAULT_EXTENSION", CRATEWISE_DEFAULT_EXTENSION) < 0) {
        return -1;
    }
    /* The state keeps the reference add_type returns, apart from the one in the module's
       namespace, so deleting the name from the module leaves the type usable here. */
    state->collection_type = add_type(module, &collection_spec);
    if (!state->collection_type) return -1;
    state->puzzles_type = add_type(module, &puzzles_spec);
    if (!state->puzzles_type) return -1;
    state->puzzle_type = add_type(module, &puzzle_spec);
    return state->puzzle_type ? 0 : -1;
}

static int module_traverse(PyObject *module, visitproc visit, void *arg) {
    module_state *state = PyModule_GetState(module);
/* Py_VISIT skips NULL fields and returns from module_traverse at once when visit answers nonzero. */
#define VISIT_REFERENCE(field) Py_VISIT(state->field);
    MODULE_STATE_REFERENCES(VISIT_REFERENCE)
#undef VISIT_REFERENCE
    return 0;
}

static int module_clear(PyObject *module) {
    module_state *state = PyModule_GetState(module);
/* Py_CLEAR sets the field to NULL before releasing it, so clearing twice is harmless. */
#define CLEAR_REFERENCE(field) Py_CLEAR(state->field);
    MODULE_STATE_REFERENCES(CLEAR_REFERENCE)
#undef CLEAR_REFERENCE
    return 0;
}

/* May run after the collector has already called module_clear, or after module_exec stopped
   halfway. */
static void module_free(void *module) { module_clear((PyObject *)module); }

static PyMethodDef module_methods[] = {
    {"_join", module_join, METH_O,
     "_join($module, texts, /)\n--\n\n"
     "The joined bytes of a list of bytes, or the index of the text that cannot\n"
     "be joined; cratewise.join() is the call to use."},
    {"_key_name", module_key_name, METH_O,
     "_key_name($module, number, /)\n--\n\nThe library's spelling of a key, or None."},
    {"_variant_name", module_variant_name, METH_O,
     "_variant_name($module, number, /)\n--\n\nThe library's name of a variant, or None."},
    {"_problem_name", module_problem_name, METH_O,
     "_problem_name($module, number, /)\n--\n\nThe library's word for one problem, or None."},
    {"_problem_text", module_problem_text, METH_O,
     "_problem_text($module, number, /)\n--\n\nThe library's text for one problem, or None."},
    {"_use_enums", module_use_enums, METH_VARARGS,
     "_use_enums($module, variant, problem, /)\n--\n\n"
     "The enums Puzzle.variant and Puzzle.problems answer with; the package hands\n"
     "them over at import."},
    {"library_version", module_library_version, METH_NOARGS,
     "library_version($module, /)\n--\n\nThe version of the Cratewise library built in, such as '0.7.0'."},
    {"scan_paths", module_scan_paths, METH_NOARGS,
     "scan_paths($module, /)\n--\n\n"
     "The ways of scanning this build and processor have, of 'scalar', 'sse2' and\n"
     "'avx2'; each finds the same puzzles."},
    {"best_scan_path", module_best_scan_path, METH_NOARGS,
     "best_scan_path($module, /)\n--\n\nThe way of scanning used when load() is given none."},
    {NULL, NULL, 0, NULL},
};

/* Having an exec slot is what lets PyModuleDef_Init defer the work to module_exec. */
static PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, module_exec},
    {0, NULL},
};

struct PyModuleDef cratewise_module = {
    PyModuleDef_HEAD_INIT,
    .m_name = "cratewise._cratewise",
    .m_doc = "The Cratewise library's C calls behind Python types; import cratewise instead.",
    .m_size = sizeof(module_state),
    .m_methods = module_methods,
    .m_slots = module_slots,
    .m_traverse = module_traverse,
    .m_clear = module_clear,
    .m_free = module_free,
};

PyMODINIT_FUNC PyInit__cratewise(void) { return PyModuleDef_Init(&cratewise_module); }
