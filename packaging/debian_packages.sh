#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages, built by dpkg-buildpackage from debian/. It builds in
# a copy of the checkout made inside OUT_DIR, as it writes its results (the
# .deb, .buildinfo and .changes files) beside the source folder: so they
# land in OUT_DIR, and nothing is written outside it. The copy holds the
# files git knows, tracked or new, as they stand in the checkout.
# SOURCE_DATE_EPOCH is the changelog's date, as dpkg-buildpackage sets it,
# so that two builds of one source are the same byte for byte.
#
#   packaging/debian_packages.sh OUT_DIR [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: packaging/debian_packages.sh OUT_DIR [JOBS]}
jobs=${2:-$(nproc)}
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
source="$out/cratewise-$version"
mkdir "$source"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
    done | tar --null --files-from=- -cf -) | tar -xf - -C "$source"
else
  (cd "$root" && tar --exclude=./build --exclude='./build-*' --exclude=./out -cf - .) |
    tar -xf - -C "$source"
fi
unset SOURCE_DATE_EPOCH
# Debian's own programs, as on a Debian build machine: pybuild runs
# python3.X by name, which must be Debian's, not another one found first.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
if ! (cd "$source" && dpkg-buildpackage -us -uc -b -J"$jobs") >"$out/build.log" 2>&1; then
  cat "$out/build.log"
  echo "dpkg-buildpackage failed in $source"
  exit 1
fi
ls "$out"/*.deb
