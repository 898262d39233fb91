#!/usr/bin/env bash
# Exports between kelvorit and its peers, ncdu and gdu, on a tree of odd
# names, hard links, an unreadable directory and a mount point, all run as
# the user nobody (for whom the directory is unreadable):
#   kelvorit's export read by ncdu (and exported again) and by gdu (its
#   totals) gives the same names and sums; the exports of ncdu and gdu read
#   by kelvorit give the lists of kelvorit's own scan, where the formats
#   carry the same facts.
#
#   round_trip_test.sh PATH/TO/kelvorit
set -u
kelvorit=$1
source "$(dirname "$0")/odd_tree.sh"
own_mounts "$0" "$@"
source "$(dirname "$0")/../check.sh"
for peer in ncdu gdu; do
  command -v $peer >/dev/null || { echo "skipped: $peer is not installed (tools/install-deps)"; exit 77; }
done

work=$(mktemp -d)
mount -t tmpfs -o size=16m kelvorit-round-trip "$work"
chmod 755 "$work"
mkdir "$work/out"
chown nobody "$work/out"
tree=$work/tree
out=$work/out
odd_tree "$tree"
as_nobody() { (cd "$work" && setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"); }

# The whole list, every directory unfolded, without the status line.
list_of() { as_nobody "$kelvorit" --print --depth 100 "$@" </dev/null | sed '$d'; }

own=$(list_of "$tree")
check "kelvorit's own scan lists every directory" eval '[ "$(wc -l <<<"$own")" = 13 ]'
check "kelvorit exports the tree" as_nobody "$kelvorit" -o "$out/kelvorit.json" "$tree"
check "its export read back is its scan" eval '[ "$(list_of -f "$out/kelvorit.json")" = "$own" ]'

# ncdu reads kelvorit's export and writes what it read.
as_nobody ncdu --ignore-config -f "$out/kelvorit.json" -o "$out/ncdu_again.json"
check "ncdu reads kelvorit's export back to the same list" \
  eval '[ "$(list_of -f "$out/ncdu_again.json")" = "$own" ]'
check "ncdu keeps the name bytes" \
  grep -qF $'"\xff\xfe.bin"' "$out/ncdu_again.json"
check "ncdu keeps the unreadable directory" \
  grep -qF '{"name":"unr","read_error":true}' "$out/ncdu_again.json"
check "ncdu keeps the mount point" grep -qF '{"name":"mnt","excluded":"othfs"}' "$out/ncdu_again.json"

# Every control byte in a name, DEL among them: ncdu refuses the whole
# file when one of them is not escaped, and reads back every name.
mkdir "$work/controls"
for byte in $(seq 1 31) 127; do
  : >"$work/controls/$(printf "c\\$(printf %03o "$byte")c")"
done
# The names of the top directory's files, and how many there are.
names_in() {
  python3 -c 'import json, sys
names = sorted(e["name"] for e in json.load(open(sys.argv[1]))[3][1:])
print(len(names), names)' "$1"
}
as_nobody "$kelvorit" -o "$out/controls.json" "$work/controls"
as_nobody ncdu --ignore-config -f "$out/controls.json" -o "$out/controls_again.json" 2>/dev/null
check "ncdu reads every control byte of kelvorit's names back" eval \
  '[ "$(names_in "$out/controls_again.json")" = "$(names_in "$out/controls.json")" ] &&
   [[ "$(names_in "$out/controls.json")" == "32 "* ]]'

# gdu's totals of kelvorit's export: its apparent sizes count 4,096 bytes
# for each directory itself, which kelvorit doesn't count; the second link
# counts once.
gdu_totals() {
  as_nobody gdu -n -a --no-prefix -p -f "$out/kelvorit.json" | sed 's/^ *//' | sort -k2
}
want_gdu="$((500 + 4096)) /links
$((6000 + 3 * 4096)) /plain
4096 /mnt
$((360 + 4 * 4096)) /odd
$((7 + 4096)) /other
4096 /unr
5 top.dat"
check "gdu's totals of kelvorit's export" eval \
  '[ "$(gdu_totals)" = "$(sort -k2 <<<"$want_gdu")" ] || { gdu_totals >&2; false; }'

# ncdu's own export of the tree, not crossing into the mount.
as_nobody ncdu --ignore-config -x -o "$out/ncdu.json" "$tree"
check "kelvorit reads ncdu's export to its own list" \
  eval '[ "$(list_of -f "$out/ncdu.json")" = "$own" ]'

# The screens themselves, in tmux: kelvorit's browser on ncdu's export and
# on the tree are the same but for the status line.
socket="kelvorit-round-trip-$$"
screen_of() {
  local i shot=""
  TERM=xterm-256color tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 30 \
    "cd '$work' && LC_ALL=C.UTF-8 setpriv --reuid=nobody --regid=nogroup --clear-groups $* ; sleep 30"
  for ((i = 0; i < 100; i++)); do
    shot=$(tmux -L "$socket" capture-pane -p)
    grep -qE "full|scanned" <<<"$shot" && break
    sleep 0.1
  done
  tmux -L "$socket" kill-server
  # The status line is the last but for a blank one.
  sed '$d' <<<"$shot" | sed '$d'
}
if command -v tmux >/dev/null; then
  on_tree=$(screen_of "$kelvorit" "$tree")
  on_export=$(screen_of "$kelvorit" -f "$out/ncdu.json")
  check "kelvorit's screen on ncdu's export is its screen on the tree" \
    eval '[ "$on_export" = "$on_tree" ] && grep -q "plain" <<<"$on_tree"'
fi

# gdu writes a name that is not UTF-8 with U+FFFD for its bytes, marks only
# the first of two links and leaves a mount point out, so its export is
# compared where it carries the same facts: the directories without such
# names, links or mounts, by their files and sizes (the percentages and bars
# follow the whole, which the links change).
as_nobody gdu -x -p -o "$out/gdu.json" "$tree"
same_facts() {
  grep -v -F -e '?t?' -e $'\xef\xbf\xbd' -e other -e mnt -e ' C:' | sed 's/[█▌]//g' |
    awk '{ $NF = ""; print }'
}
check "kelvorit reads gdu's export to its own list" \
  eval '[ "$(list_of -f "$out/gdu.json" | same_facts)" = "$(same_facts <<<"$own")" ]'

cd /
umount "$tree/mnt" "$work"
rm -rf "$work"
checks_done
