/* SPDX-License-Identifier: MIT */
#ifndef CRATEWISE_CONSUMER_SPLIT_FILE_H
#define CRATEWISE_CONSUMER_SPLIT_FILE_H

/* Splits the collection at path into the tool's .xsb files in the current
 * directory and prints one line, led by who, with the number of puzzles.
 * Returns 0, or 1 after a message on standard error. */
int split_file(const char* path, const char* who);

#endif
