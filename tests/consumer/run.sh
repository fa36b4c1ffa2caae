#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the project into a scratch prefix and builds three programs
# against it: the C++ consumer through the CMake package and through
# pkg-config, and the C consumer through pkg-config. Each must split a
# fixture into exactly the files the installed tool writes.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/cratewise"
test -f "$prefix/share/man/man1/cratewise.1.gz"
test -f "$prefix/lib/libcratewise.a" || test -n "$(find "$prefix" -name libcratewise.a)"
pc_dir=$(dirname "$(find "$prefix" -name cratewise.pc)")
export PKG_CONFIG_PATH="$pc_dir"
# Programs linked with -lcratewise find the shared library of the prefix.
export LD_LIBRARY_PATH="$(dirname "$pc_dir")"

cmake -S tests/consumer -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null
# shellcheck disable=SC2046
g++ -std=c++20 -Wall -Wextra -Werror -o "$work/pc-consumer" tests/consumer/consumer.cpp \
  $(pkg-config --cflags --libs cratewise)
# shellcheck disable=SC2046
gcc -std=c11 -Wall -Wextra -Werror -pedantic -o "$work/c-consumer" tests/consumer/consumer.c \
  $(pkg-config --cflags --libs cratewise)

fixture=tests/fixtures/consistency_header/input.txt
split_with() {
  local dir="$work/out-$1"; shift
  mkdir "$dir"
  cp "$root/$fixture" "$dir/set.txt"
  (cd "$dir" && "$@" set.txt)
}
split_with tool "$prefix/bin/cratewise" -q
split_with cmake "$work/cmake-consumer/consumer"
split_with pkg-config "$work/pc-consumer"
split_with c "$work/c-consumer"
test "$(find "$work/out-tool" -name 'set_*.xsb' | wc -l)" -ge 2
for consumer in cmake pkg-config c; do
  diff -r "$work/out-tool" "$work/out-$consumer"
done
echo "consumers: the CMake package, pkg-config and the C interface split the fixture as the tool does"
