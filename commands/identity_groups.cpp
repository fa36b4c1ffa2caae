// SPDX-License-Identifier: MIT
#include "identity_groups.h"

#include <algorithm>
#include <tuple>

namespace cratewise {

bool read_before(const PuzzleMark& a, const PuzzleMark& b) {
    return std::tie(a.file, a.number) < std::tie(b.file, b.number);
}

void keep_duplicates(PuzzleMarks& marks) {
    // The order read is (file, number), so sorting on it after the identity
    // keeps each group's members in that order without a stable sort's
    // buffer.
    std::sort(marks.begin(), marks.end(), [](const PuzzleMark& a, const PuzzleMark& b) {
        if (a.identity != b.identity) return a.identity < b.identity;
        return read_before(a, b);
    });
    std::size_t kept = 0;
    for (std::size_t run = 0; run < marks.size();) {
        std::size_t end = run + 1;
        while (end < marks.size() && marks[end].identity == marks[run].identity) ++end;
        if (end - run > 1) {
            for (std::size_t k = run; k < end; ++k) marks[kept++] = marks[k];
        }
        run = end;
    }
    marks.resize(kept);
    marks.shrink_to_fit();
}

std::vector<std::size_t> group_starts(const PuzzleMarks& marks) {
    const auto starts_group = [&marks](std::size_t k) {
        return k == 0 || marks[k].identity != marks[k - 1].identity;
    };
    std::size_t groups = 0;
    for (std::size_t k = 0; k < marks.size(); ++k) groups += starts_group(k) ? 1 : 0;
    std::vector<std::size_t> starts;
    starts.reserve(groups);  // exactly: a growing vector may hold twice its size
    for (std::size_t k = 0; k < marks.size(); ++k) {
        if (starts_group(k)) starts.push_back(k);
    }
    std::sort(starts.begin(), starts.end(), [&marks](std::size_t a, std::size_t b) {
        return read_before(marks[a], marks[b]);
    });
    return starts;
}

}  // namespace cratewise
