#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package python3-cratewise: the Python package (python/) for
# Debian's python3, its extension built with the library linked in
# statically, so that it needs no libcratewise1. Built with dpkg-deb from a
# staged tree whose every file takes its time from SOURCE_DATE_EPOCH, so that
# two builds of one commit give the same package byte for byte.
#
#   packaging/python_package.sh PACKAGE_DIR           builds PACKAGE_DIR/python3-cratewise_*.deb
#   packaging/python_package.sh --check PACKAGE_DIR   checks it: its files, its fields, lintian,
#                                                     and a split with it against a fixture
#
# PYTHON names the interpreter to build for (/usr/bin/python3 by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
dir=${1:?usage: packaging/python_package.sh [--check] PACKAGE_DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
python=${PYTHON:-/usr/bin/python3}
package=python3-cratewise
version=$(sed -n '1s/^cratewise (\([^)]*\)).*/\1/p' "$root/packaging/debian/changelog")
arch=$(dpkg --print-architecture)
deb="$dir/${package}_${version}_${arch}.deb"
if [ -z "$version" ]; then
  echo "no version in the changelog's first line"
  exit 1
fi
# The interpreter's own version, which the extension's name and the
# dependency on python3 follow.
py_version=$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
py_next=$("$python" -c 'import sys; print("%d.%d" % (sys.version_info[0], sys.version_info[1] + 1))')
suffix=$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
site=usr/lib/python3/dist-packages

if [ $check -eq 1 ]; then
  status=0
  expected="$site/cratewise-$version.dist-info/METADATA
$site/cratewise/__init__.py
$site/cratewise/__init__.pyi
$site/cratewise/_cratewise$suffix
$site/cratewise/py.typed
usr/share/doc/$package/changelog.gz
usr/share/doc/$package/copyright"
  found=$(dpkg-deb --contents "$deb" | grep -v '^d' | sed -E 's|^([^ ]+ +){5}\./||' | LC_ALL=C sort)
  if ! diff -u <(printf '%s\n' "$expected" | LC_ALL=C sort) <(printf '%s\n' "$found"); then
    echo "$deb does not hold what it should (- expected, + found)"
    status=1
  fi
  depends=$(dpkg-deb --field "$deb" Depends)
  case "$depends" in
    *"python3 (>= $py_version~), python3 (<< $py_next)"*"libstdc++6"*) ;;
    *) echo "$package depends on '$depends'"; status=1 ;;
  esac
  if [ -n "$(dpkg-deb --field "$deb" Homepage)" ]; then
    echo "$package names a homepage"
    status=1
  fi
  lintian --fail-on error,warning "$deb" || status=1
  # Unpacked, it must import from its own folder, link no libcratewise and
  # split a fixture into exactly the fixture's files.
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  dpkg-deb --extract "$deb" "$work/root"
  if ldd "$work/root/$site/cratewise/_cratewise$suffix" | grep -q libcratewise; then
    echo "the extension links a shared libcratewise"
    status=1
  fi
  cp "$root/tests/fixtures/crlf_set/input.txt" "$work/crlf_set.txt"
  (cd "$work" && PYTHONPATH="$work/root/$site" "$python" -c '
import sys, cratewise
assert cratewise.__file__.startswith(sys.argv[1]), cratewise.__file__
cratewise.load("crlf_set.txt").write("out")' "$work/root") || status=1
  diff -r "$root/tests/fixtures/crlf_set/expected" "$work/out" || status=1
  [ $status -eq 0 ] && echo "$package: lintian-clean, holds exactly its files, and splits as the tool does"
  exit $status
fi

# Every file's time, from the commit; outside git, from the changelog's date.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null ||
    date -d "$(sed -n 's/^ -- .*>  //p' "$root/packaging/debian/changelog" | head -n 1)" +%s)
fi
export SOURCE_DATE_EPOCH

work="$dir/python-package"
rm -rf "$work"
mkdir -p "$work"
# The extension, built in a folder of its own from the repository's
# sources; without debugging information, which would name the folder.
(cd "$root/python" &&
  CFLAGS="-g0" CRATEWISE_CMAKE_BUILD_DIR="$work/cmake" \
    "$python" setup.py --quiet build --build-base "$work/build" >"$work/build.log" 2>&1) || {
  cat "$work/build.log"
  exit 1
}
built=$(find "$work/build" -name "_cratewise$suffix" -path '*/lib*/*')

stage="$work/stage"
module="$stage/$site/cratewise"
info="$stage/$site/cratewise-$version.dist-info"
doc="$stage/usr/share/doc/$package"
install -d -m 755 "$module" "$info" "$doc" "$stage/DEBIAN"
install -m 644 "$root/python/src/cratewise/__init__.py" "$root/python/src/cratewise/__init__.pyi" \
  "$root/python/src/cratewise/py.typed" "$module/"
install -m 644 "$built" "$module/"
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$module/_cratewise$suffix"
cat >"$info/METADATA" <<EOF
Metadata-Version: 2.1
Name: cratewise
Version: $version
Summary: Splits Sokoban-family puzzle collections into one file per puzzle
Author: The Cratewise authors
License: MIT
Requires-Python: >=$py_version
EOF
chmod 644 "$info/METADATA"
gzip -9n -c "$root/packaging/debian/changelog" >"$doc/changelog.gz"
install -m 644 "$root/packaging/debian/copyright" "$doc/copyright"
chmod 644 "$doc/changelog.gz"

# The libraries the extension links (the C and C++ runtimes), as
# dpkg-shlibdeps finds them, beside the interpreter it was built for.
mkdir -p "$work/shlibs/debian"
printf 'Source: cratewise\n\nPackage: %s\nArchitecture: any\n' "$package" \
  >"$work/shlibs/debian/control"
shlibs=$(cd "$work/shlibs" && dpkg-shlibdeps -O -e"$module/_cratewise$suffix" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
if [ -z "$shlibs" ]; then
  echo "dpkg-shlibdeps found no libraries for the extension"
  exit 1
fi
installed_size=$(du -k -s --apparent-size "$stage/usr" | cut -f1)
cat >"$stage/DEBIAN/control" <<EOF
Package: $package
Version: $version
Architecture: $arch
Maintainer: The Cratewise authors <cratewise@example.org>
Installed-Size: $installed_size
Depends: python3 (>= $py_version~), python3 (<< $py_next), $shlibs
Section: python
Priority: optional
Description: Sokoban-family collection analysis for Python 3
 Cratewise reads a Sokoban, Hexoban or Trioban collection, one text file
 holding a whole set of puzzles, and finds its header and every puzzle
 exactly as the cratewise tool does. This package gives it to Python 3:
 cratewise.load() returns the collection, with each puzzle's title, map rows
 and notes as bytes and its map's size and counts, and Collection.write()
 writes the same files as the tool, byte for byte.
 .
 The Cratewise library is built into the extension module.
EOF
(cd "$stage" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
