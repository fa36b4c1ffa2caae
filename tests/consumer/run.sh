#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the project into a scratch prefix and builds programs against it
# as their authors would:
#   cmake-cpp-shared, cmake-cpp-static   a C++ CMake project, Cratewise::cratewise(_static)
#   cmake-c-shared, cmake-c-static       a C-only CMake project, the same two targets
#   pc-cpp                               C++ with pkg-config
#   pc-c-shared, pc-c-static             C with pkg-config, and with pkg-config --static
#   shim                                 a C program on a shared object that holds the static archive
#   python                               Python 3 calling the shared library through ctypes
# Each must split a fixture into exactly the files the installed tool writes,
# and each links the library it should: the shared one or none.
#
#   tests/consumer/run.sh BUILD_DIR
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
pc_dir=$(dirname "$(find "$prefix" -name cratewise.pc)")
libdir=$(dirname "$pc_dir")
test -f "$libdir/libcratewise.a"
test -f "$libdir/libcratewise.so.0"
export PKG_CONFIG_PATH="$pc_dir"
source=tests/consumer
c_sources=("$source/consumer.c" "$source/split_file.c")
c_flags=(-std=c11 -Wall -Wextra -Werror -pedantic)

cmake_project() {
  cmake -S "$source/$1" -B "$work/cmake-$1" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$work/cmake-$1" >/dev/null
}
cmake_project cpp
cmake_project c
# shellcheck disable=SC2046
g++ -std=c++20 -Wall -Wextra -Werror -o "$work/pc-cpp" "$source/consumer.cpp" \
  $(pkg-config --cflags --libs cratewise)
# shellcheck disable=SC2046
gcc "${c_flags[@]}" -o "$work/pc-c-shared" "${c_sources[@]}" $(pkg-config --cflags --libs cratewise)
# shellcheck disable=SC2046
gcc "${c_flags[@]}" -static -o "$work/pc-c-static" "${c_sources[@]}" \
  $(pkg-config --static --cflags --libs cratewise)
# A plugin that carries the library inside it: the archive by name, the rest
# of what pkg-config --static names, and no symbol left unresolved.
# shellcheck disable=SC2046
gcc "${c_flags[@]}" -shared -fPIC -Wl,--no-undefined -o "$work/libsplit.so" "$source/split_file.c" \
  $(pkg-config --cflags cratewise) \
  $(pkg-config --static --libs cratewise | sed 's/-lcratewise\b/-l:libcratewise.a/')
gcc "${c_flags[@]}" -o "$work/shim" "$source/consumer.c" -L"$work" -lsplit -Wl,-rpath,"$work"

# needs FILE yes|no: whether FILE asks for libcratewise.so.0 at run time.
needs() {
  local found=no
  if readelf -d "$1" | grep -q 'NEEDED.*\[libcratewise\.so\.0\]'; then found=yes; fi
  if [ "$found" != "$2" ]; then
    echo "$1 should link the shared library: $2, does: $found"
    exit 1
  fi
}
for program in cmake-cpp/cpp_shared cmake-c/c_shared pc-cpp pc-c-shared; do
  needs "$work/$program" yes
done
for program in cmake-cpp/cpp_static cmake-c/c_static pc-c-static libsplit.so shim; do
  needs "$work/$program" no
done

fixture=tests/fixtures/consistency_header/input.txt
split_with() {
  local dir="$work/out-$1"; shift
  mkdir "$dir"
  cp "$root/$fixture" "$dir/set.txt"
  (cd "$dir" && timeout 60 "$@" set.txt)
}
split_with tool "$prefix/bin/cratewise" -q
test "$(find "$work/out-tool" -name 'set_*.xsb' | wc -l)" -ge 2
split_with cmake-cpp-shared "$work/cmake-cpp/cpp_shared"
split_with cmake-cpp-static "$work/cmake-cpp/cpp_static"
split_with cmake-c-shared "$work/cmake-c/c_shared" "C, CMake, shared"
split_with cmake-c-static "$work/cmake-c/c_static" "C, CMake, static"
split_with pc-cpp env LD_LIBRARY_PATH="$libdir" "$work/pc-cpp"
split_with pc-c-shared env LD_LIBRARY_PATH="$libdir" "$work/pc-c-shared" "C, pkg-config, shared"
split_with pc-c-static "$work/pc-c-static" "C, pkg-config, static"
split_with shim "$work/shim" "C, through a plugin"
split_with python python3 "$root/$source/consumer.py" "$libdir/libcratewise.so.0"
for consumer in cmake-cpp-shared cmake-cpp-static cmake-c-shared cmake-c-static pc-cpp \
  pc-c-shared pc-c-static shim python; do
  diff -r "$work/out-tool" "$work/out-$consumer"
done
echo "consumers: C++ and C through the CMake package, C++ and C through pkg-config," \
  "a plugin holding the static archive and Python through ctypes split the fixture as the tool does"
