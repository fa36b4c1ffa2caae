// SPDX-License-Identifier: MIT
#include "list_command.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

constexpr const char* kColumns[] = {"file",  "number", "name",    "title",    "author",
                                    "width", "height", "boxes",   "goals",    "variant",
                                    "problems", "identity"};

struct ListSettings {
    std::string extension = CRATEWISE_DEFAULT_EXTENSION;
    bool json = false;
    bool help = false;
    std::vector<const char*> files;
};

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
    for (const CommandArguments::Given& given : arguments.given) {
        if (given.option == 0) settings.json = true;
        if (given.option == 1) settings.extension = given.value;
    }
    return 0;
}

std::string_view bytes_of(std::string_view text, ByteRange range) {
    return text.substr(range.begin, range.size());
}

std::vector<const char*> problem_names(std::uint32_t problems) {
    std::vector<const char*> names;
    for (std::uint32_t flag = 1; flag != 0; flag <<= 1) {
        if ((problems & flag) == 0) continue;
        if (const char* name = cratewise_problem_name(static_cast<cratewise_problem>(flag))) {
            names.push_back(name);
        }
    }
    return names;
}

// One puzzle's fields, in column order; nullopt where a value is missing.
struct Row {
    std::string_view file;
    std::size_t number = 0;
    std::optional<std::string> name;
    std::optional<std::string_view> title;
    std::optional<std::string_view> author;
    std::size_t width = 0, height = 0, boxes = 0, goals = 0;
    const char* variant = "";
    std::vector<const char*> problems;
    std::string identity;
};

Row row_of(const std::string& file, std::string_view text, const Collection& set,
           const Puzzle& puzzle, const std::string& extension) {
    Row row;
    row.file = file;
    row.number = puzzle.index() + 1;
    if (set.splits()) {
        row.name = puzzle_file_name(file, extension, row.number, set.size());
    }
    if (const auto title = puzzle.title()) row.title = bytes_of(text, *title);
    if (const auto author = puzzle.author()) row.author = bytes_of(text, *author);
    row.width = puzzle.width();
    row.height = puzzle.height();
    row.boxes = puzzle.boxes();
    row.goals = puzzle.goals();
    const char* variant = cratewise_variant_name(puzzle.variant());
    row.variant = variant ? variant : "";
    row.problems = problem_names(puzzle.problems());
    row.identity = puzzle.identity().hex();
    return row;
}

void append_tsv_row(std::string& out, const Row& row) {
    const auto field = [&out](std::string_view bytes) { append_tsv_field(out, bytes); };
    const auto tab = [&out] { out += '\t'; };
    field(row.file), tab();
    out += std::to_string(row.number), tab();
    field(row.name.value_or("")), tab();
    field(row.title.value_or("")), tab();
    field(row.author.value_or("")), tab();
    for (const std::size_t count : {row.width, row.height, row.boxes, row.goals}) {
        out += std::to_string(count), tab();
    }
    out += row.variant, tab();
    for (std::size_t i = 0; i < row.problems.size(); ++i) {
        if (i > 0) out += ',';
        out += row.problems[i];
    }
    tab();
    out += row.identity;
    out += '\n';
}

void append_json_row(std::string& out, const Row& row) {
    const auto key = [&out](const char* name) {
        out += out.back() == '{' ? "\"" : ",\"";
        out += name;
        out += "\":";
    };
    const auto text_or_null = [&out](const std::optional<std::string_view>& bytes) {
        if (bytes) {
            append_json_string(out, *bytes);
        } else {
            out += "null";
        }
    };
    out += '{';
    key("file"), append_json_string(out, row.file);
    key("number"), out += std::to_string(row.number);
    key("name"), text_or_null(row.name ? std::optional<std::string_view>(*row.name) : std::nullopt);
    key("title"), text_or_null(row.title);
    key("author"), text_or_null(row.author);
    key("width"), out += std::to_string(row.width);
    key("height"), out += std::to_string(row.height);
    key("boxes"), out += std::to_string(row.boxes);
    key("goals"), out += std::to_string(row.goals);
    key("variant"), append_json_string(out, row.variant);
    key("problems"), out += '[';
    for (std::size_t i = 0; i < row.problems.size(); ++i) {
        if (i > 0) out += ',';
        append_json_string(out, row.problems[i]);
    }
    out += ']';
    key("identity"), append_json_string(out, row.identity);
    out += "}\n";
}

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
    if (const int failed = load_for_command(path, loaded); failed != 0) return failed;
    const Collection& set = *loaded.set;
    const std::string_view text = loaded.bytes();
    const std::string file = path;
    std::vector<std::string> batch_rows(kBatches.window);
    try {
        work_in_ordered_batches(
            {set.size(), kBatches.batch_size, kBatches.window},
            [&](std::size_t slot, std::size_t first, std::size_t last) {
                std::string& rows = batch_rows[slot];
                for (std::size_t k = first; k < last; ++k) {
                    const Row row = row_of(file, text, set, set[k], settings.extension);
                    if (settings.json) {
                        append_json_row(rows, row);
                    } else {
                        append_tsv_row(rows, row);
                    }
                }
            },
            [&](std::size_t slot) {
                out += batch_rows[slot];
                batch_rows[slot].clear();
                if (out.size() >= kOutputPiece) write_standard_output(out);
            });
    } catch (const OutOfMemory& lack) {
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
        if (status == 0) status = failed;
    }
    write_standard_output(out);
    const int output_failed = finish_standard_output();
    return status != 0 ? status : output_failed;
}

}  // namespace cratewise
