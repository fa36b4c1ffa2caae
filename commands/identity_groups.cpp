// SPDX-License-Identifier: MIT
#include "identity_groups.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <tuple>

namespace cratewise {

bool read_before(const PuzzleMark& a, const PuzzleMark& b) {
    return std::tie(a.file, a.number) < std::tie(b.file, b.number);
}

namespace {

// A sieve over the identities: a bit for each of 2^bits slots, set in
// `once` by the first mark of a slot and in `twice` by any later one. A mark
// whose slot no other mark shares cannot be in a group, and in most runs
// that is nearly every mark, so the sort that finds the groups is left with
// the few others: the members, and the marks that share a slot by chance
// alone (a sixteenth at most, with 16 slots a mark).
class IdentitySieve {
  public:
    // Throws std::bad_alloc when there is no memory for the tables.
    explicit IdentitySieve(std::size_t marks) {
        constexpr int kMostBits = std::numeric_limits<std::size_t>::digits - 2;
        while (bits_ < kMostBits && (std::size_t{1} << bits_) / 16 < marks) ++bits_;
        const std::size_t words = ((std::size_t{1} << bits_) + 63) / 64;
        once_.assign(words, 0);
        twice_.assign(words, 0);
    }
    void add(std::uint64_t identity) {
        const std::uint64_t slot = slot_of(identity);
        std::uint64_t& seen = once_[slot >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (slot & 63);
        if (seen & bit) twice_[slot >> 6] |= bit;
        seen |= bit;
    }
    bool shared(std::uint64_t identity) const {
        const std::uint64_t slot = slot_of(identity);
        return (twice_[slot >> 6] >> (slot & 63)) & 1;
    }

  private:
    // The top bits of the identity times a large odd number: every bit of
    // the identity reaches them, whatever bits its values differ in.
    std::uint64_t slot_of(std::uint64_t identity) const {
        return (identity * 0x9E3779B97F4A7C15u) >> (64 - bits_);
    }
    int bits_ = 6;
    std::vector<std::uint64_t> once_, twice_;
};

// Drops, keeping the order of the others, every mark whose identity no
// other mark can share. Without memory for the sieve, it drops none.
void drop_marks_in_no_group(PuzzleMarks& marks) {
    std::optional<IdentitySieve> sieve;
    try {
        sieve.emplace(marks.size());
    } catch (const std::bad_alloc&) {
        return;  // the sort alone finds the same groups, only more slowly
    }
    for (const PuzzleMark& mark : marks) sieve->add(mark.identity);
    std::size_t kept = 0;
    for (std::size_t k = 0; k < marks.size(); ++k) {
        if (sieve->shared(marks[k].identity)) marks[kept++] = marks[k];
    }
    marks.resize(kept);
}

}  // namespace

void keep_duplicates(PuzzleMarks& marks) {
    drop_marks_in_no_group(marks);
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
