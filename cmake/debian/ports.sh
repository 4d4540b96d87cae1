#!/usr/bin/env bash
# The package and the whole test suite on other Debian architectures, on
# this machine (as root; it adds the architectures to dpkg, installs their
# cross compilers and libraries, and registers qemu-user with binfmt_misc).
#
# For each architecture, where its libraries install beside the machine's
# (the same versions of the Multi-Arch: same packages):
# - the package cross-built, `dpkg-buildpackage -a <arch> -Pcross,nocheck`;
# - the whole tree with its tests cross-built (warnings are errors) and the
#   tests run, the foreign programs under qemu-user through binfmt_misc
#   (i386's natively: an amd64 kernel runs them).
# Where they do not (an architecture's libc6 lagging the machine's, as
# s390x's does at times), the same in a root of that architecture made by
# mmdebstrap --arch (cached), built natively there under qemu-user: the
# package with its build-time tests, warnings as errors, then the rest.
# Either way the packaged programs print their version under emulation.
#
# usage: ports.sh <.dsc> <work dir> <architecture>...
set -euo pipefail
here=$(dirname "$(realpath "$0")")
dsc=$(realpath "$1")
work=$(realpath -m "$2")
shift 2
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 8)) && jobs=8
# Emulated code runs some ten times slower than native.
export QOR_TEST_TIME_SCALE=${QOR_TEST_TIME_SCALE:-10}
mirror=${PORTS_MIRROR:-$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)}
mirror=${mirror:-http://deb.debian.org/debian}
package=$(sed -n 's/^Source: //p' "$dsc")
version=$(sed -n 's/^Version: //p' "$dsc")
upstream=${version%-*}
# The libraries the programs and the tests link (the C++ runtime too, whose
# symbols dpkg-shlibdeps reads), and what the tests use.
libraries="libstdc++6 libncurses-dev libgtest-dev libgmock-dev libvterm-dev libpng-dev"
test_tools="ansilove ncurses-term fonts-pc python3-fonttools python3-pil socat"
apt_install() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q "$@"; }
say() { printf '\n=== %s\n' "$*"; }

# --- The machine: architectures, emulator, binfmt_misc -----------------------
for arch in "$@"; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
done
apt-get -o DPkg::Lock::Timeout=900 update -q
apt_install qemu-user-static binfmt-support mmdebstrap $test_tools
[[ -e /proc/sys/fs/binfmt_misc/status ]] || mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
for arch in "$@"; do
  # The machine's own architecture, and i386 on amd64, run natively.
  [[ $arch == "$(dpkg --print-architecture)" ]] && continue
  [[ $arch == i386 && $(dpkg --print-architecture) == amd64 ]] && continue
  cpu=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU)
  update-binfmts --enable "qemu-$cpu" 2>/dev/null || true
  [[ -e /proc/sys/fs/binfmt_misc/qemu-$cpu ]] || { echo "qemu-$cpu is not registered with binfmt_misc"; exit 1; }
done

# The packaged programs print their version (under the emulator), run on
# this machine or, given a root, in it.
check_package() {
  local arch=$1 dir=$2 root=${3:-} deb unpacked out name
  deb=$dir/${package}_${version}_$arch.deb
  [[ -f $deb ]] || { echo "FAIL: no $deb"; return 1; }
  [[ $(dpkg-deb -f "$deb" Architecture) == "$arch" ]] || { echo "FAIL: $deb is not for $arch"; return 1; }
  unpacked=${root:-$dir}/unpacked
  rm -rf "$unpacked"
  dpkg-deb -x "$deb" "$unpacked"
  for name in appgen litview; do
    if [[ -n $root ]]; then
      out=$("$here/in_root.sh" "$root" "/unpacked/usr/bin/$name" --version 2>&1) || true
    else
      out=$("$unpacked/usr/bin/$name" --version 2>&1) || true
    fi
    [[ $out == "$name $upstream" ]] || { echo "FAIL: $arch $name --version printed '$out'"; return 1; }
  done
  rm -rf "$unpacked"
  echo "$(basename "$deb"): built for $arch, both programs run"
}

cross_port() {
  local arch=$1 dir=$work/$1 triplet cpu
  triplet=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_TYPE)
  cpu=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU)
  say "$arch: cross-built on this machine"
  apt_install "crossbuild-essential-$arch" $(for p in $libraries; do echo "$p:$arch"; done)
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -a "$source" "$dir/$package-$upstream"
  (cd "$dir/$package-$upstream" && nice -n 10 dpkg-buildpackage -a "$arch" -Pcross,nocheck -b -us -uc -J"$jobs")
  check_package "$arch" "$dir"
  say "$arch: the tests"
  env -u CXXFLAGS -u CPPFLAGS -u LDFLAGS cmake -S "$dir/$package-$upstream" -B "$dir/tests" -G Ninja \
    -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$cpu" -DCMAKE_CXX_COMPILER="$triplet-g++" \
    -DCMAKE_BUILD_TYPE=Release -DQOR_WERROR=ON -DQOR_BUILD_BENCH=OFF
  nice -n 10 cmake --build "$dir/tests" -j "$jobs"
  (cd "$dir/tests" && ctest --output-on-failure --no-tests=error -j "$jobs" -LE '^(packaging|web|fuzz)$')
}

chroot_port() {
  local arch=$1 dir=$work/$1 root=$work/$1/root
  say "$arch: its libraries do not install beside this machine's; built in a $arch root"
  if [[ ! -e $root/etc/os-release ]]; then
    rm -rf "$root" "$root.part"
    # mmdebstrap wants the folder its root goes in to be there.
    mkdir -p "$dir"
    mmdebstrap --arch="$arch" --variant=apt --include=build-essential,ansilove bookworm "$root.part" "$mirror"
    mv "$root.part" "$root"
  fi
  rm -rf "$root/build" "$dir"/*.deb
  mkdir -p "$root/build"
  cp -a "$source" "$root/build/src"
  "$here/in_root.sh" "$root" sh -ec "
    cd /build/src
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q --no-install-recommends .
    # The gallery's checks beyond the build-time tests draw the VGA's 9-dot font.
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends python3-pil
    DEB_CXXFLAGS_APPEND=-Werror nice -n 10 dpkg-buildpackage -b -us -uc -J$jobs
    ctest --test-dir obj-\$(dpkg-architecture -qDEB_HOST_GNU_TYPE) --output-on-failure --no-tests=error \
      -j $jobs -L '^gallery\$'"
  cp "$root/build/"*.deb "$dir/"
  check_package "$arch" "$dir" "$root"
}

# The source package unpacked once: the .dsc's folder may be rebuilt meanwhile.
source=$work/source
rm -rf "$source"
mkdir -p "$work"
dpkg-source -x "$dsc" "$source"

for arch in "$@"; do
  start=$(date +%s)
  if apt-get -s install "crossbuild-essential-$arch" $(for p in $libraries; do echo "$p:$arch"; done) >/dev/null 2>&1; then
    cross_port "$arch"
  else
    chroot_port "$arch"
  fi
  echo "$arch: passed in $(($(date +%s) - start)) s"
done
