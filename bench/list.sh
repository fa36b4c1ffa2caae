#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times cratewise --list (rows to /dev/null) on a generated set of about
# 100 MB against the library's load of the same file alone
# (bench/load_only.cpp: the same read, the same puzzles found), alternating
# the two over several rounds. Prints the medians and their ratio; the aim
# is a list within twice the load.
#
#   bench/list.sh       ROUNDS=7 PUZZLES=340000 BUILD_DIR=build-bench by default
#
# JSON=1 times --json in place of the tab-separated rows.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
rounds=${ROUNDS:-7}
puzzles=${PUZZLES:-340000}
work_parent=${WORK_DIR:-/dev/shm}
list_args=(--list)
[ "${JSON:-0}" = 1 ] && list_args+=(--json)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCRATEWISE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target cratewise gen timed load_only >/dev/null
tool=$(realpath "$build/cratewise")
load=$(realpath "$build/bench/load_only")
timed=$(realpath "$build/bench/timed")
work=$(mktemp -d "$work_parent/cratewise-list-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

"$build/testing/gen" "$puzzles" >"$work/set.txt"
for ((r = 0; r < rounds; r++)); do
  "$timed" "$work" "$load" "$work/set.txt" | cut -d' ' -f1 >>"$work/load.times"
  "$timed" "$work" "$tool" "${list_args[@]}" "$work/set.txt" | cut -d' ' -f1 >>"$work/list.times"
done
mb=$(stat -c %s "$work/set.txt" | awk '{ printf "%.1f", $1 / 1e6 }')
load_median=$(median <"$work/load.times")
list_median=$(median <"$work/list.times")
echo "set: $puzzles puzzles, $mb MB; rounds: $rounds"
echo "load (library alone): $load_median s"
echo "cratewise ${list_args[*]}: $list_median s"
awk -v a="$list_median" -v b="$load_median" 'BEGIN { printf "ratio: %.2f (aim: at most 2)\n", a / b }'
