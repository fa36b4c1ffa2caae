#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cratewise(3) must name everything the C header declares: each function,
# type, status, flag and SIMD value, each version macro it refers to, and
# each field of the layout structs.
#
#   man/check_library_page.sh PAGE HEADER
set -euo pipefail
page=${1:?usage: man/check_library_page.sh PAGE HEADER}
header=${2:?usage: man/check_library_page.sh PAGE HEADER}
text=$(mandoc -T ascii "$page" | col -bx)
names=$({
  grep -oE '\b(cratewise_[a-z_0-9]+|CRATEWISE_[A-Z_0-9]+)\b' "$header"
  # struct fields: "    type name;" and "    type* name;"
  sed -n 's/^ *[a-z_0-9]*\*\{0,1\} \{1,\}\**\([a-z_0-9]\{1,\}\);.*/\1/p' "$header"
} | LC_ALL=C sort -u | grep -vxE 'CRATEWISE_CRATEWISE_H|CRATEWISE_EXPORT')
# The header has at least its functions, so an empty list means the
# patterns above no longer match it.
if [ "$(grep -c '^cratewise_' <<<"$names")" -lt 10 ]; then
  echo "$header: too few names found in it"
  exit 1
fi
missing=0
for name in $names; do
  if ! grep -qw -- "$name" <<<"$text"; then
    echo "$page does not mention $name"
    missing=1
  fi
done
exit $missing
