// SPDX-License-Identifier: MIT
// The groups of marks that share an identity, against a plain model: a map
// from each identity to its marks in the order read.
#include "commands/identity_groups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace cratewise {
namespace {

bool same_mark(const PuzzleMark& a, const PuzzleMark& b) {
    return std::tie(a.identity, a.line, a.file, a.number) ==
           std::tie(b.identity, b.line, b.file, b.number);
}

// The marks of identities held by two or more, by identity, each group's in
// the order read; and where each group starts, in the order of its first
// member.
struct Groups {
    std::vector<PuzzleMark> kept;
    std::vector<std::size_t> starts;
};

Groups model_groups(const std::vector<PuzzleMark>& read) {
    std::map<std::uint64_t, std::vector<PuzzleMark>> by_identity;
    for (const PuzzleMark& mark : read) by_identity[mark.identity].push_back(mark);
    Groups groups;
    std::vector<std::pair<PuzzleMark, std::size_t>> firsts;
    for (const auto& [identity, members] : by_identity) {
        if (members.size() < 2) continue;
        firsts.emplace_back(members.front(), groups.kept.size());
        groups.kept.insert(groups.kept.end(), members.begin(), members.end());
    }
    std::sort(firsts.begin(), firsts.end(),
              [](const auto& a, const auto& b) { return read_before(a.first, b.first); });
    for (const auto& first : firsts) groups.starts.push_back(first.second);
    return groups;
}

// Marks in the order read: files one after another, numbered from 1 in each.
std::vector<PuzzleMark> marks_read(const std::vector<std::vector<std::uint64_t>>& files) {
    std::vector<PuzzleMark> read;
    for (std::uint32_t f = 0; f < files.size(); ++f) {
        for (std::uint32_t k = 0; k < files[f].size(); ++k) {
            read.push_back({files[f][k], 3 + 5 * std::uint64_t{k}, f, k + 1});
        }
    }
    return read;
}

void expect_model_groups(const std::vector<PuzzleMark>& read) {
    PuzzleMarks marks(read.begin(), read.end());
    keep_duplicates(marks);
    const Groups expected = model_groups(read);
    ASSERT_EQ(marks.size(), expected.kept.size());
    for (std::size_t k = 0; k < marks.size(); ++k) {
        EXPECT_TRUE(same_mark(marks[k], expected.kept[k])) << "mark " << k;
    }
    EXPECT_EQ(group_starts(marks), expected.starts);
}

TEST(IdentityGroups, SmallCasesAsTheModelGroupsThem) {
    const std::vector<std::vector<std::vector<std::uint64_t>>> cases = {
        {},
        {{}},
        {{1, 2, 3}, {4, 5}},          // no group
        {{7, 7, 7}},                  // one group in one file
        {{9, 1, 9}, {1, 2}, {2, 9}},  // groups across files, firsts in order
        {{~0ull, 0, ~0ull, 0}},       // the identities at both ends
        {{5, 6}, {}, {6, 5}, {5}},    // an empty file between
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        expect_model_groups(marks_read(cases[c]));
    }
}

// Many marks: most identities held once, scattered over 64 bits; some
// held by a few marks each in any file; and identities that differ in a
// single bit, high or low, which must not be taken for one another.
TEST(IdentityGroups, ManyMarksAsTheModelGroupsThem) {
    std::mt19937_64 random(20270102);
    std::vector<std::vector<std::uint64_t>> files(37);
    for (int n = 0; n < 60000; ++n) files[random() % files.size()].push_back(random());
    for (int group = 0; group < 500; ++group) {
        const std::uint64_t identity = random();
        for (int member = 0; member < 2 + group % 4; ++member) {
            std::vector<std::uint64_t>& file = files[random() % files.size()];
            file.insert(file.begin() + static_cast<long>(random() % (file.size() + 1)), identity);
        }
    }
    for (int bit = 0; bit < 64; ++bit) {
        files[static_cast<std::size_t>(bit) % files.size()].push_back(0x5555555555555555ull ^
                                                                      (1ull << bit));
    }
    files.back().push_back(0x5555555555555555ull);
    files.front().push_back(0x5555555555555555ull);
    expect_model_groups(marks_read(files));
}

}  // namespace
}  // namespace cratewise
