/* SPDX-License-Identifier: MIT */
/* Cratewise as a C library: the header and every puzzle of a Sokoban-family
 * collection (Sokoban, Hexoban, Trioban), found exactly as the cratewise tool
 * finds them, and the facts of each puzzle: its lines, its map's rows, size
 * and counts, its file's name and bytes. Plain C, with no struct to fill and
 * only numbers and pointers crossing the calls, so any language with a
 * foreign-function interface can call it, and every call can stay as it is
 * while the library grows.
 *
 *     cratewise_collection *set = NULL;
 *     cratewise_status status = cratewise_collection_new(text, length, NULL, &set, NULL);
 *     if (status != CRATEWISE_OK) {
 *         fprintf(stderr, "%s\n", cratewise_status_text(status));
 *         return 1;
 *     }
 *     for (size_t k = 0; k < cratewise_puzzle_count(set); ++k) {
 *         size_t row = cratewise_puzzle_begin(set, k, CRATEWISE_PART_MAP);
 *         size_t map_end = cratewise_puzzle_end(set, k, CRATEWISE_PART_MAP);
 *         for (; row < map_end; row = cratewise_line_end(set, row))
 *             printf("%.*s\n", (int)(cratewise_line_body_end(set, row) - row), text + row);
 *         printf("%zu x %zu, %zu boxes\n", cratewise_map_width(set, k),
 *                cratewise_map_height(set, k), cratewise_map_boxes(set, k));
 *     }
 *     cratewise_collection_free(set);
 *
 * Positions are byte offsets into the text. A collection refers to the text
 * it was made from, which must stay as it was until the collection is freed.
 * A collection does not change once made: calls on it, and on different
 * collections, may run at the same time on different threads.
 *
 * Puzzles are indexed from 0 to cratewise_puzzle_count() - 1. A call given a
 * puzzle index out of range, a part that is none, or a position that does
 * not start a line of the text gives no answer a valid one could be: a call
 * that answers with a position or a count answers SIZE_MAX, which no
 * position nor count can be; one that answers with a flag (1 or 0)
 * answers -1; one that returns a status returns
 * CRATEWISE_ERROR_INVALID_ARGUMENT. A NULL collection holds no puzzle and
 * no line. The calls about the whole collection take NULL for an empty
 * text: no puzzle (a count of 0), no header, 0 for each flag,
 * CRATEWISE_FORMAT_TEXT. Calls that look for something answer SIZE_MAX,
 * or 0 when they answer with a flag, when there is none. Before 0.7 these
 * calls answered 0 out of range. The library prints nothing, reads no
 * environment variable and touches no file.
 *
 * Link with `pkg-config --libs cratewise` for the shared library. For the
 * static one, name the archive itself, -l:libcratewise.a, in place of the
 * -lcratewise of `pkg-config --static --libs cratewise`, which then gives the
 * C++ runtime the archive needs (see cratewise(3)). */
#ifndef CRATEWISE_CRATEWISE_H
#define CRATEWISE_CRATEWISE_H

#include <stddef.h>
#include <stdint.h>

#include "cratewise/export.h"
#include "cratewise/version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a call that can fail returns. The numbers never change; a number
 * once retired is never given to another status (4 meant the header
 * search's lack of memory, now cratewise_collection_header_search_failed). */
typedef enum cratewise_status {
    CRATEWISE_OK = 0,
    CRATEWISE_ERROR_NO_MEMORY = 1,        /* nothing was allocated */
    CRATEWISE_ERROR_INVALID_ARGUMENT = 2, /* a NULL pointer where one is needed, or a number
                                             out of range */
    CRATEWISE_ERROR_BUFFER_TOO_SMALL = 3, /* nothing written; the size needed was returned */
    CRATEWISE_ERROR_UNKNOWN_SCAN_PATH = 5,     /* a scan path name that names none */
    CRATEWISE_ERROR_UNAVAILABLE_SCAN_PATH = 6, /* a scan path this build or processor lacks */
    CRATEWISE_ERROR_CANNOT_JOIN = 7 /* no joined set splits back into every file given
                                       (cratewise_join); since 0.7 */
} cratewise_status;

/* A text for each status, the same in every release: "no error", "out of
 * memory", "invalid argument", "buffer too small", "unknown scan path",
 * "scan path not available here", "the files cannot be joined into one
 * set"; "unknown error" for any other number. Never NULL; the text is the
 * library's own and lives as long as the program. */
CRATEWISE_EXPORT const char* cratewise_status_text(cratewise_status status);

/* How the text is scanned for its lines, and a narrow map's bytes sorted by
 * kind. Every path finds the same bytes; they differ only in speed. */
typedef enum cratewise_scan_path {
    CRATEWISE_SCAN_BEST = 0,   /* the widest this build and processor have */
    CRATEWISE_SCAN_SCALAR = 1, /* no SIMD */
    CRATEWISE_SCAN_SSE2 = 2,   /* SSE2, or wasm SIMD */
    CRATEWISE_SCAN_AVX2 = 3    /* AVX2 with BMI1, BMI2, LZCNT and POPCNT */
} cratewise_scan_path;

/* "scalar", "sse2" or "avx2"; for CRATEWISE_SCAN_BEST, the one it stands for
 * here. NULL for a number that is no path. */
CRATEWISE_EXPORT const char* cratewise_scan_path_name(cratewise_scan_path path);

/* The path a name stands for ("scalar", "sse2", "avx2"; "" for
 * CRATEWISE_SCAN_BEST) into *path: CRATEWISE_OK, or
 * CRATEWISE_ERROR_UNKNOWN_SCAN_PATH for another name, or
 * CRATEWISE_ERROR_UNAVAILABLE_SCAN_PATH for one this build or processor lacks
 * (*path is then left as it was). */
CRATEWISE_EXPORT cratewise_status cratewise_scan_path_named(const char* name,
                                                            cratewise_scan_path* path);

/* How a collection is made: the library's own, so that it can gain settings
 * without a program having to change. NULL where options are taken stands
 * for the defaults. */
typedef struct cratewise_options cratewise_options;

/* New options with the defaults; NULL when memory ran out. */
CRATEWISE_EXPORT cratewise_options* cratewise_options_new(void);
/* Safe with NULL. */
CRATEWISE_EXPORT void cratewise_options_free(cratewise_options* options);
/* The scan path; CRATEWISE_SCAN_BEST by default. CRATEWISE_ERROR_UNAVAILABLE_SCAN_PATH
 * for one this build or processor lacks, CRATEWISE_ERROR_INVALID_ARGUMENT
 * for a number that is no path; the setting is then left as it was. */
CRATEWISE_EXPORT cratewise_status cratewise_options_set_scan_path(cratewise_options* options,
                                                                  cratewise_scan_path path);
/* 0 by default: a collection whose header search runs out of memory is not
 * made (CRATEWISE_ERROR_NO_MEMORY). 1: it is made with an empty header, and
 * cratewise_collection_header_search_failed says so. */
CRATEWISE_EXPORT cratewise_status cratewise_options_set_keep_puzzles_without_header(
    cratewise_options* options, int keep);

/* A collection, made once from a text and read through the calls below. */
typedef struct cratewise_collection cratewise_collection;

/* Analyses length bytes at data, which may hold any bytes at all, and sets
 * *collection to the result, to be freed with cratewise_collection_free.
 * Returns CRATEWISE_OK, or an error with *collection set to NULL. On
 * CRATEWISE_ERROR_NO_MEMORY, *requested_bytes (when requested_bytes is not
 * NULL) is the size of the allocation that failed, which may be more than
 * the platform can allocate at all. */
CRATEWISE_EXPORT cratewise_status cratewise_collection_new(const char* data, size_t length,
                                                           const cratewise_options* options,
                                                           cratewise_collection** collection,
                                                           uint64_t* requested_bytes);

/* Safe with NULL. */
CRATEWISE_EXPORT void cratewise_collection_free(cratewise_collection* collection);

/* One puzzle per map, in file order. */
CRATEWISE_EXPORT size_t cratewise_puzzle_count(const cratewise_collection* collection);

/* 1 with two or more maps: the tool writes one file per puzzle. With one map
 * the text's lines all belong to its one puzzle (title, map, notes) as the
 * grouping gives them, and the tool writes nothing; with none there is no
 * puzzle. */
CRATEWISE_EXPORT int cratewise_collection_splits(const cratewise_collection* collection);

/* The set's own text that tops every file: bytes 0 to this end; 0 when there
 * is none or when the collection does not split. */
CRATEWISE_EXPORT size_t cratewise_collection_header_end(const cratewise_collection* collection);

/* 1 when, with cratewise_options_set_keep_puzzles_without_header, the
 * header search ran out of memory, so the header is empty though the set
 * may have one. */
CRATEWISE_EXPORT int cratewise_collection_header_search_failed(
    const cratewise_collection* collection);

/* Which rule gave the text between two maps its puzzle, decided once for the
 * whole text (only when it splits). 1 when the set writes each title directly
 * above its map with no blank line between puzzles: its first map has a
 * non-blank line directly above it and its last map none directly below.
 * Then the lines directly above a map are its title even where they also
 * touch the map before. 0: lines that touch both maps are notes of the
 * upper puzzle. */
CRATEWISE_EXPORT int cratewise_collection_titles_touch_maps(
    const cratewise_collection* collection);

/* What a text was written as. Levels are also exchanged as XML and in
 * run-length rows, which hold no map this library reads: such a file gives
 * no puzzle, or one, and its format lets a program say why. The numbers
 * never change. */
typedef enum cratewise_format {
    CRATEWISE_FORMAT_TEXT = 0,      /* a text collection, the one form the library reads */
    CRATEWISE_FORMAT_XML = 1,       /* an XML (SLC) collection */
    CRATEWISE_FORMAT_RUN_LENGTH = 2 /* a set written in run-length rows, "4#|#@-#|..." */
} cratewise_format;

/* The format of the collection's text, told only of one that does not
 * split: CRATEWISE_FORMAT_TEXT for every collection that splits, and for
 * NULL. CRATEWISE_FORMAT_XML when, after a UTF-8 byte-order mark if any and any
 * spaces, tabs, CRs and LFs, the text starts with "<?xml" or
 * "<SokobanLevels".
 * CRATEWISE_FORMAT_RUN_LENGTH when one of its lines, without its line end
 * and trailing spaces and tabs, is made only of digits, "#@+$*.-_",
 * "p", "P", "b", "B", "|" and spaces, holds a "#", and holds a "|" or a
 * digit directly followed by one of "#@+$*.-_pPbB" (a count); in a text
 * with one map, only when such a line is directly above or below that map
 * (a set written one row a line, whose rows without a count read as a
 * map), so that a puzzle whose notes carry its run-length copy stays a
 * text. Since 0.7. */
CRATEWISE_EXPORT cratewise_format cratewise_collection_format(
    const cratewise_collection* collection);

/* The words every program shows for a format, the same in every release:
 * "a text collection", "an XML (SLC) collection", "a set in run-length
 * rows"; "unknown format" for any other number. Never NULL; the text is the
 * library's own and lives as long as the program. Since 0.7. */
CRATEWISE_EXPORT const char* cratewise_format_text(cratewise_format format);

/* The parts of a puzzle. They follow one another without a gap and make up
 * CRATEWISE_PART_WHOLE; each is whole lines, line ends included. */
typedef enum cratewise_part {
    CRATEWISE_PART_WHOLE = 0,     /* everything the tool writes for it after the header */
    CRATEWISE_PART_ABOVE_MAP = 1, /* title and comment lines, and a blank line between them
                                     and the map */
    CRATEWISE_PART_MAP = 2,       /* the map rows */
    CRATEWISE_PART_BELOW_MAP = 3  /* notes, and any text down to the next puzzle */
} cratewise_part;

/* Where part of puzzle k begins and ends (one past its last byte). */
CRATEWISE_EXPORT size_t cratewise_puzzle_begin(const cratewise_collection* collection, size_t k,
                                               cratewise_part part);
CRATEWISE_EXPORT size_t cratewise_puzzle_end(const cratewise_collection* collection, size_t k,
                                             cratewise_part part);
/* The number of lines in part of puzzle k. */
CRATEWISE_EXPORT size_t cratewise_puzzle_line_count(const cratewise_collection* collection,
                                                    size_t k, cratewise_part part);

/* The line that starts at position `line` of the text: where it ends, its
 * line end included (the start of the next line), and where its bytes end,
 * before its line end (LF, CR LF or a lone CR; none for an unterminated last
 * line). Walk a part with `for (p = begin; p < end; p = cratewise_line_end(c, p))`. */
CRATEWISE_EXPORT size_t cratewise_line_end(const cratewise_collection* collection, size_t line);
CRATEWISE_EXPORT size_t cratewise_line_body_end(const cratewise_collection* collection,
                                                size_t line);

/* 1 when the line that starts at position `line` is blank as the grouping
 * takes it: it holds no byte from 0x21 to 0xFF, a ";" in its first column
 * apart (so a line holding only ";" is blank). The part above a map may end
 * with such a line, and the part below it start with some. 0 otherwise. */
CRATEWISE_EXPORT int cratewise_line_is_blank(const cratewise_collection* collection, size_t line);

/* Facts of puzzle k's map, from its rows without their line ends: the width
 * (the longest row, in bytes) and the height (its rows); the boxes ("$" and
 * "*"), the goals (".", "*" and "+") and the players ("@" and "+"). */
CRATEWISE_EXPORT size_t cratewise_map_width(const cratewise_collection* collection, size_t k);
CRATEWISE_EXPORT size_t cratewise_map_height(const cratewise_collection* collection, size_t k);
CRATEWISE_EXPORT size_t cratewise_map_boxes(const cratewise_collection* collection, size_t k);
CRATEWISE_EXPORT size_t cratewise_map_goals(const cratewise_collection* collection, size_t k);
CRATEWISE_EXPORT size_t cratewise_map_players(const cratewise_collection* collection, size_t k);
/* 1 when the map is written in Hexoban's text layout, a tile in every other
 * column with each row shifted by one column from the one above: no row
 * holds two non-space bytes side by side, and the map is at least three
 * bytes wide. 0 otherwise. */
CRATEWISE_EXPORT int cratewise_map_is_hexoban(const cratewise_collection* collection, size_t k);

/* The keys of the common text format, which a puzzle's key lines give
 * values to ("Title: Lost in the maze"). The numbers never change. Since
 * 0.7. */
typedef enum cratewise_key {
    CRATEWISE_KEY_TITLE = 1,
    CRATEWISE_KEY_AUTHOR = 2,
    CRATEWISE_KEY_COLLECTION = 3,
    CRATEWISE_KEY_COMMENT = 4,
    CRATEWISE_KEY_DATE = 5,
    CRATEWISE_KEY_DATE_CREATED = 6,
    CRATEWISE_KEY_DATE_OF_LAST_CHANGE = 7,
    CRATEWISE_KEY_DIFFICULTY = 8,
    CRATEWISE_KEY_EMAIL = 9,
    CRATEWISE_KEY_GAME = 10,
    CRATEWISE_KEY_ID = 11,
    CRATEWISE_KEY_SOLUTION = 12
} cratewise_key;

/* The key as the format spells it: "Title", "Author", "Collection",
 * "Comment", "Date", "Date Created", "Date of Last Change", "Difficulty",
 * "Email", "Game", "ID", "Solution". NULL for a number that is no key. The
 * text is the library's own and lives as long as the program. Since 0.7. */
CRATEWISE_EXPORT const char* cratewise_key_name(cratewise_key key);

/* Key lines. A key line is one of the puzzle's own lines, above or below
 * its map, that starts, after spaces and tabs, with a key in any ASCII case
 * and a ":" directly after it: "title:x" is one, "Title : x", "Titles: x"
 * and "Title x" are not. Its value is the rest of the line without the
 * spaces and tabs around it. Two keys take more lines:
 * - "Comment:" with nothing after it opens a block, and the lines below it,
 *   as they stand, are its value, up to a line that starts, after spaces
 *   and tabs, with "Comment-End:" or "Comment_End:" in any case, which
 *   closes it. A block left open ends with its part: above the map where
 *   the map begins, below it where the puzzle ends.
 * - "Solution:" goes on into the lines directly below it that hold at
 *   least one move character ("lurdLURD", the digits, "()[]{}") and nothing
 *   else but spaces and tabs; its value then runs over them, the line ends
 *   between included, without the spaces, tabs and line ends around it.
 * The lines a key line takes are never key lines themselves. Values are
 * ranges of the text; no byte is decoded.
 *
 * The first key line of puzzle k read from the first line that starts at
 * or after position, as though the puzzle's lines began there: its start,
 * with *key and the value's range [*value_begin, *value_end). SIZE_MAX
 * when none is left or k is out of range, and the outputs are then left as
 * they were. Any output may be NULL. Start from the puzzle's begin (or 0)
 * and go on from each *value_end, which steps past the lines the key line
 * took, so that every key line of the puzzle comes once, in order, in
 * time linear in the puzzle's size:
 *
 *     size_t at = cratewise_puzzle_begin(c, k, CRATEWISE_PART_WHOLE), end;
 *     cratewise_key key;
 *     while (cratewise_puzzle_next_key(c, k, at, &key, NULL, &end) != SIZE_MAX)
 *         at = end;
 *
 * Since 0.7. */
CRATEWISE_EXPORT size_t cratewise_puzzle_next_key(const cratewise_collection* collection,
                                                  size_t k, size_t position, cratewise_key* key,
                                                  size_t* value_begin, size_t* value_end);

/* The start of puzzle k's first key line of that key, with its value's
 * range; SIZE_MAX when it has none, when k is out of range or key is no
 * key (the outputs are then left as they were). Since 0.7. */
CRATEWISE_EXPORT size_t cratewise_puzzle_find_key(const cratewise_collection* collection,
                                                  size_t k, cratewise_key key,
                                                  size_t* value_begin, size_t* value_end);

/* Puzzle k's title into [*begin, *end) and 1; 0 when it has none (-1 out
 * of range), with the outputs left as they were. Either may be NULL.
 * The title is the value of its first "Title:" line, above or below the
 * map, even an empty one. Without one, it is the first line above the map
 * that is no key line nor taken by one, without the spaces and tabs around
 * it and without one leading ";" and the spaces and tabs after that; a
 * line with nothing left then, such as ";", is passed over. The lines
 * themselves stay in CRATEWISE_PART_ABOVE_MAP. Since 0.7. */
CRATEWISE_EXPORT int cratewise_puzzle_title(const cratewise_collection* collection, size_t k,
                                            size_t* begin, size_t* end);

/* Puzzle k's author, the value of its first "Author:" line, as
 * cratewise_puzzle_title gives the title. Since 0.7. */
CRATEWISE_EXPORT int cratewise_puzzle_author(const cratewise_collection* collection, size_t k,
                                             size_t* begin, size_t* end);

/* The games of the family. A puzzle's variant says which cells of its grid
 * are neighbours, which every answer below about walks and turns follows.
 * Cells are (row, column) of the grid, from (0, 0) at the top left.
 * - Sokoban: squares; the neighbours of (r, c) are (r - 1, c), (r + 1, c),
 *   (r, c - 1) and (r, c + 1).
 * - Hexoban: hexagons, written a tile in every other column with each row
 *   shifted by one column from the one above; the neighbours of (r, c) are
 *   (r, c - 2), (r, c + 2), (r - 1, c - 1), (r - 1, c + 1), (r + 1, c - 1)
 *   and (r + 1, c + 1).
 * - Trioban: triangles, one per column, pointing up where r + c is even and
 *   down where it is odd; the neighbours of (r, c) are (r, c - 1),
 *   (r, c + 1), and (r + 1, c) for one pointing up or (r - 1, c) for one
 *   pointing down.
 * The numbers never change. Since 0.7. */
typedef enum cratewise_variant {
    CRATEWISE_VARIANT_SOKOBAN = 0,
    CRATEWISE_VARIANT_HEXOBAN = 1,
    CRATEWISE_VARIANT_TRIOBAN = 2
} cratewise_variant;

/* "Sokoban", "Hexoban", "Trioban"; NULL for a number that is no variant.
 * The text is the library's own and lives as long as the program. Since
 * 0.7. */
CRATEWISE_EXPORT const char* cratewise_variant_name(cratewise_variant variant);

/* The variant of the puzzles whose text does not say: CRATEWISE_VARIANT_SOKOBAN
 * by default, for a caller that knows better (from a "tsb" extension, say).
 * CRATEWISE_ERROR_INVALID_ARGUMENT for a number that is no variant, and the
 * setting is then left as it was. Since 0.7. */
CRATEWISE_EXPORT cratewise_status cratewise_options_set_variant(cratewise_options* options,
                                                                cratewise_variant variant);

/* Puzzle k's variant: the one its first "Game:" value names, when it names
 * one ("Sokoban", "Hexoban" or "Trioban" in any ASCII case, alone); else
 * CRATEWISE_VARIANT_HEXOBAN when its map is in Hexoban's layout
 * (cratewise_map_is_hexoban) and the options set no other variant; else
 * the options' variant. -1 when k is out of range. Since 0.7. */
CRATEWISE_EXPORT int cratewise_puzzle_variant(const cratewise_collection* collection, size_t k);

/* A call that copies an answer into a caller's buffer does it the same way
 * everywhere: it sets *length to the answer's length, without a
 * terminator; when capacity is larger than that, it writes the answer and
 * a terminating NUL into buffer and returns CRATEWISE_OK, and otherwise it
 * writes nothing and returns CRATEWISE_ERROR_BUFFER_TOO_SMALL. A first call
 * with buffer NULL and capacity 0 sizes the buffer (capacity *length + 1).
 * CRATEWISE_ERROR_INVALID_ARGUMENT when length is NULL, when buffer is NULL
 * with capacity > 0, or when a puzzle's index is out of range (*length is
 * then left as it was). */

/* Puzzle k's map as a grid, cratewise_map_height rows of
 * cratewise_map_width cells each, row after row with nothing between
 * them: each row's bytes without its line end, "-" and "_" read as floor
 * (" "), and spaces after a row shorter than the width. Every other byte
 * stays as it is: "#" wall, " " floor, "." goal, "$" box, "*" box on a
 * goal, "@" player, "+" player on a goal. Copied as every buffer is (see
 * above); CRATEWISE_ERROR_NO_MEMORY, with *length SIZE_MAX, for a grid
 * whose size does not fit in a size_t. Since 0.7. */
CRATEWISE_EXPORT cratewise_status cratewise_puzzle_grid(const cratewise_collection* collection,
                                                        size_t k, char* buffer, size_t capacity,
                                                        size_t* length);

/* Puzzle k's player's cell, when its map holds exactly one player ("@" or
 * "+"): 1, with *row and *column set (either may be NULL). 0 when it holds
 * none or more than one, -1 when k is out of range; the outputs are then
 * left as they were. Since 0.7. */
CRATEWISE_EXPORT int cratewise_puzzle_player(const cratewise_collection* collection, size_t k,
                                             size_t* row, size_t* column);

/* What can be wrong with a puzzle, as flags of one number. Each is worked
 * out on its grid, with its variant's neighbours:
 * - NO_PLAYER: no "@" nor "+"; MANY_PLAYERS: more than one.
 * - NO_BOX: no "$" nor "*".
 * - BOX_GOAL_MISMATCH: boxes ("$" and "*") and goals (".", "*" and "+")
 *   differ in number.
 * - OPEN: a walk from a player, stepping to any neighbouring cell that is
 *   no wall (boxes and goals included), reaches a cell outside the grid or
 *   a space on the grid's border: the walls do not close the level.
 * - SOLVED: there are boxes and every one stands on a goal.
 * The numbers never change. Since 0.7. */
typedef enum cratewise_problem {
    CRATEWISE_PROBLEM_NO_PLAYER = 1,
    CRATEWISE_PROBLEM_MANY_PLAYERS = 2,
    CRATEWISE_PROBLEM_NO_BOX = 4,
    CRATEWISE_PROBLEM_BOX_GOAL_MISMATCH = 8,
    CRATEWISE_PROBLEM_OPEN = 16,
    CRATEWISE_PROBLEM_SOLVED = 32
} cratewise_problem;

/* A problem's name, a word for lists and programs: "no-player",
 * "many-players", "no-box", "box-goal-mismatch", "open", "solved"; and its
 * text, for people: "no player", "more than one player", "no box",
 * "boxes and goals differ in number", "the walls do not close the level",
 * "already solved". NULL for a number that is not one problem. The texts
 * are the library's own and live as long as the program. Since 0.7. */
CRATEWISE_EXPORT const char* cratewise_problem_name(cratewise_problem problem);
CRATEWISE_EXPORT const char* cratewise_problem_text(cratewise_problem problem);

/* Puzzle k's problems into *problems, the cratewise_problem flags of those
 * it has (0 for a sound puzzle): CRATEWISE_OK, CRATEWISE_ERROR_NO_MEMORY,
 * or CRATEWISE_ERROR_INVALID_ARGUMENT when problems is NULL or k is out of
 * range (*problems is then left as it was). Since 0.7. */
CRATEWISE_EXPORT cratewise_status cratewise_puzzle_problems(const cratewise_collection* collection,
                                                            size_t k, uint32_t* problems);

/* A level's identity: the same for two puzzles that are the same level
 * turned, mirrored, with the player elsewhere in the area it walks, or
 * with other walls and cells outside the walls; different for two that
 * differ in any cell inside. Worked out from the canonical text, the one
 * of its turns that comes first:
 * 1. The inside is the cells the player reaches through cells that are no
 *    wall (boxes included); every cell that is neither inside nor a wall
 *    that touches an inside cell (among its eight surrounding cells for
 *    Sokoban, its six neighbours for Hexoban) becomes a space.
 * 2. The player moves to the first cell, in row-major order, of the area
 *    it walks without pushing (floor and goals), as "@" or "+" as that
 *    cell's goal says.
 * 3. For each of the grid's symmetries (the 8 turns and mirror images of
 *    a square grid; the 12 of the hexagonal grid, kept in its layout), the
 *    grid is turned, cut to the rows and columns that hold a cell that is
 *    no space, the player placed as in step 2 within the turned grid, each
 *    row taken without its trailing spaces, and the rows joined by LF: the
 *    smallest of these texts by bytes (unsigned, a text before any longer
 *    one it begins) is the canonical text.
 * 4. The identity is the 64-bit FNV-1a hash of the canonical text (offset
 *    basis 0xcbf29ce484222325, prime 0x100000001b3), shown as 16
 *    lower-case hexadecimal digits.
 * A puzzle with no player, more than one, or open walls has no inside: its
 * grid as it stands, under the same symmetries, without steps 1 and 2,
 * gives its canonical text, and *as_it_stands says so; a Hexoban grid as
 * it stands with tiles in both layouts (row + column odd for some, even
 * for others) has no turn of the hexagonal grid that keeps it in a layout,
 * and takes the 4 symmetries that keep rows as rows (as it stands,
 * mirrored left to right or top to bottom, turned half way). A Trioban puzzle
 * takes the same steps with its three neighbours (and its three-side and
 * corner cells in step 1), under the two symmetries that keep every
 * triangle's direction, the grid as it stands and its mirror image left to
 * right; where a cut would turn the directions over, one column fewer is
 * cut on the left, or a column of spaces is put there.
 *
 * The canonical text, copied as every buffer is (see above);
 * CRATEWISE_ERROR_NO_MEMORY, with *length left as it was, when memory runs
 * out or a text's size does not fit in a size_t. Since 0.7. */
CRATEWISE_EXPORT cratewise_status cratewise_puzzle_canonical(const cratewise_collection* collection,
                                                             size_t k, char* buffer,
                                                             size_t capacity, size_t* length);

/* The identity into *identity, and into *as_it_stands (which may be NULL) 1
 * when the grid was taken as it stands, 0 when from its inside:
 * CRATEWISE_OK, CRATEWISE_ERROR_NO_MEMORY, or
 * CRATEWISE_ERROR_INVALID_ARGUMENT when identity is NULL or k is out of
 * range. Since 0.7. */
CRATEWISE_EXPORT cratewise_status cratewise_puzzle_identity(const cratewise_collection* collection,
                                                            size_t k, uint64_t* identity,
                                                            int* as_it_stands);

/* The bytes of the file the tool writes for puzzle k: the header, then the
 * whole puzzle; for a collection that does not split, the whole puzzle
 * alone. Copied as every buffer is (see above): capacity *length + 1, and
 * a NUL after the bytes, which may hold NULs of their own. Since 0.7; until
 * then a capacity of *length took them, with no NUL. */
CRATEWISE_EXPORT cratewise_status cratewise_puzzle_file_bytes(const cratewise_collection* collection,
                                                              size_t k, char* buffer,
                                                              size_t capacity, size_t* length);

/* The name of the file the tool writes for puzzle k of n (1 <= k <= n) of
 * the collection called input_name: its stem (the base name after the last
 * "/", "\" or ":", on every platform, up to its last "."), "_", k in decimal
 * zero-padded to the number of digits of n, ".", and the extension as a
 * person types it, with exactly one leading "." dropped: "xsb" and ".xsb"
 * give the same names, "..xsb" gives "levels_03..xsb", and "" or "." a
 * name that ends with its ".". "sets/levels.txt", "xsb", 3 of 12 gives
 * "levels_03.xsb". Since 0.7; until then the extension was taken as given,
 * its dots and all.
 *
 * Copied as every buffer is (see above). Every name of one n has the same
 * length, so a first call with buffer NULL and capacity 0 sizes a buffer
 * for all of them. CRATEWISE_ERROR_INVALID_ARGUMENT also when input_name or
 * extension is NULL, or when k is outside 1..n. */
CRATEWISE_EXPORT cratewise_status cratewise_puzzle_file_name(const char* input_name,
                                                             const char* extension, uint64_t k,
                                                             uint64_t n, char* buffer,
                                                             size_t capacity, size_t* length);

/* The extension the tool and every binding use when none is given. Since
 * 0.7. */
#define CRATEWISE_DEFAULT_EXTENSION "xsb"

/* 1 when the names cratewise_puzzle_file_name gives for this extension
 * (extension_length bytes at extension, which may hold any byte) and for
 * puzzles 1 to n of input_name can be written into a folder or a zip as
 * they are: the extension, one leading "." dropped, holds no "/", "\" nor
 * NUL, and the names are at most 255 bytes long. 0 otherwise, and when
 * input_name or extension is NULL or n is 0. Since 0.7. */
CRATEWISE_EXPORT int cratewise_extension_is_safe(const char* input_name, const char* extension,
                                                 size_t extension_length, uint64_t n);

/* The stem of the files of the collection called input_name, as
 * cratewise_puzzle_file_name takes it: the base name after the last "/",
 * "\" or ":", up to its last ".". "sets/my.levels.txt" gives "my.levels".
 * Copied as every buffer is (see above); CRATEWISE_ERROR_INVALID_ARGUMENT
 * also when input_name is NULL. */
CRATEWISE_EXPORT cratewise_status cratewise_file_stem(const char* input_name, char* buffer,
                                                      size_t capacity, size_t* length);

/* Joins count texts (lengths[i] bytes at texts[i], any bytes; NULL for an
 * empty one) into one set that splits back into every text byte for byte,
 * in order: the files one split wrote (the set's header, then one puzzle)
 * or lone puzzles. The leading lines every text shares above its map are
 * written once, as the set's header: the longest run of them that keeps
 * every text; then each text's rest, and between two texts a blank line in
 * the line-end style of the one above (LF, CR LF or CR), two where the one
 * above ends with notes and the next has no title. The joined text is
 * split again, in memory, and every puzzle's file bytes
 * (cratewise_puzzle_file_bytes) compared with its text; when some text
 * does not come back, the call returns CRATEWISE_ERROR_CANNOT_JOIN, writes
 * nothing and sets *refused_index (when not NULL) to the first text that
 * does not. So are refused: one text alone (a set of one puzzle does not
 * split); a text with no map or more than one; one that ends with a blank
 * line (the split drops those); one other than the last without a line end
 * at its end; and one whose leading lines the joined set would group with
 * another puzzle or as a header, such as a header the others do not share,
 * a blank line above its title, or a title two blank lines above its map.
 * Copied as every buffer is (see above); the joined text is never longer
 * than the texts together with four bytes between two of them, so a buffer
 * of that size and 1 takes it in one call. CRATEWISE_ERROR_INVALID_ARGUMENT
 * also when count is 0, when texts or lengths is NULL, or when texts[i] is
 * NULL with lengths[i] > 0; CRATEWISE_ERROR_NO_MEMORY when memory runs out
 * or the texts' sizes together do not fit in a size_t. Since 0.7. */
CRATEWISE_EXPORT cratewise_status cratewise_join(const char* const* texts, const size_t* lengths,
                                                 size_t count, char* buffer, size_t capacity,
                                                 size_t* length, size_t* refused_index);

/* CRATEWISE_VERSION_STRING of the library that was linked, which may be
 * newer than the header a program was built with. */
CRATEWISE_EXPORT const char* cratewise_version(void);

/* CRATEWISE_VERSION_NUMBER of the library that was linked: 10000 * major +
 * 100 * minor + patch, so that versions compare as numbers. */
CRATEWISE_EXPORT unsigned cratewise_version_number(void);

#ifdef __cplusplus
}
#endif

#endif
