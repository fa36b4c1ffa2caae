#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the whole split (cratewise -quiet FILE) against the floor for the same
# job (bench/floor.cpp: only open, write and close of the same files with the
# same bytes), alternating the two over several rounds in fresh empty
# directories on tmpfs. Prints the medians, the median ratio, the tool's peak
# resident memory, the same for common shell tools, and a scaling run.
#
#   bench/split.sh              ROUNDS=11 PUZZLES=50000 SCALING=1 COMPARE=1 by default
#
# Wall times on a shared virtual machine vary by a quarter from run to run,
# so judge the ratio over many rounds; both the median of the per-round
# ratios and the ratio of the medians are shown.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
rounds=${ROUNDS:-11}
puzzles=${PUZZLES:-50000}
work_parent=${WORK_DIR:-/dev/shm}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target cratewise gen floor timed >/dev/null
tool=$(realpath "$build/cratewise")
floor=$(realpath "$build/bench/floor")
timed=$(realpath "$build/bench/timed")
work=$(mktemp -d "$work_parent/cratewise-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# run_once NAME COMMAND...: one timed run in a fresh directory; appends
# "seconds rss" to $work/NAME.times.
run_once() {
  local name=$1; shift
  local dir; dir=$(mktemp -d "$work/run-XXXXXX")
  "$timed" "$dir" "$@" >>"$work/$name.times"
  rm -rf "$dir"
}

# measure N: prints "N MB tool_median floor_median ratio_median tool_peak_kib"
measure() {
  local n=$1 r
  "$build/bench/gen" "$n" >"$work/set.txt"
  "$floor" --plan "$work/set.txt" "$work/set.plan"
  rm -f "$work"/*.times
  for ((r = 0; r < rounds; r++)); do
    run_once tool "$tool" -quiet "$work/set.txt"
    run_once floor "$floor" "$work/set.txt" "$work/set.plan"
  done
  local mb tool_median floor_median ratio peak
  mb=$(stat -c %s "$work/set.txt" | awk '{ printf "%.2f", $1 / 1e6 }')
  tool_median=$(cut -d' ' -f1 "$work/tool.times" | median)
  floor_median=$(cut -d' ' -f1 "$work/floor.times" | median)
  ratio=$(paste -d' ' "$work/tool.times" "$work/floor.times" | awk '{ print $1 / $3 }' | median)
  peak=$(cut -d' ' -f2 "$work/tool.times" | sort -n | tail -1)
  echo "$n $mb $tool_median $floor_median $ratio $peak"
}

read -r n mb tool_s floor_s ratio peak < <(measure "$puzzles")
bytes=$(stat -c %s "$work/set.txt")
lines=$(wc -l <"$work/set.txt")
limit_kib=$(( (bytes + 16 * lines + 8 * 1024 * 1024) / 1024 ))
echo "== whole split of $n puzzles ($mb MB), median of $rounds alternating rounds"
printf '  cratewise   %.4f s\n  floor       %.4f s  (%.1f us a file)\n' "$tool_s" "$floor_s" \
  "$(awk -v s="$floor_s" -v n="$n" 'BEGIN { print s / n * 1e6 }')"
printf '  ratio       %.3f median of rounds, %.3f of medians  (target at most 1.03)\n' "$ratio" \
  "$(awk -v t="$tool_s" -v f="$floor_s" 'BEGIN { print t / f }')"
printf '  peak memory %d KiB  (limit: input + 16 B a line + 8 MiB = %d KiB)\n' "$peak" "$limit_kib"

if [ "${COMPARE:-1}" = 1 ]; then
  echo "== the same split with common tools (one paragraph a file), median of $rounds rounds"
  awk_split='BEGIN { RS = ""; ORS = "" } { f = sprintf("set_%05d.xsb", NR); print $0 "\n" > f; close(f) }'
  python_split='import sys
text = open(sys.argv[1], "rb").read()
for k, part in enumerate(text.split(b"\n\n"), 1):
    with open("set_%05d.xsb" % k, "wb") as f:
        f.write(part)'
  rm -f "$work"/*.times
  for ((r = 0; r < rounds; r++)); do
    run_once floor "$floor" "$work/set.txt" "$work/set.plan"
    command -v awk >/dev/null && run_once awk awk "$awk_split" "$work/set.txt"
    command -v python3 >/dev/null && run_once python python3 -c "$python_split" "$work/set.txt"
  done
  floor_s=$(cut -d' ' -f1 "$work/floor.times" | median)
  for name in awk python; do
    [ -s "$work/$name.times" ] || continue
    s=$(cut -d' ' -f1 "$work/$name.times" | median)
    printf '  %-10s %.4f s  %.2f x floor\n' "$name" "$s" "$(awk -v a="$s" -v b="$floor_s" 'BEGIN { print a / b }')"
  done
  printf '  %-10s %.4f s  %.2f x floor\n' cratewise "$tool_s" "$ratio"
fi

if [ "${SCALING:-1}" = 1 ]; then
  echo "== scaling: time per MB and per puzzle (medians)"
  printf '  %8s %8s %12s %12s %12s %12s %7s\n' puzzles MB "tool ms/MB" "floor ms/MB" "tool us/pz" "floor us/pz" ratio
  for factor in 1 4 16; do
    read -r n mb tool_s floor_s ratio peak < <(measure $((puzzles * factor)))
    awk -v n="$n" -v mb="$mb" -v t="$tool_s" -v f="$floor_s" -v r="$ratio" \
      'BEGIN { printf "  %8d %8.2f %12.2f %12.2f %12.2f %12.2f %7.3f\n", n, mb, t * 1000 / mb, f * 1000 / mb, t * 1e6 / n, f * 1e6 / n, r }'
  done
fi
