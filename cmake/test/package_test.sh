#!/usr/bin/env bash
# The install tree and the Debian package, made afresh from the source tree
# as `make install` and `make deb` make them: the programs preset
# (BUILD_TESTING off) built in a temporary folder, installed into a DESTDIR,
# packed by CPack. Both trees are checked; the package is installed and
# removed only inside a dpkg root of its own, never in the machine's system.
#
# usage: package_test.sh <source dir> <project version> <package name>
set -uo pipefail
source_dir=$1 version=$2 package=$3
# At most 8 compiler jobs: other builds may share the machine.
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 8)) && jobs=8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Runs a step that the rest needs; its output is shown only when it fails.
step() {
  local log=$work/step.log
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "FAIL: $*"
    exit 1
  fi
}

# Both programs of a tree print "<name> <project version>".
check_versions() {
  local bin=$1 name out
  for name in appgen litview; do
    out=$("$bin/$name" --version 2>&1)
    [[ $out == "$name $version" ]] || fail "$bin/$name --version printed '$out', not '$name $version'"
  done
}

# Both manual pages of a tree lint clean and render with man.
check_man_pages() {
  local dir=$1 name page out
  for name in appgen litview; do
    page=$dir/$name.1.gz
    [[ -f $page ]] || { fail "no manual page $page"; continue; }
    out=$(zcat "$page" | groff -ww -man -z 2>&1)
    [[ -z $out ]] || fail "groff -ww -man -z on $page: $out"
    out=$(mandoc -T lint -W style "$page" 2>&1)
    [[ -z $out ]] || fail "mandoc -T lint on $page: $out"
    out=$(MANWIDTH=80 man -P cat -l "$page" 2>&1)
    grep -q "^ *$name - " <<<"$out" || fail "man -l $page shows no NAME line"
    grep -q "$package $version" <<<"$out" || fail "man -l $page does not show '$package $version'"
  done
}

grep -q "^## \[$version\] - [0-9-]*$" "$source_dir/CHANGELOG.md" ||
  fail "CHANGELOG.md has no dated entry for $version"

# --- Build without the test tools -------------------------------------------
build=$work/build
step nice -n 10 cmake -S "$source_dir" --preset programs -B "$build"
grep -q '^BUILD_TESTING:BOOL=OFF$' "$build/CMakeCache.txt" || fail "the programs preset builds the tests"
step nice -n 10 cmake --build "$build" -j "$jobs"

# --- make install's tree ----------------------------------------------------
root=$work/root
step env DESTDIR="$root" cmake --install "$build" --prefix /usr/local
expected="usr/local/bin/appgen
usr/local/bin/litview
usr/local/share/doc/$package/CHANGELOG.md
usr/local/share/doc/$package/LICENSE
usr/local/share/doc/$package/README.md
usr/local/share/man/man1/appgen.1.gz
usr/local/share/man/man1/litview.1.gz"
installed=$(cd "$root" && find . ! -type d -printf '%P\n' | LC_ALL=C sort)
[[ $installed == "$expected" ]] || fail "installed tree:"$'\n'"$installed"$'\n'"expected:"$'\n'"$expected"
check_versions "$root/usr/local/bin"
check_man_pages "$root/usr/local/share/man/man1"

# --- make deb's package -----------------------------------------------------
step bash -c "cd '$build' && cpack --config CPackConfig.cmake"
debs=("$build"/"${package}_${version}"-*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { fail "cpack made no single ${package}_${version}-*.deb"; exit 1; }
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == "$package" ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version"-* ]] || fail "Version: $(field Version), not $version-<revision>"
[[ $(field Section) == misc ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) == *' <'*@*'>' ]] || fail "Maintainer: $(field Maintainer)"
[[ -n $(field Description) ]] || fail "no Description"
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[[ $owners == root/root ]] || fail "files not all owned by root: $owners"

unpacked=$work/deb
step dpkg-deb -x "$deb" "$unpacked"
check_versions "$unpacked/usr/bin"
check_man_pages "$unpacked/usr/share/man/man1"
for name in appgen litview; do
  file -b "$unpacked/usr/bin/$name" | grep -q ', stripped' || fail "$name is not stripped"
done
docs=$unpacked/usr/share/doc/$package
cmp -s "$docs/copyright" "$source_dir/LICENSE" || fail "copyright is not the licence"
first=$(zcat "$docs/changelog.Debian.gz" 2>/dev/null | head -n 1)
[[ $first == "$package ($(field Version)) "* ]] || fail "changelog.Debian.gz begins '$first'"
zcat "$docs/changelog.gz" 2>/dev/null | cmp -s - "$source_dir/CHANGELOG.md" || fail "changelog.gz is not CHANGELOG.md"

# Depends names exactly the packages that own the libraries the programs
# load. /lib and /usr/lib are one folder on a merged /usr, and dpkg knows
# each file under only one of the two names.
owner_of() {
  local path=$1 candidate
  for candidate in "$path" "$(realpath "$path")" "${path#/usr}" "/usr$path"; do
    dpkg -S "$candidate" 2>/dev/null | awk -F': ' 'NF == 2 {sub(/:.*/, "", $1); print $1; exit}' | grep . && return
  done
}
: >"$work/loaded"
for name in appgen litview; do
  bin=$unpacked/usr/bin/$name
  for lib in $(objdump -p "$bin" | awk '$1 == "NEEDED" {print $2}'); do
    # ldd names the dynamic loader by its path alone, with no "=>".
    path=$(ldd "$bin" | awk -v lib="$lib" '$1 == lib {print $3} $1 ~ "/" lib "$" {print $1}')
    [[ -n $path ]] || { fail "ldd does not find $lib of $name"; continue; }
    owner=$(owner_of "$path")
    [[ -n $owner ]] || { fail "no package owns $path ($lib of $name)"; continue; }
    echo "$owner" >>"$work/loaded"
  done
done
loaded=$(LC_ALL=C sort -u "$work/loaded")
depends=$(field Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/[[:space:]]//g' | grep . | LC_ALL=C sort -u)
[[ -n $loaded && $depends == "$loaded" ]] ||
  fail "Depends: $(field Depends)"$'\n'"the programs load libraries of:"$'\n'"$loaded"

# Installed and removed with dpkg, inside a root of its own (the machine's
# own packages are not in that root's database, hence --force-depends).
dpkg_root=$work/dpkg-root
mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates" "$dpkg_root/var/log"
touch "$dpkg_root/var/lib/dpkg/status"
step dpkg --root="$dpkg_root" --force-depends --force-not-root -i "$deb"
check_versions "$dpkg_root/usr/bin"
step dpkg --root="$dpkg_root" --force-depends --force-not-root -r "$package"
left=$(cd "$dpkg_root" && find usr ! -type d 2>/dev/null)
[[ -z $left ]] || fail "left after dpkg -r: $left"

# lintian: no errors (warnings and notes are shown for the record).
report=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges')
[[ -n $report ]] && echo "lintian:"$'\n'"$report"
grep -q '^E:' <<<"$report" && fail "lintian reports errors"

[[ $failures -eq 0 ]] && echo "package $(basename "$deb"): all checks passed"
exit $((failures > 0))
