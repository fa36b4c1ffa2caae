/*
 * Prints the program's banner, its usage help and its copying terms to standard output as fixed
 * texts, with the program name and version filled in. The usage help calls the banner first, so
 * both open with the same line. Nothing is kept between calls, so they may come in any order.
 */
#include "cli/texts.h"

#include <cstdio>

#include "output/console.h"

namespace cratewise {

void print_banner() {
    std::printf("%s: %s Copyright (C) 2026 the Cratewise authors; free software, see --copying.\n",
                kProgramName, kVersion);
}

void print_usage(const char* extension) {
    print_banner();
    // Arguments are matched by position: the three usage lines take the program name and the
    // fourth %s takes the extension, so a new usage line needs its own argument in the same place.
    std::printf(
        "\n"
        "This program splits multi-puzzle sokoban sets into individual\n"
        "single-puzzle files.\n"
        "\n"
        "usage: %s --help      Produces this message.\n"
        "\n"
        "usage: %s --copying   Displays copyright information.\n"
        "\n"
        "usage: %s [-quiet] filename [extension]\n"
        "\n"
        "where:\n"
        "  'filename'  is the name of the file containing the set of\n"
        "              puzzles to be broken out.\n"
        "  'extension' is the extension to use on the output filenames.\n"
        "              The default extension is \"%s\".  The standard\n"
        "              extensions are: Sokoban=.xsb, Hexoban=.hsb and\n"
        "              Trioban=.tsb\n"
        "\n",
        kProgramName, kProgramName, kProgramName, extension);
}

void print_copying() {
    // The terms are themselves a printf format, so a literal percent sign added to them must be
    // doubled.
    std::printf(
        "%s %s\n"
        "\n"
        "Copyright (C) 2026 the Cratewise authors.\n"
        "\n"
        "You may use, copy, change and share this program, alone or as part of\n"
        "other work, for any purpose, as long as this notice goes with it.\n"
        "\n"
        "It comes with no warranty of any kind. The authors are not liable for\n"
        "any harm that comes from using it.\n"
        "\n"
        "Puzzles split by it remain the property of their authors; the files it\n"
        "writes carry their sets' own headers so that credit stays with them.\n"
        "\n",
        kProgramName, kVersion);
}

}  // namespace cratewise
