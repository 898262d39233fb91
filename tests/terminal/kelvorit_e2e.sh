#!/usr/bin/env bash
# kelvorit end to end in tmux: small trees are scanned as drive C:, keys and
# signals are sent to the pane and the screen is read back, text and colours.
# Usage: kelvorit_e2e.sh path/to/kelvorit path/to/pane_cells
set -u
kelvorit=$1
pane_cells=$2
[ -x "$kelvorit" ] && [ -x "$pane_cells" ] || {
  echo "usage: kelvorit_e2e.sh path/to/kelvorit path/to/pane_cells (both built)" >&2
  exit 2
}
export LC_ALL=C.UTF-8

work=$(mktemp -d)
socket="kelvorit-e2e-$$-$RANDOM"
tm() { TERM=xterm-256color tmux -L "$socket" -f /dev/null "$@"; }
hog=
cleanup() {
  [ -n "$hog" ] && kill "$hog" 2>/dev/null
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../check.sh"

# The tree, as drive C: shows it at first (alpha and gamma folded):
#   C:         alpha/ 5000 bytes, alpha/one/ 1000
#   +alpha     beta/ 200000
#   beta       café/ 3000
#   café       gamma/x/y/ 100
#   +gamma     日本語/ 7000
#   日本語
tree=$work/tree
mkdir -p "$tree/alpha/one" "$tree/beta" "$tree/café" "$tree/gamma/x/y" "$tree/日本語"
head -c 5000 /dev/zero >"$tree/alpha/f"
head -c 1000 /dev/zero >"$tree/alpha/one/f"
head -c 200000 /dev/zero >"$tree/beta/f"
head -c 3000 /dev/zero >"$tree/café/f"
head -c 100 /dev/zero >"$tree/gamma/x/y/f"
head -c 7000 /dev/zero >"$tree/日本語/f"

# A pane of cols × rows running a shell command in the tree. kelvorit starts
# in it with TERM=xterm-256color, and an escape delay from the environment
# that would hold Esc back for 5 s if the program didn't set its own.
# term may name another terminal type for one start: term=vt100 start ...
start() {
  local name=$1 cols=$2 rows=$3 command=$4
  tm new-session -d -s "$name" -x "$cols" -y "$rows" -c "${dir:-$tree}" \
    "export TERM=${term:-xterm-256color} ESCDELAY=5000; $command; sleep 600"
}
screen() { tm capture-pane -p -t "$1"; }
coloured() { tm capture-pane -e -p -t "$1"; }
# The pane's cells, a row a line (see pane_cells.cpp).
cells() { tm capture-pane -e -N -p -t "$1" | "$pane_cells" "$(tm display -p -t "$1" '#{pane_width}')"; }
row() { screen "$1" | sed -n "${2}p"; }
# One cell as pane_cells gives it: its characters (hex) / fg / bg / flags.
# A row with wide characters has fewer cells than columns: there the
# shadow's is the last cell but one.
cell_of() { cells "$1" | sed -n "${2}p" | cut -d" " -f"$3"; }
shadow_cell() { cells "$1" | sed -n "${2}p" | awk '{ print $(NF - 1) }'; }
coloured_row() { coloured "$1" | sed -n "${2}p"; }
keys() { tm send-keys -t "$1" "${@:2}"; }

# Waits up to 10 s until the pane's text (or with -e its text and colours)
# holds the given text.
wait_for() {
  local capture=screen
  if [ "$1" = -e ]; then
    capture=coloured
    shift
  fi
  local name=$1 text=$2 deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    $capture "$name" | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  echo "  pane $name never showed: $text" >&2
  $capture "$name" | cat -v >&2
  return 1
}
wait_row() {
  local name=$1 number=$2 text=$3 deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    coloured_row "$name" "$number" | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  echo "  row $number of pane $name never showed: $text" >&2
  coloured_row "$name" "$number" | cat -v >&2
  return 1
}

# Waits up to 10 s until the shell condition holds.
wait_until() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    eval "$1" && return 0
    sleep 0.05
  done
  return 1
}

# The screen column at which text begins in line, counting wide characters
# as two columns.
column_of() {
  local line=$1 text=$2
  [[ $line == *"$text"* ]] || { echo 0; return; }
  local before=${line%%"$text"*}
  echo $(($(printf '%s' "$before" | wc -L) + 1))
}

esc=$'\e'
highlight="${esc}[93m${esc}[41m"

# --- A normal run: the first screen, the keys, Esc and the shell's screen.
start main 80 25 'printf "BEFORE-MARK\n"; before=$(stty -g); "'"$kelvorit"'"; s=$?; [ "$before" = "$(stty -g)" ] && echo TERMINAL-SANE; echo "EXIT=$s"'
check "the status line shows the drive summary" wait_for main "Drive C is"
check "title bar on row 2 from column 3" \
  eval '[[ "$(row main 2)" == "   Kelvorith V1.0 OS/2 "* ]]'
check "title bar black on cyan" eval '[[ "$(coloured_row main 2)" == *"${esc}[46m Kelvorith V1.0 OS/2"* ]]'
# The screen is shown a piece at a time while it is drawn: the status line
# is looked at until it has been drawn whole.
check "status line black on cyan from column 1" \
  wait_until '[[ "$(row main 25)" == " Drive C is "*"% full ("*" used from "*")"* &&
    "$(cells main | sed -n 25p | cut -d" " -f1-40 | tr " " "\n" | grep -vc "/0/6/0$")" == 0 ]]'
check "header at column 54, white on blue" \
  eval '[[ $(column_of "$(row main 4)" " Files  Dir Size  %Total") == 54 && "$(coloured_row main 4)" == *"${esc}[97m${esc}[44m Files  Dir Size  %Total"* ]]'
check "list box top edge from column 2" eval '[[ "$(row main 4)" == " ▄▄▄▄"* ]]'
check "rows show the tree" eval '[[ "$(row main 5)" == *"   C: "* && "$(row main 6)" == *"  +├─alpha "* &&
  "$(row main 7)" == *"   ├─beta "* && "$(row main 8)" == *"   ├─café "* &&
  "$(row main 9)" == *"  +├─gamma "* && "$(row main 10)" == *"   └─日本語 "* ]]'
check "the root is highlighted yellow on red" eval '[[ "$(coloured_row main 5)" == *"${highlight}C:"* ]]'
check "sizes of a UTF-8 name and a wide name line up with the others" \
  eval 'c=$(column_of "$(row main 6)" "6000b"); [[ $c -gt 40 && $(column_of "$(row main 7)" "195kb") == "$c" &&
  $(column_of "$(row main 8)" "3000b") == "$c" && $(column_of "$(row main 10)" "7000b") == "$c" ]]'
# The shadow is a blank on dark grey, a full block sent as its colour.
all_rows_end_at_shadow() {
  local n
  for n in $(seq 5 22); do
    [[ "$(shadow_cell main "$n")" == 20+/*/8/0 ]] || {
      echo "  row $n: $(shadow_cell main "$n")" >&2
      return 1
    }
  done
}
check "every list row ends with the shadow in column 79" all_rows_end_at_shadow

keys main Down
check "Down moves the highlight to alpha" wait_row main 6 "${highlight}alpha"
check "and takes it off the root" eval '[[ "$(coloured_row main 5)" != *"${esc}[41mC:"* ]]'
keys main Enter
check "Enter unfolds alpha" wait_for main "│ └─one"
check "alpha shows it is unfolded" eval '[[ "$(row main 6)" == *"  -├─alpha "* ]]'
keys main KP-
check "the keypad's - folds it" wait_until '[[ "$(row main 6)" == *"  +├─alpha "* && "$(row main 7)" == *"   ├─beta "* ]]'
keys main KP+
check "the keypad's + unfolds it" wait_until '[[ "$(row main 6)" == *"  -├─alpha "* && "$(row main 7)" == *"│ └─one"* ]]'
keys main End
check "End selects the last line" wait_row main 11 "${esc}[41m日本語"
keys main PageUp
check "PgUp goes back to the root" wait_row main 5 "${highlight}C:"

# Flow control is off: ^S doesn't stop the output, and ^Q is no key either.
keys main C-s
keys main Down
check "after ^S the screen still follows the keys" wait_row main 6 "${highlight}alpha"
keys main C-q Up
check "and ^Q changes nothing" wait_row main 5 "${highlight}C:"

t0=$(date +%s%N)
keys main Escape
check "Esc ends the run" wait_for main "EXIT="
elapsed=$((($(date +%s%N) - t0) / 1000000))
check "Esc is answered without the escape delay (${elapsed} ms)" test "$elapsed" -lt 2500
check "status 0 after Esc" wait_for main "EXIT=0"
check "the shell's screen is back" eval '[[ "$(screen main)" == *BEFORE-MARK* && "$(screen main)" != *Kelvorith* ]]'
check "the terminal modes are back" wait_for main "TERMINAL-SANE"

# --- A resize lays the whole screen out again: the same cells, colours
# included, as a fresh start at the new size shows (the drive's figures in
# the status line may move between two runs, so its digits are left out).
# These panes run as tmux-256color, which has no background colour erase, so
# that every cell the program clears is written and tmux keeps its colours.
same_as_fresh() {
  local name=$1 fresh=$2 rows=$3
  [ "$(cells "$name" | sed '$d')" = "$(cells "$fresh" | sed '$d')" ] &&
    [ "$(row "$name" "$rows" | tr -d 0-9)" = "$(row "$fresh" "$rows" | tr -d 0-9)" ]
}
laid_out_as_fresh() {
  local name=$1 cols=$2 rows=$3 fresh="fresh${2}x$3"
  term=tmux-256color start "$fresh" "$cols" "$rows" "'$kelvorit'"
  wait_row "$fresh" "$rows" "Drive C is" || return 1
  wait_until "same_as_fresh $name $fresh $rows" || {
    diff <(screen "$name") <(screen "$fresh") >&2
    return 1
  }
  tm kill-session -t "$fresh"
}
term=tmux-256color start resize 80 25 "'$kelvorit'; echo EXIT=\$?"
check "the resize run shows its list" wait_for resize "Drive C is"
screen_at_start=$(cells resize)
tm resize-window -t resize -x 100 -y 30
check "a larger terminal is laid out as a fresh start at 100 x 30" laid_out_as_fresh resize 100 30
tm resize-window -t resize -x 64 -y 8
check "a smaller one as a fresh start at 64 x 8" laid_out_as_fresh resize 64 8
tm resize-window -t resize -x 63 -y 8
check "below 64 x 8 a notice asks for a larger terminal" \
  wait_until '[[ "$(row resize 1)" == "Enlarge to at least 64 x 8 (Esc quits)"* && "$(screen resize)" != *Kelvorith* ]]'
keys resize Down
tm resize-window -t resize -x 30 -y 5
check "and says so again, cut to the width" wait_until '[[ "$(row resize 1)" == "Enlarge to at least 64 x 8 (Es" ]]'
tm resize-window -t resize -x 80 -y 25
check "back at 80 x 25 the screen is as it was, keys in between ignored" \
  wait_until '[ "$(cells resize)" = "$screen_at_start" ]'
keys resize End
check "End selects the last line" wait_row resize 10 "${esc}[41m日本語"
tm resize-window -t resize -x 70 -y 8
check "the selected line stays selected and on the one-row page" wait_row resize 5 "${esc}[41m日本語"
tm resize-window -t resize -x 80 -y 25
check "and stays selected when the page grows" wait_row resize 10 "${esc}[41m日本語"
keys resize Home
check "keys still act after resizing" wait_row resize 5 "${esc}[41mC:"
tm resize-window -t resize -x 66 -y 12
keys resize Escape
check "Esc quits after a resize" wait_for resize "EXIT=0"

# --- ^C ends the run with the terminal given back. The shell traps it so
# that it lives on to report.
start interrupt 80 25 'trap : INT; printf "BEFORE-MARK\n"; before=$(stty -g); "'"$kelvorit"'"; s=$?; [ "$before" = "$(stty -g)" ] && echo TERMINAL-SANE; echo "EXIT=$s"'
check "second run shows its list" wait_for interrupt "Drive C is"
keys interrupt C-c
check "^C ends the run" wait_for interrupt "EXIT=130"
check "^C leaves the shell's screen and modes" \
  eval '[[ "$(screen interrupt)" == *BEFORE-MARK* && "$(screen interrupt)" != *Kelvorith* && "$(screen interrupt)" == *TERMINAL-SANE* ]]'

# --- An invalid drive letter: the message and status 1, nothing drawn. The
# command waits until the pane's output is recorded.
start letter 80 25 'while [ ! -e "'"$work"'/go" ]; do sleep 0.05; done; "'"$kelvorit"'" 1; echo "EXIT=$?"'
tm pipe-pane -t letter -o "cat > '$work/letter.raw'"
touch "$work/go"
check "kelvorit 1 prints the message and ends with status 1" wait_for letter "EXIT=1"
check "the message is the only output" \
  eval '[[ "$(row letter 1)" == "Specified drive letter is invalid." && "$(row letter 2)" == "EXIT=1" ]]'
check "nothing was drawn" eval '! grep -q "${esc}\[" "$work/letter.raw"'

# --- Not a terminal, an unknown terminal, a terminal too small: a message on
# standard error, status 2, the screen untouched.
"$kelvorit" </dev/null >"$work/out" 2>"$work/err"
status=$?
check "no terminal at all: status 2" test "$status" = 2
check "no terminal at all: one line on standard error, nothing on standard output" \
  eval '[[ $(wc -l <"$work/err") == 1 && $(cat "$work/err") == *terminal* && ! -s "$work/out" ]]'

refused() {
  local name=$1 cols=$2 rows=$3 command=$4 message=$5
  start "$name" "$cols" "$rows" "printf 'BEFORE-MARK\n'; $command 2>'$work/$name.err'; echo \"EXIT=\$?\""
  wait_for "$name" "EXIT=" &&
    [[ "$(row "$name" 1)" == BEFORE-MARK && "$(row "$name" 2)" == EXIT=2 ]] &&
    [[ $(wc -l <"$work/$name.err") == 1 && $(cat "$work/$name.err") == *"$message"* ]] || {
    cat "$work/$name.err" >&2
    return 1
  }
}
check "standard input not a terminal: status 2" \
  refused stdin 80 25 "'$kelvorit' </dev/null" "terminal"
check "standard output not a terminal: status 2" \
  refused stdout 80 25 "'$kelvorit' >'$work/stdout.out'" "terminal"
check "and nothing on standard output" test ! -s "$work/stdout.out"
check "unknown terminal type: status 2" \
  refused unknown 80 25 "TERM=no-such-terminal '$kelvorit'" "TERM"
check "a terminal that can't move its cursor (dumb): status 2" \
  refused dumb 80 25 "TERM=dumb '$kelvorit'" "TERM"
check "63 columns: status 2" refused narrow 63 25 "'$kelvorit'" "63 columns and 25 rows"
check "7 rows: status 2" refused low 80 7 "'$kelvorit'" "80 columns and 7 rows"
start least 64 8 "'$kelvorit'; echo EXIT=\$?"
check "64 × 8 is enough" wait_for least "Drive C is"
check "and no cell of the scan box is left on row 3, the title bar's shadow" \
  eval '[[ "$(row least 3)" == "   ▀▀▀"* && "$(coloured_row least 3)" != *"${esc}[34m"* ]]'
keys least Escape
check "Esc quits it" wait_for least "EXIT=0"

# --- Terminal types and locales. The names tree holds a name with a
# combining accent (e + U+0301, then t, é), a joiner (a U+200D b), a
# right-to-left override (x U+202E y), a heart with an emoji variation
# selector, a Latin-1 name (été in ISO-8859-1, no UTF-8) and a wide name;
# plain holds the only file. The list, first to last, as a UTF-8 locale
# shows it: C:, a?b, café, été, plain, x?y, ❤, 日本語, ?t?
names=$work/names
mkdir -p "$names/plain" "$names/$(printf 'e\xcc\x81t\xc3\xa9')" "$names/$(printf 'a\xe2\x80\x8db')" \
  "$names/$(printf 'x\xe2\x80\xaey')" "$names/$(printf '\xe2\x9d\xa4\xef\xb8\x8f')" "$names/café" \
  "$names/$(printf '\xe9t\xe9')" "$names/日本語"
head -c 3000 /dev/zero >"$names/plain/f"

# A Latin-1 locale of the test's own, where the locale sources are installed.
locales=$work/locales
latin1=
mkdir -p "$locales"
if localedef -i en_US -f ISO-8859-1 "$locales/latin1" >/dev/null 2>&1; then
  latin1=latin1
else
  echo "skip: no ISO-8859-1 locale can be made here (package locales), its case is left out" >&2
fi

# Each case: a pane of 80 x 16 (the whole list on one page), what the pane
# starts kelvorit with, and what its rows must show. The raw output is kept
# too, for what tmux (which reads everything as UTF-8) can't show.
appearance() {
  local name=$1 settings=$2
  # kelvorit starts once the pane's output is piped, so that the raw output
  # holds its first screen.
  dir=$names start "$name" 80 16 "until [ -e '$work/$name.piped' ]; do sleep 0.05; done; export $settings LOCPATH='$locales'; '$kelvorit'; echo EXIT=\$?"
  tm pipe-pane -t "$name" -o "cat > '$work/$name.raw'"
  touch "$work/$name.piped"
  wait_for "$name" "Drive C is"
}
# Whether the raw output of a case holds the bytes (printf's escapes).
sent() { LC_ALL=C grep -q "$(printf "$2")" "$work/$1.raw"; }
no_colours() { ! coloured "$1" | grep -q "${esc}\[[34][0-7]m"; }
# Without colours the shadow is left blank: every row ends with its
# statistics, in the terminal's own colours beyond them.
ends_without_shadow() {
  local n
  for n in $(seq 5 13); do
    [[ "$(row "$1" "$n")" == *.00 && $(row "$1" "$n" | wc -L) == 77 &&
      "$(shadow_cell "$1" "$n")" == 20+/d/d/0 ]] || {
      echo "  row $n: $(row "$1" "$n") $(shadow_cell "$1" "$n")" >&2
      return 1
    }
  done
}
# The statistics of every row end in column 77, before the shadow in column
# 79, whatever the names.
sizes_line_up() {
  local n
  for n in $(seq 5 13); do
    [[ $(column_of "$(row "$1" "$n")" ".00") == 75 && "$(shadow_cell "$1" "$n")" == 20+/*/8/0 ]] || {
      echo "  row $n: $(row "$1" "$n")" >&2
      return 1
    }
  done
}
unicode_names() {
  [[ "$(row "$1" 6)" == *"├─a?b "* && "$(row "$1" 8)" == *"├─$(printf 'e\xcc\x81t\xc3\xa9') "* && "$(row "$1" 10)" == *"├─x?y "* &&
    "$(row "$1" 11)" == *"├─❤ "* && "$(row "$1" 12)" == *"├─日本語 "* && "$(row "$1" 13)" == *"└─?t? "* ]]
}

appearance colour16 "TERM=xterm-256color LC_ALL=C.UTF-8"
check "xterm-256color: the highlight is yellow on red" eval '[[ "$(coloured_row colour16 5)" == *"${highlight}C:"* ]]'
check "xterm-256color: a combining mark joins its letter, format characters show as one ?" unicode_names colour16
check "xterm-256color: a variation selector is left out, so nothing is wider than wcwidth says" sizes_line_up colour16
check "xterm-256color: nothing of the emoji selector is sent" eval '! sent colour16 "\\xef\\xb8\\x8f"'
appearance colour8 "TERM=xterm LC_ALL=C.UTF-8"
check "xterm (8 colours): the highlight is yellow on red, made bright by bold" \
  eval '[[ "$(coloured_row colour8 5)" == *"${esc}[1m"*"${esc}[33m${esc}[41mC:"* ]]'
for mono in vt100 vt220 xterm-mono; do
  appearance "$mono" "TERM=$mono LC_ALL=C.UTF-8"
  check "$mono: the highlight is in reverse video, and nothing else" \
    eval '[[ "$(coloured_row $mono 5)" == *"${esc}[7mC:"* && "$(coloured_row $mono 2)$(coloured_row $mono 6)" != *"${esc}[7m"* ]]'
  check "$mono: no colours" no_colours "$mono"
  check "$mono: the bars are blocks" eval '[[ "$(row $mono 9)" == *"├─plain  ████"* ]]'
  check "$mono: rows whole, the shadow left blank" ends_without_shadow "$mono"
done
appearance nocolor "TERM=xterm-256color NO_COLOR=1 LC_ALL=C.UTF-8"
check "NO_COLOR: the highlight is in reverse video, and nothing else" \
  eval '[[ "$(coloured_row nocolor 5)" == *"${esc}[7mC:"* && "$(coloured_row nocolor 2)$(coloured_row nocolor 6)" != *"${esc}[7m"* ]]'
check "NO_COLOR: no colours" no_colours nocolor
appearance clocale "TERM=xterm-256color LC_ALL=C"
check "C locale: only ASCII is sent" eval '! LC_ALL=C grep -q "[^ -~[:cntrl:]]" "$work/clocale.raw"'
check "C locale: the tree and the bars in the terminal's line drawing" \
  eval 'sent clocale "\\033(0" && [[ "$(row clocale 9)" == *"tqplain"* && "$(row clocale 13)" == *"mq?t? "* ]]'
check "C locale: every byte of a name that isn't ASCII is a ?" \
  eval '[[ "$(row clocale 7)" == *"tqcaf?? "* && "$(row clocale 6)" == *"tqa???b "* && "$(row clocale 12)" == *"tq????????? "* ]]'
check "C locale: the sizes line up" sizes_line_up clocale
check "C locale: colours stay" eval '[[ "$(coloured_row clocale 5)" == *"${highlight}C:"* ]]'
appearance vt100c "TERM=vt100 LC_ALL=C"
check "vt100 in the C locale: reverse video and line drawing" \
  eval '[[ "$(coloured_row vt100c 5)" == *"${esc}[7mC:"* && "$(row vt100c 9)" == *"tqplain"* ]] && no_colours vt100c'
if [ -n "$latin1" ]; then
  appearance latin1 "TERM=xterm-256color LC_ALL=$latin1"
  check "Latin-1: a Latin-1 name is sent as its bytes" sent latin1 "\\xe9t\\xe9"
  check "Latin-1: no UTF-8 box drawing, the terminal's line drawing instead" \
    eval '! sent latin1 "\\xe2\\x94" && sent latin1 "\\033(0"'
fi
for name in colour16 colour8 vt100 vt220 xterm-mono nocolor clocale vt100c $latin1; do
  keys "$name" Escape
  check "$name: Esc quits" wait_for "$name" "EXIT=0"
done

# --- The look on terminals of 16, 8 and no colours, in a UTF-8 locale and
# in C: the title bar's shadow (row 3), a bar (beta's, row 7), the list box's
# shadow (row 6, column 79) and the notice below 64 x 8, each cell as
# pane_cells gives it (characters / fg / bg / flags, 2 bold, 128 reverse; *
# any). A block goes out as a blank on its colour wherever the terminal has
# that colour as a background, else as a block; on 8 colours black on grey
# stays black on grey; without colours the shadows are left blank; and no
# checkerboard is sent in any locale, neither Unicode's shades nor the
# line-drawing set's ("a" between SO and SI in the capture).
looks=(
  # settings                      locale  title shadow  bar           box shadow    notice
  "TERM=xterm-256color"           C.UTF-8 2580+/8/7/0   20+/*/9/0     20+/*/8/0     45+/0/7/0
  "TERM=xterm-256color"           C       20+/*/8/0     20+/*/9/0     20+/*/8/0     45+/0/7/0
  "TERM=xterm"                    C.UTF-8 2580+/0/7/2   2588+/1/4/2   2588+/0/4/2   45+/0/7/0
  "TERM=xterm"                    C       20+/*/0/0     20+/*/1/0     20+/*/0/0     45+/0/7/0
  "TERM=xterm-mono"               C.UTF-8 20+/d/d/0     2588+/d/d/0   20+/d/d/0     45+/d/d/0
  "TERM=xterm-mono"               C       20+/d/d/0     20+/d/d/128   20+/d/d/0     45+/d/d/0
  "TERM=xterm-256color NO_COLOR=1" C.UTF-8 20+/d/d/0    2588+/d/d/0   20+/d/d/0     45+/d/d/0
  "TERM=xterm-256color NO_COLOR=1" C      20+/d/d/0     20+/d/d/128   20+/d/d/0     45+/d/d/0
)
# The panes' terminal types are the system's but for background colour
# erase, since tmux's capture leaves out the colour of cells erased at the
# end of a row.
mkdir -p "$work/terminfo"
for type in xterm xterm-256color xterm-mono; do
  infocmp -x "$type" | sed 's/\bbce,//' >"$work/$type.src" && tic -x -o "$work/terminfo" "$work/$type.src"
done
no_checkerboard() {
  ! coloured "$1" | LC_ALL=C grep -q -e $'\x0e[^\x0f]*a' -e $'\xe2\x96[\x91-\x93]'
}
shows_cell() {
  local name=$1 row=$2 col=$3 expected=$4
  # shellcheck disable=SC2053
  wait_until '[[ "$(cell_of "$name" "$row" "$col")" == $expected ]]' || {
    echo "  row $row, column $col: $(cell_of "$name" "$row" "$col"), not $expected" >&2
    return 1
  }
}
for ((k = 0; k < ${#looks[@]}; k += 6)); do
  settings=${looks[k]} locale=${looks[k + 1]}
  name="look$((k / 6))"
  what="$settings LC_ALL=$locale"
  start "$name" 80 25 "export $settings LC_ALL=$locale TERMINFO='$work/terminfo'; '$kelvorit'; echo EXIT=\$?"
  check "$what: the list shows" wait_for "$name" "Drive C is"
  check "$what: the title bar's shadow" shows_cell "$name" 3 10 "${looks[k + 2]}"
  check "$what: the shadow's end beside the title bar" shows_cell "$name" 2 78 "${looks[k + 2]/2580/2584}"
  check "$what: a bar" shows_cell "$name" 7 20 "${looks[k + 3]}"
  check "$what: the box's shadow" shows_cell "$name" 6 79 "${looks[k + 4]}"
  check "$what: no checkerboard on the list" no_checkerboard "$name"
  tm resize-window -t "$name" -x 63 -y 8
  check "$what: the notice below 64 x 8 is dark on grey" shows_cell "$name" 1 1 "${looks[k + 5]}"
  check "$what: and all of it so" \
    eval '[ "$(cell_of "$name" 1 38)" = "$(cell_of "$name" 1 1 | sed "s/^45/29/")" ]'
  tm resize-window -t "$name" -x 80 -y 25
  keys "$name" Escape
  check "$what: Esc quits" wait_for "$name" "EXIT=0"
done

# --- A byte that starts no character (a stray continuation byte, a lead
# byte cut off, 0xFF; 0xE1 is Alt-a with 8-bit meta) is no key, and an Esc
# after it quits at once.
for byte in 80 bf c3 e1 f0 ff; do
  start "stray$byte" 80 25 "'$kelvorit'; echo EXIT=\$?"
done
for byte in 80 bf c3 e1 f0 ff; do
  wait_for "stray$byte" "Drive C is" >/dev/null
  tm send-keys -t "stray$byte" -H "$byte"
  keys "stray$byte" Down
done
for byte in 80 bf c3 e1 f0 ff; do
  check "byte $byte: the key after it still acts" wait_row "stray$byte" 6 "${highlight}alpha"
  tm send-keys -t "stray$byte" -H "$byte"
  keys "stray$byte" Escape
done
for byte in 80 bf c3 e1 f0 ff; do
  check "byte $byte: Esc after it quits" wait_for "stray$byte" "EXIT=0"
done

# --- Esc while the scanning box shows ends the run at once, as Esc in the
# list does. The big tree's scans run on one CPU that a busy loop shares, at
# a lower priority, so that they are still running however fast the machine
# and the cache are.
big=$work/big
mkdir -p "$big"
(cd "$big" && mkdir -p d{0..99}/e{0..599})
slow_cpu=$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')
taskset -c "$slow_cpu" sh -c 'while :; do :; done' &
hog=$!
slowly="taskset -c $slow_cpu nice -n 10"
dir=$big start scanesc 80 25 'printf "BEFORE-MARK\n"; before=$(stty -g); '"$slowly"' "'"$kelvorit"'"; s=$?; [ "$before" = "$(stty -g)" ] && echo TERMINAL-SANE; echo "EXIT=$s"'
check "the big tree's scan shows its box" wait_for scanesc "Scanning directories..."
keys scanesc Escape
t0=$(date +%s%N)
check "Esc during the scan ends the run with status 0" wait_for scanesc "EXIT=0"
elapsed=$((($(date +%s%N) - t0) / 1000000))
check "at once (${elapsed} ms), before the list was shown" \
  eval '[ "$elapsed" -lt 2000 ] && [[ "$(screen scanesc)" != *Kelvorith* && "$(screen scanesc)" == *BEFORE-MARK*TERMINAL-SANE* ]]'
dir=$big start scanresize 80 25 "$slowly '$kelvorit'; echo EXIT=\$?"
check "another scan of it shows its box at the centre of 80 x 25" wait_row scanresize 13 "Scanning directories..."
tm resize-window -t scanresize -x 100 -y 31
check "a resize moves the box to the new centre" \
  wait_until '[[ $(column_of "$(row scanresize 16)" "Scanning directories...") == 36 && "$(row scanresize 2)" == "   Kelvorith V1.0 OS/2"* && "$(screen scanresize)" != *"Drive C is"* ]]'
tm resize-window -t scanresize -x 60 -y 20
check "below 64 columns the notice shows during the scan too" wait_until '[[ "$(row scanresize 1)" == "Enlarge to at least 64 x 8"* ]]'
keys scanresize Escape
check "and Esc still quits" wait_for scanresize "EXIT=0"
kill "$hog"
hog=

# --- Every signal that ends the program gives the terminal back first: its
# modes (stty -a as before), the main screen, the cursor shown, the keypad in
# its normal mode; the status is that of the signal.
signal_run() {
  local sig=$1 number
  number=$(kill -l "$sig")
  start "sig$sig" 80 25 "ulimit -c 0; stty -a >'$work/$sig.before'; sh -c 'echo \$\$ >\"$work/$sig.pid\"; exec \"$kelvorit\"'; s=\$?; stty -a >'$work/$sig.after'; echo EXIT=\$s"
}
signals="HUP INT QUIT TERM USR1 USR2 ALRM PIPE ABRT SEGV"
for sig in $signals; do signal_run "$sig"; done
for sig in $signals; do
  wait_for "sig$sig" "Drive C is" >/dev/null
  kill -s "$sig" "$(cat "$work/$sig.pid")"
done
for sig in $signals; do
  check "SIG$sig ends the run with its status" wait_for "sig$sig" "EXIT=$((128 + $(kill -l "$sig")))"
  check "SIG$sig leaves the terminal's modes as they were" cmp -s "$work/$sig.before" "$work/$sig.after"
  check "SIG$sig leaves the main screen, the cursor shown and the keypad normal" \
    eval '[ "$(tm display -p -t "sig$sig" "#{alternate_on} #{cursor_flag} #{keypad_flag}")" = "0 1 0" ]'
done

# --- A HUP right at the start, while curses takes the terminal over, still
# leaves the terminal as it was: runs signalled 0 to 90 ms after they began.
for n in 0 1 2 3 4 5 6 7 8 9; do
  start "early$n" 80 25 "ulimit -c 0; stty -a >'$work/early$n.before'; sh -c 'echo \$\$ >\"$work/early$n.pid\"; exec \"$kelvorit\"'; s=\$?; stty -a >'$work/early$n.after'; echo EXIT=\$s"
done
for n in 0 1 2 3 4 5 6 7 8 9; do
  for _ in $(seq 1000); do [ -s "$work/early$n.pid" ] && break; sleep 0.005; done
  sleep "0.0$n"
  kill -s HUP "$(cat "$work/early$n.pid")"
done
for n in 0 1 2 3 4 5 6 7 8 9; do
  check "HUP $((n * 10)) ms after the start ends the run with its status" wait_for "early$n" "EXIT=129"
  check "HUP $((n * 10)) ms after the start leaves the terminal's modes, screen, cursor and keypad" \
    eval 'cmp -s "$work/early$n.before" "$work/early$n.after" &&
      [ "$(tm display -p -t "early$n" "#{alternate_on} #{cursor_flag} #{keypad_flag}")" = "0 1 0" ]'
  tm kill-session -t "early$n"
done

# --- With SIGHUP ignored, the end of the terminal still ends the run: the
# process is gone at once when the pane is killed (some 30 ms; the deadline of
# three seconds leaves room for a machine busy with the rest of the suite).
# A process that has ended but whose parent has not yet taken its status (a
# zombie) is gone too. Under nohup the shell that started the program dies
# of the hang-up and its end sends the process group a SIGCONT; in a build
# with the leak checker that signal can cancel the SIGSTOP with which the
# checker halts the threads at exit, and it then waits forever. That run
# goes without the leak check, which the run with SIGHUP ignored still makes
# on the same way out.
running() {
  local state
  state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) && [ "$state" != Z ]
}
gone_at_once() {
  local pid t0
  pid=$(cat "$1") || return 1
  t0=$(date +%s%N)
  while running "$pid"; do
    (($(date +%s%N) - t0 < 3000000000)) || return 1
    sleep 0.02
  done
}
start hupignored 80 25 "trap '' HUP; echo \$\$ >'$work/hupignored.pid'; exec '$kelvorit'"
start nohup 80 25 "ASAN_OPTIONS=\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0 nohup sh -c 'echo \$\$ >\"$work/nohup.pid\"; exec \"$kelvorit\" </dev/tty >/dev/tty 2>/dev/tty'"
for name in hupignored nohup; do
  check "$name: the list shows" wait_for "$name" "Drive C is"
  tm kill-session -t "$name"
  check "$name: gone at once with the terminal" gone_at_once "$work/$name.pid"
done

# --- A terminal larger than 255 columns and rows is used whole.
term=tmux-256color start large 300 260 "'$kelvorit'; echo EXIT=\$?"
check "300 x 260: the status line is on row 260" wait_row large 260 "Drive C is"
check "300 x 260: it reaches column 300 in cyan" \
  eval '[ "$(cells large | sed -n 260p | tr " " "\n" | grep -c "/0/6/0$")" = 300 ]'
check "300 x 260: the credit ends at column 297 and the shadow is in column 298" \
  eval '[[ $(column_of "$(row large 2)" "Esc quits ▄") == 288 ]]'
check "300 x 260: every list row ends with the shadow in column 299" \
  eval '[[ "$(cell_of large 100 299)" == 20+/*/8/0 && "$(cell_of large 100 300)" == 20+/*/7/0 &&
    "$(row large 258)" == " ▄"*"▄" && $(row large 258 | wc -L) == 298 && "$(cell_of large 258 299)" == 20+/*/8/0 ]]'
keys large Escape
check "300 x 260: Esc quits" wait_for large "EXIT=0"

# --- Finding what is big: size order, the files box, Right and Left and
# the help show the rows the DOS program shows in DOSBox for the same tree
# and keys (tests/screens/finding.txt); the mouse, as the terminal reports it
# in SGR sequences.
folder=$work/small
mkdir -p "$folder"
. "$(dirname "$0")/../fixture_trees.sh"
small_tree
# The pane's text as the DOS program's video memory holds it: kelvorit sends
# a full block as a blank on the block's colour, a bright one, which no
# other cell has as its background.
block_text() {
  cells "$1" | perl -CS -ne 'chomp; print join("", map {
      my @f = split m{/}; my $t = join "", map { chr hex } grep { length } split /\+/, $f[0];
      ($t eq " " && $f[2] =~ /^(8|9|1[0-5])$/) ? "\x{2588}" : $t } split / /), "\n"'
}
# Rows 4 to 23, the list box, are those of screen $2 of the file.
rows_are() {
  [ "$(block_text "$1" | sed -n 4,23p | sed 's/ *$//')" = \
    "$(sed -n "/^== $2\$/,/^==\$/p" "$(dirname "$0")/../screens/finding.txt" | sed '1d;$d')" ]
}
shows_rows() { wait_until "rows_are $1 $2" || { block_text "$1" | sed -n 4,23p >&2; return 1; }; }
dir=$folder start find 80 25 "'$kelvorit'; echo EXIT=\$?"
check "find: the list shows" wait_for find "Drive C is"
keys find Down f
check "f shows the files of DOS, largest first" shows_rows find files_of_dos
keys find End
check "End in the box selects the last file" wait_row find 8 "${highlight} EDIT.COM"
check "and the rows stay" shows_rows find files_of_dos_end
# Esc and the next key are sent apart, so that they don't read as Alt and
# the key.
keys find Escape
check "Esc closes the box" wait_until '[[ "$(row find 7)" == *"  +├─GAMES "* ]]'
keys find s
check "s orders by size with DOS still selected" shows_rows find size_order
check "DOS stays selected" wait_row find 7 "${highlight}DOS"
keys find Right Right
check "Right unfolds DOS, Right again goes to HELP" wait_row find 8 "${highlight}HELP"
keys find Left Left
check "Left goes back to DOS, Left again folds it" \
  wait_until '[[ "$(row find 7)" == *"  +├─DOS "* && "$(coloured_row find 7)" == *"${highlight}DOS"* ]]'
keys find Home f
check "f on the root shows its files" wait_for find " 2 files, 120b "
keys find Escape
check "and Esc closes the box" wait_until '[[ "$(row find 6)" == *"  +├─GAMES "* ]]'
keys find '?'
check "? shows the keys" shows_rows find help
keys find x
check "any key closes the help" wait_until '[[ "$(row find 6)" == *"  +├─GAMES "* && "$(row find 7)" == *"  +├─DOS "* ]]'
keys find n
check "n goes back to name order" wait_until '[[ "$(row find 4)" == *" Files  Dir Size  %Total"* && "$(row find 6)" == *"  +├─DOS "* ]]'

# A click is a press and a release, as terminals send them in SGR mode
# (1006); the wheel, presses of buttons 64 (up) and 65 (down).
click() { tm send-keys -t find -l $'\e'"[<0;$1;$2M"$'\e'"[<0;$1;$2m"; }
wheel() { tm send-keys -t find -l $'\e'"[<$1;12;8M"; }
click 12 7
check "a click selects GAMES" wait_row find 7 "${highlight}GAMES"
click 40 7
check "a click on the selected line unfolds it" wait_until '[[ "$(row find 7)" == *"  -├─GAMES "* && "$(row find 8)" == *"│ ├─DOOM "* ]]'
click 12 8
click 12 8
check "a double click unfolds DOOM" wait_until '[[ "$(row find 8)" == *"-│ ├─DOOM "* && "$(row find 9)" == *"│ │ └─SAVES "* ]]'
# The list fits the page: the wheel has nothing to scroll, and the
# selection stays on DOOM, from where Up goes to GAMES.
wheel 65
keys find Up
check "the wheel leaves a list that fits the page as it is" wait_row find 7 "${highlight}GAMES"
keys find Down
wheel 64
click 12 2
click 12 25
click 12 20
keys find Up
check "clicks on the title, the status line and below the list do nothing" wait_row find 7 "${highlight}GAMES"
keys find Escape
check "find: Esc quits" wait_for find "EXIT=0"

# A backslash in a name, which the search hands out as '/', shows as itself
# in the list and in the files box.
mkdir -p "$work/backslash/back\\slash"
truncate -s 700 "$work/backslash/back\\slash/file\\name"
dir=$work/backslash start backslash 80 25 "'$kelvorit'; echo EXIT=\$?"
check "backslash: the list shows" wait_for backslash "Drive C is"
check "a backslash in a directory's name shows as itself" \
  eval '[[ "$(row backslash 6)" == *"   └─back\\slash "* ]]'
keys backslash Down f
check "and in a file's name in the files box" wait_for backslash " file\\name "
keys backslash Escape Escape
check "backslash: Esc closes the box, then quits" wait_for backslash "EXIT=0"

# More files than the box keeps, and a directory that can't be read, as the
# user nobody (as root every directory can be read).
mkdir -p "$work/budget/MANY" "$work/budget/LOCKED"
for i in $(seq 1 2100); do : >"$work/budget/MANY/f$i"; done
truncate -s 5000 "$work/budget/LOCKED/secret"
chmod 000 "$work/budget/LOCKED"
chmod 755 "$work" "$work/budget"
cp "$kelvorit" "$work/kelvorit.nobody"
chmod 755 "$work/kelvorit.nobody"
dir=$work/budget start budget 80 25 "setpriv --reuid=65534 --regid=65534 --clear-groups '$work/kelvorit.nobody'; echo EXIT=\$?"
check "budget: the list shows" wait_for budget "Drive C is"
keys budget Down f
check "an unreadable directory says so in the box" wait_for budget "This directory can't be read."
keys budget f Down f
check "the box keeps the largest 2048 of 2100 files and says so" \
  wait_for budget "The largest 2048 of 2100 files, 0b"
keys budget Escape Escape
check "budget: Esc closes the box, then quits" wait_for budget "EXIT=0"

checks_done
