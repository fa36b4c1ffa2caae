/* SPDX-License-Identifier: MIT */
/* The version of the Cratewise library's interface, for C and C++ alike.
 * The major number changes only when a program built against an older
 * release may no longer build or work unchanged. */
#ifndef CRATEWISE_VERSION_H
#define CRATEWISE_VERSION_H

#define CRATEWISE_VERSION_MAJOR 1
#define CRATEWISE_VERSION_MINOR 1
#define CRATEWISE_VERSION_PATCH 0
#define CRATEWISE_VERSION_STRING "1.1.0"
/* One number that compares: 10000 * major + 100 * minor + patch. */
#define CRATEWISE_VERSION_NUMBER \
    (CRATEWISE_VERSION_MAJOR * 10000 + CRATEWISE_VERSION_MINOR * 100 + CRATEWISE_VERSION_PATCH)

#endif
