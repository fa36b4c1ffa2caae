// SPDX-License-Identifier: MIT
// Reading the command line: which request it makes and the run's settings.
#pragma once

#include <optional>

#include "commands.h"
#include "run_settings.h"

namespace cratewise {

// True when a and b are equal with ASCII letters compared without regard to case.
bool same_word(const char* a, const char* b);

// "?", "h" or "help" in any case, after any run of "-" and "/" (even none).
bool is_help_option(const char* arg);

// "copy", "copying" or "copyright" in any case, after at least one "-" or "/".
bool is_copying_option(const char* arg);

// The collector's command a first argument names: "list", "check",
// "duplicates" or "join" in any case, after at least one "-" or "/".
std::optional<Command> command_named(const char* argument);

enum class Request {
    usage,        // print the usage, status 0
    quiet_alone,  // the quiet option with nothing after it: usage, status 1
    copying,      // print the terms, status 0
    split,        // split the file named by `path`
};

struct CommandLine {
    Request request = Request::usage;
    RunSettings settings;
    const char* path = nullptr;
};

// Only the first argument is ever looked at as an option; argv[0] is the
// program's own name.
CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace cratewise
