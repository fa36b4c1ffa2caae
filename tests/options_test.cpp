// SPDX-License-Identifier: MIT
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cratewise {
namespace {

// Tests how command-line words are read, from the smallest piece up: comparing two words,
// recognising one help or copying option, then turning a whole argument list into a request with
// its settings. The last two run tables of cases, and each case is traced by its arguments so that
// a failure names its row. Whole lists go through parse, which puts a program name in front as a
// real argv has.
TEST(SameWord, ComparesAsciiLettersWithoutCase) {
    EXPECT_TRUE(same_word("quiet", "QUIET"));
    EXPECT_TRUE(same_word("", ""));
    // A prefix is no match, whichever side is the shorter.
    EXPECT_FALSE(same_word("QUIE", "QUIET"));
    EXPECT_FALSE(same_word("QUIETER", "QUIET"));
    // Only a to z fold: a Latin-1 e-acute is not an E.
    EXPECT_FALSE(same_word("H\xE9LP", "HELP"));
    // These two differ only in bit 0x20 (0x5B and 0x7B), just as a capital and its small letter
    // do, so folding by that bit without a check for letters would match them.
    EXPECT_FALSE(same_word("[", "{"));
}

struct OptionCase {
    const char* arg;
    bool help;
    bool copying;
};

TEST(OptionWords, HelpAndCopying) {
    // Bare "help" counts, but bare "copying" does not: it needs a leading dash or slash, since
    // alone it may be a file to split.
    const std::vector<OptionCase> cases = {
        {"help", true, false},      {"h", true, false},         {"?", true, false},
        {"--HELP", true, false},    {"/h", true, false},        {"-/-?", true, false},
        {"-Help", true, false},     {"--helpme", false, false}, {"", false, false},
        {"--copying", false, true}, {"-copy", false, true},     {"/COPYRIGHT", false, true},
        {"copying", false, false},  {"-copies", false, false},  {"-/copy", false, true},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(is_help_option(c.arg), c.help);
        EXPECT_EQ(is_copying_option(c.arg), c.copying);
    }
}

struct CommandLineCase {
    std::vector<const char*> args;  // without the program's name
    Request request;
    bool quiet;
    std::string path;       // when splitting
    std::string extension;  // when splitting
};

// The argv array ends with this call, so the result may point to the argument strings, which are
// the caller's, but not into the array.
CommandLine parse(const std::vector<const char*>& args) {
    std::vector<const char*> argv = {"cratewise"};
    argv.insert(argv.end(), args.begin(), args.end());
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

TEST(ParseCommandLine, ArgumentLists) {
    using R = Request;
    // Only a first argument is tried as an option: "--help levels.txt" asks for usage, while "-q
    // --help" splits a file called "--help". Four arguments give usage even with -q among them;
    // three without it keep the path and fall back to "xsb".
    const std::vector<CommandLineCase> cases = {
        {{}, R::usage, false, "", ""},
        {{"a", "b", "c", "d"}, R::usage, false, "", ""},
        {{"--help", "levels.txt"}, R::usage, false, "", ""},
        {{"-copy"}, R::copying, false, "", ""},
        {{"copying"}, R::split, false, "copying", "xsb"},
        {{"-q"}, R::quiet_alone, true, "", ""},
        {{"/QUIET"}, R::quiet_alone, true, "", ""},
        {{"levels.txt"}, R::split, false, "levels.txt", "xsb"},
        {{"-quiet", "levels.txt"}, R::split, true, "levels.txt", "xsb"},
        {{"-q", "levels.txt", "sok"}, R::split, true, "levels.txt", "sok"},
        {{"levels.txt", "sok"}, R::split, false, "levels.txt", "sok"},
        // The extension as typed: the library alone drops a leading dot.
        {{"levels.txt", ".sok"}, R::split, false, "levels.txt", ".sok"},
        {{"levels.txt", "..sok"}, R::split, false, "levels.txt", "..sok"},
        {{"levels.txt", "."}, R::split, false, "levels.txt", "."},
        {{"levels.txt", ""}, R::split, false, "levels.txt", ""},
        {{"levels.txt", "sok", "extra"}, R::split, false, "levels.txt", "xsb"},
        {{"-x", "levels.txt"}, R::split, false, "-x", "levels.txt"},
        {{"-q", "--help"}, R::split, true, "--help", "xsb"},
        {{"-q", "-q", "levels.txt"}, R::split, true, "-q", "levels.txt"},
        {{"levels.txt", "--help"}, R::split, false, "levels.txt", "--help"},
        {{"-q", "a", "b", "c"}, R::usage, false, "", ""},
        {{"-q", "a", "b"}, R::split, true, "a", "b"},
        {{"q", "levels.txt"}, R::split, false, "q", "levels.txt"},
    };
    for (const CommandLineCase& c : cases) {
        std::string trace;
        for (const char* arg : c.args) trace += std::string(arg) + " ";
        SCOPED_TRACE(trace);
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.request, c.request);
        EXPECT_EQ(line.settings.quiet, c.quiet);
        // For other requests the path and extension go unchecked, so the empty strings in those
        // rows promise nothing.
        if (c.request == R::split) {
            EXPECT_EQ(line.path, c.path);
            EXPECT_EQ(line.settings.extension, c.extension);
        }
    }
}

}  // namespace
}  // namespace cratewise
