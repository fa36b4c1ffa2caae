// SPDX-License-Identifier: MIT
#include "command_arguments.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace cratewise {

namespace {

// Sorts a command's words into options, operands and the request for help. read_command_arguments
// goes through them once, matching option words against the command's table through names. The
// first bad word ends the reading with EINVAL, and what was read before it stays in the result.
bool names(const CommandOption& option, std::string_view word) {
    return word == option.long_name || (option.short_name && word == option.short_name);
}

}  // namespace

int read_command_arguments(const char* command, std::span<const CommandOption> options, int argc,
                           const char* const* argv, CommandArguments& arguments) {
    bool options_ended = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view word = argv[i];
        // The length test makes an empty word and a lone "-" operands.
        if (options_ended || word.size() < 2 || word[0] != '-') {
            arguments.operands.push_back(argv[i]);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            arguments.help = true;
            continue;
        }
        std::size_t known = 0;
        while (known < options.size() && !names(options[known], word)) ++known;
        if (known == options.size()) {
            std::fprintf(stderr, "Cratewise: %s: unknown option '%s'; see cratewise %s --help.\n",
                         command, argv[i], command);
            return EINVAL;
        }
        const char* value = nullptr;
        if (options[known].value_words) {
            if (i + 1 == argc) {
                std::fprintf(stderr, "Cratewise: %s: %s needs %s after it.\n", command, argv[i],
                             options[known].value_words);
                return EINVAL;
            }
            // The next word is taken as the value whatever it looks like: a "--" here is the value
            // and does not end the options.
            value = argv[++i];
        }
        arguments.given.push_back({known, value});
    }
    return 0;
}

}  // namespace cratewise
