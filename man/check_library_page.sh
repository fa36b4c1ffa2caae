#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cratewise(3) must name everything the C header declares or refers to:
# each function, type, enumerator and version macro. Each function must
# also stand in the SYNOPSIS with its parameters, written as the header
# declares it (its result, its parameters' types and names, in order), and
# be told of as "name()" in the page's text below it.
#
#   man/check_library_page.sh PAGE HEADER
set -euo pipefail
page=${1:?usage: man/check_library_page.sh PAGE HEADER}
header=${2:?usage: man/check_library_page.sh PAGE HEADER}
text=$(mandoc -T ascii "$page" | col -bx)
# The page's sections, each from its heading to the next one.
section() {
  awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name); next } inside' <<<"$text"
}
synopsis=$(section SYNOPSIS)
described=$(awk '/^DESCRIPTION$/ { found = 1 } found' <<<"$text")

names=$(grep -oE '\b(cratewise_[a-z_0-9]+|CRATEWISE_[A-Z_0-9]+)\b' "$header" |
  LC_ALL=C sort -u | grep -vxE 'CRATEWISE_CRATEWISE_H|CRATEWISE_EXPORT')
# The exported functions: "CRATEWISE_EXPORT <result> name(", the name on the
# line of the macro.
functions=$(grep -oE 'CRATEWISE_EXPORT [^(;]*\(' "$header" |
  grep -oE '\bcratewise_[a-z_0-9]+\($' | tr -d '(' | LC_ALL=C sort -u)
types=$(grep -oE '^typedef (struct|enum) cratewise_[a-z_0-9]+' "$header" | awk '{ print $3 }')
# The header has at least these many, so fewer means the patterns above no
# longer match it.
if [ "$(wc -l <<<"$functions")" -lt 20 ] || [ "$(wc -l <<<"$types")" -lt 5 ] ||
   [ "$(grep -c '^CRATEWISE_' <<<"$names")" -lt 10 ]; then
  echo "$header: too few names found in it"
  exit 1
fi
missing=0
for name in $names $types; do
  if ! grep -qw -- "$name" <<<"$text"; then
    echo "$page does not mention $name"
    missing=1
  fi
done
for name in $functions; do
  if ! grep -qE -- "\\b$name\\((void\\)|[a-z]|$)" <<<"$synopsis"; then
    echo "$page has no prototype of $name in its SYNOPSIS"
    missing=1
  fi
  if ! grep -qF -- "$name()" <<<"$described"; then
    echo "$page does not describe $name() below its SYNOPSIS"
    missing=1
  fi
done
# Each function's prototype as one line, "result name(type name,...)",
# with the spaces around * ( ) and , taken out, so that the header's and the
# page's compare however each one wraps and spaces them.
prototypes() {
  perl -0ne 's{/\*.*?\*/}{ }gs; s{//[^\n]*}{ }g;
    while (/((?:const\s+)?\w+[\s*]+cratewise_\w+\s*\([^)]*\))\s*;/g) {
      my $p = $1; $p =~ s/\s+/ /g; $p =~ s/ *([*(),]) */$1/g; print "$p\n"; }'
}
declared=$(prototypes <"$header")
shown=$(prototypes <<<"$synopsis")
for name in $functions; do
  want=$(grep -E -- "[ *]$name\\(" <<<"$declared" || true)
  have=$(grep -E -- "[ *]$name\\(" <<<"$shown" || true)
  if [ -n "$have" ] && [ "$have" != "$want" ]; then
    echo "$page gives $name as '$have' in its SYNOPSIS; the header declares '$want'"
    missing=1
  fi
done
for name in $types; do
  if ! grep -qE -- "^ +typedef (struct|enum) $name\\b" <<<"$synopsis"; then
    echo "$page has no typedef of $name in its SYNOPSIS"
    missing=1
  fi
done
exit $missing
