// SPDX-License-Identifier: MIT
#include "list_command.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_arguments.h"
#include "command_messages.h"
#include "cratewise/collection.h"
#include "json_string.h"
#include "loaded_collection.h"
#include "ordered_batches.h"
#include "standard_output.h"
#include "text_fields.h"

namespace cratewise {
namespace {

// Lists the puzzles of the given files as tab-separated rows or as JSON Lines. run_list parses the
// arguments, puts the header row into an output buffer and passes that buffer through list_file
// for each file in turn. list_file loads the file and has FileRows format its puzzles in batches,
// each into the string of its slot, which a second callback appends to the shared buffer. A file
// that fails does not stop the ones after it; the first failure becomes the exit status.
constexpr char kListUsage[] =
    "Usage: cratewise --list [--ext EXT|-e EXT] [--json] FILE...\n"
    "Writes a row for each puzzle of each FILE to standard output, tab-separated\n"
    "under a header row: file (the path as given), number, name (of the file the\n"
    "split writes for it; empty when the split writes none, for a file of one\n"
    "puzzle), title, author, width, height, boxes, goals, variant, problems\n"
    "(comma-separated names, empty for none) and identity (16 hex digits).\n"
    "Fields hold the file's bytes as they are, except a tab, backslash, CR or LF,\n"
    "written as \\t, \\\\, \\r and \\n.\n"
    "\n"
    "  --ext EXT, -e EXT  the extension of the names, as the split takes it (xsb)\n"
    "  --json             JSON Lines instead: one object a puzzle, keyed by the\n"
    "                     column names; numbers as numbers, problems as a list,\n"
    "                     a missing name, title or author as null. A byte that\n"
    "                     is not part of valid UTF-8 is written as \\udcXX (XX its\n"
    "                     value), Python's \"surrogateescape\", so\n"
    "                     s.encode(\"utf-8\", \"surrogateescape\") gives it back.\n"
    "  --                 ends the options: every later argument is a FILE\n"
    "\n"
    "Exit status: 0, or the error number of the first FILE that could not be\n"
    "read (the others are still listed).\n";

// The order must match the order in which append_tsv_row writes its fields. append_json_row spells
// out the same names itself, so a change here has to be made there too.
constexpr const char* kColumns[] = {"file",  "number", "name",    "title",    "author",
                                    "width", "height", "boxes",   "goals",    "variant",
                                    "problems", "identity"};

struct ListSettings {
    std::string extension = CRATEWISE_DEFAULT_EXTENSION;
    bool json = false;
    bool help = false;
    std::vector<const char*> files;
};

// parse_list_arguments tells the options apart by their position here, 0 for --json and 1 for
// --ext, so reordering the table means changing those numbers.
constexpr CommandOption kListOptions[] = {
    {"--json", nullptr, nullptr},
    {"--ext", "-e", "an extension"},
};

// Returns 0, or EINVAL after saying what is wrong.
int parse_list_arguments(int argc, const char* const* argv, ListSettings& settings) {
    CommandArguments arguments;
    if (const int wrong = read_command_arguments("--list", kListOptions, argc, argv, arguments)) {
        return wrong;
    }
    settings.help = arguments.help;
    settings.files = std::move(arguments.operands);
    // A repeated --ext overwrites the earlier one, so the last is used.
    for (const CommandArguments::Given& given : arguments.given) {
        if (given.option == 0) settings.json = true;
        if (given.option == 1) settings.extension = given.value;
    }
    return 0;
}

// A view into text, not a copy, so it lives no longer than the text does. The range must come from
// this same text: substr throws when begin lies past its end.
std::string_view bytes_of(std::string_view text, ByteRange range) {
    return text.substr(range.begin, range.size());
}

void append_count(std::string& out, std::size_t count) {
    // A 64-bit count has at most 20 digits, so to_chars cannot run out of room and its error code
    // needs no check. It writes no terminator; end.ptr marks where the digits stop.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, count);
    out.append(digits, end.ptr);
}

// What the rows of one file share: its path, escaped once for all of them,
// and the length of its puzzles' names, which is the same for every name of
// a set (none when the split writes no files for it).
class FileRows {
  public:
    // Keeps a view of path and references to set and settings, so all three must outlive the
    // object. The view spans the whole C string, which is why append may pass path_.data() on as
    // one.
    FileRows(const char* path, const Collection& set, const ListSettings& settings)
        : path_(path), set_(set), settings_(settings) {
        if (settings.json) {
            append_json_string(shown_path_, path_);
        } else {
            append_tsv_field(shown_path_, path_);
        }
        if (set.splits()) {
            std::size_t length = 0;
            // Called without a buffer, to learn the length of the first puzzle's name, which
            // serves for the whole set. The capacity is one more than that length, so it is also
            // never the 0 that stands for no names.
            cratewise_puzzle_file_name(path, settings.extension.c_str(), 1, set.size(), nullptr, 0,
                                       &length);
            name_capacity_ = length + 1;
        }
    }

    // Appends the row of puzzle k to out; name is a buffer of the caller's
    // for the puzzle's name, kept from one row to the next.
    void append(std::string& out, std::string& name, std::size_t k, std::string_view text) const {
        // Changes no member: what it writes goes to out and name, so batches with buffers of their
        // own can share one FileRows.
        const Puzzle puzzle = set_[k];
        Fields fields;
        if (name_capacity_ > 0) {
            // Sets the size once per batch in effect, since later rows ask for the same size
            // again.
            name.resize(name_capacity_);
            std::size_t length = 0;
            cratewise_puzzle_file_name(path_.data(), settings_.extension.c_str(), k + 1,
                                       set_.size(), name.data(), name.size(), &length);
            // Points into the caller's buffer, which the next row overwrites; fields is used up
            // before this call returns.
            fields.name = std::string_view(name.data(), length);
        }
        if (const auto title = puzzle.title()) fields.title = bytes_of(text, *title);
        if (const auto author = puzzle.author()) fields.author = bytes_of(text, *author);
        const char* variant = cratewise_variant_name(puzzle.variant());
        // A null must not reach the row writers, which append the variant to a string as a C
        // string.
        fields.variant = variant ? variant : "";
        fields.problems = puzzle.problems();
        fields.identity = puzzle.identity().hex();
        if (settings_.json) {
            append_json_row(out, k + 1, puzzle, fields);
        } else {
            append_tsv_row(out, k + 1, puzzle, fields);
        }
    }

  private:
    // A puzzle's fields that are not counts; nullopt where one is missing.
    struct Fields {
        // JSON tells a missing value (null) from an empty one (\"\"); in a tab-separated row both
        // come out as an empty field.
        std::optional<std::string_view> name, title, author;
        const char* variant = "";
        std::uint32_t problems = 0;
        std::string identity;
    };

    // Calls said(name) for the name of each of the problems, in the order
    // of their flags.
    template <typename Said>
    static void for_each_problem(std::uint32_t problems, Said said) {
        // For problems = 5 the flags 1, 2 and 4 are tried, 1 and 4 are looked up, and 8 ends the
        // loop. When the top bit is set, problems >= flag holds for every flag, and the loop ends
        // because the shift past bit 31 makes flag 0.
        for (std::uint32_t flag = 1; flag != 0 && problems >= flag; flag <<= 1) {
            if ((problems & flag) == 0) continue;
            // A flag without a name is passed over. The callers therefore place their commas by
            // the names they receive, not by the bits that are set.
            if (const char* name = cratewise_problem_name(static_cast<cratewise_problem>(flag))) {
                said(name);
            }
        }
    }

    void append_tsv_row(std::string& out, std::size_t number, const Puzzle& puzzle,
                        const Fields& fields) const {
        // Already escaped by the constructor; escaping it again would double its backslashes.
        out += shown_path_;
        out += '\t';
        append_count(out, number);
        out += '\t';
        append_tsv_field(out, fields.name.value_or(""));
        out += '\t';
        append_tsv_field(out, fields.title.value_or(""));
        out += '\t';
        append_tsv_field(out, fields.author.value_or(""));
        out += '\t';
        // Each count brings its own tab, the last one too, so the variant follows without another.
        for (const std::size_t count :
             {puzzle.width(), puzzle.height(), puzzle.boxes(), puzzle.goals()}) {
            append_count(out, count);
            out += '\t';
        }
        out += fields.variant;
        out += '\t';
        // Stays true until a name is written, so the separator goes between names and an empty
        // list leaves an empty field.
        bool first = true;
        for_each_problem(fields.problems, [&](const char* name) {
            if (!first) out += ',';
            first = false;
            out += name;
        });
        out += '\t';
        out += fields.identity;
        out += '\n';
    }

    void append_json_row(std::string& out, std::size_t number, const Puzzle& puzzle,
                         const Fields& fields) const {
        const auto text_or_null = [&out](const std::optional<std::string_view>& bytes) {
            if (bytes) {
                append_json_string(out, *bytes);
            } else {
                out += "null";
            }
        };
        out += "{\"file\":";
        // Carries its own quotes, which append_json_string added in the constructor, so none are
        // written here.
        out += shown_path_;
        out += ",\"number\":";
        append_count(out, number);
        out += ",\"name\":";
        text_or_null(fields.name);
        out += ",\"title\":";
        text_or_null(fields.title);
        out += ",\"author\":";
        text_or_null(fields.author);
        out += ",\"width\":";
        append_count(out, puzzle.width());
        out += ",\"height\":";
        append_count(out, puzzle.height());
        out += ",\"boxes\":";
        append_count(out, puzzle.boxes());
        out += ",\"goals\":";
        append_count(out, puzzle.goals());
        out += ",\"variant\":";
        append_json_string(out, fields.variant);
        out += ",\"problems\":[";
        bool first = true;
        for_each_problem(fields.problems, [&](const char* name) {
            if (!first) out += ',';
            first = false;
            append_json_string(out, name);
        });
        // The closing bracket is written even when no problem was named, which gives [] and not
        // null.
        out += "],\"identity\":";
        append_json_string(out, fields.identity);
        out += "}\n";
    }

    std::string_view path_;
    const Collection& set_;
    const ListSettings& settings_;
    // In the form of the chosen output: quoted and escaped for JSON, or escaped as a tab-separated
    // field. It fits the rows because settings picks the form in both places.
    std::string shown_path_;
    std::size_t name_capacity_ = 0;  // 0: no names
};

// Rows are gathered and written in pieces of about this size: few writes,
// and little memory for a set of any size.
constexpr std::size_t kOutputPiece = 1 << 20;

// A batch of rows takes about a millisecond to make, and a window of them
// a few megabytes.
constexpr BatchPlan kBatches{0, 256, 32};

// Lists one file, read into loaded; 0, or the status of its failure
// (already reported).
int list_file(const char* path, const ListSettings& settings, LoadedCollection& loaded,
              std::string& out) {
    // Must come first: loaded.set is dereferenced below and is relied on only after a load that
    // succeeded. On failure out is left unchanged.
    if (const int failed = load_for_command(path, loaded); failed != 0) return failed;
    const Collection& set = *loaded.set;
    const std::string_view text = loaded.bytes();
    const FileRows rows_of_file(path, set, settings);
    // One string per slot, so slot numbers must stay below the window that is passed on below.
    std::vector<std::string> batch_rows(kBatches.window);
    try {
        work_in_ordered_batches(
            {set.size(), kBatches.batch_size, kBatches.window},
            [&](std::size_t slot, std::size_t first, std::size_t last) {
                std::string& rows = batch_rows[slot];
                // Local to the batch, so its rows reuse one name buffer and no two batches write
                // to the same one.
                std::string name;
                for (std::size_t k = first; k < last; ++k) rows_of_file.append(rows, name, k, text);
            },
            [&](std::size_t slot) {
                // Rows reach the output in the order of these calls, so the listing keeps the
                // puzzles' order only as long as batches are handed over in order.
                out += batch_rows[slot];
                // The slot serves a later batch, whose rows are appended; without the clear, the
                // rows just taken would be listed a second time.
                batch_rows[slot].clear();
                if (out.size() >= kOutputPiece) write_standard_output(out);
            });
    } catch (const OutOfMemory& lack) {
        // Rows already moved to out stay there, and run_list still writes them.
        return report_command_failure(ENOMEM,
                                      "malloc(" + std::to_string(lack.requested_bytes()) + ")");
    }
    // A header search that ran out of memory changes no field of the list:
    // the header is in none of them.
    return 0;
}

}  // namespace

int run_list(int argc, const char* const* argv) {
    ListSettings settings;
    if (const int refused = parse_list_arguments(argc, argv, settings); refused != 0) {
        return refused;
    }
    if (settings.help) {
        std::fputs(kListUsage, stdout);
        return finish_standard_output();
    }
    if (settings.files.empty()) {
        std::fputs(kListUsage, stderr);
        return EINVAL;
    }
    std::string out;
    if (!settings.json) {
        for (const char* column : kColumns) {
            // An empty out marks the first column, which works because nothing has been put into
            // it before this loop.
            if (!out.empty()) out += '\t';
            out += column;
        }
        out += '\n';
    }
    int status = 0;
    LoadedCollection loaded;  // each file in turn, in one buffer
    for (const char* path : settings.files) {
        write_standard_output(out);  // rows before a file's message, as they were found
        const int failed = list_file(path, settings, loaded, out);
        // Keeps the first failure: files that return 0, 2 and 13 leave a status of 2.
        if (status == 0) status = failed;
    }
    write_standard_output(out);
    const int output_failed = finish_standard_output();
    // A file's failure outranks one of the output, which is returned only when every file was
    // listed.
    return status != 0 ? status : output_failed;
}

}  // namespace cratewise
