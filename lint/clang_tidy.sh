#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clang-tidy over every C and C++ source of a build, with the checks of the
# .clang-tidy files (the root's, and the narrower ones of tests/, testing/
# and bench/); any finding fails. The build must have been configured with
# CMAKE_EXPORT_COMPILE_COMMANDS=ON.
#
#   lint/clang_tidy.sh BUILD_DIR [JOBS]
#
# The collection's lifetime checks (tests/collection_lifetime.cpp) are left
# out: most of their builds are meant not to compile.
set -euo pipefail
build=${1:?usage: lint/clang_tidy.sh BUILD_DIR [JOBS]}
jobs=${2:-$(nproc)}
cd "$(dirname "$0")/.."
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy) || {
  echo "lint: needs run-clang-tidy: apt-get install clang-tidy"; exit 1; }
[ -f "$build/compile_commands.json" ] || {
  echo "lint: $build has no compile_commands.json"; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# run-clang-tidy takes the files as regular expressions of their paths.
if "$tidy" -p "$build" -j "$jobs" -quiet '^(?!.*/tests/collection_lifetime\.cpp$).*\.(c|cc|cpp)$' \
  >"$log" 2>&1; then
  echo "clang-tidy: $(grep -c '"file"' "$build/compile_commands.json") sources, no finding"
else
  # The findings alone, without the counts of what the header filter hid.
  grep -vE '^[0-9]+ warnings( and [0-9]+ errors?)? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^clang-tidy-14 |^Running clang-tidy' "$log" || true
  echo "clang-tidy: findings above"
  exit 1
fi
