#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the project into a scratch prefix and builds programs against it
# as their authors would:
#   cmake-cpp-shared, cmake-cpp-static   a C++ CMake project, Cratewise::cratewise(_static),
#                                        with the compiler's default C++ standard
#   cmake-readme-shared, -static         the README's C++ example in that project
#   cmake-c-shared, cmake-c-static       a C-only CMake project, the same two targets
#   pc-cpp                               C++ with pkg-config
#   pc-c-shared, pc-c-static             C with pkg-config, and with pkg-config --static
#                                        into a fully static program
#   pc-c-archive                         C with the archive through pkg-config, the
#                                        command the README and cratewise(3) give
#   man-example                          the program in EXAMPLES of the installed
#                                        cratewise(3), built the same way
#   readme-cpp, readme-c                 the README's C++ and C examples, with pkg-config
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
# The ABI number, from the one line of CMakeLists.txt that sets it: the
# shared library is libcratewise.so.$abi.
abi=$(sed -n 's/^set(CRATEWISE_SOVERSION \([0-9]\{1,\}\))$/\1/p' CMakeLists.txt)
if [ "$(wc -w <<<"$abi")" -ne 1 ]; then
  echo "CMakeLists.txt has not one set(CRATEWISE_SOVERSION N) line"
  exit 1
fi
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/cratewise"
test -f "$prefix/share/man/man1/cratewise.1.gz"
test -f "$prefix/share/man/man3/cratewise.3.gz"
pc_dir=$(dirname "$(find "$prefix" -name cratewise.pc)")
libdir=$(dirname "$pc_dir")
test -f "$libdir/libcratewise.a"
test -f "$libdir/libcratewise.so.$abi"
export PKG_CONFIG_PATH="$pc_dir"
source=tests/consumer
c_sources=("$source/consumer.c" "$source/split_file.c")
c_flags=(-std=c11 -Wall -Wextra -Werror -pedantic)

# The README's two example programs, C++ and C, as a reader copies them: the
# first ```cpp and the first ```c block that hold a main.
readme_example() {  # LANGUAGE
  awk -v fence="\`\`\`$1" '$0 == fence { inside = 1; block = ""; next }
    inside && $0 == "```" { if (block ~ /\nint main\(/) { printf "%s", block; exit } inside = 0; next }
    inside { block = block "\n" $0 }' README.md
}
readme_example cpp >"$work/readme_example.cpp"
readme_example c >"$work/readme_example.c"
grep -q '^int main' "$work/readme_example.cpp"
grep -q '^int main' "$work/readme_example.c"

cmake_project() {  # FOLDER [CMAKE_ARGUMENT...]
  local folder=$1; shift
  cmake -S "$source/$folder" -B "$work/cmake-$folder" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$work/cmake-$folder" >/dev/null
}
# With the compiler's own default standard, which the package's targets must
# raise to the C++20 the C++ header needs.
cmake_project cpp -DREADME_EXAMPLE="$work/readme_example.cpp"
cmake_project c
# The standard the C++ header needs, which pkg-config names apart from the
# Cflags that C programs take as well.
cxx_standard=$(pkg-config --variable=cxx_standard cratewise)
if [[ ! $cxx_standard =~ ^c\+\+[0-9]+$ ]]; then
  echo "cratewise.pc names no C++ standard in cxx_standard: '$cxx_standard'"
  exit 1
fi
# shellcheck disable=SC2046
g++ -std="$cxx_standard" -Wall -Wextra -Werror -o "$work/pc-cpp" "$source/consumer.cpp" \
  $(pkg-config --cflags --libs cratewise)
# shellcheck disable=SC2046
gcc "${c_flags[@]}" -o "$work/pc-c-shared" "${c_sources[@]}" $(pkg-config --cflags --libs cratewise)
# shellcheck disable=SC2046
gcc "${c_flags[@]}" -static -o "$work/pc-c-static" "${c_sources[@]}" \
  $(pkg-config --static --cflags --libs cratewise)
# The archive in a program that is otherwise linked as usual: the command
# the README and cratewise(3) give, word for word (pkg-config --static alone
# still gives -lcratewise, which is the shared library where both are
# installed). Both texts must hold it, indentation aside; it is then run
# with this test's warnings, its sources and its output file.
# shellcheck disable=SC2016
archive_command='cc my_program.c $(pkg-config --cflags cratewise) \
  $(pkg-config --static --libs cratewise | sed '\''s/-lcratewise\b/-l:libcratewise.a/'\'')'
page_text=$(zcat "$prefix/share/man/man3/cratewise.3.gz" | mandoc -T ascii | col -bx)
# shellcheck disable=SC2001
unindented() { sed 's/^ *//' <<<"$1"; }
for text in README.md cratewise.3; do
  case $text in
    README.md) found=$(unindented "$(cat README.md)") ;;
    *) found=$(unindented "$page_text") ;;
  esac
  if [[ $found != *"$(unindented "$archive_command")"* ]]; then
    echo "$text does not give the command that links the archive:"
    echo "$archive_command"
    exit 1
  fi
done
# link_archive OUTPUT SOURCE...: the command with SOURCE... for my_program.c.
# shellcheck disable=SC2034
link_archive() {
  local output=$1; shift
  eval "cc \"\${c_flags[@]}\" -o \"\$output\" \"\$@\" ${archive_command#cc my_program.c }"
}
link_archive "$work/pc-c-archive" "${c_sources[@]}"
# The example program of the installed man page, as a reader copies it from
# the page: the EXAMPLES section from its first #include on.
awk '/^EXAMPLES$/ { section = 1; next }
     section && /^[^ ]/ { exit }
     section && /^       #include/ { code = 1 }
     code { sub(/^       /, ""); print }' <<<"$page_text" >"$work/man_example.c"
grep -q '^int main' "$work/man_example.c"
link_archive "$work/man-example" "$work/man_example.c"
# The README's examples with pkg-config, C++ in the standard it names.
# shellcheck disable=SC2046
g++ -std="$cxx_standard" -Wall -Wextra -Werror -o "$work/readme-cpp" "$work/readme_example.cpp" \
  $(pkg-config --cflags --libs cratewise)
# shellcheck disable=SC2046
gcc "${c_flags[@]}" -o "$work/readme-c" "$work/readme_example.c" $(pkg-config --cflags --libs cratewise)
# A plugin that carries the library inside it: the archive by name, the rest
# of what pkg-config --static names, and no symbol left unresolved.
# shellcheck disable=SC2046
gcc "${c_flags[@]}" -shared -fPIC -Wl,--no-undefined -o "$work/libsplit.so" "$source/split_file.c" \
  $(pkg-config --cflags cratewise) \
  $(pkg-config --static --libs cratewise | sed 's/-lcratewise\b/-l:libcratewise.a/')
gcc "${c_flags[@]}" -o "$work/shim" "$source/consumer.c" -L"$work" -lsplit -Wl,-rpath,"$work"

# The installed library is known by its ABI number.
soname=$(readelf -d "$libdir/libcratewise.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
if [ "$soname" != "libcratewise.so.$abi" ]; then
  echo "the installed libcratewise.so has SONAME '$soname', not libcratewise.so.$abi"
  exit 1
fi
# needs FILE yes|no: whether FILE asks for libcratewise.so.$abi at run time
# (and for no other libcratewise).
needs() {
  local found=no needed
  needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(libcratewise[^]]*\)\]$/\1/p')
  case $needed in
    "") ;;
    "libcratewise.so.$abi") found=yes ;;
    *) echo "$1 asks for $needed"; exit 1 ;;
  esac
  if [ "$found" != "$2" ]; then
    echo "$1 should link the shared library: $2, does: $found"
    exit 1
  fi
}
for program in cmake-cpp/cpp_shared cmake-cpp/readme_shared cmake-c/c_shared pc-cpp pc-c-shared \
  readme-cpp readme-c; do
  needs "$work/$program" yes
done
for program in cmake-cpp/cpp_static cmake-cpp/readme_static cmake-c/c_static pc-c-static pc-c-archive man-example \
  libsplit.so shim; do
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
split_with pc-c-archive "$work/pc-c-archive" "C, pkg-config, the archive"
split_with shim "$work/shim" "C, through a plugin"
split_with python python3 "$root/$source/consumer.py" "$libdir/libcratewise.so.$abi"
# The README's examples print each map's rows without their line ends and its
# figures, which for this fixture are as written here, and write the files.
readme_rows="#####
#@\$.#
#####
5 x 3, 1 boxes, 1 goals
######
#@\$ .#
######
6 x 3, 1 boxes, 1 goals
#####
#.\$@#
#####
5 x 3, 1 boxes, 1 goals"
split_with readme-cpp env LD_LIBRARY_PATH="$libdir" "$work/readme-cpp" >"$work/readme-cpp.txt"
split_with readme-c env LD_LIBRARY_PATH="$libdir" "$work/readme-c" >"$work/readme-c.txt"
split_with cmake-readme-shared "$work/cmake-cpp/readme_shared" >"$work/cmake-readme-shared.txt"
split_with cmake-readme-static "$work/cmake-cpp/readme_static" >"$work/cmake-readme-static.txt"
for example in readme-cpp readme-c cmake-readme-shared cmake-readme-static; do
  diff <(printf '%s\n' "$readme_rows") "$work/$example.txt"
done
for consumer in cmake-cpp-shared cmake-cpp-static cmake-c-shared cmake-c-static pc-cpp \
  pc-c-shared pc-c-static pc-c-archive shim python readme-cpp readme-c cmake-readme-shared \
  cmake-readme-static; do
  diff -r "$work/out-tool" "$work/out-$consumer"
done
# The man page's example prints the name and size of each file the tool
# writes, then its map's width, height and boxes and its title, which for
# this fixture are as written here.
facts="5 x 3, 1 boxes: ; Level 1
6 x 3, 1 boxes: ; Level 2
5 x 3, 1 boxes: ; Level 3"
(cd "$work/out-tool" && timeout 60 "$work/man-example" set.txt) | LC_ALL=C sort >"$work/man-example.txt"
(cd "$work/out-tool" && for file in set_*.xsb; do printf '%s %s bytes, \n' "$file" "$(wc -c <"$file")"; done) |
  LC_ALL=C sort | paste -d '' - <(printf '%s\n' "$facts") | diff - "$work/man-example.txt"
echo "consumers: C++ (in the compiler's default standard) and C through the CMake package," \
  "C++ and C through pkg-config (shared, static and the archive alone), a plugin holding the" \
  "static archive, Python through ctypes and the README's two examples, the C++ one through" \
  "the CMake package too (with their maps' rows and figures)" \
  "split the fixture as the tool does; the example of cratewise(3) names its files, their" \
  "sizes and their maps' facts"
