#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times cratewise --join of the files of one split against cat of the same
# files in the same order, each started by the same shell and writing to a
# file on tmpfs through standard output, alternating the two over several
# rounds. Prints each one's median and the median of
# the per-round ratios (join / cat); the goal is a ratio within 1.1.
#
#   bench/join.sh               ROUNDS=21 PUZZLES=1000 by default
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
rounds=${ROUNDS:-21}
puzzles=${PUZZLES:-1000}
work_parent=${WORK_DIR:-/dev/shm}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target cratewise gen timed >/dev/null
tool=$(realpath "$build/cratewise")
timed=$(realpath "$build/bench/timed")
work=$(mktemp -d "$work_parent/cratewise-join-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/files"
"$build/testing/gen" "$puzzles" >"$work/set.txt"
(cd "$work/files" && "$tool" -q ../set.txt)
mapfile -t files < <(cd "$work/files" && ls)
echo "files: ${#files[@]}, $(cat "$work"/files/* | wc -c) bytes"

# The join must split back into the same files before it is timed.
(cd "$work/files" && "$tool" --join -o ../joined.txt "${files[@]}")
mkdir "$work/again" && (cd "$work/again" && "$tool" -q ../joined.txt)
for f in "${files[@]}"; do
  cmp -s "$work/files/$f" "$work/again/joined${f#set}" || { echo "join: $f differs" >&2; exit 1; }
done

: >"$work/join.times"; : >"$work/cat.times"
for ((round = 0; round < rounds; ++round)); do
  "$timed" "$work/files" sh -c 'out=$1; shift; exec "$0" --join "$@" >"$out"' "$tool" "$work/out-join" "${files[@]}" \
    >>"$work/join.times"
  "$timed" "$work/files" sh -c 'out=$1; shift; exec "$0" "$@" >"$out"' cat "$work/out-cat" "${files[@]}" >>"$work/cat.times"
done
paste -d ' ' "$work/join.times" "$work/cat.times" | awk '
  { join[NR] = $1; cat[NR] = $3; ratio[NR] = $1 / $3 }
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return a[int((n + 1) / 2)]
  }
  END { printf "join %.6f s, cat %.6f s, median ratio %.3f over %d rounds\n", median(join, NR), median(cat, NR), median(ratio, NR), NR }'
