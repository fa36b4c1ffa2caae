#include "cli/collection_loader.h"
#include "cli/options.h"
#include "cli/texts.h"
#include "output/platform_io.h"

int main(int argc, char** argv) {
    using namespace cratewise;
    prepare_console();
    const CommandLine line = parse_command_line(argc, argv);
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
    if (!line.settings.quiet) print_banner();
    return load_collection(line.path, line.settings);
}
