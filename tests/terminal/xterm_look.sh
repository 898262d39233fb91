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
. "$(dirname "$0")/x_session.sh"

open_xterm() {
  start_in_terminal "$1" "$2" "$3" xterm -geometry 80x25+0+0 -b 0 -fa "DejaVu Sans Mono" -fs 12 -tn "$2"
}
close_xterm() {
  kill "$terminal" 2>/dev/null
  wait "$terminal" 2>/dev/null
  terminal=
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
