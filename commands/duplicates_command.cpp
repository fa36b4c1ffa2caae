// SPDX-License-Identifier: MIT
// The files are read one at a time, and each is given up once its puzzles
// are marked (identity_groups.h): a run holds the largest file and a few
// words a puzzle, however many files it reads.
#include "duplicates_command.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "collection_files.h"
#include "command_arguments.h"
#include "command_messages.h"
#include "cratewise/collection.h"
#include "identity_groups.h"
#include "line_counter.h"
#include "loaded_collection.h"
#include "member_titles.h"
#include "ordered_batches.h"
#include "puzzle_location.h"

namespace cratewise {
namespace {

// Finds the puzzles with equal identities across all files and prints them in groups.
// run_duplicates expands the paths, then mark_file loads one file at a time and appends a small
// mark for each puzzle to a shared list. That list is cut down to the duplicates, the titles are
// placed against it, and write_groups prints it. The order of these steps matters, since titles
// are fetched by a mark's position in the finished list. A failure in reading is remembered, the
// first one winning, and the groups found are still written.
constexpr char kDuplicatesUsage[] =
    "Usage: cratewise --duplicates PATH...\n"
    "Finds the puzzles that are one level, turned, mirrored, with the player\n"
    "elsewhere in the area it walks, or with other walls outside (the same\n"
    "identity, as --list shows it), across every file given and every\n"
    "collection file under every folder given. A folder is walked with its\n"
    "sub-folders, each in byte order of the names; in it, only files ending in\n"
    ".txt .sok .xsb .hsb .tsb .data (any case) are read, and names beginning\n"
    "with \".\" are passed over. A file given by name is read whatever its name.\n"
    "\n"
    "Writes one paragraph for each group of two or more, groups apart by a\n"
    "blank line, in the order of their first members: the identity (16 hex\n"
    "digits), then a line FILE:LINE: puzzle N \"TITLE\" for each member in the\n"
    "order read (LINE: of the map's first row; no \"TITLE\" for a puzzle without\n"
    "one). A map with no player, several, or open walls takes part with the\n"
    "identity of its grid as it stands, which only its turns and mirror images\n"
    "share.\n"
    "\n"
    "  --help, -h  this text\n"
    "  --          ends the options: every later argument is a PATH\n"
    "\n"
    "Exit status: the error number of the first file or folder that could not\n"
    "be read (the groups among the others are still written); else 1 when any\n"
    "group was found, 0 when none.\n";

// The paths point into argv and are not copies.
struct DuplicatesSettings {
    bool help = false;
    std::vector<const char*> paths;
};

// Returns 0, or EINVAL after saying what is wrong.
int parse_duplicates_arguments(int argc, const char* const* argv, DuplicatesSettings& settings) {
    CommandArguments arguments;
    if (const int wrong = read_command_arguments("--duplicates", {}, argc, argv, arguments)) {
        return wrong;
    }
    settings.help = arguments.help;
    settings.paths = std::move(arguments.operands);
    return 0;
}

// Names the size of the request that failed, in the same wording as the split's message for
// malloc.
int out_of_memory(const OutOfMemory& lack) {
    return report_command_failure(ENOMEM, "malloc(" + std::to_string(lack.requested_bytes()) + ")");
}

// Marks every puzzle of one file, read into loaded; 0, or the status of its
// failure (already reported), with the puzzles marked before it kept.
int mark_file(MarkedFile& file, std::uint32_t index, LoadedCollection& loaded, PuzzleMarks& marks,
              MemberTitles& titles) {
    // The load also fills in rereadable, which decides below whether the titles have to be copied
    // now.
    if (const int failed = load_for_command(file.path.c_str(), loaded, &file.rereadable);
        failed != 0) {
        return failed;
    }
    const Collection& set = *loaded.set;
    const std::string_view text = loaded.bytes();
    // A mark holds the puzzle's number in 32 bits, so a larger set is refused before any of it is
    // marked.
    if (set.size() > std::numeric_limits<std::uint32_t>::max()) {
        return report_command_failure(EOVERFLOW, "count(" + file.path + ")");
    }
    LineCounter lines(text);
    // The identities are worked out on every core, which is most of a
    // run's time; the marks are taken in order, so that the line counter
    // reads the text once.
    const BatchPlan plan{set.size(), 256, 64};
    // Room for every batch in flight: 256 times 64, or 16384 identities. Each slot has its own
    // stretch, so threads never write to the same element. The third puzzle of the batch in slot 2
    // goes to 2 * 256 + 2 = 514.
    std::vector<std::uint64_t> identities(plan.batch_size * plan.window);
    std::vector<std::size_t> batch_first(plan.window), batch_last(plan.window);
    const auto work = [&](std::size_t slot, std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            identities[slot * plan.batch_size + (k - first)] = set[k].identity().value;
        }
        // The range is stored because take is given only the slot.
        batch_first[slot] = first;
        batch_last[slot] = last;
    };
    const auto take = [&](std::size_t slot) {
        for (std::size_t k = batch_first[slot]; k < batch_last[slot]; ++k) {
            PuzzleMark mark;
            mark.identity = identities[slot * plan.batch_size + (k - batch_first[slot])];
            mark.line = lines.line_of(set[k].map().begin);
            mark.file = index;
            // Puzzles are numbered from 1, while k counts from 0.
            mark.number = static_cast<std::uint32_t>(k + 1);
            marks.push_back(mark);
        }
    };
    try {
        // The buffer is used again for the next file, so the titles of a file that cannot be read
        // twice must be saved while its text is still loaded.
        if (!file.rereadable) titles.copy_titles(index, set, text);
        work_in_ordered_batches(plan, work, take);
    } catch (const OutOfMemory& lack) {
        return out_of_memory(lack);
    }
    return 0;
}

// The size, 1048576 bytes, is tested only between groups, so the gathered text can grow past it.
constexpr std::size_t kOutputPiece = 1 << 20;

// The result of the write is not looked at here; finish_standard_output reports a failed write at
// the end of the run. Clearing the string lets the caller go on filling it.
void write_out(std::string& out) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
}

// Writes the groups; 0, or the status of the first title that could not be
// read again (reported; its member is written without it).
int write_groups(const PuzzleMarks& marks, const std::vector<std::size_t>& starts,
                 const std::vector<MarkedFile>& files, MemberTitles& titles) {
    int status = 0;
    std::string out, title;
    for (const std::size_t start : starts) {
        // The blank line goes before each group but the first, so none is left at the end.
        if (start != starts.front()) out += '\n';
        out += Identity{marks[start].identity, false}.hex();
        out += '\n';
        // A group is a run of neighbours with the same identity, so equal marks must stand
        // together. With identities A A B B B and starts 0 and 2, the first group takes marks 0
        // and 1, the second 2 to 4.
        for (std::size_t k = start; k < marks.size() && marks[k].identity == marks[start].identity;
             ++k) {
            const PuzzleMark& mark = marks[k];
            int failure = 0;
            const bool titled = titles.fetch(k, marks, files, title, failure);
            // Only the first failure is kept; the member is still written, without a title.
            if (status == 0) status = failure;
            out += puzzle_location(files[mark.file].path, mark.line, mark.number,
                                   titled ? std::optional<std::string_view>(title) : std::nullopt);
            out += '\n';
        }
        if (out.size() >= kOutputPiece) write_out(out);
    }
    write_out(out);
    return status;
}

}  // namespace

int run_duplicates(int argc, const char* const* argv) {
    DuplicatesSettings settings;
    if (const int refused = parse_duplicates_arguments(argc, argv, settings); refused != 0) {
        return refused;
    }
    if (settings.help) {
        std::fputs(kDuplicatesUsage, stdout);
        return finish_standard_output();
    }
    if (settings.paths.empty()) {
        std::fputs(kDuplicatesUsage, stderr);
        return EINVAL;
    }
    CollectionFiles found = collection_files(settings.paths);
    // A folder that could not be read comes before every file's failure in the status, as all
    // folders are walked before any file is opened.
    int status = found.failure;
    std::vector<MarkedFile> files;
    files.reserve(found.paths.size());
    PuzzleMarks marks;
    MemberTitles titles;
    LoadedCollection loaded;  // each file in turn, in one buffer
    for (std::string& path : found.paths) {
        // The size is the index the next file will get, and marks hold that index in 32 bits.
        // Files read up to this point still have their groups written.
        if (files.size() > std::numeric_limits<std::uint32_t>::max()) {
            status = status != 0 ? status : report_command_failure(EOVERFLOW, "count(files)");
            break;
        }
        // The entry is added before loading and stays even if that fails, so that the index in
        // each mark remains the file's place in this list.
        files.push_back({std::move(path), false});
        const int failed =
            mark_file(files.back(), static_cast<std::uint32_t>(files.size() - 1), loaded, marks,
                      titles);
        if (status == 0) status = failed;
    }
    loaded.set.reset();  // the last file's puzzles are marked
    keep_duplicates(marks);
    const int unplaced = titles.place(marks, files, loaded);
    if (status == 0) status = unplaced;
    // The starts are positions in marks, so the list must not change between here and the end of
    // write_groups.
    const std::vector<std::size_t> starts = group_starts(marks);
    const int unread = write_groups(marks, starts, files, titles);
    if (status == 0) status = unread;
    // Called before any status is returned, so the output is finished after a failure too. A
    // failure in reading outranks one in writing, and both outrank the 1 for groups found.
    const int output_failed = finish_standard_output();
    if (status != 0) return status;
    if (output_failed != 0) return output_failed;
    return starts.empty() ? 0 : 1;
}

}  // namespace cratewise
