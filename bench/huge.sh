#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Splits a generated collection larger than 4 GiB and checks the result:
# the number of files, that all files less the repeated header hold exactly
# the input's grouped bytes, and one file in the middle byte for byte.
#
#   bench/huge.sh [SCRATCH_PARENT]     (default: $TMPDIR or /tmp; needs ~10 GB free)
#
# Not part of CI: it needs several gigabytes of disk and memory.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
puzzles=${HUGE_PUZZLES:-4400}
notes=${HUGE_NOTES_BYTES:-1000000}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target cratewise gen >/dev/null
tool=$(realpath "$build/cratewise")

scratch=$(mktemp -d "${1:-${TMPDIR:-/tmp}}/cratewise-huge-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
"$build/testing/gen" "$puzzles" --notes-bytes "$notes" --summary "$scratch/summary" >"$scratch/huge.txt"
# shellcheck disable=SC1091
source "$scratch/summary"
input_bytes=$(stat -c %s "$scratch/huge.txt")
echo "input: $input_bytes bytes, $puzzles puzzles"
min_bytes=${HUGE_MIN_BYTES:-$((4 * 1024 * 1024 * 1024 + 1))}  # lower it only to try the script
if [ "$input_bytes" -lt "$min_bytes" ]; then
  echo "FAIL: input has fewer than $min_bytes bytes"; exit 1
fi

mkdir "$scratch/out"
(cd "$scratch/out" && /usr/bin/time -f '%e s elapsed, %M KiB peak resident' "$tool" -quiet ../huge.txt) 2>&1

files=$(find "$scratch/out" -type f | wc -l)
total=$(find "$scratch/out" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%.0f", s }')
status=0
if [ "$files" -ne "$puzzles" ]; then echo "FAIL: $files files, expected $puzzles"; status=1; fi
if [ $((total - puzzles * header_bytes)) -ne "$grouped_bytes" ]; then
  echo "FAIL: files hold $((total - puzzles * header_bytes)) grouped bytes, expected $grouped_bytes"; status=1
fi
name=$(printf 'huge_%0*d.xsb' "${#puzzles}" "$middle")
if ! cmp -s "$scratch/out/$name" <(head -c "$header_bytes" "$scratch/huge.txt"
                                   tail -c +$((middle_begin + 1)) "$scratch/huge.txt" | head -c "$middle_size"); then
  echo "FAIL: $name differs from header plus its group"; status=1
fi
[ "$status" -eq 0 ] && echo "OK: $files files, $total bytes, $name matches"
exit "$status"
