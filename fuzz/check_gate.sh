#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The fuzz gate's proof that it can fail: with CRATEWISE_FUZZ_BREAK_MODEL=1
# the reference model the fuzzers compare with is wrong about one byte, so
# each fuzzer must report a broken invariant at once, fuzz/run.sh must fail,
# and the input must be kept. Run with and without jobs.
#
#   fuzz/check_gate.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
status=0
for jobs in 0 2; do
  # Both fuzzers in one run, side by side as CI runs them: each must fail.
  log=$(mktemp)
  CRATEWISE_FUZZ_BREAK_MODEL=1 FUZZ_JOBS=$jobs bash "$here/run.sh" "$build" 30 analysis_fuzzer writer_fuzzer >"$log" 2>&1
  result=$?
  for fuzzer in analysis_fuzzer writer_fuzzer; do
    if [ "$result" -ne 0 ] && grep -q "^FAIL: $fuzzer" "$log" && grep -q -- "^-- .*fuzz-artifacts/$fuzzer-" "$log"; then
      echo "ok: $fuzzer (jobs $jobs) failed on the broken model and kept its input"
    else
      echo "NOT OK: $fuzzer (jobs $jobs) did not fail as it must (status $result):"
      cat "$log"
      status=1
    fi
  done
  rm -f "$log"
done
rm -rf "$build/fuzz-artifacts"
exit "$status"
