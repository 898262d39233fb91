#!/usr/bin/env bash
# kelvorit end to end in tmux: a small tree is scanned as drive C:, keys are
# sent to the pane and the screen is read back, text and colours. Usage:
# kelvorit_e2e.sh path/to/kelvorit
set -u
kelvorit=$1
export LC_ALL=C.UTF-8

work=$(mktemp -d)
socket="kelvorit-e2e-$$-$RANDOM"
tm() { TERM=xterm-256color tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAIL: $what" >&2
    failures=$((failures + 1))
  fi
}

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
start() {
  local name=$1 cols=$2 rows=$3 command=$4
  tm new-session -d -s "$name" -x "$cols" -y "$rows" -c "$tree" \
    "export TERM=xterm-256color ESCDELAY=5000; $command; sleep 600"
}
screen() { tm capture-pane -p -t "$1"; }
coloured() { tm capture-pane -e -p -t "$1"; }
row() { screen "$1" | sed -n "${2}p"; }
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
check "status line black on cyan from column 1" \
  eval '[[ "$(coloured_row main 25)" == *"${esc}[30m${esc}[46m"*"Drive C is "*"% full ("*" used from "*")"* ]]'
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
all_rows_end_at_shadow() {
  local n line
  for n in $(seq 5 22); do
    line=$(row main "$n")
    [[ $line == *█ && $(printf '%s' "$line" | wc -L) == 79 ]] || {
      echo "  row $n: $line" >&2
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

tm resize-window -t main -x 66 -y 12
check "a smaller terminal shows the top left of the screen" \
  wait_until '[[ "$(row main 2)" == "   Kelvorith V1.0 OS/2 "* && "$(row main 11)" == "   └─日本語 █"* &&
  $(printf "%s" "$(row main 11)" | wc -L) == 66 ]]'
keys main Down
check "keys still act" wait_row main 6 "${highlight}alpha"
tm resize-window -t main -x 80 -y 25
check "back at full size the status line is on row 25 again" wait_row main 25 "Drive C is"
check "and every row is whole" all_rows_end_at_shadow

t0=$(date +%s%N)
keys main Escape
check "Esc ends the run" wait_for main "EXIT="
elapsed=$((($(date +%s%N) - t0) / 1000000))
check "Esc is answered without the escape delay (${elapsed} ms)" test "$elapsed" -lt 2500
check "status 0 after Esc" wait_for main "EXIT=0"
check "the shell's screen is back" eval '[[ "$(screen main)" == *BEFORE-MARK* && "$(screen main)" != *Kelvorith* ]]'
check "the terminal modes are back" wait_for main "TERMINAL-SANE"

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
check "63 columns: status 2" refused narrow 63 25 "'$kelvorit'" "63 columns and 25 rows"
check "7 rows: status 2" refused low 80 7 "'$kelvorit'" "80 columns and 7 rows"
check "64 × 8 is enough" eval 'start least 64 8 "\"$kelvorit\"; echo \"EXIT=\$?\""; wait_for least "Drive C is" && keys least Escape && wait_for least "EXIT=0"'

echo "$failures failed"
[ "$failures" = 0 ]
