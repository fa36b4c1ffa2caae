// SPDX-License-Identifier: MIT
#include "join.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "collection_object.h"
#include "groups.h"
#include "memory_error.h"
#include "table_analysis.h"

namespace cratewise {
namespace {

struct FreeCollection {
    void operator()(cratewise_collection* set) const { cratewise_collection_free(set); }
};
using OwnedCollection = std::unique_ptr<cratewise_collection, FreeCollection>;

OwnedCollection analysed(std::string_view text) {
    static const cratewise_options defaults;
    return OwnedCollection(make_collection(text.empty() ? "" : text.data(), text.size(), defaults));
}

// The start of the line after the one at `at`, past its LF, CR LF or lone
// CR; the text's end for an unterminated last line.
std::size_t next_line(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const char byte = text[at++];
        if (byte == '\n') return at;
        if (byte == '\r') return at < text.size() && text[at] == '\n' ? at + 1 : at;
    }
    return at;
}

// Where a text's map lies when the text is analysed alone (at its end when
// it has none).
struct LoneMap {
    std::size_t begin;
    std::size_t end;
};

// The analysis alone, as a collection of the text would make it, without
// the collection: its first group's map is all a join needs, so the rest
// of what a collection works out (its format, a lone puzzle's other lines,
// every puzzle's bounds) is left undone for each of many small texts.
LoneMap lone_map(std::string_view text) {
    static const cratewise_options defaults;
    const char* data = text.empty() ? "" : text.data();
    LineTableMemory memory = allocate_line_table(data, text.size(), defaults.scan_path);
    if (!memory.table) throw NoMemory(memory.bytes_asked);
    const LineEntry* table = memory.table.get();
    const TableAnalysis analysis =
        analyse_table(memory.table.get(), memory.capacity, data, text.size(), defaults.scan_path);
    if (analysis.header_search_failed) throw NoMemory(analysis.header_search_bytes);
    LoneMap map{text.size(), text.size()};
    bool first = true;
    for_each_group(table, analysis.count, [&](const GroupLines& group) {
        if (!first) return;
        first = false;
        map = {static_cast<std::size_t>(table[group.map_first].start),
               static_cast<std::size_t>(table[group.map_end].start)};
    });
    return map;
}

// The ends of the runs of whole leading lines every text shares, above
// every text's map, shortest first: 0 (none shared) and then one per line.
// The shared header may not reach into a map, or two files with the same
// map would lose it to the header.
std::vector<std::size_t> shared_line_ends(const std::vector<std::string_view>& texts,
                                          const std::vector<LoneMap>& maps) {
    std::size_t limit = std::numeric_limits<std::size_t>::max();
    for (const LoneMap& map : maps) limit = std::min(limit, map.begin);
    std::vector<std::size_t> ends{0};
    const std::string_view first = texts.front();
    for (std::size_t at = 0; at < limit;) {
        const std::size_t end = next_line(first, at);
        if (end > limit || end == at) break;
        const std::string_view line = first.substr(at, end - at);
        for (const std::string_view text : texts) {
            if (text.substr(at, end - at) != line || next_line(text, at) != end) return ends;
        }
        ends.push_back(end);
        at = end;
    }
    return ends;
}

// A blank line as the text above it ends its lines, so that a set written
// in CR LF stays CR LF. A text with no line end at its end gets one too,
// though then it cannot come back and the join is refused.
std::string_view blank_line_after(std::string_view text) {
    if (text.ends_with("\r\n")) return "\r\n";
    if (text.ends_with("\r")) return "\r";
    if (text.ends_with("\n")) return "\n";
    return "\n\n";
}

// One blank line parts two puzzles, but notes one blank line above a map
// with no title would be taken for its title: two then.
void build(const std::vector<std::string_view>& texts, const std::vector<LoneMap>& maps,
           std::size_t header, std::string& joined) {
    joined.assign(texts.front().substr(0, header));
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (k > 0) {
            const bool notes_above = maps[k - 1].end < texts[k - 1].size();
            const bool map_first = maps[k].begin == header;
            joined.append(blank_line_after(texts[k - 1]));
            if (notes_above && map_first) joined.append(blank_line_after(texts[k - 1]));
        }
        joined.append(texts[k].substr(header));
    }
}

// The index of the first text that the split of joined does not give back,
// or texts.size() when it gives back every one.
std::size_t first_not_given_back(const std::vector<std::string_view>& texts,
                                 const std::string& joined) {
    const OwnedCollection set = analysed(joined);
    const std::string_view all(joined);
    const std::string_view header = all.substr(0, set->header_end);
    const std::size_t given = set->splits ? set->puzzles.size() : 0;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (k >= given) return k;
        const PuzzleBounds& puzzle = set->puzzles[k];
        const std::string_view text = texts[k];
        if (!text.starts_with(header) ||
            text.substr(header.size()) != all.substr(puzzle.begin, puzzle.end - puzzle.begin)) {
            return k;
        }
    }
    // More puzzles than texts: the last text held more than one.
    return given > texts.size() ? texts.size() - 1 : texts.size();
}

}  // namespace

bool join_length_bound(const std::vector<std::string_view>& texts, std::size_t& bound) {
    constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
    bound = 0;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::size_t separator = k > 0 ? 4 : 0;
        if (texts[k].size() > most - separator - bound) return false;
        bound += texts[k].size() + separator;
    }
    return true;
}

bool join_texts(const std::vector<std::string_view>& texts, std::string& joined,
                std::size_t& refused) {
    if (texts.empty()) {
        joined.clear();
        return true;
    }
    std::size_t bound = 0;
    if (!join_length_bound(texts, bound)) throw NoMemory(std::numeric_limits<std::uint64_t>::max());
    joined.reserve(bound);
    // The longest shared run first: the files of one split share their
    // set's header, and the leading lines their puzzles also share, when
    // the split takes those for the puzzles' own, need a shorter one.
    std::vector<LoneMap> maps;
    maps.reserve(texts.size());
    for (const std::string_view text : texts) maps.push_back(lone_map(text));
    const std::vector<std::size_t> headers = shared_line_ends(texts, maps);
    for (auto header = headers.rbegin(); header != headers.rend(); ++header) {
        build(texts, maps, *header, joined);
        const std::size_t missing = first_not_given_back(texts, joined);
        if (missing == texts.size()) return true;
        // The message names what fails with the set's own header, not what
        // fails after the header has been given up on.
        if (header == headers.rbegin()) refused = missing;
    }
    joined.clear();
    return false;
}

}  // namespace cratewise
