/* SPDX-License-Identifier: MIT */
/* What the Pythons the package supports (3.9 and later) lack of the calls
 * and flags the extension uses, made up from what they have. */
#ifndef CRATEWISE_PYTHON_COMPAT_H
#define CRATEWISE_PYTHON_COMPAT_H

#include <Python.h>

/* Before 3.10 a type made by PyType_FromSpec with no tp_new takes object's;
 * the module takes it away again (see module.c). Types stay mutable there. */
#ifndef Py_TPFLAGS_DISALLOW_INSTANTIATION
#define Py_TPFLAGS_DISALLOW_INSTANTIATION 0
#define CRATEWISE_CLEAR_TP_NEW 1
#endif
#ifndef Py_TPFLAGS_IMMUTABLETYPE
#define Py_TPFLAGS_IMMUTABLETYPE 0
#endif
/* Puzzles matches sequence patterns in match statements, where Python has them. */
#ifndef Py_TPFLAGS_SEQUENCE
#define Py_TPFLAGS_SEQUENCE 0
#endif

#if PY_VERSION_HEX < 0x030A0000
static inline int PyModule_AddObjectRef(PyObject *module, const char *name, PyObject *value) {
    Py_XINCREF(value);
    if (PyModule_AddObject(module, name, value) < 0) {
        Py_XDECREF(value);
        return -1;
    }
    return 0;
}
#endif

#if PY_VERSION_HEX < 0x030B0000
/* The first type of the MRO whose module was made from def, as 3.11's
 * PyType_GetModuleByDef finds it. */
static inline PyObject *PyType_GetModuleByDef(PyTypeObject *type, struct PyModuleDef *def) {
    PyObject *mro = type->tp_mro;
    for (Py_ssize_t i = 0; mro && i < PyTuple_GET_SIZE(mro); ++i) {
        PyTypeObject *base = (PyTypeObject *)PyTuple_GET_ITEM(mro, i);
        if (!PyType_HasFeature(base, Py_TPFLAGS_HEAPTYPE)) continue;
        PyObject *module = ((PyHeapTypeObject *)base)->ht_module;
        if (module && PyModule_GetDef(module) == def) return module;
    }
    PyErr_Format(PyExc_TypeError, "PyType_GetModuleByDef: no superclass of '%s' has the given module",
                 type->tp_name);
    return NULL;
}
#endif

#endif
