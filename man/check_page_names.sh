#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The pages must name only what the installed headers have: every
# cratewise_... and CRATEWISE_... name a page gives must be declared in one
# of the headers (their comments do not count), and every cratewise::Name
# must be a class or function of <cratewise/collection.h>, as must the
# member in cratewise::Name::member. A call renamed or removed in the
# headers then cannot live on in a page. The one exception is a variable of
# some page's ENVIRONMENT section, which the tool reads and no header declares.
# CMake's Cratewise::... targets are not header names and are left alone.
#
#   man/check_page_names.sh PAGE... -- HEADER...
# The C++ header is the one HEADER whose name is collection.h.
set -euo pipefail
usage="usage: man/check_page_names.sh PAGE... -- HEADER..."
pages=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  pages+=("$1")
  shift
done
if [ $# -lt 2 ] || [ ${#pages[@]} -eq 0 ]; then
  echo "$usage"
  exit 2
fi
shift
headers=("$@")

# The headers' code, comments left out.
code() { perl -0777 -pe 's{/\*.*?\*/}{ }gs; s{//[^\n]*}{}g' "$@"; }
c_names=$(code "${headers[@]}" | grep -oE '\b(cratewise_[a-z_0-9]+|CRATEWISE_[A-Z_0-9]+)\b' |
  LC_ALL=C sort -u)
cpp_header=""
for header in "${headers[@]}"; do
  if [ "$(basename "$header")" = collection.h ]; then cpp_header=$header; fi
done
[ -n "$cpp_header" ] || { echo "no collection.h among the headers"; exit 2; }
cpp_code=$(code "$cpp_header")
# What namespace cratewise declares: its classes and structs, and its
# functions, which are inline as the header is compiled into the program.
cpp_names=$( (grep -oE '^(class|struct) [A-Za-z_][A-Za-z_0-9]*' <<<"$cpp_code" | awk '{ print $2 }'
  grep -oE '^inline [^(]*\b[A-Za-z_][A-Za-z_0-9]*\(' <<<"$cpp_code" |
    grep -oE '[A-Za-z_][A-Za-z_0-9]*\($' | tr -d '(') | LC_ALL=C sort -u)
# The headers have at least these many, so fewer means the patterns above
# no longer match them.
if [ "$(grep -c . <<<"$c_names")" -lt 40 ] || [ "$(grep -c . <<<"$cpp_names")" -lt 6 ]; then
  echo "${headers[*]}: too few names found in them"
  exit 1
fi

render() { mandoc -T ascii "$1" | col -bx; }
# The variables of every page's ENVIRONMENT section, which any page may name.
environment=$(for page in "${pages[@]}"; do
  render "$page" | awk '/^[A-Z]/ { inside = ($0 == "ENVIRONMENT"); next } inside'
done | grep -oE '\bCRATEWISE_[A-Z_0-9]+\b' | LC_ALL=C sort -u || true)

unknown=0
for page in "${pages[@]}"; do
  text=$(render "$page")
  named=$(grep -oE '\b[A-Za-z_][A-Za-z_0-9]*(::[A-Za-z_][A-Za-z_0-9]*)*' <<<"$text" |
    grep -E '^(cratewise_|CRATEWISE_|cratewise::)' | LC_ALL=C sort -u || true)
  for name in $named; do
    case $name in
      cratewise::*)
        IFS=: read -r _ _ scope _ member _ <<<"$name"
        if ! grep -qxF -- "$scope" <<<"$cpp_names"; then
          echo "$page names $name, but $cpp_header declares no cratewise::$scope"
          unknown=1
        elif [ -n "$member" ] && ! grep -qE -- "\\b$member\\b" <<<"$cpp_code"; then
          echo "$page names $name, but $cpp_header has no $member"
          unknown=1
        fi
        ;;
      *)
        if ! grep -qxF -- "$name" <<<"$c_names" && ! grep -qxF -- "$name" <<<"$environment"; then
          echo "$page names $name, which none of ${headers[*]} declares"
          unknown=1
        fi
        ;;
    esac
  done
done
exit $unknown
