#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every Debian package holds exactly its files, no more and no fewer: the
# files and links of each (folders aside) against the lists below. The
# library's package, its files, its shlibs line and the development
# package's dependency all carry the ABI number of CMakeLists.txt. No
# package names a homepage, as the project has none. The Python package
# depends on the interpreter it was built for, carries the library inside
# its extension (no libcratewise), and unpacked, splits a fixture as the
# tool does.
#
#   packaging/check_contents.sh PACKAGE_DIR
set -euo pipefail
dir=${1:?usage: packaging/check_contents.sh PACKAGE_DIR}
lib=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n '1s/^cratewise (\([^)]*\)).*/\1/p' "$root/debian/changelog")
# The ABI number, from the one line of CMakeLists.txt that sets it: the N of
# libcratewise.so.N and of the package libcratewiseN.
abi=$(sed -n 's/^set(CRATEWISE_SOVERSION \([0-9]\{1,\}\))$/\1/p' "$root/CMakeLists.txt")
if [ -z "$version" ] || [ "$(wc -w <<<"$abi")" -ne 1 ]; then
  echo "no version in the changelog's first line, or not one set(CRATEWISE_SOVERSION N) line"
  exit 1
fi

expected_cratewise="usr/bin/cratewise
usr/share/doc/cratewise/changelog.gz
usr/share/doc/cratewise/copyright
usr/share/man/man1/cratewise.1.gz"
expected_runtime="$lib/libcratewise.so.$abi -> libcratewise.so.$version
$lib/libcratewise.so.$version
usr/share/doc/libcratewise$abi/changelog.gz
usr/share/doc/libcratewise$abi/copyright"
expected_libcratewise_dev="$lib/cmake/Cratewise/CratewiseConfig.cmake
$lib/cmake/Cratewise/CratewiseConfigVersion.cmake
$lib/cmake/Cratewise/CratewiseTargets-release.cmake
$lib/cmake/Cratewise/CratewiseTargets.cmake
$lib/libcratewise.a
$lib/libcratewise.so -> libcratewise.so.$abi
$lib/pkgconfig/cratewise.pc
usr/include/cratewise/collection.h
usr/include/cratewise/cratewise.h
usr/include/cratewise/export.h
usr/include/cratewise/version.h
usr/share/doc/libcratewise-dev/changelog.gz
usr/share/doc/libcratewise-dev/copyright
usr/share/man/man3/cratewise.3.gz"
# The Python package for Debian's python3, as pybuild installs it.
python=/usr/bin/python3
suffix=$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
site=usr/lib/python3/dist-packages
expected_python3_cratewise="$site/cratewise-$version.dist-info/METADATA
$site/cratewise-$version.dist-info/RECORD
$site/cratewise-$version.dist-info/WHEEL
$site/cratewise-$version.dist-info/top_level.txt
$site/cratewise/__init__.py
$site/cratewise/__init__.pyi
$site/cratewise/_cratewise$suffix
$site/cratewise/py.typed
usr/share/doc/python3-cratewise/changelog.gz
usr/share/doc/python3-cratewise/copyright"

status=0
check() {
  local package=$1 expected=$2 deb
  deb="$dir/${package}_${version}_amd64.deb"
  local found
  found=$(dpkg-deb --contents "$deb" | grep -v '^d' |
    sed -E 's|^([^ ]+ +){5}\./||' | LC_ALL=C sort)
  if ! diff -u <(printf '%s\n' "$expected" | LC_ALL=C sort) <(printf '%s\n' "$found"); then
    echo "$deb does not hold what it should (- expected, + found)"
    status=1
  fi
}
check cratewise "$expected_cratewise"
check "libcratewise$abi" "$expected_runtime"
check libcratewise-dev "$expected_libcratewise_dev"
check python3-cratewise "$expected_python3_cratewise"
# The development package needs the library it links to, at this version.
depends=$(dpkg-deb --field "$dir/libcratewise-dev_${version}_amd64.deb" Depends)
if [ "$depends" != "libcratewise$abi (= $version)" ]; then
  echo "libcratewise-dev depends on '$depends'"
  status=1
fi
# The runtime package's shlibs file maps the SONAME libcratewise.so.$abi to
# that package, from this version on.
shlibs=$(dpkg-deb --ctrl-tarfile "$dir/libcratewise${abi}_${version}_amd64.deb" | tar -xO ./shlibs)
if [ "$shlibs" != "libcratewise $abi libcratewise$abi (>= $version)" ]; then
  echo "libcratewise$abi has the shlibs line '$shlibs'"
  status=1
fi
# The project has no web site, so no package names one.
for package in cratewise "libcratewise$abi" libcratewise-dev python3-cratewise; do
  homepage=$(dpkg-deb --field "$dir/${package}_${version}_amd64.deb" Homepage)
  if [ -n "$homepage" ]; then
    echo "$package names a homepage: $homepage"
    status=1
  fi
done

# The Python package needs the interpreter it was built for, and the C++
# runtime its extension links.
deb="$dir/python3-cratewise_${version}_amd64.deb"
py_version=$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
py_next=$("$python" -c 'import sys; print("%d.%d" % (sys.version_info[0], sys.version_info[1] + 1))')
depends=$(dpkg-deb --field "$deb" Depends)
for needed in "python3 (>= $py_version~)" "python3 (<< $py_next)" "libstdc++6"; do
  if [[ ", $depends," != *", $needed"[,\ ]* ]]; then
    echo "python3-cratewise depends on '$depends', without $needed"
    status=1
  fi
done
# Unpacked, it must import from its own folder, link no libcratewise and
# split a fixture into exactly the fixture's files.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb --extract "$deb" "$work/root"
if ldd "$work/root/$site/cratewise/_cratewise$suffix" | grep -q libcratewise; then
  echo "the Python extension links a shared libcratewise"
  status=1
fi
cp "$root/tests/fixtures/crlf_set/input.txt" "$work/crlf_set.txt"
(cd "$work" && PYTHONPATH="$work/root/$site" "$python" -c '
import sys, cratewise
assert cratewise.__file__.startswith(sys.argv[1]), cratewise.__file__
cratewise.load("crlf_set.txt").write("out")' "$work/root") || status=1
diff -r "$root/tests/fixtures/crlf_set/expected" "$work/out" || status=1
[ $status -eq 0 ] && echo "package contents: each of the four holds exactly its files;" \
  "python3-cratewise splits as the tool does"
exit $status
