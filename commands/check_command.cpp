// SPDX-License-Identifier: MIT
#include "check_command.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command_arguments.h"
#include "command_messages.h"
#include "cratewise/collection.h"
#include "line_counter.h"
#include "loaded_collection.h"
#include "ordered_batches.h"
#include "standard_output.h"
#include "puzzle_location.h"

namespace cratewise {
namespace {

// Checks each file in turn and writes one line for each problem of each puzzle. run_check reads
// the arguments and calls check_file for each file; check_file loads it, has the problem flags
// worked out in batches on several threads, then turns them into lines in file order through
// append_problem_lines. The lines gather in one string that run_check owns and passes down. A file
// that fails does not stop the others, and its status outranks the 0 or 1 that tells whether a
// problem was found.
constexpr char kCheckUsage[] =
    "Usage: cratewise --check FILE...\n"
    "Writes a line for each problem of each puzzle of each FILE to standard\n"
    "output, as compilers name theirs:\n"
    "  FILE:LINE: puzzle N \"TITLE\": PROBLEM\n"
    "LINE is the line of the map's first row, N the puzzle's number in the file,\n"
    "TITLE its title with \" and \\ and control bytes escaped as in C (left out,\n"
    "with its space, for a puzzle without one), PROBLEM one of: no player,\n"
    "more than one player, no box, boxes and goals differ in number, the walls\n"
    "do not close the level, already solved. A sound set writes nothing.\n"
    "\n"
    "  --  ends the options: every later argument is a FILE\n"
    "\n"
    "Exit status: 0 when no puzzle has a problem, 1 when one has, else the error\n"
    "number of the first FILE that could not be read (the others are still\n"
    "checked).\n";

// Rows are gathered and written in pieces of about this size.
constexpr std::size_t kOutputPiece = 1 << 20;

// Batches of puzzles whose problems are worked out together.
constexpr BatchPlan kBatches{0, 256, 32};

// Takes the bits of problems from the lowest up; the loop ends when the single bit is shifted out
// of the 32 and flag becomes 0. With problems 5 (binary 101) only flags 1 and 4 get past the first
// test, so at most two lines are added, both with the same location.
void append_problem_lines(std::string& out, const std::string& location, std::uint32_t problems) {
    for (std::uint32_t flag = 1; flag != 0; flag <<= 1) {
        if ((problems & flag) == 0) continue;
        const char* said = cratewise_problem_text(static_cast<cratewise_problem>(flag));
        if (!said) continue;
        out += location;
        out += ": ";
        out += said;
        out += '\n';
    }
}

// Both fields can be set at once: memory may run out after an earlier batch has shown a problem.
// run_check then returns the failure.
struct FileOutcome {
    int failure = 0;     // the status of a failure, already reported
    bool found = false;  // some puzzle has a problem
};

// Checks one file, read into loaded.
FileOutcome check_file(const char* path, LoadedCollection& loaded, std::string& out) {
    FileOutcome outcome;
    outcome.failure = load_for_command(path, loaded);
    if (outcome.failure != 0) return outcome;
    const Collection& set = *loaded.set;
    const std::string_view text = loaded.bytes();
    // The second callback is told only a slot, so it finds its puzzles by adding up the sizes of
    // the batches before it. After two batches of 256 the next begins at puzzle 512. This holds
    // only while batches are taken in file order.
    std::size_t next_puzzle = 0;  // the first puzzle of the batch taken next
    LineCounter lines(text);
    // The problems are worked out on many threads; the lines, counted on
    // from one puzzle to the next, in order on this one.
    std::vector<std::vector<std::uint32_t>> batch_problems(kBatches.window);
    try {
        work_in_ordered_batches(
            {set.size(), kBatches.batch_size, kBatches.window},
            [&](std::size_t slot, std::size_t first, std::size_t last) {
                std::vector<std::uint32_t>& problems = batch_problems[slot];
                // Slots are used again by later batches, so the flags of the slot's former batch
                // must go first.
                problems.clear();
                for (std::size_t k = first; k < last; ++k) problems.push_back(set[k].problems());
            },
            [&](std::size_t slot) {
                const std::vector<std::uint32_t>& problems = batch_problems[slot];
                const std::size_t first = next_puzzle;
                next_puzzle += problems.size();
                for (std::size_t i = 0; i < problems.size(); ++i) {
                    if (problems[i] == 0) continue;
                    outcome.found = true;
                    append_problem_lines(out, puzzle_location(path, text, set[first + i], lines),
                                         problems[i]);
                }
                if (out.size() >= kOutputPiece) write_standard_output(out);
            });
    } catch (const OutOfMemory& lack) {
        // Lines already in out stay there, and run_check still writes them.
        outcome.failure = report_command_failure(
            ENOMEM, "malloc(" + std::to_string(lack.requested_bytes()) + ")");
    }
    return outcome;
}

}  // namespace

int run_check(int argc, const char* const* argv) {
    CommandArguments arguments;
    // The empty table means the command has no options of its own, so any word beginning with "-"
    // other than "--help", "-h", "--" or a lone "-" is refused until "--" is seen.
    if (const int wrong = read_command_arguments("--check", {}, argc, argv, arguments)) {
        return wrong;
    }
    if (arguments.help) {
        std::fputs(kCheckUsage, stdout);
        return finish_standard_output();
    }
    const std::vector<const char*> files = std::move(arguments.operands);
    if (files.empty()) {
        std::fputs(kCheckUsage, stderr);
        return EINVAL;
    }
    int failure = 0;
    bool found = false;
    std::string out;
    LoadedCollection loaded;  // each file in turn, in one buffer
    for (const char* path : files) {
        const FileOutcome outcome = check_file(path, loaded, out);
        write_standard_output(out);  // each file's lines before the next file's messages
        // Only the first failure is kept; the loop goes on to the remaining files.
        if (failure == 0) failure = outcome.failure;
        found = found || outcome.found;
    }
    // finish_standard_output runs whatever failure holds, since it stands in the first part of the
    // if; its result counts only when no file failed.
    if (const int output_failed = finish_standard_output(); failure == 0) failure = output_failed;
    if (failure != 0) return failure;
    return found ? 1 : 0;
}

}  // namespace cratewise
