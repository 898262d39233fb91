#!/usr/bin/env bash
# kelvorit in urxvt under Xvfb, started as xterm-256color (as urxvt users
# often do) in the C locale, where curses would send runs with xterm's
# repeat sequence, which urxvt ignores. Each screenshot is read as pixels
# (xwd_look): the list box's shadow column is one colour from top to
# bottom, a bar and the blank rows of the list are one colour across, and
# the title bar's shadow is dark.
#
#   urxvt_look.sh KELVORIT XWD_LOOK RUN_DIR
#
# Exits 77 (skipped) only where Xvfb can't start.
set -u
kelvorit=$1
xwd_look=$2
run=$3
[ -x "$kelvorit" ] && [ -x "$xwd_look" ] || {
  echo "usage: urxvt_look.sh path/to/kelvorit path/to/xwd_look RUN_DIR (both built)" >&2
  exit 2
}
for tool in Xvfb urxvt xwd fc-list; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is not installed (tools/install-deps installs it)" >&2
    exit 1
  }
done
fc-list | grep -q "DejaVu Sans Mono" || {
  echo "FAIL: the font DejaVu Sans Mono is not installed (fonts-dejavu-core)" >&2
  exit 1
}

rm -rf "$run"
mkdir -p "$run"
server=
terminal=
cleanup() {
  [ -n "$terminal" ] && kill "$terminal" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
}
trap cleanup EXIT

# The server picks a display of its own and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$run/display" 2>"$run/xvfb.log" &
server=$!
for _ in $(seq 100); do
  [ -s "$run/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ -s "$run/display" ] || {
  echo "skipped: Xvfb could not start: $(tail -n 3 "$run/xvfb.log")"
  exit 77
}
export DISPLAY=":$(head -n 1 "$run/display")"

. "$(dirname "$0")/../check.sh"

# A tree with bars of every colour: beta's is red and long, alpha's yellow,
# gamma's green and short.
tree=$run/tree
mkdir -p "$tree/alpha" "$tree/beta" "$tree/gamma"
head -c 90000 /dev/zero >"$tree/alpha/f"
head -c 200000 /dev/zero >"$tree/beta/f"
head -c 3000 /dev/zero >"$tree/gamma/f"

# Takes a screenshot of the window once two in a row are the same.
shot() {
  local file=$1 previous=$run/previous.xwd tries=0
  xwd -silent -id "$window" >"$previous" 2>/dev/null
  while ((tries++ < 100)); do
    sleep 0.2
    xwd -silent -id "$window" >"$file" 2>/dev/null || continue
    cmp -s "$file" "$previous" && return 0
    cp "$file" "$previous"
  done
  return 1
}

# One start of kelvorit in a urxvt of 80 x 25 with TERM and LC_ALL as given.
window=
open_urxvt() {
  local name=$1 type=$2 locale=$3
  rm -f "$run/window"
  (cd "$tree" && exec urxvt +sb -geometry 80x25+0+0 -b 0 -w 0 -fn "xft:DejaVu Sans Mono:pixelsize=16" \
    -tn "$type" -e sh -c "echo \$WINDOWID >'$run/window'; TERM=$type LC_ALL=$locale '$kelvorit'; sleep 600") \
    2>"$run/$name.urxvt.log" &
  terminal=$!
  for _ in $(seq 100); do
    [ -s "$run/window" ] && break
    sleep 0.1
  done
  window=$(cat "$run/window" 2>/dev/null)
  [ -n "$window" ] && sleep 1 && shot "$run/$name.xwd"
}
looks() {
  local report
  report="$run/$1.$(echo "${@:4}" | tr " " _).txt"
  "$xwd_look" "$run/$1.xwd" "${@:2}" >"$report" || { cat "$report" >&2; return 1; }
}

# Row 3 is the title bar's shadow; rows 5 to 22 end with the list box's
# shadow in column 79; beta's bar is on row 7 from column 12, and rows 9 to
# 22 are blank rows of the list.
for locale in C C.UTF-8; do
  name="xterm-256color.$locale"
  what="urxvt as xterm-256color, LC_ALL=$locale"
  check "$what: the screen is shown" open_urxvt "$name" xterm-256color "$locale"
  check "$what: the title bar's shadow is dark" looks "$name" 80 25 darker 10 3 2 3
  check "$what: the box's shadow is one colour from top to bottom" looks "$name" 80 25 solid_down 79 5 22
  check "$what: a bar is one colour from cell to cell" looks "$name" 80 25 solid_across 7 12 30
  check "$what: a blank row of the list is one colour up to the shadow" looks "$name" 80 25 solid_across 15 3 78
  kill "$terminal" 2>/dev/null
  wait "$terminal" 2>/dev/null
  terminal=
done

checks_done
