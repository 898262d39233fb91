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
. "$(dirname "$0")/x_session.sh"

open_urxvt() {
  start_in_terminal "$1" "$2" "$3" urxvt +sb -geometry 80x25+0+0 -b 0 -w 0 -fn "xft:DejaVu Sans Mono:pixelsize=16" -tn "$2"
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
