/* SPDX-License-Identifier: MIT */
/* The Collection type: what the library made of a text, with the text. It
 * is made by _analyse (collection_analyse.c); the package's
 * cratewise.Collection, a Python subclass, adds write() and records(). */
#include "module.h"

/* Wraps one library collection and the bytes it was made from as a Python object with read-only
   attributes. The getters ask the library through the set pointer or hand out the stored objects;
   the header is the one value made on first use and then kept. The object owns the set and a
   reference to each stored Python object, and the garbage collector learns of those references
   through the traverse function. The tables at the end tie the functions to a type specification. */
static int collection_traverse(PyObject *op, visitproc visit, void *arg) {
    CollectionObject *self = (CollectionObject *)op;
    Py_VISIT(Py_TYPE(op));
    Py_VISIT(self->data);
    Py_VISIT(self->name);
    Py_VISIT(self->path);
    Py_VISIT(self->header);
    return 0;
}

/* Only the path can lead back to the collection: the others are bytes,
 * which refer to nothing, and the library's collection refers into the
 * data, which must stay while the collection does. */
static int collection_clear(PyObject *op) {
    /* Py_CLEAR sets the field to NULL before it drops the reference, so code run by that drop
       finds no dangling path. */
    Py_CLEAR(((CollectionObject *)op)->path);
    return 0;
}

static void collection_dealloc(PyObject *op) {
    CollectionObject *self = (CollectionObject *)op;
    PyTypeObject *type = Py_TYPE(op);
    /* Untracking comes before any field is released; otherwise a collection set off by one of the
       releases could traverse a half-destroyed object. */
    PyObject_GC_UnTrack(op);
    /* The collection refers to the bytes, so it goes first. */
    cratewise_collection_free(self->set);
    /* The X forms are needed because fields may be NULL here: the header if nobody asked for it,
       the path once collection_clear has run. */
    Py_XDECREF(self->data);
    Py_XDECREF(self->name);
    Py_XDECREF(self->path);
    Py_XDECREF(self->header);
    type->tp_free(op);
    /* An instance of a heap type holds a reference to its type. It is dropped last, from the saved
       pointer, because tp_free is still reached through the type and op is gone afterwards. */
    Py_DECREF(type);
}

static PyObject *collection_get_puzzles(PyObject *op, void *Py_UNUSED(closure)) {
    module_state *state = state_of_type(Py_TYPE(op));
    return state ? puzzles_new(state, (CollectionObject *)op) : NULL;
}

/* The header is a copy of the first bytes of the data, up to the end the library gives; an end of
   0 makes an empty bytes object. If the copy fails the field stays NULL, so the next access tries
   again. */
static PyObject *collection_get_header(PyObject *op, void *Py_UNUSED(closure)) {
    CollectionObject *self = (CollectionObject *)op;
    if (!self->header) {
        self->header = PyBytes_FromStringAndSize(
            PyBytes_AS_STRING(self->data), (Py_ssize_t)cratewise_collection_header_end(self->set));
        if (!self->header) return NULL;
    }
    /* The field keeps its own reference and the caller gets another, as a getter must return a new
       one. */
    Py_INCREF(self->header);
    return self->header;
}

static PyObject *collection_get_data(PyObject *op, void *Py_UNUSED(closure)) {
    PyObject *data = ((CollectionObject *)op)->data;
    Py_INCREF(data);
    return data;
}

/* The name is stored as bytes in the file system's encoding, as name_bytes makes them. Decoding
   with the matching call carries bytes that are not valid text through as surrogates instead of
   failing. */
PyObject *collection_get_name(PyObject *op, void *Py_UNUSED(closure)) {
    PyObject *name = ((CollectionObject *)op)->name;
    return PyUnicode_DecodeFSDefaultAndSize(PyBytes_AS_STRING(name), PyBytes_GET_SIZE(name));
}

static PyObject *collection_get_path(PyObject *op, void *Py_UNUSED(closure)) {
    PyObject *path = ((CollectionObject *)op)->path;
    /* NULL only once the garbage collector has cleared it. */
    if (!path) Py_RETURN_NONE;
    Py_INCREF(path);
    return path;
}

/* Makes a getter that turns a yes-or-no call of the library into a Python bool: the name splits
   defines collection_get_splits. The table of attributes below refers to the functions by these
   pasted names. */
#define COLLECTION_FLAG_GETTER(name, call)                               \
    static PyObject *collection_get_##name(PyObject *op, void *closure) { \
        (void)closure;                                                   \
        return PyBool_FromLong(call(((CollectionObject *)op)->set));     \
    }
COLLECTION_FLAG_GETTER(splits, cratewise_collection_splits)
COLLECTION_FLAG_GETTER(header_search_failed, cratewise_collection_header_search_failed)
COLLECTION_FLAG_GETTER(titles_touch_maps, cratewise_collection_titles_touch_maps)

/* The number alone: cratewise.Collection.format makes a cratewise.Format of it. */
static PyObject *collection_get_format_number(PyObject *op, void *Py_UNUSED(closure)) {
    return PyLong_FromLong((long)cratewise_collection_format(((CollectionObject *)op)->set));
}

static PyObject *collection_get_format_text(PyObject *op, void *Py_UNUSED(closure)) {
    const cratewise_format format = cratewise_collection_format(((CollectionObject *)op)->set);
    return PyUnicode_FromString(cratewise_format_text(format));
}

/* One puzzle from a.txt that does not split gives <cratewise.Collection 'a.txt': 1 puzzle, does
   not split>. The name is decoded to str first so that %R shows it quoted and escaped, without the
   b of a bytes object. */
static PyObject *collection_repr(PyObject *op) {
    CollectionObject *self = (CollectionObject *)op;
    PyObject *name = collection_get_name(op, NULL);
    if (!name) return NULL;
    PyObject *text = PyUnicode_FromFormat("<cratewise.Collection %R: %zu puzzle%s%s>", name,
                                          self->count, self->count == 1 ? "" : "s",
                                          cratewise_collection_splits(self->set) ? "" : ", does not split");
    Py_DECREF(name);
    return text;
}

/* METH_CLASS passes _analyse the class it is called on, so a call on a Python subclass makes an
   instance of that subclass. The first line of each text, up to the "--", is the signature that
   Python's inspection reads, so its form must be kept. */
static PyMethodDef collection_methods[] = {
    {"_analyse", KEYWORDS_METHOD(collection_analyse) | METH_CLASS,
     "_analyse($type, /, data, name, path=None, scan_path=None,\n         keep_puzzles_without_header=False, variant=None)\n--\n\n"
     "A collection made from a bytes object; cratewise.load is the way to call it."},
    {"file_names", KEYWORDS_METHOD(collection_file_names),
     "file_names($self, /, extension=None)\n--\n\n"
     "The name of every puzzle's file, as Puzzle.file_name gives them; None is\n"
     "DEFAULT_EXTENSION."},
    {"extension_is_safe", collection_extension_is_safe, METH_O,
     "extension_is_safe($self, extension, /)\n--\n\n"
     "True when the names of this collection's files with this extension can be\n"
     "written into a folder as they are, as the library judges them: the\n"
     "extension (one leading dot dropped) holds no '/', '\\' nor NUL and the names\n"
     "are at most 255 bytes long. False for a collection with no puzzle."},
    {NULL, NULL, 0, NULL},
};

/* Every setter is NULL, so assigning to one of these attributes raises AttributeError. The
   collection can thus keep its header and count without checking whether the data changed. */
static PyGetSetDef collection_getset[] = {
    {"puzzles", collection_get_puzzles, NULL,
     "The puzzles, one per map in file order: a lazy sequence of Puzzle.", NULL},
    {"header", collection_get_header, NULL,
     "The set's own text that tops every file, as bytes: empty when there is none or\n"
     "when the collection does not split.",
     NULL},
    {"data", collection_get_data, NULL,
     "The whole text the collection was made from, as bytes.", NULL},
    {"name", collection_get_name, NULL,
     "What its files are named after: the path it was read from, or the name given\n"
     "to load().",
     NULL},
    {"stem", collection_get_stem, NULL,
     "The stem its files are named with: the name's base name (after the last '/',\n"
     "'\\' or ':') up to its last '.'; 'my.levels' for 'sets/my.levels.txt'.",
     NULL},
    {"path", collection_get_path, NULL,
     "The path it was read from (as given to load()), or None for bytes.", NULL},
    {"splits", collection_get_splits, NULL,
     "True with two or more maps: the tool writes one file per puzzle. With one map\n"
     "there is one puzzle, which holds every line, and the tool writes nothing.",
     NULL},
    {"header_search_failed", collection_get_header_search_failed, NULL,
     "True when, loaded with keep_puzzles_without_header=True, the header search ran\n"
     "out of memory: the header is then empty though the set may have one.",
     NULL},
    {"titles_touch_maps", collection_get_titles_touch_maps, NULL,
     "True when the set writes each title directly above its map with no blank line\n"
     "between puzzles; then the lines directly above a map are its title even where\n"
     "they also touch the map before. False: such lines are notes of the upper one.",
     NULL},
    {"_format", collection_get_format_number, NULL,
     "The number of Collection.format, as the library gives it.", NULL},
    {"format_text", collection_get_format_text, NULL,
     "The library's words for Collection.format, the same in every release, as the\n"
     "tool prints them: 'a text collection', 'an XML (SLC) collection' or 'a set in\n"
     "run-length rows'.",
     NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

/* No tp_alloc or tp_free is given: the type takes the defaults, which collection_analyse and
   collection_dealloc reach through the type. */
static PyType_Slot collection_slots[] = {
    {Py_tp_doc, "A collection as the library found it; cratewise.Collection adds write()."},
    {Py_tp_traverse, collection_traverse},
    {Py_tp_clear, collection_clear},
    {Py_tp_dealloc, collection_dealloc},
    {Py_tp_repr, collection_repr},
    {Py_tp_methods, collection_methods},
    {Py_tp_getset, collection_getset},
    {0, NULL},
};

/* BASETYPE is what lets the Python subclass exist. HAVE_GC goes with the traverse and clear slots
   and with the untracking in collection_dealloc. Instantiation is barred because a bare call would
   leave set and data NULL, and the getters use both unchecked. */
PyType_Spec collection_spec = {
    .name = "cratewise._cratewise.Collection",
    .basicsize = sizeof(CollectionObject),
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_BASETYPE |
             Py_TPFLAGS_IMMUTABLETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    .slots = collection_slots,
};
