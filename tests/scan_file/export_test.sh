#!/usr/bin/env bash
# kelvorit -o where the file can't be written whole: a file system that
# fills up during the export, a directory the user may not write to, a
# directory that isn't there. Each gives a message naming the file and the
# reason and status 1, and leaves no file under the name (a file that was
# there keeps its bytes); no temporary file stays behind either. And where
# it can be written: to a file, and to standard output.
#
#   export_test.sh PATH/TO/kelvorit
set -u
kelvorit=$1
source "$(dirname "$0")/odd_tree.sh"
own_mounts "$0" "$@"
source "$(dirname "$0")/../check.sh"
umask 022

work=$(mktemp -d)
mount -t tmpfs -o size=16m kelvorit-export "$work"
chmod 755 "$work"
odd_tree "$work/tree"
# A tree whose export takes some 200 KB: 2,000 files of long names.
mkdir -p "$work/many"
for i in $(seq 1 2000); do : >"$work/many/file-with-a-rather-long-name-$i-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"; done
mkdir "$work/small"
mount -t tmpfs -o size=64k kelvorit-full "$work/small"
mkdir "$work/closed"
chown nobody "$work/closed"
chmod 555 "$work/closed"

as_nobody() { (cd "$work" && setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"); }

# fails TARGET MESSAGE [RUNNER]: the export of $work/many to TARGET gives
# status 1 and MESSAGE, and the directory TARGET is in holds what it held.
fails() {
  local target=$1 want=$2 runner=${3:-}
  local dir
  dir=$(dirname "$target")
  local before
  before=$(ls -A "$dir" 2>/dev/null)
  local err status
  err=$($runner "$kelvorit" -o "$target" "$work/many" </dev/null 2>&1 >/dev/null)
  status=$?
  local after
  after=$(ls -A "$dir" 2>/dev/null)
  if [ "$status" = 1 ] && [ "$err" = "$want" ] && [ "$before" = "$after" ]; then
    return 0
  fi
  echo "  status $status, message: $err; in $dir before: [$before] after: [$after]" >&2
  return 1
}

check "a file system that fills up" fails "$work/small/scan.json" \
  "kelvorit: $work/small/scan.json: No space left on device"
printf 'old scan' >"$work/small/kept.json"
check "a file system that fills up: the file there stays as it was" eval \
  'fails "$work/small/kept.json" "kelvorit: $work/small/kept.json: No space left on device" &&
   [ "$(cat "$work/small/kept.json")" = "old scan" ]'
check "a directory the user may not write to" fails "$work/closed/scan.json" \
  "kelvorit: $work/closed/scan.json: Permission denied" as_nobody
check "a directory that isn't there" fails "$work/missing/scan.json" \
  "kelvorit: $work/missing/scan.json: No such file or directory"
check "a directory given as the file" fails "$work/closed" \
  "kelvorit: $work/closed: Is a directory"

written() {
  local err
  err=$("$kelvorit" -o "$work/tree.json" "$work/tree" </dev/null 2>&1 >/dev/null) || return 1
  [ -z "$err" ] && [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] &&
    [ "$(stat -c %a "$work/tree.json")" = 644 ]
}
check "an export that can be written: no message, nothing beside it, the usual mode" written
# A file written again keeps its mode, owner and group, as many of them as
# the user may give it: root keeps nobody's file nobody's, nobody can't
# keep root's file root's but keeps its mode.
mkdir "$work/nobodys"
chown nobody:nogroup "$work/nobodys"
# replaced WHO FILE OWNER:GROUP MODE WANT: the export by WHO (root or
# nobody) over FILE, of OWNER:GROUP and MODE, leaves it as "MODE OWNER GROUP".
replaced() {
  local who=$1 file=$2 owner=$3 mode=$4 want=$5 runner=
  [ "$who" = nobody ] && runner=as_nobody
  printf 'old scan' >"$file"
  chown "$owner" "$file"
  chmod "$mode" "$file"
  $runner "$kelvorit" -o "$file" "$work/tree" </dev/null >/dev/null 2>&1 || return 1
  local got
  got=$(stat -c '%a %U %G' "$file")
  [ "$got" = "$want" ] && grep -q '"progname":"kelvorit"' "$file" ||
    { echo "  $file is $got, wanted $want" >&2; false; }
}
check "root's export over nobody's private file keeps it nobody's and private" \
  replaced root "$work/nobodys/private.json" nobody:nogroup 600 "600 nobody nogroup"
check "root's export over its own file of mode 640 keeps the mode" \
  replaced root "$work/group.json" root:root 640 "640 root root"
check "nobody's export over root's file keeps its mode, the owner becomes nobody" \
  replaced nobody "$work/nobodys/roots.json" root:root 604 "604 nobody nogroup"
# With standard error on a terminal (script gives it one), a line counts the
# directories read and is wiped at the end, leaving the terminal as it was.
progress() {
  local shown
  shown=$(script -qec "$kelvorit -o $work/progress.json $work/tree 2>&1 >/dev/null </dev/null" \
    /dev/null | od -An -c | tr -s ' \n' ' ')
  [[ "$shown" == *"\r k e l v o r i t : "*" d i r e c t o r i e s r e a d"* ]] &&
    [[ "$shown" == *"\r 033 [ K"* ]] || { echo "  the terminal got: $shown" >&2; false; }
}
check "a progress line on standard error where it is a terminal, wiped at the end" progress
# A device or a pipe is written into, never replaced by a file: as root the
# rename of a file over /dev/null would take the device away.
into_fifo() {
  mkfifo "$work/pipe" || return 1
  local got="$work/from-pipe.json"
  timeout 20 cat "$work/pipe" >"$got" &
  local reader=$!
  "$kelvorit" -o "$work/pipe" "$work/tree" </dev/null >/dev/null 2>&1 || return 1
  wait "$reader"
  [ -p "$work/pipe" ] && [[ "$(head -c 60 "$got")" == '[1,2,{"progname":"kelvorit",'* ]] &&
    [ "$(ls -A "$work" | grep -c '^\.')" = 0 ]
}
check "-o into a pipe writes into it and leaves it a pipe" into_fifo
check "the export names kelvorit, its version and format 1.2" eval \
  '[[ "$(head -c 60 "$work/tree.json")" == "[1,2,{\"progname\":\"kelvorit\",\"progver\":\""* ]]'
check "the export's top is the directory scanned" \
  grep -qF "[{\"name\":\"$work/tree\"}" "$work/tree.json"
check "-o - writes the same export to standard output" eval \
  '[ "$("$kelvorit" -o - "$work/tree" </dev/null | sed "s/\"timestamp\":[0-9]*//")" = \
     "$(sed "s/\"timestamp\":[0-9]*//" "$work/tree.json")" ]'
# Each of these as it stands in the file.
printf '%s\n' '{"name":"tab\tname","asize":20' '{"name":"q\"uote"' '{"name":"back\\slash"' \
  '[{"name":"dir\u0001ctl"}' '[{"name":"q\"dir\\"}' >"$work/names"
printf '{"name":"\xff\xfe.bin"\n[{"name":"\xe9t\xe9"}\n' >>"$work/names"
all_names() {
  local line
  while IFS= read -r line; do
    grep -qF -- "$line" "$work/tree.json" || { echo "  not in the export: $line" >&2; return 1; }
  done <"$work/names"
}
check "names are escaped where JSON must and kept as bytes elsewhere" all_names
# Every control byte, DEL among them, in a name of its own: none goes out
# as it is.
mkdir "$work/controls"
for byte in $(seq 1 31) 127; do
  : >"$work/controls/$(printf "c\\$(printf %03o "$byte")c")"
done
check "every control byte of a name is escaped, DEL as \\u007f" eval \
  '"$kelvorit" -o "$work/controls.json" "$work/controls" </dev/null &&
   ! LC_ALL=C grep -qP "[\\x00-\\x1f\\x7f]" "$work/controls.json" &&
   grep -qF "{\"name\":\"c\\u007fc\"" "$work/controls.json" &&
   [ "$(grep -o "\"name\":\"c" "$work/controls.json" | wc -l)" = 32 ]'
check "the second link carries its inode and link count" eval \
  'grep -qE "\{\"name\":\"second\",\"asize\":500,\"dsize\":[0-9]+,\"ino\":[0-9]+,\"hlnkc\":true,\"nlink\":2\}" "$work/tree.json"'

# refused MESSAGE ARGS...: kelvorit ARGS gives status 1 and MESSAGE, and
# writes nothing.
refused() {
  local want=$1
  shift
  local got
  got=$(cd "$work" && "$kelvorit" "$@" 2>&1 </dev/null; echo "status $?")
  [ "$got" = "$(printf '%s\nstatus 1' "$want")" ] && [ ! -e "$work/x.json" ] ||
    { echo "  gave: $got" >&2; false; }
}
check "-o without a file" refused "kelvorit: -o needs a value" ./tree -o
check "-f with a directory" refused \
  "kelvorit: -f reads a scan from a file: no directory or drive goes with it" -f tree.json ./tree
check "-o of an invalid drive letter" refused "Specified drive letter is invalid." -o x.json 7
# A letter with no directory /mnt/x is no drive: its export would hold no
# tree at all.
none=
for letter in q r s t u v w x y z; do
  [ -e "/mnt/$letter" ] || { none=$letter; break; }
done
if [ -n "$none" ]; then
  check "-o of a letter that names no drive" refused \
    "kelvorit: ${none^^}: names no drive (no directory /mnt/$none): nothing to export" -o x.json "$none"
else
  echo "skipped: every letter from q on is a directory in /mnt"
fi
check "-o of a name that is no directory" refused "kelvorit: tre: No such file or directory" -o x.json tre
# The file's relative path is taken from where kelvorit starts, not from
# the directory it scans, named with ./ or without.
relative() {
  rm -f "$work/rel.json"
  (cd "$work" && "$kelvorit" -o rel.json "$1" </dev/null >/dev/null 2>&1) || return 1
  [ ! -e "$work/tree/rel.json" ] && grep -qF "[{\"name\":\"$work/tree\"}" "$work/rel.json" &&
    grep -qF '{"name":"a.dat","asize":1000' "$work/rel.json"
}
check "-o FILE ./tree: FILE where kelvorit starts, the tree in it" relative ./tree
check "-o FILE tree: the same" relative tree

umount "$work/small" "$work/tree/mnt" "$work"
rm -rf "$work"
checks_done
