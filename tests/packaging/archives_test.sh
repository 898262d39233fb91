#!/usr/bin/env bash
# The archives for DOS and OS/2 users, unpacked and listed: the FreeDOS
# package KELVORIT.ZIP as FreeDOS's package tools lay it out, and the OS/2
# archive KELVOS2.ZIP; the programs in them are the build's, the text files
# ASCII with CR LF line ends, the package's description an LSM file, the
# OS/2 one's a FILE_ID.DIZ of at most 10 lines of 45 characters, and the
# sources those of the tree.
#
#   archives_test.sh BUILD_DIR SOURCE_DIR VERSION RUN_DIR
set -euo pipefail
build=$1
source_dir=$2
version=$3
run=$4
status=0
fail() { echo "FAIL: $*"; status=1; }

command -v unzip > /dev/null || { echo "SKIP: no unzip"; exit 77; }
rm -rf "$run"
mkdir -p "$run"

# The archive's names, sorted, against those expected.
expect_names() {
  local zip=$1
  shift
  local got want
  got=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
  want=$(printf '%s\n' "$@" | sort)
  [ "$got" = "$want" ] || fail "$(basename "$zip") holds:"$'\n'"$got"$'\n'"expected:"$'\n'"$want"
}

# A text file for DOS and OS/2: ASCII only, every line ended by CR LF.
expect_dos_text() {
  local file=$1
  LC_ALL=C grep -q -P '[^\x00-\x7F]' "$file" && fail "$file is not ASCII"
  [ "$(tr -cd '\n' < "$file" | wc -c)" -gt 0 ] || fail "$file has no lines"
  [ "$(grep -c $'\r$' "$file")" = "$(tr -cd '\n' < "$file" | wc -c)" ] ||
    fail "$file has lines without CR LF"
  return 0
}

freedos=$build/KELVORIT.ZIP
os2=$build/KELVOS2.ZIP
for zip in "$freedos" "$os2"; do
  [ -f "$zip" ] || { echo "FAIL: no $zip"; exit 1; }
  echo "$(basename "$zip"):"
  unzip -l "$zip"
done

expect_names "$freedos" APPINFO/KELVORIT.LSM BIN/KELVORIT.EXE DOC/KELVORIT/README.TXT \
  DOC/KELVORIT/LICENSE.TXT SOURCE/KELVORIT/SOURCES.ZIP
unzip -q "$freedos" -d "$run/freedos"
p=$run/freedos
cmp -s "$p/BIN/KELVORIT.EXE" "$build/KELVORIT.EXE" || fail "BIN/KELVORIT.EXE is not the build's"
for f in APPINFO/KELVORIT.LSM DOC/KELVORIT/README.TXT DOC/KELVORIT/LICENSE.TXT; do
  expect_dos_text "$p/$f"
done
diff <(tr -d '\r' < "$p/DOC/KELVORIT/README.TXT") "$source_dir/README.md" > /dev/null ||
  fail "the README is not the tree's"
lsm=$(tr -d '\r' < "$p/APPINFO/KELVORIT.LSM")
[ "$(head -n 1 <<< "$lsm")" = Begin3 ] || fail "the LSM does not begin with Begin3"
[ "$(tail -n 1 <<< "$lsm")" = End ] || fail "the LSM does not end with End"
grep -qx 'Title: *KELVORIT' <<< "$lsm" || fail "the LSM has no title KELVORIT"
grep -qx "Version: *$version" <<< "$lsm" || fail "the LSM's version is not $version"
grep -qE '^Entered-date: *[0-9]{4}-[0-9]{2}-[0-9]{2}$' <<< "$lsm" || fail "the LSM has no date"
for field in Description Summary Keywords Author Maintained-by Platforms Copying-policy; do
  grep -qE "^$field: *[^ ]" <<< "$lsm" || fail "the LSM has no $field"
done
unzip -q "$p/SOURCE/KELVORIT/SOURCES.ZIP" -d "$run/sources"
for f in CMakeLists.txt LICENSE README.md platform/dos/keyboard.cpp core/report.cpp \
  packaging/archives.cmake tests/packaging/archives_test.sh; do
  cmp -s "$run/sources/$f" "$source_dir/$f" || fail "SOURCES.ZIP's $f is not the tree's"
done

expect_names "$os2" KELVORIT.EXE README.TXT LICENSE.TXT FILE_ID.DIZ
unzip -q "$os2" -d "$run/os2"
o=$run/os2
cmp -s "$o/KELVORIT.EXE" "$build/os2/KELVORIT.EXE" || fail "KELVORIT.EXE is not the build's OS/2 program"
lx_at=$(od -An -tu4 -j60 -N4 "$o/KELVORIT.EXE" | tr -d ' ')
[ "$(dd if="$o/KELVORIT.EXE" bs=1 skip="$lx_at" count=2 2> /dev/null)" = LX ] ||
  fail "the OS/2 archive's KELVORIT.EXE is no LX program"
for f in README.TXT LICENSE.TXT FILE_ID.DIZ; do expect_dos_text "$o/$f"; done
diz=$(tr -d '\r' < "$o/FILE_ID.DIZ")
[ "$(wc -l <<< "$diz")" -le 10 ] || fail "FILE_ID.DIZ has more than 10 lines"
[ "$(wc -L <<< "$diz")" -le 45 ] || fail "FILE_ID.DIZ has lines wider than 45 characters"
grep -q "KELVORIT $version" <<< "$diz" || fail "FILE_ID.DIZ does not name KELVORIT $version"

[ $status = 0 ] && echo "ok both archives"
exit $status
