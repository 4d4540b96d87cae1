#!/usr/bin/env bash
# Runs a command as root inside a Debian root made by mmdebstrap (another
# release, or another architecture under qemu-user through binfmt_misc),
# with the machine's /dev (its pseudo-terminals for the tests) and a /proc
# of its own, in a mount namespace that ends with the command.
#
# usage: in_root.sh <root> <command> [<argument>...]
set -euo pipefail
root=$(realpath "$1")
shift
exec unshare --mount --propagation private -- sh -ec '
  root=$1; shift
  mount --rbind /dev "$root/dev"
  mount -t proc proc "$root/proc"
  mount -t tmpfs tmpfs "$root/tmp"
  exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    TERM="${TERM:-dumb}" QOR_TEST_TIME_SCALE="${QOR_TEST_TIME_SCALE:-1}" "$@"' sh "$root" "$@"
