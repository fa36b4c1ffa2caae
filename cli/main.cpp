// SPDX-License-Identifier: MIT
#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "collection_loader.h"
#include "commands.h"
#include "console.h"
#include "options.h"
#include "platform.h"
#include "simd_setting.h"

namespace {

int run(int argc, char** argv) {
    using namespace cratewise;
    platform::prepare_console();
    const std::vector<std::string> arguments = platform::command_line_arguments(argc, argv);
    std::vector<const char*> words = {argc > 0 ? argv[0] : "cratewise"};
    for (const std::string& argument : arguments) words.push_back(argument.c_str());
    // A collector's command takes every argument after its name; the split
    // reads its few as it always has.
    if (words.size() >= 2) {
        if (const std::optional<Command> command = command_named(words[1])) {
            return run_command(*command, static_cast<int>(words.size() - 2), words.data() + 2);
        }
    }
    CommandLine line = parse_command_line(static_cast<int>(words.size()), words.data());
    switch (line.request) {
        case Request::usage:
            print_usage(line.settings.extension);
            return 0;
        case Request::quiet_alone:
            print_usage(line.settings.extension);
            return 1;
        case Request::copying:
            print_copying();
            return 0;
        case Request::split:
            break;
    }
    if (const int refused = take_simd_setting(line.settings); refused != 0) return refused;
    if (!line.settings.quiet) print_banner();
    return load_collection(line.path, line.settings);
}

}  // namespace

// Memory can run out before the collection is even named, while the
// arguments are copied; that ends the run as any later lack of memory does.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        cratewise::print_out_of_memory();
        return ENOMEM;
    }
}
