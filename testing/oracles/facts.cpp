// SPDX-License-Identifier: MIT
// Prints what the C++ library says of a collection file, as JSON, for the
// Python and npm packages' tests to hold their objects against: the
// collection's facts (the stem of its files through the C call cratewise_file_stem, the
// words for its format through cratewise_format_text)
// and, for each puzzle, every part's span, lines (with and without
// their line ends), the map's facts, the file's name and bytes, and what it
// says: its key lines, title, author, variant, grid, player, problems and
// identity. Bytes are written as hex.
//
//   facts FILE [--name NAME] [--extension EXT] [--scan-path PATH] [--keep]
//
// NAME is what the files are named after (FILE by default); EXT goes to
// cratewise::puzzle_file_name as it is (CRATEWISE_DEFAULT_EXTENSION by default).
#include <cratewise/collection.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace {

std::string hex(const std::string& bytes, std::size_t begin, std::size_t end) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * (end - begin) + 2);
    out += '"';
    for (std::size_t i = begin; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    out += '"';
    return out;
}

std::string hex(const std::string& bytes) { return hex(bytes, 0, bytes.size()); }

// Each line of a part, as a JSON list of hex strings.
std::string lines_json(const std::string& text, const cratewise::Puzzle& puzzle,
                       cratewise_part part, bool with_ends) {
    std::string out = "[";
    bool first = true;
    for (const cratewise::ByteRange line : puzzle.lines(part, with_ends)) {
        if (!first) out += ',';
        first = false;
        out += hex(text, line.begin, line.end);
    }
    return out + "]";
}

// A range of the text as hex, or null for none.
std::string optional_hex(const std::string& text, const std::optional<cratewise::ByteRange>& range) {
    return range ? hex(text, range->begin, range->end) : "null";
}

// What the puzzle says and what its map is: its key lines, title and
// author, variant, grid rows, player, problems, identity and canonical text.
std::string says_json(const std::string& text, const cratewise::Puzzle& puzzle) {
    std::string out = ",\"title\":" + optional_hex(text, puzzle.title());
    out += ",\"author\":" + optional_hex(text, puzzle.author());
    out += ",\"keys\":[";
    bool first = true;
    for (const cratewise::KeyLine& key : puzzle.keys()) {
        if (!first) out += ',';
        first = false;
        out += "{\"key\":" + std::to_string(key.key) + ",\"name\":\"" + cratewise_key_name(key.key) +
               "\",\"value\":" + hex(text, key.value.begin, key.value.end) + "}";
    }
    out += "],\"variant\":" + std::to_string(puzzle.variant());
    const std::string grid = puzzle.grid();
    out += ",\"grid\":[";
    for (std::size_t r = 0; r < puzzle.height(); ++r) {
        if (r > 0) out += ',';
        out += hex(grid, r * puzzle.width(), (r + 1) * puzzle.width());
    }
    out += "]";
    const std::optional<cratewise::Cell> player = puzzle.player();
    out += ",\"player\":" + (player ? "[" + std::to_string(player->row) + "," +
                                           std::to_string(player->column) + "]"
                                     : std::string("null"));
    out += ",\"problems\":" + std::to_string(puzzle.problems());
    const cratewise::Identity identity = puzzle.identity();
    out += ",\"identity\":\"" + identity.hex() + "\"";
    out += ",\"as_it_stands\":" + std::to_string(identity.as_it_stands ? 1 : 0);
    out += ",\"canonical\":" + hex(puzzle.canonical());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: facts FILE [--name NAME] [--extension EXT] [--scan-path PATH] [--keep]\n";
        return 2;
    }
    std::string name = argv[1], extension = CRATEWISE_DEFAULT_EXTENSION;
    cratewise::Options options;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--name" && i + 1 < argc) {
            name = argv[++i];
        } else if (arg == "--extension" && i + 1 < argc) {
            extension = argv[++i];
        } else if (arg == "--scan-path" && i + 1 < argc) {
            cratewise_scan_path path = CRATEWISE_SCAN_BEST;
            if (cratewise_scan_path_named(argv[++i], &path) != CRATEWISE_OK) return 2;
            options.scan_path(path);
        } else if (arg == "--keep") {
            options.keep_puzzles_without_header(true);
        } else {
            std::cerr << "facts: unknown argument " << arg << "\n";
            return 2;
        }
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return 1;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const cratewise::Collection set(text, &options);

    std::string out = "{";
    out += "\"splits\":" + std::to_string(set.splits());
    out += ",\"header\":" + hex(text, set.header().begin, set.header().end);
    out += ",\"header_search_failed\":" + std::to_string(set.header_search_failed());
    out += ",\"titles_touch_maps\":" + std::to_string(set.titles_touch_maps());
    out += ",\"format\":" + std::to_string(set.format());
    out += ",\"format_text\":\"" + std::string(cratewise_format_text(set.format())) + "\"";
    std::size_t stem_length = 0;
    cratewise_file_stem(name.c_str(), nullptr, 0, &stem_length);
    std::string stem(stem_length, '\0');
    if (cratewise_file_stem(name.c_str(), stem.data(), stem_length + 1, &stem_length) !=
        CRATEWISE_OK) {
        return 1;
    }
    out += ",\"stem\":" + hex(stem);
    out += ",\"puzzles\":[";
    for (std::size_t k = 0; k < set.size(); ++k) {
        const cratewise::Puzzle puzzle = set[k];
        if (k > 0) out += ',';
        out += "{\"index\":" + std::to_string(puzzle.index());
        out += ",\"width\":" + std::to_string(puzzle.width());
        out += ",\"height\":" + std::to_string(puzzle.height());
        out += ",\"boxes\":" + std::to_string(puzzle.boxes());
        out += ",\"goals\":" + std::to_string(puzzle.goals());
        out += ",\"players\":" + std::to_string(puzzle.players());
        out += ",\"is_hexoban\":" + std::to_string(puzzle.is_hexoban());
        out += ",\"parts\":[";
        for (int p = 0; p < 4; ++p) {
            const auto part = static_cast<cratewise_part>(p);
            const cratewise::ByteRange range = puzzle.range(part);
            if (p > 0) out += ',';
            out += "{\"begin\":" + std::to_string(range.begin);
            out += ",\"end\":" + std::to_string(range.end);
            out += ",\"line_count\":" + std::to_string(puzzle.line_count(part));
            out += ",\"lines\":" + lines_json(text, puzzle, part, false);
            out += ",\"lines_with_ends\":" + lines_json(text, puzzle, part, true);
            out += "}";
        }
        out += "]";
        out += ",\"file_name\":" +
               hex(cratewise::puzzle_file_name(name, extension, k + 1, set.size()));
        out += ",\"file_bytes\":" + hex(puzzle.file_bytes());
        out += says_json(text, puzzle);
        out += "}";
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
