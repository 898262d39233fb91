#!/usr/bin/env bash
# kelvorit --print against a table of expected outputs (print/NAME.expected):
# the first screen's list, lists down to a depth, the widths COLUMNS asks
# for, ASCII outside UTF-8, names with control characters, and a scan read
# back from a file. The trees lie on a tmpfs of 16 MB of sparse files, so
# the drive summary is the same everywhere. With --update the outputs
# become the expected ones.
#
#   print_test.sh PATH/TO/kelvorit [--update]
set -u
kelvorit=$1
update=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/odd_tree.sh"
own_mounts "$0" "$@"
source "$here/../check.sh"
source "$here/../fixture_trees.sh"

work=$(mktemp -d)
mount -t tmpfs -o size=16m kelvorit-print "$work"
folder=$work/small
small_tree
mkdir "$work/names"
for n in $'bell\aring' $'new\nline' $'esc\e[31mred' 'plain'; do
  mkdir "$work/names/$n"
  truncate -s 100 "$work/names/$n/f"
done
# Backslashes in names, which the search hands out as '/', on a tmpfs of
# their own so that the summary of the others stays as it is.
mkdir "$work/bs"
mount -t tmpfs -o size=16m kelvorit-print-bs "$work/bs"
mkdir -p "$work/bs/tree/back\\slash/in\\side" "$work/bs/tree/\\lead" "$work/bs/tree/trail\\"
truncate -s 300 "$work/bs/tree/back\\slash/in\\side/f"
truncate -s 200 "$work/bs/tree/\\lead/f"
truncate -s 100 "$work/bs/tree/trail\\/f"
printf '%s' '[1,2,{"progname":"test","timestamp":1767225600},[{"name":"/srv"},' \
  '[{"name":"a\\b"},{"name":"c\\d","asize":500}]]]' >"$work/bs/backslash.json"
# An export of a known time, read back.
printf '%s' '[1,2,{"progname":"test","timestamp":1767225600},[{"name":"/srv"},' \
  '{"name":"a","asize":4096},[{"name":"www"},{"name":"i","asize":20000}]]]' >"$work/srv.json"

# printed NAME [VAR=VALUE...] -- ARGS...: kelvorit --print ARGS in the
# environment given gives print/NAME.expected.
printed() {
  local name=$1
  shift
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  local got
  got=$(cd "$work" && env -u COLUMNS LC_ALL=C.UTF-8 TZ=UTC "${env[@]}" "$kelvorit" --print "$@" </dev/null 2>&1)
  if [ "$update" = --update ]; then
    printf '%s\n' "$got" >"$here/print/$name.expected"
  fi
  if [ "$got" = "$(cat "$here/print/$name.expected")" ]; then
    return 0
  fi
  diff <(printf '%s\n' "$got") "$here/print/$name.expected" >&2
  return 1
}

table() {
  local what=$1
  shift
  check "$what" printed "$@"
}
table "the first screen's list" first -- ./small
table "--depth 0: the drive alone" depth0 -- --depth 0 ./small
table "--depth 2" depth2 -- --depth 2 ./small
table "--depth beyond the deepest: every directory" all -- --depth 99 ./small
table "ASCII outside a UTF-8 locale" ascii LC_ALL=C -- --depth 99 ./small
table "COLUMNS=120" wide COLUMNS=120 -- ./small
table "COLUMNS too narrow for the list: 80" narrow COLUMNS=40 -- ./small
table "COLUMNS that is no number: 80" nonumber COLUMNS=wide -- ./small
table "control characters in names show as ?" names -- ./names
table "a scan read back: the file and its time" file -- -f srv.json --depth 9
table "a backslash in a name shows as itself" backslash -- --depth 9 ./bs/tree
table "and in a scan read back" backslash_file -- -f bs/backslash.json --depth 9
table "--size-order: every directory's subdirectories largest first" sizeorder -- --size-order --depth 99 ./small
table "-s: the same" sizeorder -- -s --depth 99 ./small
check "--depth without --print is refused" eval \
  '[ "$("$kelvorit" --depth 2 "$work/small" 2>&1 </dev/null; echo $?)" = "$(printf "kelvorit: --depth goes with --print\n1")" ]'
check "--depth that is no number is refused" eval \
  '[ "$("$kelvorit" --print --depth x "$work/small" 2>&1 </dev/null; echo $?)" = "$(printf "kelvorit: --depth x: not a depth (0, 1, 2 ...)\n1")" ]'
check "--print needs no terminal and leaves standard error empty" eval \
  '[ -z "$("$kelvorit" --print "$work/small" 2>&1 >/dev/null </dev/null)" ]'

umount "$work/bs" "$work"
rm -rf "$work"
checks_done
