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
# With BASELINE_TOOL set to the cratewise binary of an earlier build, that
# binary takes part in the same alternating rounds and gets the same figures.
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

baseline_tool=${BASELINE_TOOL:+$(realpath "$BASELINE_TOOL")}

# measure N: prints "N MB tool_median floor_median ratio_median tool_peak_kib", then
# the same four figures for the baseline tool when there is one
measure() {
  local n=$1 r
  "$build/testing/gen" "$n" >"$work/set.txt"
  "$floor" --plan "$work/set.txt" "$work/set.plan"
  rm -f "$work"/*.times
  for ((r = 0; r < rounds; r++)); do
    run_once tool "$tool" -quiet "$work/set.txt"
    run_once floor "$floor" "$work/set.txt" "$work/set.plan"
    [ -n "$baseline_tool" ] && run_once baseline "$baseline_tool" -quiet "$work/set.txt"
  done
  local mb floor_median
  mb=$(stat -c %s "$work/set.txt" | awk '{ printf "%.2f", $1 / 1e6 }')
  floor_median=$(cut -d' ' -f1 "$work/floor.times" | median)
  printf '%s %s' "$n" "$mb"
  for name in tool ${baseline_tool:+baseline}; do
    local tool_median ratio peak
    tool_median=$(cut -d' ' -f1 "$work/$name.times" | median)
    ratio=$(paste -d' ' "$work/$name.times" "$work/floor.times" | awk '{ print $1 / $3 }' | median)
    peak=$(cut -d' ' -f2 "$work/$name.times" | sort -n | tail -1)
    printf ' %s %s %s %s' "$tool_median" "$floor_median" "$ratio" "$peak"
  done
  echo
}

read -r n mb tool_s floor_s ratio peak base_s _ base_ratio base_peak < <(measure "$puzzles")
bytes=$(stat -c %s "$work/set.txt")
lines=$(wc -l <"$work/set.txt")
limit_kib=$(( (bytes + 12 * lines + 8 * 1024 * 1024) / 1024 ))
echo "== whole split of $n puzzles ($mb MB), median of $rounds alternating rounds"
printf '  cratewise   %.4f s\n  floor       %.4f s  (%.1f us a file)\n' "$tool_s" "$floor_s" \
  "$(awk -v s="$floor_s" -v n="$n" 'BEGIN { print s / n * 1e6 }')"
printf '  ratio       %.3f median of rounds, %.3f of medians  (target at most 1.03)\n' "$ratio" \
  "$(awk -v t="$tool_s" -v f="$floor_s" 'BEGIN { print t / f }')"
printf '  peak memory %d KiB  (limit: input + 12 B a line + 8 MiB = %d KiB)\n' "$peak" "$limit_kib"
if [ -n "$baseline_tool" ]; then
  printf '  baseline    %.4f s, ratio %.3f median of rounds, peak memory %d KiB\n' "$base_s" \
    "$base_ratio" "$base_peak"
fi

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
  printf '  %8s %8s %12s %12s %12s %12s %7s %14s\n' puzzles MB "tool ms/MB" "floor ms/MB" "tool us/pz" \
    "floor us/pz" ratio "baseline ms/MB"
  first=
  for factor in 1 4 16; do
    read -r n mb tool_s floor_s ratio peak base_s _ _ _ < <(measure $((puzzles * factor)))
    awk -v n="$n" -v mb="$mb" -v t="$tool_s" -v f="$floor_s" -v r="$ratio" -v b="${base_s:-0}" \
      'BEGIN { printf "  %8d %8.2f %12.2f %12.2f %12.2f %12.2f %7.3f", n, mb, t * 1000 / mb, f * 1000 / mb, t * 1e6 / n, f * 1e6 / n, r
               if (b > 0) printf " %14.2f", b * 1000 / mb
               printf "\n" }'
    [ -z "$first" ] && first="$mb $tool_s $floor_s ${base_s:-0}"
    last="$mb $tool_s $floor_s ${base_s:-0}"
  done
  read -r mb1 t1 f1 b1 <<<"$first"; read -r mb16 t16 f16 b16 <<<"$last"
  awk -v mb1="$mb1" -v t1="$t1" -v f1="$f1" -v b1="$b1" -v mb16="$mb16" -v t16="$t16" -v f16="$f16" -v b16="$b16" \
    'BEGIN { tg = (t16 / mb16) / (t1 / mb1) - 1; fg = (f16 / mb16) / (f1 / mb1) - 1
             printf "  growth of time per MB from N to 16N: tool %+.1f%%, floor %+.1f%%, tool over floor %.3f (target at most 1.10)", tg * 100, fg * 100, (1 + tg) / (1 + fg)
             if (b1 > 0) printf ", baseline %+.1f%%", ((b16 / mb16) / (b1 / mb1) - 1) * 100
             printf "\n" }'
fi
