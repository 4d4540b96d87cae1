#!/usr/bin/env bash
# The package and the whole test suite on Debian 13 (g++ 14, clang 19), in
# a root that mmdebstrap makes from the mirror (cached in the work folder;
# as root):
# - the package built from its source package, with its build-time tests;
# - the release build (warnings are errors, g++) and every test but the
#   package check, the page and the fuzz targets;
# - the same tree built with clang, warnings as errors, and tested.
#
# usage: trixie.sh <.dsc> <work dir>
set -euo pipefail
here=$(dirname "$(realpath "$0")")
dsc=$(realpath "$1")
work=$(realpath -m "$2")
root=$work/root
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 8)) && jobs=8
mirror=${MIRROR:-$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)}
mirror=${mirror:-http://deb.debian.org/debian}
# Beyond debian/control's Build-Depends (installed from the source
# package): what the screen pictures, the benchmarks, the door recipes'
# tests and the clang build use.
packages="build-essential ansilove libbenchmark-dev dialog clang socat python3-pil"

if [[ ! -e $root/etc/os-release ]]; then
  rm -rf "$root" "$root.part"
  mkdir -p "$work"
  mmdebstrap --variant=apt --include="$(echo $packages | tr ' ' ,)" trixie "$root.part" "$mirror"
  mv "$root.part" "$root"
fi
rm -rf "$root/build"
mkdir -p "$root/build"
dpkg-source -x "$dsc" "$root/build/src"
"$here/in_root.sh" "$root" sh -ec "
  cd /build/src
  echo \"=== \$(. /etc/os-release; echo \$PRETTY_NAME), \$(g++ --version | head -n 1), \$(clang++ --version | head -n 1)\"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q --no-install-recommends .
  echo '=== the package, with its build-time tests'
  nice -n 10 dpkg-buildpackage -b -us -uc -J$jobs
  for preset in release clang; do
    echo \"=== the \$preset build and its tests\"
    cmake --preset \$preset >/dev/null
    nice -n 10 cmake --build --preset \$preset -j $jobs
    ctest --test-dir build/\$preset --output-on-failure --no-tests=error -j $jobs -LE '^(packaging|web|fuzz)\$'
  done"
echo "trixie: the package built and every test passed with g++ 14 and clang"
