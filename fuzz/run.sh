#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs fuzzers and fails when any of them finds something.
#
#   fuzz/run.sh BUILD_DIR SECONDS [FUZZER...]     (default: every fuzzer)
#
# Each fuzzer runs for SECONDS from the fixtures and some larger collections
# made from them, with its corpus kept in BUILD_DIR/corpus-FUZZER. The script
# exits non-zero when a fuzzer crashes, leaks, times out or reports a broken
# invariant, and prints the input that did it, which stays in
# BUILD_DIR/fuzz-artifacts. The fuzzers run side by side; FUZZ_JOBS=N runs
# N jobs of each at once.
# It works from any directory.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd) || exit 2
seconds=$2
shift 2
fuzzers=("$@")
[ ${#fuzzers[@]} -gt 0 ] || fuzzers=(analysis_fuzzer writer_fuzzer)
jobs=${FUZZ_JOBS:-0}

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
i=0
for f in "$source_dir"/examples/*.txt "$source_dir"/tests/fixtures/*/input.txt; do
  cp "$f" "$seeds/seed$i"
  i=$((i + 1))
done
# Larger inputs from the start: the fuzzers would take long to grow them.
cat "$source_dir"/tests/fixtures/*/input.txt >"$seeds/all-fixtures"
for _ in 1 2 3 4 5 6 7 8; do cat "$source_dir/examples/sampler.txt"; done >"$seeds/sampler-8"

artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

# One fuzzer's whole run; its report goes to $build/FUZZER.report and its
# status is the function's. Each works in a folder of its own, as libFuzzer
# writes its job logs into the current one.
run_fuzzer() {
  local fuzzer=$1 max_len result found
  case $fuzzer in
    writer_fuzzer) max_len=16384 ;;
    *) max_len=65536 ;;
  esac
  rm -f "$artifacts/$fuzzer-"*
  mkdir -p "$build/corpus-$fuzzer" "$build/run-$fuzzer"
  rm -f "$build/run-$fuzzer"/fuzz-[0-9]*.log
  local log="$build/$fuzzer.log"
  local parallel=()
  [ "$jobs" -gt 0 ] && parallel=(-jobs="$jobs" -workers="$jobs")
  echo "== $fuzzer for ${seconds}s${parallel:+ with $jobs jobs}"
  # With relative corpus paths, as a person would run it from the build folder.
  (cd "$build/run-$fuzzer" && "../fuzz/$fuzzer" "${parallel[@]}" -max_total_time="$seconds" \
    -max_len="$max_len" -len_control=0 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$fuzzer-" "../corpus-$fuzzer" "$seeds") >"$log" 2>&1
  result=$?
  if [ "$jobs" -gt 0 ]; then cat "$build/run-$fuzzer"/fuzz-[0-9]*.log >>"$log" 2>/dev/null; rm -f "$build/run-$fuzzer"/fuzz-[0-9]*.log; fi
  grep -E '^(#[0-9]+ *DONE|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$log"
  echo "   corpus: $(find "$build/corpus-$fuzzer" -type f | wc -l) inputs, largest $(find "$build/corpus-$fuzzer" -type f -printf '%s\n' | sort -n | tail -1) bytes"
  found=$(find "$artifacts" -name "$fuzzer-*" -type f | head -1)
  if [ "$result" -ne 0 ] || [ -n "$found" ]; then
    echo "FAIL: $fuzzer exited with status $result"
    grep -E 'ERROR|invariant broken|writer fuzzer:|SUMMARY|Test unit written' "$log" | head -20
    for artifact in "$artifacts/$fuzzer-"*; do
      [ -f "$artifact" ] || continue
      echo "-- $artifact ($(stat -c %s "$artifact") bytes):"
      od -A d -c "$artifact" | head -40
    done
    return 1
  fi
  return 0
}

# The fuzzers run side by side; their reports follow one another.
pids=()
for fuzzer in "${fuzzers[@]}"; do
  run_fuzzer "$fuzzer" >"$build/$fuzzer.report" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!fuzzers[@]}"; do
  wait "${pids[$i]}" || status=1
  cat "$build/${fuzzers[$i]}.report"
  rm -f "$build/${fuzzers[$i]}.report"
done
exit "$status"
