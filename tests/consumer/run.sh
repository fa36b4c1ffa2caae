#!/usr/bin/env bash
# Installs the project into a temporary prefix, builds the consumer program
# against it and checks what it prints for a fixture collection.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
test -x "$work/prefix/bin/cratewise"
test -f "$work/prefix/share/man/man1/cratewise.1"
cmake -S tests/consumer -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/consumer" tests/fixtures/consistency_header/input.txt >"$work/out.txt"
diff -u tests/consumer/expected.txt "$work/out.txt"
echo "consumer: installed library found and used; output as expected"
