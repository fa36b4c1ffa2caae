#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zip for Windows users, from a finished Windows build: the program,
# stripped, the README, the licence and the man page as plain text, in
# WINDOWS_DIR/cratewise-windows.zip. Every entry is dated from
# SOURCE_DATE_EPOCH (in UTC, as zip writes local times), has fixed
# permissions and no extra fields, and the entries come in a fixed order,
# so that two builds of one commit give the same zip byte for byte.
#
#   SOURCE_DATE_EPOCH=SECONDS packaging/windows_zip.sh WINDOWS_DIR
set -euo pipefail
dir=${1:?usage: SOURCE_DATE_EPOCH=SECONDS packaging/windows_zip.sh WINDOWS_DIR}
epoch=${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH must be set}
strip=${WINDOWS_STRIP:-x86_64-w64-mingw32-strip}
nm=${WINDOWS_NM:-x86_64-w64-mingw32-nm}
root=$(cd "$(dirname "$0")/.." && pwd)
export TZ=UTC LC_ALL=C

tree="$dir/package"
rm -rf "$tree"
mkdir -p "$tree/cratewise"
cp "$dir/cratewise.exe" "$root/README.md" "$root/LICENSE" "$tree/cratewise/"
"$strip" "$tree/cratewise/cratewise.exe"
# A symbol table left in the exe fails the build.
symbols=$("$nm" "$tree/cratewise/cratewise.exe" 2>&1 || true)
if ! grep -q 'no symbols' <<<"$symbols"; then
  echo "$tree/cratewise/cratewise.exe still has symbols"
  exit 1
fi
MANWIDTH=80 mandoc -T utf8 "$dir/cratewise.1" | col -bx >"$tree/cratewise/cratewise.txt"

chmod 0755 "$tree/cratewise" "$tree/cratewise/cratewise.exe"
chmod 0644 "$tree/cratewise/README.md" "$tree/cratewise/LICENSE" "$tree/cratewise/cratewise.txt"
find "$tree/cratewise" -exec touch -h -d "@$epoch" {} +
rm -f "$dir/cratewise-windows.zip"
(cd "$tree" && find cratewise | sort | zip -q -X -@ ../cratewise-windows.zip)
