#!/usr/bin/env bash
# kelvorit -f given several times (or of a directory of exports): one tree
# whose top lines are the scans' roots. Exports of a tree's top directories,
# with a file linked across two of them, shown merged equal a scan of the
# whole tree line for line, with -f of their directory too, and so does the
# merge's own export read back. Hand-made exports: a directory that could
# not be read and a mount point survive the merge's export, two roots of
# one name are told apart by their files' names, and the same directory
# given twice is refused with both files named.
#
#   merge_test.sh PATH/TO/kelvorit
set -u
kelvorit=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../check.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { (cd "$work" && env -u COLUMNS LC_ALL=C.UTF-8 TZ=UTC "$kelvorit" "$@" </dev/null 2>&1); }
# The list without the status line, which names the files or the drive.
list_of() { run "$@" --print --depth 9 | sed '$d'; }
same_lists() {
  local got want
  got=$(list_of "${@:2}")
  want=$(list_of $1)
  [ -n "$want" ] && [ "$got" = "$want" ] ||
    { diff <(printf '%s\n' "$got") <(printf '%s\n' "$want") >&2; return 1; }
}

mkdir -p "$work/top/docs/old" "$work/top/media/photos" "$work/top/src/lib" "$work/exports"
truncate -s 50000 "$work/top/docs/old/report"
truncate -s 7000 "$work/top/media/photos/a.jpg"
truncate -s 300000 "$work/top/src/lib/big.o"
ln "$work/top/src/lib/big.o" "$work/top/media/photos/linked.o"
truncate -s 10 "$work/top/src/lib/small"
for d in docs media src; do run -o "exports/$d.json" "./top/$d"; done

check "three exports merged: the list of a scan of the whole" \
  same_lists ./top -f exports/docs.json -f exports/media.json -f exports/src.json
check "-f of their directory: the same" same_lists ./top -f exports
check "the order of the -f makes no difference" \
  same_lists ./top -f exports/src.json -f exports/docs.json -f exports/media.json
check "the file linked across two exports counts where the scan meets it first" eval \
  '[ "$(list_of -f exports | grep lib | tr -s " ")" = " └─lib 2 10b 0.00" ]'
run -f exports -o whole.json >/dev/null
check "the merge's export names the tree's top" grep -qF "{\"name\":\"$work/top\"}" "$work/whole.json"
check "the merge's export read back: the same list" same_lists ./top -f whole.json
check "the status line counts the scans" eval \
  '[ "$(run -f exports --print | tail -n 1 | sed "s/made .* to .*/made/")" = "3 scans, made" ]'

# Two hand-made exports of trees named "data" on two machines: one with a
# directory that could not be read, the other with a mount point.
printf '%s' '[1,2,{"progname":"test","timestamp":1767225600},[{"name":"/srv/data"},' \
  '{"name":"f","asize":1000},[{"name":"locked","read_error":true}],' \
  '[{"name":"open"},{"name":"g","asize":2000}]]]' >"$work/alpha.json"
printf '%s' '[1,2,{"progname":"test","timestamp":1767312000},[{"name":"/backup/data"},' \
  '[{"name":"mnt","excluded":"othfs"}],{"name":"h","asize":4000}]]' >"$work/beta.json"
want=$(cat <<'LIST'
                                                        Files  Dir Size  %Total
 C:                                                         0        0b    0.00
-├─alpha.json ██████████                                    1     1000b   14.29
 │ ├─locked                                                 0        0b    0.00
 │ └─open     ████████████████████                          1     2000b   28.57
-└─beta.json  ████████████████████████████████████████      1     4000b   57.14
   └─mnt                                                    0        0b    0.00
2 scans, made 2026-01-01 00:00 to 2026-01-02 00:00 - 1 directory could not be read
LIST
)
check "roots of one name shown by their files' names" eval \
  '[ "$(run -f alpha.json -f beta.json --print --depth 9)" = "$want" ]'
run -f alpha.json -f beta.json -o both.json >/dev/null
check "the merge's export keeps the directory that could not be read" \
  grep -qF '{"name":"locked","read_error":true}' "$work/both.json"
check "the merge's export keeps the mount point" \
  grep -qF '{"name":"mnt","excluded":"othfs"}' "$work/both.json"
check "the merge's export of trees with no common parent has / at its top" \
  grep -qF '[{"name":"/"},' "$work/both.json"

cp "$work/alpha.json" "$work/again.json"
check "one directory given twice is refused, both files named" eval \
  '[ "$(run -f alpha.json -f again.json --print; echo $?)" = \
     "$(printf "kelvorit: alpha.json and again.json: both are scans of /srv/data\n1")" ]'
cp "$work/alpha.json" "$work/"$'esc\e[31m.json'
check "a file name's control characters show as ? in the refusal" eval \
  '[ "$(run -f alpha.json -f "$(printf "esc\\033[31m.json")" --print)" = \
     "kelvorit: alpha.json and esc?[31m.json: both are scans of /srv/data" ]'
mkdir "$work/none"
check "a directory with no export in it is refused" eval \
  '[ "$(run -f none --print; echo $?)" = "$(printf "kelvorit: none: a directory that holds no export\n1")" ]'
printf '[1,2,{},[{"name":"/x"},' >"$work/cut.json"
check "a broken export among them is refused, named" eval \
  '[ "$(run -f alpha.json -f cut.json --print 2>&1 | cut -d: -f2)" = " cut.json" ]'
checks_done
