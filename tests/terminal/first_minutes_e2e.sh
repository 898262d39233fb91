#!/usr/bin/env bash
# What a new user meets first, in tmux: long names at 64, 80, 100 and 200
# columns, the boxes without colours, a box shrunk out of the screen, the
# start in size order, the mouse in the list and in the files box, and
# --print in a terminal.
# Usage: first_minutes_e2e.sh path/to/kelvorit
set -u
kelvorit=$1
[ -x "$kelvorit" ] || {
  echo "usage: first_minutes_e2e.sh path/to/kelvorit (built)" >&2
  exit 2
}
export LC_ALL=C.UTF-8

. "$(dirname "$0")/tmux_session.sh" first

name_of() { printf "%${2}s" "" | tr ' ' "$1"; }
# A tree of names of 40, 90 and 255 characters (the most a name has), the
# 40 one the largest directory, and a short one.
tree=$work/tree
n40=$(name_of a 40)
n90=$(name_of b 90)
n255=$(name_of c 255)
mkdir -p "$tree/$n40" "$tree/$n90" "$tree/$n255" "$tree/short"
head -c 400000 /dev/zero >"$tree/$n40/f"
head -c 100000 /dev/zero >"$tree/$n90/f"
head -c 50000 /dev/zero >"$tree/short/f"
# Sixty directories, for the wheel, and thirty files, for the files box.
many=$work/many
for i in $(seq -w 1 60); do mkdir -p "$many/d$i"; done
for i in $(seq -w 1 30); do head -c $((1000 + 10#$i)) /dev/zero >"$many/d01/f$i"; done

start() {
  local name=$1 cols=$2 rows=$3 dir=$4 command=$5
  tm new-session -d -s "$name" -x "$cols" -y "$rows" -c "$dir" \
    "export TERM=${term:-xterm-256color} ${env:-}; $command; echo EXIT=\$?; sleep 600"
}
screen() { tm capture-pane -p -t "$1"; }
row() { screen "$1" | sed -n "${2}p"; }
coloured_row() { tm capture-pane -e -p -t "$1" | sed -n "${2}p"; }
keys() { tm send-keys -t "$1" "${@:2}"; }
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
wait_until() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    eval "$1" && return 0
    sleep 0.05
  done
  return 1
}
# The screen column (1-based) at which text begins in line.
column_of() {
  local before=${1%%"$2"*}
  [[ $1 == *"$2"* ]] || { echo 0; return; }
  echo $(($(printf '%s' "$before" | wc -L) + 1))
}
esc=$'\e'
highlight="${esc}[93m${esc}[41m"
mark='»'

# --- Long names: the names' column ends where the bars keep a third of the
# list (the screen but 4 columns); the bar of the largest directory starts
# right after it, and every longer name is cut with the mark there.
for cols in 64 80 100 200; do
  start "w$cols" "$cols" 12 "$tree" "'$kelvorit'"
done
for cols in 64 80 100 200; do
  check "$cols columns: the list shows" wait_for "w$cols" "Drive C is"
  room=$((cols - 31))
  column=$((room - (cols - 4) / 3))
  # The 40 name's line: "├─" and the name, 43 columns from column 3.
  check "$cols columns: the largest directory's bar begins after the names' column" \
    eval '[[ "$(coloured_row "w$cols" 6)" == *"${esc}[91m"* || "$(coloured_row "w$cols" 6)" == *"${esc}[101m"* ]]'
  if ((93 > column)); then
    check "$cols columns: the 90 name is cut with the mark at the column's end" \
      eval '[[ $(column_of "$(row "w$cols" 7)" "$mark") == $((2 + column)) ]]'
  else
    check "$cols columns: the 90 name fits whole" eval '[[ "$(row "w$cols" 7)" == *"├─$n90 "* ]]'
  fi
  check "$cols columns: the 255 name too" \
    eval '[[ $(column_of "$(row "w$cols" 8)" "$mark") == $((2 + column)) ]]'
done
for cols in 64 80 100 200; do keys "w$cols" Escape; done

# --- Without colours a box over the list has its sides and corners.
for look in "nocolor TERM=xterm-256color NO_COLOR=1" "mono TERM=xterm-mono"; do
  read -r name settings <<<"$look"
  env="$settings" start "$name" 80 25 "$many" "'$kelvorit'"
  check "$name: the list shows" wait_for "$name" "Drive C is"
  keys "$name" Down f
  check "$name: the files box has its top corners" \
    wait_until '[[ "$(row "$name" 6)" == *"┌─ Files of d01 "* && "$(row "$name" 6)" == *"┐"* ]]'
  check "$name: and its sides, the list beside them left as it is" \
    eval '[[ $(column_of "$(row "$name" 7)" "│ f30") == 6 && "$(row "$name" 7)" == *" │"* ]]'
  check "$name: and its bottom corners" \
    eval '[[ "$(row "$name" 21)" == *"└"*"┘"* ]]'
  keys "$name" Escape
  # Apart, so that Esc and the key don't read as Alt and the key.
  sleep 0.3
  keys "$name" '?'
  check "$name: the keys box too" \
    wait_until '[[ "$(row "$name" 6)" == *"┌─ Keys "* && "$(row "$name" 7)" == *"│ Up, Down"* ]]'
  keys "$name" x
  sleep 0.3
  keys "$name" Escape
  check "$name: Esc quits" wait_for "$name" "EXIT=0"
done

# --- A box that the shrunk screen has no room for closes, with a note.
start shrink 80 25 "$many" "'$kelvorit'"
check "shrink: the list shows" wait_for shrink "Drive C is"
keys shrink Down f
check "shrink: the files box shows" wait_for shrink "Files of d01"
tm resize-window -t shrink -x 80 -y 9
check "shrink: the box closes and the status line says so" \
  wait_for shrink "The box is closed: the screen is too low for it"
keys shrink Down
check "shrink: the keys go to the list again" wait_until '[[ "$(coloured_row shrink 6)" == *"${highlight}d02"* ]]'
tm resize-window -t shrink -x 80 -y 25
check "shrink: at full size the box stays closed" \
  wait_until '[[ "$(screen shrink)" != *"Files of"* && "$(tm capture-pane -e -p -t shrink)" == *"${highlight}d02"* ]]'
keys shrink Escape
check "shrink: Esc quits" wait_for shrink "EXIT=0"

# --- --size-order and -s start in size order.
for option in --size-order -s; do
  start "order$option" 100 12 "$tree" "'$kelvorit' $option"
  check "$option: the arrow stands in the header" wait_for "order$option" "Files ↓Dir Size"
  check "$option: the largest directory first" eval '[[ "$(row "order$option" 6)" == *"├─aaaa"* ]]'
  keys "order$option" Escape
done

# --- The mouse: the wheel scrolls sixty lines three a notch, the selection
# following only when it would leave the page; in the files box a click
# selects a file and the wheel scrolls the files.
start mouse 80 25 "$many" "'$kelvorit'"
check "mouse: the list shows" wait_for mouse "Drive C is"
click() { tm send-keys -t mouse -l "${esc}[<0;$1;$2M${esc}[<0;$1;$2m"; }
wheel() { tm send-keys -t mouse -l "${esc}[<$1;12;8M"; }
wheel 65
check "the wheel scrolls the list three lines, the selection with its first row" \
  wait_until '[[ "$(row mouse 5)" == *"├─d03 "* && "$(coloured_row mouse 5)" == *"${highlight}d03"* ]]'
keys mouse Down Down
wheel 65
check "a selection still on the page stays" \
  wait_until '[[ "$(row mouse 5)" == *"├─d06 "* && "$(coloured_row mouse 5)" == *"${highlight}d06"* ]]'
keys mouse Home Down f
check "mouse: the files box shows" wait_for mouse "Files of d01"
click 12 9
check "a click in the files box selects that file" wait_until '[[ "$(coloured_row mouse 9)" == *"${highlight} f28"* ]]'
wheel 65
# f28, the third file, leaves the rows with the first three: the selection
# follows to the first row.
check "the wheel scrolls the files, the selection following onto them" \
  wait_until '[[ "$(coloured_row mouse 7)" == *"${highlight} f27"* && "$(row mouse 20)" == *" f14 "* ]]'
keys mouse Escape
sleep 0.3
keys mouse Escape
check "mouse: Esc quits" wait_for mouse "EXIT=0"

# --- --print in a terminal of 120 columns takes its width; COLUMNS wins.
start print 120 20 "$tree" "env -u COLUMNS '$kelvorit' --print"
check "--print in a terminal: the header ends at column 120" \
  wait_until '[[ $(column_of "$(row print 1)" "%Total") == 114 ]]'
start printcols 120 20 "$tree" "COLUMNS=90 '$kelvorit' --print"
check "--print with COLUMNS=90: 90 columns" \
  wait_until '[[ $(column_of "$(row printcols 1)" "%Total") == 84 ]]'

# --- --print in the C locale shows names as the screen does there: a "?"
# a byte the locale has no character for, the columns lined up.
odd=$work/odd
mkdir -p "$odd/$(printf 'cafe\xcc\x81')" "$odd/日本語" "$odd/plain"
head -c 5000 /dev/zero >"$odd/plain/f"
env="LC_ALL=C" start cscreen 80 12 "$odd" "'$kelvorit'"
check "C locale: the screen shows the names a ? a byte" \
  eval 'wait_for cscreen "Drive C is" && [[ "$(row cscreen 6)" == *"cafe?? "* && "$(row cscreen 8)" == *"????????? "* ]]'
printed=$(cd "$odd" && LC_ALL=C COLUMNS=76 "$kelvorit" --print)
print_row() { printf '%s\n' "$printed" | sed -n "${1}p"; }
check "C locale: --print shows them as the screen does" \
  eval '[[ "$(print_row 3)" == " |-cafe?? "* && "$(print_row 5)" == " \`-????????? "* ]]'
stats="     0        0b    0.00"
check "C locale: --print's columns line up as the screen's" \
  eval '[[ $(column_of "$(print_row 5)" "$stats") == $(column_of "$(print_row 3)" "$stats") &&
    $(column_of "$(row cscreen 8)" "$stats") == $(($(column_of "$(print_row 5)" "$stats") + 2)) ]]'
# --- The size order's arrow in the C locale, which has none: the header
# names the column with a wedge after it, in UTF-8 the arrow before it.
keys cscreen s
check "C locale: in size order the header has the wedge after Dir Size" \
  wait_until '[[ "$(row cscreen 4)" == *" Files  Dir Size\\/ %Total" ]]'
keys cscreen a
check "C locale: and after Disk Use in disk use" \
  wait_until '[[ "$(row cscreen 4)" == *" Files  Disk Use\\/ %Total" ]]'
keys cscreen Escape
check "C locale: --print -s's header has the wedge" \
  eval '[[ "$(cd "$odd" && LC_ALL=C "$kelvorit" --print -s | sed -n 1p)" == *" Files  Dir Size\\/ %Total" ]]'
check "UTF-8: --print -s's header keeps the arrow" \
  eval '[[ "$(cd "$odd" && "$kelvorit" --print -s | sed -n 1p)" == *" Files ↓Dir Size  %Total" ]]'
env="LANG=C" start arrow 80 12 "$odd" "env -u LC_ALL '$kelvorit' -s"
check "LANG=C: the first screen in size order has the wedge" \
  eval 'wait_for arrow "Drive C is" && [[ "$(row arrow 4)" == *" Files  Dir Size\\/ %Total" ]]'
keys arrow Escape

checks_done
