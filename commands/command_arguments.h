// SPDX-License-Identifier: MIT
// The arguments of a collector's command, read the same way by each: its
// options anywhere before "--", "--help" or "-h" for its usage, and every
// other word (a lone "-" too) an operand, a file or a folder.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace cratewise {

// An option of a command beyond --help: its spellings and, for one that
// takes a value, what that value is ("an extension"), for the message
// when it is missing.
struct CommandOption {
    const char* long_name;    // "--ext"
    const char* short_name;   // "-e", or nullptr
    const char* value_words;  // nullptr for an option without a value
};

struct CommandArguments {
    bool help = false;
    std::vector<const char*> operands;
    // Each option as given, in order: its place in the table and its value
    // (nullptr for an option without one).
    struct Given {
        std::size_t option;
        const char* value;
    };
    std::vector<Given> given;
};

// Reads every argument; 0, or EINVAL after saying on standard error what
// is wrong, naming the command ("--list").
int read_command_arguments(const char* command, std::span<const CommandOption> options, int argc,
                           const char* const* argv, CommandArguments& arguments);

}  // namespace cratewise
