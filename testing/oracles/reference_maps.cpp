// SPDX-License-Identifier: MIT
// What the page's cards must show, from the plain reference model and not
// from the library: for each puzzle, the lines above its map, its map rows
// and the lines below it, each line's bytes in hex without its line end,
// and for the lines above and below which of them the model takes for
// blank, and its title and author as the plain key model reads them (null
// for none), as JSON on standard output.
//
//   reference_maps COLLECTION [FIRST LAST]   (puzzles FIRST to LAST only)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "testing/models/key_model.h"
#include "testing/models/reference_model.h"

namespace {

std::string hex_body(std::string_view text, const cratewise::reference::Line& line) {
    std::size_t end = line.end;
    while (end > line.begin && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    std::string hex;
    for (std::size_t i = line.begin; i < end; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(text[i]));
        hex += pair;
    }
    return "\"" + hex + "\"";
}

std::string hex_span(std::string_view text,
                     const std::optional<std::pair<std::size_t, std::size_t>>& span) {
    if (!span) return "null";
    cratewise::reference::Line value;
    value.begin = span->first;
    value.end = span->second;
    return hex_body(text, value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: reference_maps COLLECTION [FIRST LAST]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) return 1;
    const cratewise::reference::Model model = cratewise::reference::analyse(text);

    // Each puzzle's lines: those the model gives it, cut at its map.
    std::vector<std::vector<std::string>> above(model.puzzles + 1), map(model.puzzles + 1),
        below(model.puzzles + 1), above_blank(model.puzzles + 1), below_blank(model.puzzles + 1);
    std::vector<std::vector<cratewise::reference::PartLine>> above_lines(model.puzzles + 1),
        below_lines(model.puzzles + 1);
    for (std::size_t i = 0; i < model.lines.size(); ++i) {
        const long long k = model.puzzle[i];
        if (k == 0) continue;
        const cratewise::reference::Line& line = model.lines[i];
        auto& part = line.is_map() ? map[k] : map[k].empty() ? above[k] : below[k];
        part.push_back(hex_body(text, line));
        if (!line.is_map()) {
            (map[k].empty() ? above_blank[k] : below_blank[k])
                .push_back(line.blank ? "true" : "false");
            (map[k].empty() ? above_lines[k] : below_lines[k]).push_back({line.begin, line.end});
        }
    }
    auto list = [](const std::vector<std::string>& items) {
        std::string joined = "[";
        for (std::size_t i = 0; i < items.size(); ++i) joined += (i ? "," : "") + items[i];
        return joined + "]";
    };
    const long long first = argc == 4 ? std::atoll(argv[2]) : 1;
    const long long last = argc == 4 ? std::min(std::atoll(argv[3]), model.puzzles) : model.puzzles;
    std::printf("{\"headerLength\":%zu,\"count\":%lld,\"first\":%lld,\"puzzles\":[",
                model.header_length, model.puzzles, first);
    for (long long k = first; k <= last; ++k) {
        const cratewise::reference::Said said =
            cratewise::reference::read_puzzle(text, above_lines[k], below_lines[k]);
        std::printf("%s{\"above\":%s,\"map\":%s,\"below\":%s,\"aboveBlank\":%s,\"belowBlank\":%s,"
                    "\"title\":%s,\"author\":%s}",
                    k > first ? "," : "", list(above[k]).c_str(), list(map[k]).c_str(),
                    list(below[k]).c_str(), list(above_blank[k]).c_str(),
                    list(below_blank[k]).c_str(), hex_span(text, said.title).c_str(),
                    hex_span(text, said.author).c_str());
    }
    std::printf("]}\n");
    return 0;
}
