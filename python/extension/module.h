/* SPDX-License-Identifier: MIT */
/* What the files of the cratewise package's extension share: the module's
 * state, the three objects' layouts and the calls each file gives the
 * others.
 *
 * The library's C calls sit behind three Python types. A Collection owns the
 * bytes object it was made from and what the library made of it; Puzzles is
 * the lazy sequence of its puzzles, and a Puzzle is a collection and an
 * index, whose facts are asked of the library each time they are read.
 * Every fact comes from the C calls of <cratewise/cratewise.h>; nothing here
 * works one out again.
 *
 * Every type is a heap type made from a PyType_Spec description when the
 * module is executed, and everything the module holds is in its state: the module can be
 * imported into several interpreters, each with its own types, and nothing
 * here is a mutable global. */
#ifndef CRATEWISE_PYTHON_MODULE_H
#define CRATEWISE_PYTHON_MODULE_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <stddef.h>
#include <stdint.h>

#include "cratewise/cratewise.h"
#include "compat.h"

typedef struct {
    PyTypeObject *collection_type;
    PyTypeObject *puzzles_type;
    PyTypeObject *puzzle_type;
    PyObject *error;         /* cratewise.Error, the base of the package's own errors */
    PyObject *out_of_memory; /* cratewise.OutOfMemory */
    /* cratewise.Variant and cratewise.Problem, which the package's Python
     * layer defines from the header's numbers and hands over at import. */
    PyObject *variant_enum;
    PyObject *problem_enum;
} module_state;

/* Every reference the state holds, for module_traverse and module_clear
 * to visit and clear: a field added above belongs here too. */
#define MODULE_STATE_REFERENCES(X) \
    X(collection_type)             \
    X(puzzles_type)                \
    X(puzzle_type)                 \
    X(error)                       \
    X(out_of_memory)               \
    X(variant_enum)                \
    X(problem_enum)

extern struct PyModuleDef cratewise_module;

/* The state of the module that made this type or one of its bases (the
 * package's Collection is a Python subclass); NULL with an exception set
 * for a type of no such module. */
module_state *state_of_type(PyTypeObject *type);

typedef struct {
    PyObject_HEAD
    cratewise_collection *set;
    PyObject *data;   /* bytes: the text the collection refers to */
    PyObject *name;   /* bytes: what its files are named after, in the file system's encoding */
    PyObject *path;   /* what it was read from, or None */
    PyObject *header; /* bytes, made when first asked for */
    size_t count;
} CollectionObject;

/* Puzzles and Puzzle are views of one collection: they begin alike, as
 * every object begins with PyObject_HEAD, so that collection_view.c makes,
 * visits and frees both. */
#define COLLECTION_VIEW_HEAD \
    PyObject_HEAD            \
    CollectionObject *owner;

typedef struct {
    COLLECTION_VIEW_HEAD
} CollectionView;

typedef CollectionView PuzzlesObject;

typedef struct {
    COLLECTION_VIEW_HEAD
    size_t k;
} PuzzleObject;

/* The state of a Puzzle's or a Puzzles's module: neither type has
 * subclasses, so it is their own type's. */
static inline module_state *state_of_final(PyObject *self) {
    return (module_state *)PyType_GetModuleState(Py_TYPE(self));
}

/* collection_view.c: a new view of owner (of type, which must begin with
 * COLLECTION_VIEW_HEAD), tracked by the collector, and the type slots the
 * two views share. */
PyObject *collection_view_new(PyTypeObject *type, CollectionObject *owner);
int collection_view_traverse(PyObject *self, visitproc visit, void *arg);
void collection_view_dealloc(PyObject *self);

/* A method table's function and flags for a method taking keywords: the
 * cast through void (*)(void) is C's way to store it as a PyCFunction. */
#define KEYWORDS_METHOD(function) \
    (PyCFunction)(void (*)(void))(function), METH_VARARGS | METH_KEYWORDS

/* Puts item at index i of a list being filled. A NULL item (its exception
 * set) drops the list instead and leaves *list NULL, which ends a loop
 * that fills while the list stands. */
static inline void list_fill(PyObject **list, Py_ssize_t i, PyObject *item) {
    if (!item) {
        Py_CLEAR(*list);
        return;
    }
    PyList_SET_ITEM(*list, i, item);
}

/* errors.c */
int errors_add(PyObject *module, module_state *state);
PyObject *raise_out_of_memory(module_state *state, uint64_t requested);
PyObject *raise_status(module_state *state, cratewise_status status, uint64_t requested);

/* arguments.c */
int part_from(PyObject *value, cratewise_part *part);
int key_from(PyObject *value, cratewise_key *key);
PyObject *name_bytes(PyObject *value, const char *what);

/* file_names.c */
PyObject *file_name_bytes(module_state *state, CollectionObject *owner, size_t k,
                          PyObject *extension_value);
PyObject *puzzle_file_name(PyObject *self, PyObject *args, PyObject *kwargs);
PyObject *collection_file_names(PyObject *self, PyObject *args, PyObject *kwargs);
PyObject *collection_extension_is_safe(PyObject *self, PyObject *extension_value);
PyObject *collection_get_stem(PyObject *self, void *closure);

/* puzzle.c, puzzle_lines.c, puzzle_says.c */
extern PyType_Spec puzzle_spec;
PyObject *puzzle_new(module_state *state, CollectionObject *owner, size_t k);
PyObject *puzzle_lines(PyObject *self, PyObject *args, PyObject *kwargs);
PyObject *puzzle_line_count(PyObject *self, PyObject *args, PyObject *kwargs);
PyObject *puzzle_span(PyObject *self, PyObject *args, PyObject *kwargs);
PyObject *puzzle_part_bytes(PyObject *self, PyObject *args, PyObject *kwargs);
PyObject *puzzle_file_bytes(PyObject *self, PyObject *ignored);
PyObject *puzzle_get_above_map(PyObject *self, void *closure);
PyObject *puzzle_get_map_rows(PyObject *self, void *closure);
PyObject *puzzle_get_notes(PyObject *self, void *closure);
PyObject *puzzle_get_title(PyObject *self, void *closure);
PyObject *puzzle_get_author(PyObject *self, void *closure);
PyObject *puzzle_get_keys(PyObject *self, void *closure);
PyObject *puzzle_key(PyObject *self, PyObject *value);
PyObject *puzzle_get_grid(PyObject *self, void *closure);
PyObject *puzzle_get_canonical(PyObject *self, void *closure);
PyObject *puzzle_get_player(PyObject *self, void *closure);
PyObject *puzzle_get_variant(PyObject *self, void *closure);
PyObject *puzzle_get_problems(PyObject *self, void *closure);
PyObject *puzzle_get_identity(PyObject *self, void *closure);
PyObject *puzzle_get_identity_as_it_stands(PyObject *self, void *closure);

/* puzzles.c */
extern PyType_Spec puzzles_spec;
PyObject *puzzles_new(module_state *state, CollectionObject *owner);

/* collection.c, collection_analyse.c */
extern PyType_Spec collection_spec;
PyObject *collection_analyse(PyObject *type, PyObject *args, PyObject *kwargs);
PyObject *collection_get_name(PyObject *self, void *closure);

/* library_calls.c, join.c: the module's own functions */
PyObject *module_library_version(PyObject *module, PyObject *ignored);
PyObject *module_scan_paths(PyObject *module, PyObject *ignored);
PyObject *module_best_scan_path(PyObject *module, PyObject *ignored);
PyObject *module_key_name(PyObject *module, PyObject *value);
PyObject *module_variant_name(PyObject *module, PyObject *value);
PyObject *module_problem_name(PyObject *module, PyObject *value);
PyObject *module_problem_text(PyObject *module, PyObject *value);
PyObject *module_use_enums(PyObject *module, PyObject *args);
PyObject *module_join(PyObject *module, PyObject *list);

#endif
