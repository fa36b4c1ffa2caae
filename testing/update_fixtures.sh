#!/bin/bash
# SPDX-License-Identifier: MIT
# Rewrites every fixture's expected files from the tool, for review: after
# `make fixtures-update`, `git status tests/fixtures` and `git diff --text
# tests/fixtures` show what the tool now writes differently, and a new
# fixture folder that holds only its input.txt gets its expected files.
# Each input is split as the end-to-end test splits it: copied, named after
# its folder, into an empty folder and split there quietly. A fixture of one
# of the examples (the sampler) takes its input from examples/.
#
#   testing/update_fixtures.sh BUILD_DIR
set -euo pipefail

tool=$(realpath "${1:?usage: testing/update_fixtures.sh BUILD_DIR}/cratewise")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/cratewise-fixtures-XXXXXX")
trap 'rm -rf "$work"' EXIT

for folder in "$root"/tests/fixtures/*/; do
  folder=${folder%/}
  name=${folder##*/}
  input=$folder/input.txt
  [ -f "$input" ] || input=$root/examples/$name.txt
  if [ ! -f "$input" ]; then
    echo "tests/fixtures/$name: no input.txt, and no examples/$name.txt" >&2
    exit 1
  fi
  run=$work/$name
  mkdir "$run"
  cp "$input" "$run/$name.txt"
  (cd "$run" && "$tool" -quiet "$name.txt")
  rm "$run/$name.txt"
  rm -rf "$folder/expected"
  mkdir "$folder/expected"
  cp -R "$run/." "$folder/expected/"
done
echo "fixtures: expected files written from $tool; review them with git diff --text tests/fixtures"
