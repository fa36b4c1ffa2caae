#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every Debian package holds exactly its files, no more and no fewer: the
# files and links of each (folders aside) against the lists below. The
# library's package, its files, its shlibs line and the development
# package's dependency all carry the ABI number of CMakeLists.txt. No
# package names a homepage, as the project has none.
#
#   packaging/check_contents.sh PACKAGE_DIR
set -euo pipefail
dir=${1:?usage: packaging/check_contents.sh PACKAGE_DIR}
lib=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
version=$(sed -n '1s/^cratewise (\([^)]*\)).*/\1/p' "$(dirname "$0")/debian/changelog")
# The ABI number, from the one line of CMakeLists.txt that sets it: the N of
# libcratewise.so.N and of the package libcratewiseN.
abi=$(sed -n 's/^set(CRATEWISE_SOVERSION \([0-9]\{1,\}\))$/\1/p' "$(dirname "$0")/../CMakeLists.txt")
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
for package in cratewise "libcratewise$abi" libcratewise-dev; do
  homepage=$(dpkg-deb --field "$dir/${package}_${version}_amd64.deb" Homepage)
  if [ -n "$homepage" ]; then
    echo "$package names a homepage: $homepage"
    status=1
  fi
done
[ $status -eq 0 ] && echo "package contents: each of the three holds exactly its files"
exit $status
