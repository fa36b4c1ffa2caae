#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times cratewise --duplicates over generated sets on one core and checks
# its peak memory against the largest file plus 48 bytes a puzzle.
#
#   bench/duplicates.sh      FILES=100 PUZZLES=1000000 CORE=2 ROUNDS=3 by default
#
# The files are written by testing/gen, each with a seed of its own, but the
# last one again with the first one's seed, so that a hundredth of the
# puzzles fall into groups and the groups are written too. Prints, on one
# core and on every core, the median wall time of the rounds and the peak
# resident memory (/usr/bin/time -v), then the bound that memory must stay
# within, and fails when it does not.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
files=${FILES:-100}
puzzles=${PUZZLES:-1000000}
core=${CORE:-2}
rounds=${ROUNDS:-3}
work_parent=${WORK_DIR:-/dev/shm}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCRATEWISE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target cratewise gen >/dev/null
tool=$(realpath "$build/cratewise")
work=$(mktemp -d "$work_parent/cratewise-duplicates-XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/sets"
each=$((puzzles / files))
for ((f = 1; f <= files; f++)); do
  seed=$f
  ((f == files && files > 1)) && seed=1
  "$build/testing/gen" "$each" --seed "$seed" >"$(printf '%s/sets/set_%03d.txt' "$work" "$f")"
done
total=$((each * files))
largest=$(stat -c %s "$work"/sets/* | sort -n | tail -1)
bytes=$(cat "$work"/sets/* | wc -c)

# measure LABEL [taskset -c CORES]: the median wall time of the rounds and
# the peak memory of the last, printed under LABEL.
measure() {
  local label=$1; shift
  local times=() r status seconds
  for ((r = 0; r < rounds; r++)); do
    set +e
    /usr/bin/time -v -o "$work/time.txt" "$@" "$tool" --duplicates "$work/sets" >"$work/groups.txt"
    status=$?
    set -e
    # 1: groups were found, as the repeated seed makes sure.
    if [ "$status" -ne 1 ]; then echo "cratewise --duplicates exited with $status" >&2; exit 1; fi
    seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0;
      for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$work/time.txt")
    times+=("$seconds")
    rss_kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  printf '%s, median of %d: %s s (%s puzzles/s), peak resident memory %d KiB\n' "$label" \
    "$rounds" "$median" "$(awk -v n="$total" -v t="$median" 'BEGIN { printf "%d", n / t }')" \
    "$rss_kib"
  peak_kib=$((rss_kib > ${peak_kib:-0} ? rss_kib : ${peak_kib:-0}))
}

printf 'files %d, puzzles %d, %.1f MB (largest file %.2f MB)\n' "$files" "$total" \
  "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$(awk -v b="$largest" 'BEGIN { print b / 1e6 }')"
measure "one core ($core)" taskset -c "$core"
measure "every core ($(nproc))"
printf 'members of groups %d\n' "$(grep -c ':' "$work/groups.txt" || true)"
bound_kib=$(((largest + 48 * total) / 1024))
printf 'memory bound (largest file + 48 B a puzzle) %d KiB\n' "$bound_kib"
if [ "$peak_kib" -gt "$bound_kib" ]; then echo "over the memory bound" >&2; exit 1; fi
