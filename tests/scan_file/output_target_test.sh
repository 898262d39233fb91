#!/usr/bin/env bash
# kelvorit -o as root where another user may have put something at the name
# first. In a sticky directory that everyone may write to, a pipe, a
# symbolic link or a file that the user nobody made there is refused, with
# a message naming the file and why and status 1, before any scan: nothing
# goes into it, through it or in its place. A pipe or a device elsewhere is
# written into only when root's or the user's own, and a pipe that no
# process reads doesn't hold the program up for ever. What is safe works as
# before: standard output, /dev/null, /dev/stdout, /dev/fd/N, root's own
# pipe and link in a sticky directory, and the things of the directory's
# owner there.
#
#   output_target_test.sh PATH/TO/kelvorit
set -u
kelvorit=$1
source "$(dirname "$0")/../check.sh"
umask 022

work=$(mktemp -d)
loop=
cleanup() {
  [ -n "$loop" ] && losetup -d "$loop"
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
mkdir -p "$work/tree/sub"
truncate -s 100 "$work/tree/private-name"
# /tmp as it is: root's, sticky, everyone may write to it. And one that
# nobody owns.
mkdir "$work/tmp" "$work/nobodys"
chmod 1777 "$work/tmp" "$work/nobodys"
chown nobody:nogroup "$work/nobodys"
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }

# Reads the pipe $1 into the file $2 in the background, as the user $3 (or
# root); reader_pid is its process.
read_pipe() {
  if [ "${3:-}" = nobody ]; then
    as_nobody timeout 30 sh -c 'cat "$1"' sh "$1" >"$2" &
  else
    timeout 30 cat "$1" >"$2" &
  fi
  reader_pid=$!
}

# A reader still waiting for a writer gets its end of the file.
release_reader() {
  timeout 5 sh -c ': >"$1"' sh "$1" 2>/dev/null
  wait "$reader_pid"
}

# refused TARGET REASON: kelvorit -o TARGET gives status 1 and the message
# naming TARGET and REASON, before any scan, and the directory of TARGET
# holds what it held.
refused() {
  local target=$1 reason=$2 dir before after err status
  dir=$(dirname "$target")
  before=$(ls -lA "$dir")
  err=$(timeout 30 "$kelvorit" -o "$target" "$work/tree" </dev/null 2>&1 >/dev/null)
  status=$?
  after=$(ls -lA "$dir")
  if [ "$status" = 1 ] && [ "$err" = "kelvorit: $target: $reason" ] && [ "$before" = "$after" ]; then
    return 0
  fi
  echo "  status $status, message: $err" >&2
  [ "$before" = "$after" ] || echo "  before: $before"$'\n'"  after: $after" >&2
  return 1
}

sticky="in a sticky directory that everyone may write to"

as_nobody mkfifo "$work/tmp/silent.json"
check "a pipe another user made in /tmp, no reader: refused at once" \
  refused "$work/tmp/silent.json" "a pipe of another user $sticky"

as_nobody mkfifo "$work/tmp/listening.json"
read_pipe "$work/tmp/listening.json" "$work/got-listening" nobody
check "a pipe another user made in /tmp and reads: refused" \
  refused "$work/tmp/listening.json" "a pipe of another user $sticky"
release_reader "$work/tmp/listening.json"
check "that user got nothing from it" eval '[ ! -s "$work/got-listening" ]'

as_nobody ln -s /dev/null "$work/tmp/to-null.json"
check "a link another user made in /tmp, to a device: refused" \
  refused "$work/tmp/to-null.json" "a symbolic link of another user $sticky"

mkfifo "$work/roots-pipe"
as_nobody ln -s "$work/roots-pipe" "$work/tmp/to-pipe.json"
read_pipe "$work/roots-pipe" "$work/got-roots-pipe"
check "a link another user made in /tmp, to root's pipe: refused" \
  refused "$work/tmp/to-pipe.json" "a symbolic link of another user $sticky"
release_reader "$work/roots-pipe"
check "root's pipe got nothing through it" eval '[ ! -s "$work/got-roots-pipe" ]'

# A block device of its own, a loop device over a file of zeros, where one
# can be had.
truncate -s 1M "$work/disk.img"
if loop=$(losetup -f --show "$work/disk.img" 2>/dev/null); then
  as_nobody ln -s "$loop" "$work/tmp/to-disk.json"
  check "a link another user made in /tmp, to a block device: refused" \
    refused "$work/tmp/to-disk.json" "a symbolic link of another user $sticky"
  check "the device's bytes are as they were" eval \
    'cmp -s "$loop" <(head -c 1048576 /dev/zero)'
else
  loop=
  echo "skipped: no loop device to stand for a disk"
fi

as_nobody ln -s "$work" "$work/tmp/to-dir"
check "a link another user made in /tmp, on the way to the file: refused" \
  refused "$work/tmp/to-dir/scan.json" "a symbolic link of another user $sticky"

as_nobody sh -c 'printf "planted" >"$1"' sh "$work/tmp/planted.json"
check "a file another user made in /tmp is not replaced" \
  refused "$work/tmp/planted.json" "a file of another user $sticky"

mkdir "$work/plain"
mkfifo "$work/plain/theirs.json"
chown nobody "$work/plain/theirs.json"
check "another user's pipe elsewhere: refused" \
  refused "$work/plain/theirs.json" "a pipe of another user"

python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/plain/socket"
check "a socket: refused" refused "$work/plain/socket" "a socket, which can't be written to"

# Root's own pipe that nothing reads: refused after a while, not waited on
# for ever.
mkfifo "$work/plain/unread.json"
check "root's pipe that no process reads: refused after a while" \
  refused "$work/plain/unread.json" "no process reads from it"

# written TARGET [READER_USER]: kelvorit -o TARGET gives status 0 and no
# message, and what the pipe or device got begins as an export does.
export_head='[1,2,{"progname":"kelvorit",'
written_to_pipe() {
  local target=$1 pipe=$2 user=${3:-} err status
  read_pipe "$pipe" "$work/got" "$user"
  err=$(timeout 30 "$kelvorit" -o "$target" "$work/tree" </dev/null 2>&1 >/dev/null)
  status=$?
  [ "$status" = 0 ] || release_reader "$pipe"
  wait "$reader_pid"
  [ "$status" = 0 ] && [ -z "$err" ] && [[ "$(cat "$work/got")" == "$export_head"* ]] &&
    [ -p "$pipe" ] || { echo "  status $status, message: $err" >&2; false; }
}

check "-o /dev/null" eval '"$kelvorit" -o /dev/null "$work/tree" </dev/null && [ -c /dev/null ]'
check "-o - writes to standard output" eval \
  '[[ "$("$kelvorit" -o - "$work/tree" </dev/null)" == "$export_head"* ]]'
check "-o /dev/stdout writes to standard output" eval \
  '[[ "$("$kelvorit" -o /dev/stdout "$work/tree" </dev/null | cat)" == "$export_head"* ]]'
check "-o /dev/fd/N of a pipe" eval \
  '[[ "$("$kelvorit" -o /dev/fd/3 "$work/tree" 3>&1 >/dev/null </dev/null | cat)" == "$export_head"* ]]'
mkfifo "$work/tmp/mine.json"
check "root's own pipe in /tmp" written_to_pipe "$work/tmp/mine.json" "$work/tmp/mine.json"
as_nobody mkfifo "$work/nobodys/owners.json"
check "the pipe of a sticky directory's owner" \
  written_to_pipe "$work/nobodys/owners.json" "$work/nobodys/owners.json" nobody
as_nobody ln -s "$work/roots-pipe" "$work/nobodys/owners-link.json"
check "the link of a sticky directory's owner" \
  written_to_pipe "$work/nobodys/owners-link.json" "$work/roots-pipe"
ln -s "$work/roots-pipe" "$work/tmp/my-link.json"
check "root's own link in /tmp" written_to_pipe "$work/tmp/my-link.json" "$work/roots-pipe"
check "a new file in /tmp" eval \
  '"$kelvorit" -o "$work/tmp/new.json" "$work/tree" </dev/null &&
   grep -qF "\"private-name\"" "$work/tmp/new.json" && [ -O "$work/tmp/new.json" ]'

checks_done
