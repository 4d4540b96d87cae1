#!/bin/bash
# wine_run.sh PREFIX PROGRAM [ARGUMENT]...: runs a Windows program under
# wine in the prefix PREFIX, made on first use (one run at a time makes
# it), and exits with the program's status.
#
# The program's output goes through a file: wine's own helper processes
# (wineserver, services) inherit the standard handles and would hold a
# pipe open for seconds after the program ended, and CTest waits for the
# pipe, not the process.
set -u
prefix=$1
shift
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  [ -f "$prefix/system.reg" ] || wineboot -i >/dev/null 2>&1 </dev/null
) 9>"$prefix.lock"
output=$(mktemp)
trap 'rm -f "$output"' EXIT
wine "$@" >"$output" 2>&1 </dev/null
status=$?
cat "$output"
exit "$status"
