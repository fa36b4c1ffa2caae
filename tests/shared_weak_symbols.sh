#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The builds for wider instruction sets (the line scan's, and the library's
# own) must share no weak symbol with the other objects: the linker keeps
# one copy of a weak symbol for the whole program, and if that copy came
# from the AVX2 object, a processor without AVX2 would run AVX2 code
# through it.
#
#   tests/shared_weak_symbols.sh NM OBJECT...
#
# Each object whose name holds "_avx2." or "_sse2." is checked against every
# other object given; fails listing every symbol one of them defines weak
# and another defines too.
set -uo pipefail
nm=$1
shift
defined() { "$nm" --defined-only --format=posix "$1" | awk '{ print $2, $1 }'; }
status=0
checked=0
for wide in "$@"; do
  case $(basename "$wide") in *_avx2.*|*_sse2.*) ;; *) continue ;; esac
  checked=$((checked + 1))
  weak=$(defined "$wide" | awk '$1 ~ /^[WVu]$/ { print $2 }' | sort -u)
  for other in "$@"; do
    [ "$other" = "$wide" ] && continue
    shared=$(comm -12 <(printf '%s\n' "$weak") <(defined "$other" | awk '{ print $2 }' | sort -u) | sed '/^$/d')
    if [ -n "$shared" ]; then
      echo "$(basename "$wide") and $(basename "$other") share weak symbols:"
      printf '%s\n' "$shared" | sed 's/^/  /'
      status=1
    fi
  done
done
if [ "$checked" -eq 0 ]; then
  echo "no object of a wider build among the $# given"
  exit 1
fi
[ "$status" -eq 0 ] && echo "$checked wide builds share no weak symbol with the other $(($# - 1)) objects"
exit "$status"
