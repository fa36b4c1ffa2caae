// SPDX-License-Identifier: MIT
// What a program asks of every puzzle of a large set, one call after
// another on one core: its keys and title, its problems, its identity, and
// the problems and the identity together, in puzzles a second. The set is
// one million generated levels of the real sets' sizes: rooms of 10x10 to
// 20x20 (one in a hundred up to 50x50) closed by walls, some with a corner
// cut away, inner walls, as many boxes as goals and one player; one in
// thirty has a gap in its walls, one in fifty no player.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cratewise/cratewise.h"

namespace {

constexpr std::size_t kPuzzles = 1'000'000;

std::string level(std::mt19937_64& random) {
    auto below = [&](std::uint64_t n) { return static_cast<std::size_t>(random() % n); };
    const bool large = below(100) == 0;
    const std::size_t height = large ? 20 + below(31) : 10 + below(11);
    const std::size_t width = large ? 20 + below(31) : 10 + below(11);
    std::vector<std::string> rows(height, std::string(width, ' '));
    for (std::size_t r = 0; r < height; ++r) {
        for (std::size_t c = 0; c < width; ++c) {
            const bool border = r == 0 || c == 0 || r + 1 == height || c + 1 == width;
            rows[r][c] = border || below(7) == 0 ? '#' : ' ';
        }
    }
    // A corner cut away, walled along its edge: spaces outside, as in most
    // real levels.
    if (below(2) == 0) {
        const std::size_t down = 2 + below(height / 3), across = 2 + below(width / 3);
        for (std::size_t r = 0; r <= down; ++r) {
            for (std::size_t c = 0; c <= across; ++c) {
                rows[r][c] = r == down || c == across ? '#' : ' ';
            }
        }
    }
    auto floor_cell = [&]() -> char& {
        for (;;) {
            char& cell = rows[1 + below(height - 2)][1 + below(width - 2)];
            if (cell == ' ') return cell;
        }
    };
    const std::size_t boxes = 2 + below(large ? 20 : 8);
    for (std::size_t i = 0; i < boxes; ++i) floor_cell() = '$';
    for (std::size_t i = 0; i < boxes; ++i) floor_cell() = '.';
    if (below(50) != 0) floor_cell() = '@';
    if (below(30) == 0) rows[height - 1][1 + below(width - 2)] = ' ';
    std::string text;
    for (std::string& row : rows) {
        while (!row.empty() && row.back() == ' ') row.pop_back();
        text += row;
        text += '\n';
    }
    return text;
}

struct Set {
    std::string text;
    cratewise_collection* collection = nullptr;
    std::size_t cells = 0;
};

const Set& generated_set() {
    static const Set set = [] {
        Set made;
        std::mt19937_64 random(20260101);
        for (std::size_t k = 1; k <= kPuzzles; ++k) {
            made.text += "; " + std::to_string(k) + "\n";
            if (k % 3 == 0) made.text += "Author: Gen Erator\n";
            made.text += level(random);
            made.text += '\n';
        }
        cratewise_collection_new(made.text.data(), made.text.size(), nullptr, &made.collection,
                                 nullptr);
        for (std::size_t k = 0; k < cratewise_puzzle_count(made.collection); ++k) {
            made.cells += cratewise_map_width(made.collection, k) * cratewise_map_height(made.collection, k);
        }
        return made;
    }();
    return set;
}

// Runs `each` on every puzzle once an iteration.
template <typename Each>
void every_puzzle(benchmark::State& state, Each each) {
    const Set& set = generated_set();
    const std::size_t count = cratewise_puzzle_count(set.collection);
    if (count != kPuzzles) state.SkipWithError("the generated set did not split into its puzzles");
    std::uint64_t sink = 0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < count; ++k) sink += each(set.collection, k);
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    state.counters["puzzles/s"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                     benchmark::Counter::kIsRate);
    state.counters["cells/puzzle"] = static_cast<double>(set.cells) / static_cast<double>(count);
}

void keys_and_title(benchmark::State& state) {
    every_puzzle(state, [](const cratewise_collection* set, std::size_t k) {
        std::size_t begin = 0, end = 0, sum = 0, line = 0;
        cratewise_key key = CRATEWISE_KEY_TITLE;
        while ((line = cratewise_puzzle_next_key(set, k, line, &key, &begin, &end)) != SIZE_MAX) {
            sum += end - begin;
            line = cratewise_line_end(set, line);
        }
        cratewise_puzzle_title(set, k, &begin, &end);
        return sum + end - begin;
    });
}

std::uint64_t problems_of(const cratewise_collection* set, std::size_t k) {
    std::uint32_t problems = 0;
    cratewise_puzzle_problems(set, k, &problems);
    return problems;
}

std::uint64_t identity_of(const cratewise_collection* set, std::size_t k) {
    std::uint64_t identity = 0;
    int as_it_stands = 0;
    cratewise_puzzle_identity(set, k, &identity, &as_it_stands);
    return identity + static_cast<std::uint64_t>(as_it_stands);
}

void problems(benchmark::State& state) { every_puzzle(state, problems_of); }

void identity(benchmark::State& state) { every_puzzle(state, identity_of); }

void problems_and_identity(benchmark::State& state) {
    every_puzzle(state, [](const cratewise_collection* set, std::size_t k) {
        return problems_of(set, k) + identity_of(set, k);
    });
}

BENCHMARK(keys_and_title)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(problems)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(identity)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(problems_and_identity)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
