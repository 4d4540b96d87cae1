#!/usr/bin/env bash
# The install tree and the Debian packages, made afresh from the source tree
# in a temporary folder:
# - the README's by-hand build (plain cmake with its default generator,
#   none of the environment's flags, BUILD_TESTING off) installed into a
#   DESTDIR, hardened;
# - `make dist`'s upstream tarball, and `make deb`'s 3.0 (quilt) source
#   package of it and binary packages, then the binary packages built again
#   from the source package alone in another folder, byte for byte the
#   same; both with nocheck, since this test runs inside the test suite
#   (make ports, make trixie and make autopkgtest run the build-time tests);
# - a cross build for i386 where its compiler and libraries are installed
#   (its programs use the 64-bit file and time calls), else a build that
#   CMake takes for a cross build: either way the build-time tool is the
#   build machine's;
# - the packages linted, checked, installed and removed only inside a dpkg
#   root of their own, never in the machine's system.
#
# usage: package_test.sh <source dir> <project version> <package name>
set -uo pipefail
source_dir=$1 version=$2 package=$3
# At most 8 compiler jobs: other builds may share the machine.
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 8)) && jobs=8
arch=$(dpkg --print-architecture)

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

# Both programs have every hardening feature. Control-flow protection is
# left out: Debian 12's C library start files carry no CET property, so no
# program linked there has one (/usr/bin/ls neither).
check_hardening() {
  local bin=$1 out
  out=$(hardening-check --nocfprotection "$bin/appgen" "$bin/litview" 2>&1) ||
    fail "hardening-check:"$'\n'"$out"
}

# Both manual pages of a tree lint clean and render with man, the SYNOPSIS
# at 80 columns without justified gaps.
check_man_pages() {
  local dir=$1 name page out synopsis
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
    synopsis=$(sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' <<<"$out")
    grep -q "^ *$name \[--cp437\]" <<<"$synopsis" || fail "SYNOPSIS of $page:"$'\n'"$synopsis"
    grep -q '[^ ]   ' <<<"$synopsis" && fail "SYNOPSIS of $page has gaps at 80 columns:"$'\n'"$synopsis"
  done
}

# The board recipes are installed where both manual pages say they are.
check_recipes() {
  local man_dir=$1 doc_dir=$2 installed_as=$3 name
  [[ -f $installed_as ]] || fail "no board recipes at $installed_as"
  for name in appgen litview; do
    zcat "$man_dir/$name.1.gz" | grep -qxF ".I $doc_dir" || fail "$name.1 does not name $doc_dir"
  done
}

grep -q "^## \[$version\] - [0-9-]*$" "$source_dir/CHANGELOG.md" ||
  fail "CHANGELOG.md has no dated entry for $version"
debian_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[[ $debian_version =~ ^$version-[0-9]+$ ]] ||
  fail "debian/changelog is at $debian_version, not a Debian revision of project(VERSION) $version"
[[ $(<"$source_dir/debian/source/format") == "3.0 (quilt)" ]] || fail "debian/source/format is not 3.0 (quilt)"

# --- The README's by-hand build and make install's tree ---------------------
build=$work/build
step env -u CXXFLAGS -u CPPFLAGS -u LDFLAGS nice -n 10 \
  cmake -S "$source_dir" -B "$build" -DBUILD_TESTING=OFF
grep -Eq '^CMAKE_BUILD_TYPE:STRING=(RelWithDebInfo|Release)$' "$build/CMakeCache.txt" ||
  fail "no build type given: $(grep '^CMAKE_BUILD_TYPE:' "$build/CMakeCache.txt")"
step nice -n 10 cmake --build "$build" -j "$jobs"
root=$work/root
step env DESTDIR="$root" cmake --install "$build" --prefix /usr/local
expected="usr/local/bin/appgen
usr/local/bin/litview
usr/local/share/doc/$package/CHANGELOG.md
usr/local/share/doc/$package/LICENSE
usr/local/share/doc/$package/README.md
usr/local/share/doc/$package/doors.md
usr/local/share/man/man1/appgen.1.gz
usr/local/share/man/man1/litview.1.gz"
installed=$(cd "$root" && find . ! -type d -printf '%P\n' | LC_ALL=C sort)
[[ $installed == "$expected" ]] || fail "installed tree:"$'\n'"$installed"$'\n'"expected:"$'\n'"$expected"
check_versions "$root/usr/local/bin"
check_hardening "$root/usr/local/bin"
check_man_pages "$root/usr/local/share/man/man1"
check_recipes "$root/usr/local/share/man/man1" "/usr/local/share/doc/$package" \
  "$root/usr/local/share/doc/$package/doors.md"

# --- make dist's tarball -----------------------------------------------------
# The outer make test's job server is not this make's.
sub_make() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL nice -n 10 make -C "$source_dir" "$@"; }
first=$work/first
export DEB_BUILD_OPTIONS=nocheck
step sub_make dist deb DIST_DIR="$work/dist" DEB_DIR="$first" JOBS="$jobs"
tarball=$work/dist/$package-$version.tar.xz
again=$work/dist-again
step sub_make dist DIST_DIR="$again"
cmp -s "$tarball" "$again/$(basename "$tarball")" || fail "two runs of make dist differ"
commit_date=$(TZ=UTC git -C "$source_dir" log -1 --format=%cd --date=format-local:'%Y-%m-%d %H:%M' HEAD)
members=$(TZ=UTC tar -tvJf "$tarball" | awk '{print $2, $4, $5, $6}')
names=$(awk '{print $4}' <<<"$members")
[[ $(awk '{print $1, $2, $3}' <<<"$members" | sort -u) == "root/root $commit_date" ]] ||
  fail "the tarball's members are not all root's and dated $commit_date:"$'\n'"$(awk '{print $1, $2, $3}' <<<"$members" | sort | uniq -c)"
[[ $names == "$(LC_ALL=C sort <<<"$names")" ]] || fail "the tarball's names are not in sorted order"
grep -v "^$package-$version/" <<<"$names" && fail "members outside $package-$version/"
grep -E "^$package-$version/(build|debian|obj-[^/]*)/" <<<"$names" | head -n 3 | grep . &&
  fail "the tarball holds build output or debian/"
grep -qx "$package-$version/CMakeLists.txt" <<<"$names" || fail "the tarball lacks CMakeLists.txt"

# --- make deb, the source package, and a second build from it alone ----------
# The source package from the same folder: its clean step must leave
# nothing of the build in it, or dpkg-source finds the upstream files
# changed.
step bash -c "cd '$first/$package-$version' && dpkg-buildpackage -S -us -uc -d"
dsc=$first/${package}_$debian_version.dsc
[[ $(sed -n 's/^Format: //p' "$dsc") == "3.0 (quilt)" ]] || fail "$(basename "$dsc") is not 3.0 (quilt)"
cmp -s "$tarball" "$first/${package}_$version.orig.tar.xz" || fail "the .orig.tar.xz is not make dist's tarball"
debian_files=$(tar -tJf "$first/${package}_$debian_version.debian.tar.xz" | LC_ALL=C sort)
grep -Ev '^debian/' <<<"$debian_files" && fail "the .debian.tar.xz holds files outside debian/"
second=$work/second/elsewhere
mkdir -p "$second"
step dpkg-source -x "$dsc" "$second/$package-$version"
step bash -c "cd '$second/$package-$version' && DEB_BUILD_OPTIONS=nocheck nice -n 10 dpkg-buildpackage -b -us -uc -Pnocheck -J$jobs"
deb=$first/${package}_${debian_version}_$arch.deb
dbgsym=$first/$package-dbgsym_${debian_version}_$arch.deb
for file in "$deb" "$dbgsym"; do
  [[ -f $file ]] || { fail "make deb made no $(basename "$file")"; exit 1; }
  cmp -s "$file" "$second/$(basename "$file")" ||
    fail "$(basename "$file") differs between two builds of the same source"
done

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == "$package" ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$debian_version" ]] || fail "Version: $(field Version), not $debian_version"
[[ $(field Section) == misc ]] || fail "Section: $(field Section)"
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[[ $owners == root/root ]] || fail "files not all owned by root: $owners"

# lintian at its most thorough: no error, no warning; what remains is shown.
report=$(lintian --pedantic -I -E "$dsc" "$deb" "$dbgsym" 2>&1 | grep -v 'running with root privileges')
[[ -n $report ]] && echo "lintian:"$'\n'"$report"
grep -Eq '^[EW]:' <<<"$report" && fail "lintian reports errors or warnings"

unpacked=$work/deb
step dpkg-deb -x "$deb" "$unpacked"
check_versions "$unpacked/usr/bin"
check_hardening "$unpacked/usr/bin"
check_man_pages "$unpacked/usr/share/man/man1"
docs=$unpacked/usr/share/doc/$package
check_recipes "$unpacked/usr/share/man/man1" "/usr/share/doc/$package" "$docs/doors.md.gz"
cmp -s "$docs/copyright" "$source_dir/debian/copyright" || fail "copyright is not debian/copyright"
changelog=$(zcat "$docs/changelog.Debian.gz" 2>/dev/null)
[[ $changelog == "$package ($debian_version) "* ]] || fail "changelog.Debian.gz begins '$(head -n 1 <<<"$changelog")'"
zcat "$docs/changelog.gz" 2>/dev/null | cmp -s - "$source_dir/CHANGELOG.md" || fail "changelog.gz is not CHANGELOG.md"
for named in $(grep -Eo '[A-Za-z_.-]+\.(md|gz|txt)\b' <<<"$changelog" | sort -u); do
  [[ -e $docs/$named ]] || fail "changelog.Debian.gz names $named, which the package does not hold beside it"
done

# The debug files: the -dbgsym package holds one for each program's build
# ID, with its debug information; the programs keep no .comment section.
unpacked_dbgsym=$work/dbgsym
step dpkg-deb -x "$dbgsym" "$unpacked_dbgsym"
for name in appgen litview; do
  bin=$unpacked/usr/bin/$name
  file -b "$bin" | grep -q ', stripped' || fail "$name is not stripped"
  readelf -S "$bin" | grep -q '\.comment' && fail "$name keeps a .comment section"
  id=$(readelf -n "$bin" | awk '/Build ID:/ {print $3}')
  debug=$unpacked_dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  [[ -n $id && -f $debug ]] || { fail "$(basename "$dbgsym") has no debug file for $name (build ID '$id')"; continue; }
  readelf -S "$debug" 2>/dev/null | grep -q '\.debug_info' || fail "$debug holds no debug information"
done

# Depends names exactly the packages that own the libraries the programs
# load, the C++ runtime among them. /lib and /usr/lib are one folder on a
# merged /usr, and dpkg knows each file under only one of the two names.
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
grep -qx 'libstdc++6' <<<"$depends" || fail "Depends lacks libstdc++6: $(field Depends)"

# Installed, removed and purged with dpkg, inside a root of its own (the
# machine's own packages are not in that root's database, hence
# --force-depends): nothing of the package is left.
dpkg_root=$work/dpkg-root
mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates" "$dpkg_root/var/log"
touch "$dpkg_root/var/lib/dpkg/status"
dpkg_in_root() { dpkg --root="$dpkg_root" --force-depends --force-not-root "$@"; }
step dpkg_in_root -i "$deb" "$dbgsym"
check_versions "$dpkg_root/usr/bin"
step dpkg_in_root -r "$package-dbgsym" "$package"
left=$(cd "$dpkg_root" && find usr ! -type d 2>/dev/null)
[[ -z $left ]] || fail "left after dpkg -r: $left"
step dpkg_in_root -P "$package-dbgsym" "$package"
left=$(cd "$dpkg_root" && find usr -mindepth 1 2>/dev/null; ls "$dpkg_root/var/lib/dpkg/info" | grep "^$package")
[[ -z $left ]] || fail "left after dpkg -P: $left"

# --- The build-time tool in a cross build, and i386's 64-bit calls ----------
# The 32-bit file and time calls that large files and 64-bit time replace
# (open64, __fstat64_time64, __clock_gettime64 and the like).
narrow_calls='open|openat|creat|fopen|freopen|stat|lstat|fstat|fstatat|__xstat|__lxstat|__fxstat|truncate|ftruncate|lseek|mmap|pread|pwrite|readdir|scandir|getrlimit|setrlimit|statfs|fstatfs|time|clock_gettime|clock_getres|clock_nanosleep|gettimeofday|nanosleep|select|pselect|ppoll|utimensat|futimens|localtime_r|gmtime_r|localtime|gmtime|mktime|timegm|difftime|getrusage|wait3|wait4|setitimer|getitimer|timer_settime|sigtimedwait|recvmmsg|sendmmsg'
# A build-time tool made for the build machine, none for the target.
check_build_tools() {
  local tree=$1 tool=$1/build_tools/screen_compiler
  [[ -x $tool ]] || { fail "the cross build in $tree made no build_tools/screen_compiler"; return; }
  readelf -h "$tool" | grep -q "Machine: *$(readelf -h /bin/sh | sed -n 's/^ *Machine: *//p')" ||
    fail "build_tools/screen_compiler is not built for the build machine: $(file -b "$tool")"
  [[ -e $tree/appgen/screen_compiler ]] && fail "the cross build also built a screen_compiler for the target"
}
cross=$second/$package-$version
if [[ $arch == amd64 ]] && command -v i686-linux-gnu-g++ >/dev/null &&
  (cd "$cross" && dpkg-checkbuilddeps -a i386 -Pcross,nocheck) >/dev/null 2>&1; then
  step bash -c "cd '$cross' && nice -n 10 dpkg-buildpackage -a i386 -Pcross,nocheck -b -us -uc -J$jobs"
  check_build_tools "$cross/obj-i686-linux-gnu"
  for name in appgen litview; do
    bin=$cross/obj-i686-linux-gnu/$name/$name
    narrow=$(readelf --dyn-syms -W "$bin" | awk '$7 == "UND" {sub(/@.*/, "", $8); print $8}' | grep -Ex "$narrow_calls")
    [[ -z $narrow ]] || fail "the i386 $name calls the 32-bit "$narrow
  done
else
  echo "no i386 cross compiler and libraries: the cross build is one CMake only takes for one"
  pretend=$work/pretend-cross
  step env -u CXXFLAGS -u CPPFLAGS -u LDFLAGS cmake -S "$source_dir" -B "$pretend" -G Ninja \
    -DBUILD_TESTING=OFF -DCMAKE_SYSTEM_NAME=Linux
  step nice -n 10 cmake --build "$pretend" -j "$jobs" --target appgen
  check_build_tools "$pretend"
fi

[[ $failures -eq 0 ]] && echo "packages $(basename "$deb") and $(basename "$dbgsym"): all checks passed"
exit $((failures > 0))
