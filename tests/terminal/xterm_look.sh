#!/usr/bin/env bash
# kelvorit in a real terminal emulator: xterm under Xvfb with DejaVu Sans
# Mono through Xft, whose block characters leave lines between rows. Each
# screenshot is read as pixels (xwd_look): the list box's shadow column and
# a bar are one colour from top to bottom, the title bar's shadow is dark,
# and the notice below 64 x 8 is dark text on grey.
#
#   xterm_look.sh KELVORIT XWD_LOOK RUN_DIR
#
# Exits 77 (skipped) only where Xvfb can't start.
set -u
kelvorit=$1
xwd_look=$2
run=$3
[ -x "$kelvorit" ] && [ -x "$xwd_look" ] || {
  echo "usage: xterm_look.sh path/to/kelvorit path/to/xwd_look RUN_DIR (both built)" >&2
  exit 2
}
for tool in Xvfb xterm xwd xdotool fc-list; do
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

# One start of kelvorit in an xterm of 80 x 25 with TERM and LC_ALL as
# given; name names its screenshots in RUN_DIR.
window=
open_xterm() {
  local name=$1 type=$2 locale=$3
  rm -f "$run/window"
  (cd "$tree" && exec xterm -geometry 80x25+0+0 -b 0 -fa "DejaVu Sans Mono" -fs 12 -tn "$type" \
    -e sh -c "echo \$WINDOWID >'$run/window'; TERM=$type LC_ALL=$locale '$kelvorit'; sleep 600") \
    2>"$run/$name.xterm.log" &
  terminal=$!
  for _ in $(seq 100); do
    [ -s "$run/window" ] && break
    sleep 0.1
  done
  window=$(cat "$run/window" 2>/dev/null)
  [ -n "$window" ] && sleep 1 && shot "$run/$name.xwd"
}
close_xterm() {
  kill "$terminal" 2>/dev/null
  wait "$terminal" 2>/dev/null
  terminal=
}
looks() {
  local report
  report="$run/$1.$(echo "${@:4}" | tr " " _).txt"
  "$xwd_look" "$run/$1.xwd" "${@:2}" >"$report" || { cat "$report" >&2; return 1; }
}

# Row 3 is the title bar's shadow, column 2 of it the screen's grey; rows 5
# to 22 end with the list box's shadow in column 79; beta's bar is on row 7,
# from column 12.
for case in "xterm-256color C.UTF-8" "xterm-256color C" "xterm C.UTF-8" "xterm C"; do
  read -r type locale <<<"$case"
  name="$type.$locale"
  what="TERM=$type LC_ALL=$locale"
  check "$what: the screen is shown" open_xterm "$name" "$type" "$locale"
  check "$what: the title bar's shadow is dark" looks "$name" 80 25 darker 10 3 2 3
  # On 8 colours a bright block in a UTF-8 locale can only be the font's
  # block character.
  if [ "$case" != "xterm C.UTF-8" ]; then
    check "$what: the box's shadow is one colour from top to bottom" looks "$name" 80 25 solid_down 79 5 22
    check "$what: a bar is one colour from top to bottom" looks "$name" 80 25 solid_down 20 7 7
    check "$what: and from cell to cell" looks "$name" 80 25 solid_across 7 12 30
  fi
  xdotool windowsize --usehints "$window" 60 7
  check "$what: the notice below 64 x 8 is dark text on grey" \
    eval 'shot "$run/$name.small.xwd" && looks "$name.small" 60 7 dark_on_light 1 1 38'
  close_xterm
done

checks_done
