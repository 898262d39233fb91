#!/usr/bin/env bash
# A build for installing, from a folder of its own and without the tests'
# and benchmarks' dependencies: `cmake --install` into a temporary prefix,
# the Debian package from the same rules, unpacked and run, the manual page
# through mandoc -Tlint and the package through lintian.
#
#   package_test.sh SOURCE_DIR WORK_DIR VERSION C_COMPILER CXX_COMPILER
set -u
source_dir=$1
work=$2
version=$3
c_compiler=$4
cxx_compiler=$5

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in mandoc lintian dpkg-shlibdeps dpkg-deb dpkg-parsechangelog cpack; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps)"
done

. "$(dirname "$0")/../check.sh"

rm -rf "$work"
mkdir -p "$work"
build=$work/build
prefix=$work/prefix
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_CXX_COMPILER="$cxx_compiler" >"$work/configure.log" 2>&1 ||
  fail "configuring without GoogleTest and Google Benchmark (see $work/configure.log)"
cmake --build "$build" -j 4 >"$work/build.log" 2>&1 || fail "the build (see $work/build.log)"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install (see $work/install.log)"

installed() { (cd "$prefix" && find . -type f | sed 's|^\./||' | sort | paste -sd ' '); }
check "cmake --install puts the program, the manual page, the README and both KELVORIT.EXE in place" \
  test "$(installed)" = "bin/kelvorit share/doc/kelvorit/README.md share/kelvorit/KELVORIT.EXE share/kelvorit/os2/KELVORIT.EXE share/man/man1/kelvorit.1"
check "the installed kelvorit --version" test "$("$prefix/bin/kelvorit" --version)" = "kelvorit $version"
# Where the machine's manual database is missing or old, mandoc says so when
# it looks up du(1), ncdu(1) and gdu(1) for SEE ALSO: a note on the machine,
# not on the page.
lint=$(mandoc -Tlint "$prefix/share/man/man1/kelvorit.1" 2>&1 | grep -v -E 'mandoc\.db lacks (du|ncdu|gdu)\(1\)')
check "mandoc -Tlint reports nothing on the manual page" test -z "$lint"
[ -z "$lint" ] || echo "$lint" >&2

(cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1 || fail "cpack -G DEB (see $work/cpack.log)"
deb=$build/kelvorit_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") (see $work/cpack.log)"
field() { dpkg-deb -f "$deb" "$1"; }
check "the package's name, version and section" \
  test "$(field Package) $(field Version) $(field Section)" = "kelvorit $version utils"
check "its dependencies, found by dpkg-shlibdeps, name the ncurses library" \
  eval '[[ "$(field Depends)" == *libncursesw6* && "$(field Depends)" == *libc6* ]]'
check "it has a description beyond its summary" eval '[ "$(field Description | wc -l)" -gt 3 ]'
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sort | paste -sd ' ')
check "the package holds the files, the manual page compressed, a copyright file and a changelog" \
  test "$contents" = "$(printf '%s\n' ./usr/ ./usr/bin/ ./usr/bin/kelvorit ./usr/share/ ./usr/share/doc/ \
    ./usr/share/doc/kelvorit/ ./usr/share/doc/kelvorit/README.md \
    ./usr/share/doc/kelvorit/changelog.gz ./usr/share/doc/kelvorit/copyright ./usr/share/kelvorit/ \
    ./usr/share/kelvorit/KELVORIT.EXE ./usr/share/kelvorit/os2/ ./usr/share/kelvorit/os2/KELVORIT.EXE \
    ./usr/share/man/ ./usr/share/man/man1/ \
    ./usr/share/man/man1/kelvorit.1.gz | sort | paste -sd ' ')"

unpacked=$work/unpacked
dpkg -x "$deb" "$unpacked" || fail "dpkg -x"
check "the unpacked kelvorit --version" test "$("$unpacked/usr/bin/kelvorit" --version)" = "kelvorit $version"
check "the unpacked manual page is the one installed" \
  eval 'zcat "$unpacked/usr/share/man/man1/kelvorit.1.gz" | cmp -s - "$prefix/share/man/man1/kelvorit.1"'
check "the changelog's latest entry is this version" \
  test "$(zcat "$unpacked/usr/share/doc/kelvorit/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$version"
check "apt can install it here (simulated)" eval 'apt-get install -s "$deb" >"$work/apt.log" 2>&1'

lintian "$deb" >"$work/lintian.log" 2>&1
sed 's/^/  lintian: /' "$work/lintian.log"
check "lintian reports no error" eval '! grep -q "^E:" "$work/lintian.log"'

checks_done
