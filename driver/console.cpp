// SPDX-License-Identifier: MIT
#include "console.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace cratewise {

namespace {

// The release as major.minor, which the build takes from the project's version.
constexpr char kVersion[] = CRATEWISE_TOOL_VERSION;

}  // namespace

// Ends in a newline, so print_usage can call it first and carry on with its own text below.
void print_banner() {
    std::printf("%s: %s Copyright (C) 2026 the Cratewise authors; free software, see --copying.\n",
                kProgramName, kVersion);
}

void print_usage(const char* extension) {
    print_banner();
    // The arguments fill the conversions in order: the program's name for each of the three usage
    // lines, then the extension for the default in the last paragraph. A usage line added above
    // needs its argument at the same place in the list.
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

// The MIT License, as in the LICENSE file.
void print_copying() {
    // The whole text is a printf format: the first two conversions take the name and version, and
    // a per cent sign added to the terms would have to be doubled.
    std::printf(
        "%s %s\n"
        "\n"
        "Cratewise is free software, released under the MIT License.\n"
        "\n"
        "Copyright (c) 2026 the Cratewise authors\n"
        "\n"
        "Permission is hereby granted, free of charge, to any person obtaining a copy\n"
        "of this software and associated documentation files (the \"Software\"), to deal\n"
        "in the Software without restriction, including without limitation the rights\n"
        "to use, copy, modify, merge, publish, distribute, sublicense, and/or sell\n"
        "copies of the Software, and to permit persons to whom the Software is\n"
        "furnished to do so, subject to the following conditions:\n"
        "\n"
        "The above copyright notice and this permission notice shall be included in all\n"
        "copies or substantial portions of the Software.\n"
        "\n"
        "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR\n"
        "IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,\n"
        "FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE\n"
        "AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER\n"
        "LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,\n"
        "OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE\n"
        "SOFTWARE.\n"
        "\n"
        "Puzzles split by it remain the property of their authors; the files it\n"
        "writes carry their sets' own headers so that credit stays with them.\n"
        "\n",
        kProgramName, kVersion);
}

// The error comes in as an argument rather than being read from errno, which the printing itself
// may change. With ENOMEM and a size of 4096, the malloc format gives "Cratewise: malloc(4096):
// 12: " and the system's text on Linux. Text that holds a path, such as ReadFailure's call, must
// go in through "%s", since a per cent sign in it would be taken as a conversion.
int report_failed_call(int error, const char* call_format, ...) {
    std::printf("%s: ", kProgramName);
    va_list arguments;
    va_start(arguments, call_format);
    std::vprintf(call_format, arguments);
    va_end(arguments);
    std::printf(": %d: %s\n", error, std::strerror(error));
    // Handed back unchanged, so that a caller can report and return in one statement. A 0 stays 0,
    // which is why load_collection turns it into 1 itself.
    return error;
}

// The flag separates a misspelt name from a known path that cannot be had here, so only the first
// message lists the names to choose from.
void print_simd_setting_refused(const char* setting, bool unknown) {
    if (unknown) {
        std::printf("%s: CRATEWISE_SIMD=%s: no such path; use scalar, sse2 or avx2.\n",
                    kProgramName, setting);
    } else {
        std::printf("%s: CRATEWISE_SIMD=%s: this processor or build cannot run that path.\n",
                    kProgramName, setting);
    }
}

void print_zero_length_file(const char* path) {
    std::printf("%s: zero-length file (%s)\n", kProgramName, path);
}

// split_collection rules out the other formats before it comes here, and then returns 0: a text
// without puzzles is no failure.
void print_no_puzzles(const char* path) {
    std::printf("%s: No puzzles found in '%s'.\n", kProgramName, path);
}

// Reached when the set is not empty yet does not split; no file is written and the status is 0.
void print_only_one_puzzle(const char* path) {
    std::printf("%s: Only one puzzle found in '%s'.\n", kProgramName, path);
}

void print_other_format(const char* path, const char* format_text) {
    std::printf("%s: %s looks like %s; cratewise reads text collections.\n", kProgramName, path,
                format_text);
}

// Tells that the search for the set's header ran out of memory. The split goes on after it, and
// returns ENOMEM at the end if the writing itself succeeded.
void print_out_of_memory() { std::printf("%s: Out of memory.\n", kProgramName); }

// Passed to write_puzzle_files as its callback. The number report_failed_call returns is dropped
// here, because the split takes its status from the WriteOutcome.
void print_write_failure(const WriteFailure& failure) {
    // There is no default: a step added to WriteStep would print nothing until it has a case here.
    switch (failure.step) {
        case WriteStep::name_buffer:
            // A variadic argument is not converted to the type its format names, so the cast makes
            // the size match PRIu64 on every platform.
            report_failed_call(failure.error, "malloc(%" PRIu64 ")",
                               static_cast<std::uint64_t>(failure.bytes));
            return;
        case WriteStep::open:
            report_failed_call(failure.error, "fopen(\"%s\",\"wb\")", failure.file_name);
            return;
        case WriteStep::write:
            report_failed_call(failure.error, "fwrite(%s)", failure.file_name);
            return;
        case WriteStep::close:
            report_failed_call(failure.error, "fclose(%s)", failure.file_name);
            return;
    }
}

// The count is the set's size, not a tally of finished files: split_collection prints this once
// files were begun, even if a later write failed.
void print_summary(const char* path, std::uint64_t n) {
    std::printf("%s: %s %" PRIu64 " puzzles.\n", kProgramName, path, n);
}

}  // namespace cratewise
