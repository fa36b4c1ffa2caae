#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Finding the puzzles, with this tree's library against the library of an
# earlier commit, side by side in one run: cratewise::find_puzzles before
# 0.6, the making of a cratewise::Collection from 0.6 on. The earlier commit is checked out in a git worktree
# under the build folder, built and installed there; one timing program
# (bench/find_puzzles_timing.cpp, public calls only) is then built against
# each installed library, so both time exactly the same code on exactly the
# same bytes. Rounds alternate between the two, in LF, in CR LF, and in LF
# with each title directly above its map (titles, no blank line between
# puzzles).
#
#   bench/compare.sh BASELINE [BUILD_DIR]   ROUNDS=7 PUZZLES=340000 by default
#
# Prints each side's best round, the speed ratio (baseline time over ours),
# beside them the best time of describing every puzzle of the collection
# made (its parts' lines, its map's rows and figures) for each side that has
# the collection's calls (0.6 on: this tree always), and callgrind's
# instruction counts inside the finding call for both on a smaller set
# (CALLGRIND_PUZZLES, 0 to skip) when valgrind is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
baseline=${1:?usage: bench/compare.sh BASELINE [BUILD_DIR]}
build=$(realpath -m "${2:-build}")
rounds=${ROUNDS:-7}
puzzles=${PUZZLES:-340000}
callgrind_puzzles=${CALLGRIND_PUZZLES:-20000}
commit=$(git rev-parse --verify "$baseline^{commit}")
short=${commit:0:12}
base="$build/baseline-$short"

# The baseline: its own worktree, build and install prefix, kept for reuse.
# A build folder removed by hand leaves its worktree registered: prune first.
git worktree prune
if [ ! -d "$base/src" ]; then
  mkdir -p "$base"
  git worktree add --detach "$base/src" "$commit" >/dev/null
fi
cmake -S "$base/src" -B "$base/build" -DCMAKE_BUILD_TYPE=Release -DCRATEWISE_BUILD_TESTS=OFF \
  -DCRATEWISE_BUILD_BENCH=OFF >/dev/null
cmake --build "$base/build" -j "${JOBS:-8}" >/dev/null
cmake --install "$base/build" --prefix "$base/prefix" >/dev/null

# This tree, installed the same way.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${JOBS:-8}" --target gen >/dev/null
cmake --build "$build" -j "${JOBS:-8}" >/dev/null
cmake --install "$build" --prefix "$build/compare-prefix" >/dev/null

# One timing program against each library, linked with its static archive
# wherever there is one, so that both sides are called the same way.
timing_for() {  # PREFIX OUTPUT
  local pc archive libs
  pc=$(dirname "$(find "$1" -name cratewise.pc | head -1)")
  archive=$(find "$1" -name libcratewise.a | head -1)
  libs=$(PKG_CONFIG_PATH="$pc" pkg-config --libs cratewise)
  [ -n "$archive" ] && libs=${libs//-lcratewise/$archive}
  # shellcheck disable=SC2046,SC2086
  g++ -std=c++20 -O2 -o "$2" "$root/bench/find_puzzles_timing.cpp" \
    $(PKG_CONFIG_PATH="$pc" pkg-config --cflags cratewise) $libs
  "$2" /dev/null 1 >/dev/null
}
timing_for "$base/prefix" "$base/find_puzzles_timing"
timing_for "$build/compare-prefix" "$build/find_puzzles_timing"

work=$(mktemp -d "${WORK_DIR:-/dev/shm}/cratewise-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
best_of() { awk '/^best / { print $2 }' "$1" | sort -g | head -1; }
# The best description, or nothing for a library without the collection's calls.
best_description_of() { awk '/^describe best / { print $3 }' "$1" | sort -g | head -1; }

echo "== find_puzzles: $short against this tree, best of $rounds alternating rounds of 3 calls;" \
  "describe: every puzzle's lines, map rows and figures, on the collection made"
for eol in lf crlf titles; do
  flag=; [ "$eol" = crlf ] && flag=--crlf; [ "$eol" = titles ] && flag=--titles-touching
  "$build/testing/gen" "$puzzles" $flag >"$work/set.txt"
  mb=$(stat -c %s "$work/set.txt" | awk '{ printf "%.1f", $1 / 1e6 }')
  : >"$work/base.log"; : >"$work/ours.log"
  for ((r = 0; r < rounds; r++)); do
    "$base/find_puzzles_timing" "$work/set.txt" 3 >>"$work/base.log"
    "$build/find_puzzles_timing" "$work/set.txt" 3 >>"$work/ours.log"
  done
  if ! diff <(grep '^puzzles' "$work/base.log" | sort -u) <(grep '^puzzles' "$work/ours.log" | sort -u) >/dev/null; then
    echo "  the two libraries find different puzzle counts"; exit 1
  fi
  b=$(best_of "$work/base.log"); o=$(best_of "$work/ours.log")
  bd=$(best_description_of "$work/base.log"); od=$(best_description_of "$work/ours.log")
  if [ -z "$od" ]; then
    echo "  this tree's timing program printed no description time"; exit 1
  fi
  awk -v eol="$eol" -v mb="$mb" -v b="$b" -v o="$o" -v bd="$bd" -v od="$od" 'BEGIN {
    base_describe = bd == "" ? "" : sprintf(" (describe %.2f ms)", bd)
    printf "  %-6s %s MB  baseline %8.2f ms (%4.0f MB/s)%s  this tree %8.2f ms (%4.0f MB/s) (describe %.2f ms, %4.0f MB/s)  speed-up %.2fx (target at least 2.5x over 78ca29a)\n",
      eol, mb, b, mb * 1000 / b, base_describe, o, mb * 1000 / o, od, mb * 1000 / od, b / o }'
done

if [ "$callgrind_puzzles" != 0 ] && command -v valgrind >/dev/null; then
  echo "== callgrind: instructions inside find_puzzles (cratewise_collection_new from 0.6 on), one call on testing/gen $callgrind_puzzles"
  "$build/testing/gen" "$callgrind_puzzles" >"$work/small.txt"
  for side in baseline ours; do
    program="$build/find_puzzles_timing"; [ "$side" = baseline ] && program="$base/find_puzzles_timing"
    # Each side has one of the two finding calls, never both.
    valgrind --tool=callgrind --callgrind-out-file="$work/$side.out" \
      --toggle-collect='cratewise::find_puzzles(char const*, unsigned long)' \
      --toggle-collect='cratewise_collection_new' "$program" "$work/small.txt" 1 >/dev/null 2>&1
    ir=$(callgrind_annotate "$work/$side.out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    if [ -z "$ir" ] || [ "$ir" -lt 1000000 ]; then echo "  callgrind measured nothing for $side"; exit 1; fi
    printf '  %-9s %15s Ir\n' "$side" "$ir"
  done
fi
