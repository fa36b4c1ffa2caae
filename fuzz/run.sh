#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: fuzz/run.sh BUILD_DIR SECONDS. Runs every fuzzer for SECONDS and
# fails on the first crash or broken invariant.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
i=0
for f in examples/*.txt tests/fixtures/*/input.txt; do
  cp "$f" "$seeds/seed$i"
  i=$((i + 1))
done
for fuzzer in analysis_fuzzer writer_fuzzer; do
  corpus="$build/corpus-$fuzzer"
  mkdir -p "$corpus"
  echo "== $fuzzer for ${seconds}s"
  "$build/fuzz/$fuzzer" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$build/" "$corpus" "$seeds" 2>&1 | grep -E '^(#[0-9]+ *DONE|stat::|==|INFO: Running)|ERROR|invariant|writer fuzzer|SUMMARY' || true
  test "${PIPESTATUS[0]}" -eq 0
done
