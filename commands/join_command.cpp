// SPDX-License-Identifier: MIT
#include "join_command.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command_arguments.h"
#include "command_messages.h"
#include "cratewise/collection.h"
#include "input_reader.h"
#include "standard_output.h"

namespace cratewise {
namespace {

// Joins several files into one set and writes it to standard output or to a named file. run_join
// parses the arguments, reads the inputs one after another into a single buffer, cuts that buffer
// into one view per file and hands the views to join. The output is touched last, so a failed read
// or a refused join leaves an existing OUT as it was. A failing step ends the command with an
// error number as its status.
constexpr char kJoinUsage[] =
    "Usage: cratewise --join [-o OUT] FILE...\n"
    "Writes one set of the FILEs' puzzles, in the order given, to standard output\n"
    "or to OUT, such that splitting it gives back every FILE byte for byte (named\n"
    "after the set's stem). The FILEs are the files a split wrote, which share\n"
    "the set's header (written once), or single puzzles without a header; a\n"
    "blank line, in the line ends of the FILE above it, parts two puzzles.\n"
    "\n"
    "  -o OUT, --output OUT  write the set to OUT (made only when the join works)\n"
    "  --                    ends the options: every later argument is a FILE\n"
    "\n"
    "The join is refused, with the FILE named, when the split of the set would\n"
    "not give that FILE back: a single FILE (one puzzle does not split); a FILE\n"
    "with no puzzle or more than one; one that ends with a blank line; one other\n"
    "than the last without a line end at its end; one whose leading lines the set\n"
    "would give to another puzzle or to the header (a header the other FILEs do\n"
    "not share, in other words or other line ends; a blank line above its title;\n"
    "a title two blank lines above its map).\n"
    "\n"
    "Exit status: 0; EINVAL when the join is refused or the arguments are wrong\n"
    "(nothing is written); else the error number of the FILE or OUT that could\n"
    "not be read or written.\n";

struct JoinSettings {
    // Null means standard output.
    const char* output = nullptr;
    bool help = false;
    std::vector<const char*> files;
};

constexpr CommandOption kJoinOptions[] = {{"--output", "-o", "a file name"}};

// Returns 0, or EINVAL after saying what is wrong.
int parse_join_arguments(int argc, const char* const* argv, JoinSettings& settings) {
    CommandArguments arguments;
    if (const int wrong = read_command_arguments("--join", kJoinOptions, argc, argv, arguments)) {
        return wrong;
    }
    settings.help = arguments.help;
    settings.files = std::move(arguments.operands);
    // The option table has one entry, so each given option is the output name; when it is
    // repeated, the last one wins.
    for (const CommandArguments::Given& given : arguments.given) settings.output = given.value;
    return 0;
}

// Writes the set to OUT, which is made only now that the join has worked.
int write_output_file(const char* path, const std::string& joined) {
    // Cleared so that an error left by an earlier call cannot be reported as this one's.
    errno = 0;
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return report_command_failure(errno, "fopen(" + std::string(path) + ")");
    errno = 0;
    // The flush brings out write errors that buffering would otherwise hide until the close; it is
    // skipped when fwrite already fell short.
    const bool written = std::fwrite(joined.data(), 1, joined.size(), file) == joined.size() &&
                         std::fflush(file) == 0;
    // Saved before fclose, which can overwrite errno. The close runs even after a failed write, to
    // release the stream.
    const int write_error = errno;
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    if (!written) return report_command_failure(write_error, "fwrite(" + std::string(path) + ")");
    if (!closed) return report_command_failure(errno, "fclose(" + std::string(path) + ")");
    return 0;
}

}  // namespace

int run_join(int argc, const char* const* argv) {
    JoinSettings settings;
    if (const int wrong = parse_join_arguments(argc, argv, settings); wrong != 0) return wrong;
    if (settings.help) {
        std::fputs(kJoinUsage, stdout);
        return finish_standard_output();
    }
    if (settings.files.empty()) {
        std::fputs(kJoinUsage, stderr);
        return EINVAL;
    }
    // Every file is read before anything is written, so that OUT may be one
    // of them and a file that cannot be read leaves nothing half made. They
    // go one after another into one buffer, read with a call or two each.
    InputText inputs;
    // ends[k] is the buffer's length after file k: files of 10, 0 and 5 bytes give 10, 10 and 15.
    std::vector<std::size_t> ends;
    ends.reserve(settings.files.size());
    for (const char* file : settings.files) {
        ReadFailure failure;
        if (!append_whole_input(file, inputs, failure)) {
            return report_command_failure(failure.error, failure.call);
        }
        ends.push_back(inputs.length);
    }
    std::vector<std::string_view> texts;
    texts.reserve(ends.size());
    // The step sets begin to the end of file k before moving on to k + 1. With ends 10, 10 and 15
    // the views are [0, 10), an empty one and [10, 15). The views are made after the last read,
    // since an append that moved the buffer would leave earlier ones dangling.
    for (std::size_t k = 0, begin = 0; k < ends.size(); begin = ends[k++]) {
        texts.emplace_back(ends[k] == begin ? "" : inputs.data() + begin, ends[k] - begin);
    }
    std::string joined;
    try {
        joined = join(texts);
    } catch (const CannotJoin& refused) {
        // The index picks the right name because texts holds one view per file, empty files
        // included, in the order of settings.files.
        std::fprintf(stderr,
                     "Cratewise: --join: %s cannot be joined: the split of the joined set "
                     "would not give it back as it is.\n",
                     settings.files[refused.index()]);
        return EINVAL;
    } catch (const std::bad_alloc&) {
        return report_command_failure(ENOMEM, "cratewise_join");
    }
    if (settings.output) return write_output_file(settings.output, joined);
    write_standard_output(joined);
    return finish_standard_output();
}

}  // namespace cratewise
