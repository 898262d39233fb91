#!/usr/bin/env bash
# kelvorit in tmux on a tree of a sparse 1 GB file, 10,000 one-byte files and
# files of mixed extensions: a shows disk use, each line's share against
# du -s, a second a the lengths again, against du -s --apparent-size; / with
# patterns counts only the matching files, against find -iname, and / with
# nothing typed shows all files again.
#
#   figures_test.sh PATH/TO/kelvorit
set -u
kelvorit=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../check.sh"
command -v tmux >/dev/null || { echo "skipped: no tmux"; exit 77; }

work=$(mktemp -d)
server="kel-figures-$$"
trap 'tmux -L "$server" kill-server 2>/dev/null; rm -rf "$work"' EXIT
top=$work/top
mkdir -p "$top"/{sparse,small,mixed/deep,empty}
truncate -s 1G "$top/sparse/disk.img"
head -c 100000 /dev/urandom >"$top/sparse/some.bin"
(cd "$top/small" && for i in $(seq 1 10000); do printf x >"f$i"; done)
for f in IMG.JPG:120000 a.jpg:50000 deep/b.Jpg:70000 clip.mp4:900000 film.MKV:400000 \
  x.o:25000 notes.txt:3000; do
  head -c "${f#*:}" /dev/urandom >"$top/mixed/${f%:*}"
done

# The bytes of the files below a directory: du's less its directories'.
du_files() {
  local all dirs
  all=$(du -sB1 "$@" | cut -f1)
  dirs=$(find "${@: -1}" -type d -printf '%b\n' | awk '{s += $1 * 512} END {print s + 0}')
  [ "$1" = --apparent-size ] &&
    dirs=$(find "${@: -1}" -type d -printf '%s\n' | awk '{s += $1} END {print s + 0}')
  echo $((all - dirs))
}

share() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", b ? a * 100 / b : 0}'; }

# find's count and bytes of the files below a directory whose names match
# one of the patterns, case ignored.
find_matching() {
  local dir=$1
  shift
  local args=() p
  for p in "$@"; do args+=(${args:+-o} -iname "$p"); done
  find "$dir" -type f \( "${args[@]}" \) -printf '%s\n' | awk '{n++; s += $1} END {print n + 0, s + 0}'
}

screen_now() { tmux -L "$server" capture-pane -p 2>/dev/null; }

# Waits until the screen shows text; the screen then.
wait_for() {
  local tries shown=""
  for tries in $(seq 1 200); do
    shown=$(screen_now)
    [[ "$shown" == *"$1"* ]] && break
    sleep 0.05
  done
  printf '%s\n' "$shown"
}

# Waits until the screen no longer shows text; the screen then.
wait_without() {
  local tries shown=""
  for tries in $(seq 1 200); do
    shown=$(screen_now)
    [[ "$shown" != *"$1"* ]] && break
    sleep 0.05
  done
  printf '%s\n' "$shown"
}

# The files and the percentage of the line of directory name in a screen.
line_of() { grep -E "─$2 " <<<"$1" | awk '{print $(NF-2), $NF}'; }

tmux -L "$server" -f /dev/null new-session -d -x 100 -y 20 \
  "cd '$top' && LC_ALL=C.UTF-8 TERM=xterm-256color '$kelvorit'; sleep 5"
lengths=$(wait_for "Drive C is")

tmux -L "$server" send-keys a
disk_use=$(wait_for "Disk Use")
check "a: the header says Disk Use" grep -q " Files  Disk Use  %Total" <<<"$disk_use"
total=$(du_files "$top")
for d in sparse small mixed empty; do
  want="$(find "$top/$d" -type f | wc -l) $(share "$(du_files "$top/$d")" "$total")"
  check "a: $d's share of the disk use is du -s's ($want)" [ "$(line_of "$disk_use" $d)" = "$want" ]
done
apparent=$(du_files --apparent-size "$top")
for d in sparse small mixed; do
  want="$(find "$top/$d" -type f | wc -l) $(share "$(du_files --apparent-size "$top/$d")" "$apparent")"
  check "$d's share of the lengths is du --apparent-size's ($want)" \
    [ "$(line_of "$lengths" $d)" = "$want" ]
done

tmux -L "$server" send-keys a
again=$(wait_without "Disk Use")
check "a second a gives the lengths' screen back" [ "$again" = "$lengths" ]

tmux -L "$server" send-keys / '*.jpg *.MP4' Enter
filtered=$(wait_for "Only files")
read -r n bytes < <(find_matching "$top" '*.jpg' '*.mp4')
for d in sparse small mixed; do
  read -r dn dbytes < <(find_matching "$top/$d" '*.jpg' '*.mp4')
  want="$dn $(share "$dbytes" "$bytes")"
  check "/ *.jpg *.MP4: $d's count and share are find -iname's ($want)" \
    [ "$(line_of "$filtered" $d)" = "$want" ]
done
check "the status line names the filter" grep -q "^ Only files \*\.jpg \*\.MP4 - Drive C" \
  <<<"$filtered"

tmux -L "$server" send-keys / C-h C-h C-h C-h C-h C-h C-h C-h C-h C-h C-h Enter
all=$(wait_without "Only files")
check "/ with nothing typed shows all files again" [ "$all" = "$lengths" ]

checks_done
