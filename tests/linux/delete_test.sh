#!/usr/bin/env bash
# d and r in kelvorit, end to end in tmux, run as an unprivileged user so that
# permissions hold: a directory and a file deleted, entries the system
# refuses, a symbolic link to outside, a file system mounted inside, a
# directory swapped for a link after the question, -r and -f, and r after
# the tree changed. After each change the list must be the one a fresh scan
# of the tree shows.
# Usage: delete_test.sh path/to/kelvorit
set -u
kelvorit=$(realpath "$1")
[ -x "$kelvorit" ] || {
  echo "usage: delete_test.sh path/to/kelvorit (built)" >&2
  exit 2
}
export LC_ALL=C.UTF-8
user=nobody
group=$(id -gn "$user")

work=$(mktemp -d)
chmod 755 "$work"
socket="kelvorit-delete-$$-$RANDOM"
tm() { TERM=xterm-256color tmux -L "$socket" -f /dev/null "$@"; }
mounted=()
cleanup() {
  tm kill-server 2>/dev/null
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../check.sh"

# The trees live on a small file system of their own where one can be
# mounted, so that the status line's summary moves measurably with a delete.
disk=$work/disk
mkdir -p "$disk"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64m,mode=755 tmpfs "$disk" 2>/dev/null; then
  mounted=("$disk")
  can_mount=1
else
  can_mount=0
  echo "note: no tmpfs could be mounted: the checks of a mount inside are left out"
fi

as_user() { setpriv --reuid="$user" --regid="$group" --clear-groups "$@"; }

# A pane running kelvorit as the user in directory $1 with the arguments
# after it; 80 x 25.
start() {
  local name=$1 dir=$2
  shift 2
  tm new-session -d -s "$name" -x 80 -y 25 -c "$dir" \
    "env HOME=${home:-$work/no-home} setpriv --reuid=$user --regid=$group --clear-groups $kelvorit $*; sleep 600"
}
screen() { tm capture-pane -p -t "$1"; }
keys() { tm send-keys -t "$1" "${@:2}"; }
# The list's rows (5 to 22) and the status line (25).
list_rows() { screen "$1" | sed -n '5,22p'; }
status_row() { screen "$1" | sed -n '25p'; }

wait_for() {
  local name=$1 text=$2 deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    screen "$name" | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  echo "  pane $name never showed: $text" >&2
  screen "$name" >&2
  return 1
}
gone_from_screen() {
  local name=$1 text=$2 deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    screen "$name" | grep -qF -- "$text" || return 0
    sleep 0.05
  done
  echo "  pane $name still shows: $text" >&2
  screen "$name" >&2
  return 1
}

# Runs the command until it succeeds, for up to 10 s.
eventually() {
  local deadline=$((SECONDS + 10))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# The list a fresh scan of dir shows, against the one pane $1 shows now;
# the panes' selections differ, which the text doesn't show.
same_as_fresh_scan() {
  local name=$1 dir=$2
  start fresh "$dir"
  wait_for fresh "Drive C is" || return 1
  local now fresh_rows
  now=$(list_rows "$name")
  fresh_rows=$(list_rows fresh)
  keys fresh Escape
  tm kill-session -t fresh
  [ "$now" = "$fresh_rows" ] && return 0
  echo "  the list after the change:" >&2
  echo "$now" >&2
  echo "  a fresh scan's:" >&2
  echo "$fresh_rows" >&2
  return 1
}

# One tree a check: made, given to the user, with the outside beside it.
make_tree() {
  tree=$disk/$1
  outside=$disk/outside-$1
  rm -rf "$tree" "$outside"
  mkdir -p "$tree/GAMES/DOOM/maps" "$tree/GAMES/QUAKE" "$tree/DOS" "$tree/keep" "$outside"
  head -c 4000000 /dev/zero >"$tree/GAMES/DOOM/doom.wad"
  head -c 3000 /dev/zero >"$tree/GAMES/DOOM/maps/e1m1"
  head -c 2000 /dev/zero >"$tree/GAMES/QUAKE/pak0"
  head -c 100 /dev/zero >"$tree/DOS/command.com"
  head -c 10 /dev/zero >"$tree/keep/z"
  head -c 777 /dev/zero >"$outside/precious"
  chown -R "$user:$group" "$tree" "$outside"
}

# Selects line n (1 the drive's root) from the top. The drive's lines are
# C:, DOS, GAMES, keep: names in the order of their bytes.
select_line() { keys "$1" Home; for ((k = 1; k < $2; k++)); do keys "$1" Down; done; }

# --- A directory deleted: the question, y, the list and summary after it.
make_tree plain
start del "$tree"
check "the list shows" wait_for del "Drive C is"
status_before=$(status_row del)
select_line del 3
keys del d
check "d asks, naming the path, its files, directories and size" \
  wait_for del "Delete C:\\GAMES:"
check "the question gives the figures" wait_for del "3 files in 4 directories, 4MB?"
echo "--- the question:"; screen del
keys del Escape
check "Esc keeps everything" gone_from_screen del "Only y deletes"
check "and the directory is still there" test -f "$tree/GAMES/DOOM/doom.wad"
keys del d
wait_for del "Delete C:\\GAMES:" >/dev/null
keys del n
check "any other key (n) keeps it too" gone_from_screen del "Only y deletes"
check "still there" test -d "$tree/GAMES"
keys del d
wait_for del "Delete C:\\GAMES:" >/dev/null
keys del y
check "y deletes it: the line is gone" gone_from_screen del "GAMES"
check "and so is the directory" test ! -e "$tree/GAMES"
check "the rest stays" test -f "$tree/DOS/command.com" -a -f "$tree/keep/z"
echo "--- the list after the delete:"; screen del
check "the list is a fresh scan's" same_as_fresh_scan del "$tree"
if [ "$can_mount" = 1 ]; then
  check "the summary is asked again" test "$(status_row del)" != "$status_before"
fi
keys del d
check "the selection is on the line that took its place (keep)" wait_for del "Delete C:\\keep:"
keys del Escape
select_line del 1
keys del d
check "the drive's root can't be deleted, and the box says why" \
  wait_for del "The drive's root can't be deleted."
echo "--- the root refused:"; screen del
keys del x
tm kill-session -t del

# --- What a delete frees: a file with a link outside frees nothing, one
# whose links are all inside frees its bytes once.
make_tree frees
ln "$tree/GAMES/DOOM/doom.wad" "$tree/keep/doom-link"
ln "$tree/GAMES/QUAKE/pak0" "$tree/GAMES/pak-link"
start frs "$tree"
wait_for frs "Drive C is" >/dev/null
select_line frs 3
keys frs d
check "the question gives what the delete frees" \
  wait_for frs "It frees 5000b of 4MB: 1 file has links elsewhere."
echo "--- the question with what it frees:"; screen frs
keys frs Escape
select_line frs 2
keys frs d
check "without links elsewhere it frees all" wait_for frs "It frees 100b."
keys frs Escape
tm kill-session -t frs

# --- The trash: the home trash where the home is on the tree's file
# system, the top directory's .Trash-$uid where it isn't, and only delete
# where neither can be had.
uid=$(id -u "$user")
info_ok() {
  local info=$1 path=$2
  [ "$(sed -n 1p "$info")" = "[Trash Info]" ] &&
    [ "$(sed -n 2p "$info")" = "Path=$path" ] &&
    sed -n 3p "$info" | grep -Eq '^DeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}$'
}
make_tree trash
home=$disk/home-trash
mkdir -p "$home/.local/share"
chown -R "$user:$group" "$home"
start trs "$tree"
wait_for trs "Drive C is" >/dev/null
select_line trs 3
keys trs d
check "the question offers the trash" wait_for trs " t: to the trash "
echo "--- the question with the trash:"; screen trs
keys trs t
check "t takes the line away" gone_from_screen trs "GAMES"
trash=$home/.local/share/Trash
check "GAMES is in the home trash, whole" test -f "$trash/files/GAMES/DOOM/doom.wad"
check "and not where it was" test ! -e "$tree/GAMES"
check "its .trashinfo gives its path and the time" info_ok "$trash/info/GAMES.trashinfo" "$tree/GAMES"
check "the list is a fresh scan's" same_as_fresh_scan trs "$tree"
select_line trs 2
keys trs f
wait_for trs "Files of DOS" >/dev/null
keys trs d
wait_for trs " t: to the trash " >/dev/null
keys trs t
check "a file goes to the trash from the files box" eventually test -f "$trash/files/command.com"
check "with its .trashinfo" info_ok "$trash/info/command.com.trashinfo" "$tree/DOS/command.com"
keys trs Escape
tm kill-session -t trs
if command -v gio >/dev/null && as_user env HOME="$home" gio trash --list >"$work/gio.txt" 2>/dev/null; then
  check "gio reads the trash" grep -q "GAMES" "$work/gio.txt"
else
  echo "note: gio can't list the trash here: left out"
fi
# Home elsewhere: the top directory's trash, which the user may make.
make_tree topdir
home=$work/home-elsewhere
mkdir -p "$home/.local/share"
chown -R "$user:$group" "$home"
chmod 1777 "$disk"
start top "$tree"
wait_for top "Drive C is" >/dev/null
select_line top 3
keys top d
wait_for top " t: to the trash " >/dev/null
keys top t
check "with the home elsewhere, t moves to the top directory's trash" \
  eventually test -f "$disk/.Trash-$uid/files/GAMES/DOOM/doom.wad"
check "whose .trashinfo path is from the top directory" \
  info_ok "$disk/.Trash-$uid/info/GAMES.trashinfo" "topdir/GAMES"
tm kill-session -t top
chmod 755 "$disk"
rm -rf "$disk/.Trash-$uid"
# Neither: only delete is offered, and t keeps everything.
make_tree notrash
start non "$tree"
wait_for non "Drive C is" >/dev/null
select_line non 3
keys non d
check "without a trash on its file system only delete is offered" wait_for non "Only y deletes"
keys non t
check "and t keeps it" gone_from_screen non "Only y deletes"
check "there" test -f "$tree/GAMES/DOOM/doom.wad"
tm kill-session -t non
home=

# --- A file deleted from the files box.
make_tree file
start fil "$tree"
wait_for fil "Drive C is" >/dev/null
select_line fil 2
keys fil f
wait_for fil "Files of DOS" >/dev/null
keys fil d
check "d in the files box asks about the file" wait_for fil "Delete C:\\DOS\\command.com:"
check "with its size" wait_for fil "1 file, 100b?"
keys fil y
check "y deletes the file" bash -c "! test -e '$tree/DOS/command.com'"
check "the box shows the directory without it" wait_for fil "No files in this directory."
keys fil Escape
check "the list is a fresh scan's" same_as_fresh_scan fil "$tree"
tm kill-session -t fil

# --- Refused entries, a link to outside and a mount inside.
make_tree refuse
mkdir "$tree/GAMES/locked"
head -c 500 /dev/zero >"$tree/GAMES/locked/held"
chown root:root "$tree/GAMES/locked" "$tree/GAMES/locked/held"
chmod 755 "$tree/GAMES/locked"
ln -s "$outside" "$tree/GAMES/DOOM/to-outside"
ln -s "$outside/precious" "$tree/GAMES/link-to-file"
chown -h "$user:$group" "$tree/GAMES/DOOM/to-outside" "$tree/GAMES/link-to-file"
if [ "$can_mount" = 1 ]; then
  mkdir "$tree/GAMES/QUAKE/mnt"
  mount -t tmpfs -o size=1m,mode=777 tmpfs "$tree/GAMES/QUAKE/mnt"
  mounted=("$tree/GAMES/QUAKE/mnt" "${mounted[@]}")
  head -c 321 /dev/zero >"$tree/GAMES/QUAKE/mnt/inside"
  chown "$user:$group" "$tree/GAMES/QUAKE/mnt/inside"
fi
start ref "$tree"
wait_for ref "Drive C is" >/dev/null
select_line ref 3
keys ref d
wait_for ref "Delete C:\\GAMES:" >/dev/null
keys ref y
check "a box says how many entries stayed" wait_for ref "entries stayed"
# The deepest directories are deleted first: the mount inside, where there
# is one, is met before the directory held by root.
if [ "$can_mount" = 1 ]; then
  check "and the first reason" wait_for ref "The first: another file system is mounted there."
else
  check "and the first reason" wait_for ref "The first: access denied."
fi
echo "--- the refusal:"; screen ref
check "the refused file stays" test -f "$tree/GAMES/locked/held"
check "the rest of the directory went" test ! -e "$tree/GAMES/DOOM"
check "a link to a directory outside is removed itself" test ! -L "$tree/GAMES/DOOM/to-outside"
check "a link to a file outside is removed itself" test ! -L "$tree/GAMES/link-to-file"
check "and what they pointed to stays" test -f "$outside/precious"
if [ "$can_mount" = 1 ]; then
  check "the file system mounted inside stays with all in it" test -f "$tree/GAMES/QUAKE/mnt/inside"
fi
keys ref x
check "the directory is read again: GAMES shows what is left" wait_for ref "GAMES"
check "the list is a fresh scan's" same_as_fresh_scan ref "$tree"
tm kill-session -t ref
if [ "$can_mount" = 1 ]; then
  umount "$tree/GAMES/QUAKE/mnt"
  mounted=("${mounted[@]:1}")
fi

# --- A mount point alone: it is said why it stayed.
if [ "$can_mount" = 1 ]; then
  make_tree mount
  mkdir "$tree/DOS/mnt"
  mount -t tmpfs -o size=1m,mode=777 tmpfs "$tree/DOS/mnt"
  mounted=("$tree/DOS/mnt" "${mounted[@]}")
  head -c 321 /dev/zero >"$tree/DOS/mnt/inside"
  start mnt "$tree"
  wait_for mnt "Drive C is" >/dev/null
  select_line mnt 2
  keys mnt d
  wait_for mnt "Delete C:\\DOS:" >/dev/null
  keys mnt y
  check "a mount inside is reported" wait_for mnt "another file system is mounted there"
  check "and left with what it holds" test -f "$tree/DOS/mnt/inside"
  check "the files beside it went" test ! -e "$tree/DOS/command.com"
  tm kill-session -t mnt
  umount "$tree/DOS/mnt"
  mounted=("${mounted[@]:1}")
fi

# --- The directory swapped for a link to elsewhere after the question.
make_tree swap
mkdir -p "$outside/DOOM-like/maps"
head -c 999 /dev/zero >"$outside/DOOM-like/doom.wad"
head -c 99 /dev/zero >"$outside/DOOM-like/maps/e1m1"
chown -R "$user:$group" "$outside"
# The entries below dir (but prune), a file with its size: a directory's
# own size on tmpfs follows its entries.
entries() { find "$1" -path "${2:-none}" -prune -o -type d -printf '%p/\n' -o -printf '%p %s\n' | sort; }
before=$(entries "$outside")
start swp "$tree"
wait_for swp "Drive C is" >/dev/null
select_line swp 3
keys swp d
wait_for swp "Delete C:\\GAMES:" >/dev/null
mv "$tree/GAMES" "$outside/GAMES-moved"
ln -s "$outside/DOOM-like" "$tree/GAMES"
moved_before=$(entries "$outside/GAMES-moved")
keys swp y
check "after the swap the deletion ends" wait_for swp "stayed"
check "nothing the link leads to changed" test "$(entries "$outside" "$outside/GAMES-moved")" = "$before"
check "nor the directory moved away" test "$(entries "$outside/GAMES-moved")" = "$moved_before"
tm kill-session -t swp

# --- -r: d is off, the keys box says so; r still reads again.
make_tree readonly
start ro "$tree" -r
wait_for ro "Drive C is" >/dev/null
select_line ro 3
keys ro d
check "-r: d says nothing is deleted" wait_for ro "Started read-only: nothing is deleted."
keys ro x
check "and nothing is" test -f "$tree/GAMES/DOOM/doom.wad"
keys ro '?'
check "-r: the keys box says d is off" wait_for ro "delete: off here"
keys ro x
tm kill-session -t ro
check "--read-only is -r" bash -c "'$kelvorit' --read-only --help >/dev/null"

# --- -f: a scan from a file can't be changed.
make_tree fromfile
as_user "$kelvorit" -o - "$tree" >"$work/scan.json" 2>/dev/null
start ff "$work" -f "$work/scan.json"
wait_for ff "GAMES" >/dev/null
select_line ff 3
keys ff d
check "-f: d says the tree was read from a file" wait_for ff "read from a file"
keys ff x
keys ff r
check "-f: so does r" wait_for ff "read from a file"
keys ff x
check "and nothing is deleted" test -f "$tree/GAMES/DOOM/doom.wad"
tm kill-session -t ff

# --- r after the tree changed, against a fresh scan.
make_tree reread
start rr "$tree"
wait_for rr "Drive C is" >/dev/null
mkdir -p "$tree/GAMES/NEW/deeper"
head -c 12345 /dev/zero >"$tree/GAMES/NEW/deeper/big"
rm -rf "$tree/GAMES/QUAKE"
head -c 5000 /dev/zero >"$tree/GAMES/top"
chown -R "$user:$group" "$tree"
select_line rr 3
keys rr Enter
check "before r the list shows the scan's tree" wait_for rr "QUAKE"
keys rr r
check "r reads GAMES again" gone_from_screen rr "QUAKE"
check "and shows what is there now" wait_for rr "NEW"
echo "--- after r:"; screen rr
select_line rr 3
keys rr Enter
check "the list is a fresh scan's" same_as_fresh_scan rr "$tree"
tm kill-session -t rr

checks_done
