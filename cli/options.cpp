// SPDX-License-Identifier: MIT
#include "options.h"

#include <cctype>

namespace cratewise {

namespace {

// Uses the "C" locale's classes whatever the locale, so only a to z change.
int upper_ascii(unsigned char c) { return std::islower(c) ? std::toupper(c) : c; }

const char* skip_option_marks(const char* arg) {
    while (*arg == '-' || *arg == '/') ++arg;
    return arg;
}

bool has_option_mark(const char* arg) { return *arg == '-' || *arg == '/'; }

bool is_quiet_option(const char* arg) {
    if (!has_option_mark(arg)) return false;
    const char* word = skip_option_marks(arg);
    return same_word(word, "Q") || same_word(word, "QUIET");
}

}  // namespace

bool same_word(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (upper_ascii(static_cast<unsigned char>(*a)) !=
            upper_ascii(static_cast<unsigned char>(*b))) {
            return false;
        }
        if (*a == '\0') return true;
    }
}

bool is_help_option(const char* arg) {
    const char* word = skip_option_marks(arg);
    return same_word(word, "?") || same_word(word, "H") || same_word(word, "HELP");
}

bool is_copying_option(const char* arg) {
    if (!has_option_mark(arg)) return false;
    const char* word = skip_option_marks(arg);
    return same_word(word, "COPY") || same_word(word, "COPYING") || same_word(word, "COPYRIGHT");
}

std::optional<Command> command_named(const char* argument) {
    if (!has_option_mark(argument)) return std::nullopt;
    const char* word = skip_option_marks(argument);
    if (same_word(word, "LIST")) return Command::list;
    if (same_word(word, "CHECK")) return Command::check;
    if (same_word(word, "DUPLICATES")) return Command::duplicates;
    if (same_word(word, "JOIN")) return Command::join;
    return std::nullopt;
}

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine line;
    if (argc < 2 || argc > 4) return line;
    if (is_help_option(argv[1])) return line;
    if (is_copying_option(argv[1])) {
        line.request = Request::copying;
        return line;
    }
    const char* const* args = argv;
    if (is_quiet_option(argv[1])) {
        line.settings.quiet = true;
        ++args;  // every later argument moves down one place
        --argc;
        if (argc <= 1) {
            line.request = Request::quiet_alone;
            return line;
        }
    }
    // With three arguments and no quiet option the last two are ignored.
    // The extension stays as typed: the library drops its one leading dot.
    if (argc == 3) line.settings.extension = args[2];
    line.request = Request::split;
    line.path = args[1];
    return line;
}

}  // namespace cratewise
