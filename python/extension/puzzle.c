/* SPDX-License-Identifier: MIT */
/* The Puzzle type: a collection and an index. Its lines (puzzle_lines.c),
 * what it says (puzzle_says.c) and its file's name (file_names.c) are asked
 * of the library each time they are read; here are its map's counts, its
 * identity as an object and the type's tables. */
#include "module.h"

/* Makes puzzle objects and answers what needs no more than the owner and the index k. A puzzle
   stores no facts about its map, so the getters pass owner->set and k straight to the library. The
   tables at the end join these functions with those of other files into puzzle_spec, from which
   module_exec makes the type. puzzle_new takes that type from the state, so it works only after
   module_exec has stored it, and it takes k as given: the caller keeps it below owner->count. */
PyObject *puzzle_new(module_state *state, CollectionObject *owner, size_t k) {
    PyObject *puzzle = collection_view_new(state->puzzle_type, owner);
    /* k lies past the head the two views share, so collection_view_new cannot fill it; it is set
       here before the caller sees the object. A NULL passes on with its exception. */
    if (puzzle) ((PuzzleObject *)puzzle)->k = k;
    return puzzle;
}

static PyObject *puzzle_repr(PyObject *op) {
    const PuzzleObject *self = (const PuzzleObject *)op;
    const cratewise_collection *set = self->owner->set;
    const size_t boxes = cratewise_map_boxes(set, self->k);
    /* The index is shown as a number from 1: k = 2 in a collection of 12, with a map 9 wide and 7
       high and one box, reads "<cratewise.Puzzle 3 of 12: 9 x 7, 1 box>". No boxes reads "0
       boxes". */
    return PyUnicode_FromFormat("<cratewise.Puzzle %zu of %zu: %zu x %zu, %zu box%s>", self->k + 1,
                                self->owner->count, cratewise_map_width(set, self->k),
                                cratewise_map_height(set, self->k), boxes,
                                boxes == 1 ? "" : "es");
}

/* Two puzzles are equal when they are the same puzzle of the same collection. */
static PyObject *puzzle_richcompare(PyObject *a, PyObject *b, int op) {
    /* Puzzles have no order, and another type is not compared here. NotImplemented lets Python try
       the other operand; after that, == falls back to object identity and < raises TypeError. */
    if (!Py_IS_TYPE(b, Py_TYPE(a)) || (op != Py_EQ && op != Py_NE)) {
        Py_RETURN_NOTIMPLEMENTED;
    }
    const PuzzleObject *x = (const PuzzleObject *)a, *y = (const PuzzleObject *)b;
    /* Owners are compared by address, not by content: two collections made from the same bytes
       have unequal puzzles, while two Puzzle objects for the same index of one collection are
       equal. */
    const int same = x->owner == y->owner && x->k == y->k;
    return PyBool_FromLong(op == Py_EQ ? same : !same);
}

/* Mixes the same two fields that puzzle_richcompare compares, so equal puzzles hash alike, as
   dicts and sets need. A change to what counts as equal must be made here too. */
static Py_hash_t puzzle_hash(PyObject *op) {
    const PuzzleObject *self = (const PuzzleObject *)op;
    /* The shift drops low address bits that alignment tends to leave zero, and the multiplier
       spreads neighbouring indices apart. With the owner at 0x1000, k = 0 gives 256 and k = 2
       gives 256 ^ 2000006 = 2000262. The arithmetic is unsigned, so a large product wraps without
       undefined behaviour. */
    const size_t mixed = ((size_t)(uintptr_t)self->owner >> 4) ^ (self->k * (size_t)1000003u);
    Py_hash_t hash = (Py_hash_t)mixed;
    /* Python reads -1 from a hash slot as an error with an exception set, so that value is moved
       to -2. */
    return hash == -1 ? -2 : hash;
}

/* Defines the getter puzzle_get_<name> for a library call that takes the collection and the index
   and returns a size_t. A new count of that shape needs one line below and an entry in
   puzzle_getset. */
#define PUZZLE_SIZE_GETTER(name, call)                                   \
    static PyObject *puzzle_get_##name(PyObject *op, void *closure) {    \
        (void)closure;                                                   \
        const PuzzleObject *self = (const PuzzleObject *)op;             \
        return PyLong_FromSize_t(call(self->owner->set, self->k));       \
    }
/* The first line defines puzzle_get_width, and the others follow suit. These getters are static,
   so they must stand before puzzle_getset, which refers to them by those names. */
PUZZLE_SIZE_GETTER(width, cratewise_map_width)
PUZZLE_SIZE_GETTER(height, cratewise_map_height)
PUZZLE_SIZE_GETTER(boxes, cratewise_map_boxes)
PUZZLE_SIZE_GETTER(goals, cratewise_map_goals)
PUZZLE_SIZE_GETTER(players, cratewise_map_players)

static PyObject *puzzle_get_is_hexoban(PyObject *op, void *Py_UNUSED(closure)) {
    const PuzzleObject *self = (const PuzzleObject *)op;
    /* Any nonzero answer from the library becomes True. */
    return PyBool_FromLong(cratewise_map_is_hexoban(self->owner->set, self->k));
}

static PyObject *puzzle_get_index(PyObject *op, void *Py_UNUSED(closure)) {
    return PyLong_FromSize_t(((PuzzleObject *)op)->k);
}

static PyObject *puzzle_get_number(PyObject *op, void *Py_UNUSED(closure)) {
    /* The same k + 1 that file_name_bytes passes to the library, so number agrees with the number
       in the file's name. */
    return PyLong_FromSize_t(((PuzzleObject *)op)->k + 1);
}

static PyObject *puzzle_get_collection(PyObject *op, void *Py_UNUSED(closure)) {
    PyObject *owner = (PyObject *)((PuzzleObject *)op)->owner;
    /* The puzzle keeps its own reference to the owner, so the caller is given a new one; without
       it, the caller's release would take away the puzzle's. */
    Py_INCREF(owner);
    return owner;
}

/* KEYWORDS_METHOD supplies both the function and its flags, so those entries look one field
   shorter than the ones that spell out METH_O or METH_NOARGS. The first line of each text, down to
   "--", is the signature Python shows and inspect reads; it has to be kept in step with the
   arguments the function parses. */
static PyMethodDef puzzle_methods[] = {
    {"lines", KEYWORDS_METHOD(puzzle_lines),
     "lines($self, /, part=None, with_ends=False)\n--\n\n"
     "Each line of a part as bytes: without its line end, or with it (LF, CR LF or\n"
     "CR, as the text has it; none on an unterminated last line) when with_ends is\n"
     "true. part is a Part, its number or its name ('map'); None for the whole\n"
     "puzzle, Part.WHOLE."},
    {"line_count", KEYWORDS_METHOD(puzzle_line_count),
     "line_count($self, /, part=None)\n--\n\nThe number of lines in a part."},
    {"span", KEYWORDS_METHOD(puzzle_span),
     "span($self, /, part=None)\n--\n\n"
     "(begin, end): where a part lies in Collection.data, end one past its last byte."},
    {"part_bytes", KEYWORDS_METHOD(puzzle_part_bytes),
     "part_bytes($self, /, part=None)\n--\n\nA part's bytes as they stand, line ends included."},
    {"file_name", KEYWORDS_METHOD(puzzle_file_name),
     "file_name($self, /, extension=None)\n--\n\n"
     "The name of the file the tool writes for this puzzle, as the library names\n"
     "it: the collection's name's stem, '_', the number zero-padded to the digits\n"
     "of the puzzle count, '.', the extension (one leading dot dropped, so '.hsb'\n"
     "and 'hsb' are the same). 'levels_03.xsb' for puzzle 3 of 12 of\n"
     "'sets/levels.txt'. None is DEFAULT_EXTENSION, the library's 'xsb'."},
    {"key", puzzle_key, METH_O,
     "key($self, key, /)\n--\n\n"
     "The value of the puzzle's first key line of that key, as bytes (see keys);\n"
     "None when it has none. key is a cratewise.Key, its number or its name as the\n"
     "format spells it, in any ASCII case ('Author', 'date created')."},
    {"file_bytes", puzzle_file_bytes, METH_NOARGS,
     "file_bytes($self, /)\n--\n\n"
     "The bytes of the file the tool writes for this puzzle: the collection's header,\n"
     "then the whole puzzle. For a collection that does not split, the whole puzzle."},
    {NULL, NULL, 0, NULL},
};

/* The NULL after each getter is the absent setter, so assigning to one of these attributes raises
   AttributeError. The last NULL of an entry is the closure, which the getters defined here ignore. */
static PyGetSetDef puzzle_getset[] = {
    {"index", puzzle_get_index, NULL, "Its place in the collection, from 0.", NULL},
    {"number", puzzle_get_number, NULL, "Its number, from 1: index + 1.", NULL},
    {"collection", puzzle_get_collection, NULL, "The collection it belongs to.", NULL},
    {"above_map", puzzle_get_above_map, NULL,
     "The title and comment lines above the map (and a blank line between them and\n"
     "the map), as a list of bytes without line ends.",
     NULL},
    {"map_rows", puzzle_get_map_rows, NULL,
     "The map's rows, as a list of bytes without line ends.", NULL},
    {"notes", puzzle_get_notes, NULL,
     "The lines below the map, down to the next puzzle, as a list of bytes without\n"
     "line ends.",
     NULL},
    {"width", puzzle_get_width, NULL, "The map's longest row, in bytes.", NULL},
    {"height", puzzle_get_height, NULL, "The map's number of rows.", NULL},
    {"boxes", puzzle_get_boxes, NULL, "The boxes on the map: '$' and '*'.", NULL},
    {"goals", puzzle_get_goals, NULL, "The goals on the map: '.', '*' and '+'.", NULL},
    {"players", puzzle_get_players, NULL, "The players on the map: '@' and '+'.", NULL},
    {"is_hexoban", puzzle_get_is_hexoban, NULL,
     "True when the map is written in Hexoban's layout: a tile in every other column,\n"
     "each row shifted by one from the one above.",
     NULL},
    {"title", puzzle_get_title, NULL,
     "The title, as bytes: the value of its first 'Title:' line, above or below the\n"
     "map; without one, the first line above the map that is no key line, without\n"
     "the spaces and tabs around it and one leading ';'. None when it has none.",
     NULL},
    {"author", puzzle_get_author, NULL,
     "The value of its first 'Author:' line, as bytes; None when it has none.", NULL},
    {"keys", puzzle_get_keys, NULL,
     "Each key line of the puzzle (above and below the map), in order, as a pair:\n"
     "the key as the format spells it ('Title', 'Date Created') and its value as\n"
     "bytes. A 'Comment:' block's value is its lines, line ends between them\n"
     "included; a 'Solution:' goes on over the move lines below it.",
     NULL},
    {"grid", puzzle_get_grid, NULL,
     "The map as a grid: a list of height str rows of width cells each, grid[row]\n"
     "[column], with '-' and '_' read as floor ' ' and short rows filled with\n"
     "spaces: '#' wall, ' ' floor, '.' goal, '$' box, '*' box on a goal, '@'\n"
     "player, '+' player on a goal.",
     NULL},
    {"player", puzzle_get_player, NULL,
     "The player's cell (row, column) in grid, when the map holds exactly one\n"
     "player; None when it holds none or more than one.",
     NULL},
    {"variant", puzzle_get_variant, NULL,
     "The game, a cratewise.Variant: the one its 'Game:' line names, else HEXOBAN\n"
     "for a map in Hexoban's layout, else load()'s variant (SOKOBAN by default).",
     NULL},
    {"problems", puzzle_get_problems, NULL,
     "What is wrong with the puzzle, a cratewise.Problem of flags: Problem(0) for a\n"
     "sound one.",
     NULL},
    {"identity", puzzle_get_identity, NULL,
     "The level's identity, 16 lower-case hexadecimal digits: the same for the\n"
     "level turned, mirrored, with the player elsewhere in its area or other walls\n"
     "outside; different when any cell inside differs.",
     NULL},
    {"identity_as_it_stands", puzzle_get_identity_as_it_stands, NULL,
     "True when the identity was taken from the grid as it stands (no player, more\n"
     "than one, or open walls), False when from the level's inside.",
     NULL},
    {"canonical", puzzle_get_canonical, NULL,
     "The canonical text the identity is the hash of, as a str: rows joined by LF.",
     NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

/* The hash slot has to stay beside the comparison: a type that defines tp_richcompare without
   tp_hash becomes unhashable. Traversal and deallocation are shared with Puzzles and know only the
   common head, so a further object reference added to PuzzleObject would need functions of its
   own. */
static PyType_Slot puzzle_slots[] = {
    {Py_tp_doc, "One puzzle of a Collection: its lines and its map's facts, read from the\n"
                "library when asked for. Made by indexing Collection.puzzles."},
    {Py_tp_traverse, collection_view_traverse},
    {Py_tp_dealloc, collection_view_dealloc},
    {Py_tp_repr, puzzle_repr},
    {Py_tp_hash, puzzle_hash},
    {Py_tp_richcompare, puzzle_richcompare},
    {Py_tp_methods, puzzle_methods},
    {Py_tp_getset, puzzle_getset},
    {0, NULL},
};

/* Py_TPFLAGS_BASETYPE is left out, so Python code cannot subclass Puzzle; state_of_final and the
   exact type test in puzzle_richcompare rely on that. Calling the type is refused as well, which
   keeps Python code from making a puzzle without an owner. Py_TPFLAGS_HAVE_GC requires the
   traverse slot above. */
PyType_Spec puzzle_spec = {
    .name = "cratewise.Puzzle",
    .basicsize = sizeof(PuzzleObject),
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_IMMUTABLETYPE |
             Py_TPFLAGS_DISALLOW_INSTANTIATION,
    .slots = puzzle_slots,
};
