#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The fuzz gate's proof that it can fail: with CRATEWISE_FUZZ_BREAK_MODEL
# set, the reference model the fuzzers compare with is wrong about one byte
# (1), or takes every set for one whose titles touch their maps
# (titles-always) or none (titles-never), or the key model does not take
# "Author:" for a key (keys, for the analysis fuzzer, which alone reads
# keys), or the grid model takes no step off the grid for a way out (grid,
# for the analysis fuzzer too), so each fuzzer must report a broken
# invariant at once, fuzz/run.sh must fail, and the input must be kept.
# Run with and without jobs.
#
#   fuzz/check_gate.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
status=0
for broken in 1 titles-always titles-never; do
  for jobs in 0 2; do
    # Both fuzzers in one run, side by side as CI runs them: each must fail.
    log=$(mktemp)
    CRATEWISE_FUZZ_BREAK_MODEL=$broken FUZZ_JOBS=$jobs bash "$here/run.sh" "$build" 30 analysis_fuzzer writer_fuzzer >"$log" 2>&1
    result=$?
    for fuzzer in analysis_fuzzer writer_fuzzer; do
      if [ "$result" -ne 0 ] && grep -q "^FAIL: $fuzzer" "$log" && grep -q -- "^-- .*fuzz-artifacts/$fuzzer-" "$log"; then
        echo "ok: $fuzzer (model broken: $broken, jobs $jobs) failed and kept its input"
      else
        echo "NOT OK: $fuzzer (model broken: $broken, jobs $jobs) did not fail as it must (status $result):"
        cat "$log"
        status=1
      fi
    done
    rm -f "$log"
  done
done
# The key model alone wrong (CRATEWISE_FUZZ_BREAK_MODEL=keys), or the grid
# model alone (grid), which only the analysis fuzzer compares with.
for broken in keys grid; do
  for jobs in 0 2; do
    log=$(mktemp)
    CRATEWISE_FUZZ_BREAK_MODEL=$broken FUZZ_JOBS=$jobs bash "$here/run.sh" "$build" 30 analysis_fuzzer >"$log" 2>&1
    result=$?
    if [ "$result" -ne 0 ] && grep -q "^FAIL: analysis_fuzzer" "$log" && grep -q -- "^-- .*fuzz-artifacts/analysis_fuzzer-" "$log"; then
      echo "ok: analysis_fuzzer (model broken: $broken, jobs $jobs) failed and kept its input"
    else
      echo "NOT OK: analysis_fuzzer (model broken: $broken, jobs $jobs) did not fail as it must (status $result):"
      cat "$log"
      status=1
    fi
    rm -f "$log"
  done
done
rm -rf "$build/fuzz-artifacts"
exit "$status"
