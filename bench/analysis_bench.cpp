// SPDX-License-Identifier: MIT
// Speed of the analysis alone (no disk) on a generated collection of about
// 100 MB, in LF and in CR LF.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "testing/generator/collection_generator.h"
#include "cratewise/collection.h"
#include "table_analysis.h"

namespace {

using namespace cratewise;

constexpr std::uint64_t kPuzzles = 340'000;  // about 100 MB with LF

const std::string& collection(bool crlf) {
    static const std::string lf = bench::generated_collection({kPuzzles, false});
    static const std::string cr_lf = bench::generated_collection({kPuzzles, true});
    return crlf ? cr_lf : lf;
}

void count_only(benchmark::State& state) {
    const std::string& text = collection(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(count_lines(text.data(), text.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void classify_only(benchmark::State& state) {
    const std::string& text = collection(state.range(0));
    const std::size_t count = count_lines(text.data(), text.size());
    std::vector<LineEntry> table(count + 1);
    for (auto _ : state) {
        classify_lines(table.data(), count, text.data(), text.size());
        benchmark::DoNotOptimize(table.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Everything the split does before writing, on a table already in memory:
// classify, number, the six passes and the header search.
void whole_analysis(benchmark::State& state) {
    const std::string& text = collection(state.range(0));
    LineTableMemory memory = allocate_line_table(text.data(), text.size());
    for (auto _ : state) {
        const TableAnalysis analysis =
            analyse_table(memory.table.get(), memory.capacity, text.data(), text.size());
        benchmark::DoNotOptimize(analysis);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// The public call, as another program makes it: allocation, the whole
// analysis and the bounds of every puzzle.
void find_puzzles_call(benchmark::State& state) {
    const std::string& text = collection(state.range(0));
    for (auto _ : state) {
        const Collection set(text);
        benchmark::DoNotOptimize(set.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

BENCHMARK(count_only)->ArgName("crlf")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(classify_only)->ArgName("crlf")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(whole_analysis)->ArgName("crlf")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(find_puzzles_call)->ArgName("crlf")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
