#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Speed of the analysis alone, no disk: the Google Benchmark of the public
# find_puzzles call and of its parts on a generated collection of about
# 100 MB, several rounds each, then the best round of find_puzzles.
#
#   bench/analysis.sh [BUILD_DIR]     (needs libbenchmark-dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bench/analysis_bench"
if [ ! -x "$bench" ]; then
  echo "no $bench: install libbenchmark-dev and build again"; exit 1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$bench" --benchmark_repetitions="${REPETITIONS:-6}" --benchmark_report_aggregates_only=false \
  --benchmark_filter="${FILTER:-.}" | tee "$log"
awk '/^find_puzzles_call\/crlf:[01] / && match($0, /bytes_per_second=[0-9.]+[kMG]?/) {
       value = substr($0, RSTART + 17, RLENGTH - 17); unit = substr(value, length(value));
       if (unit == "G") mb = value * 1000; else if (unit == "M") mb = value + 0; else mb = value / 1e6
       if (mb > best) best = mb
     }
     END { printf "== find_puzzles: best round %.0f MB/s (its speed-up over an earlier commit: make bench BASELINE=<commit>)\n", best }' "$log"
