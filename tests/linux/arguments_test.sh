#!/usr/bin/env bash
# kelvorit's command line through the real program: a table of arguments
# with the standard output, standard error and exit status each must give
# without a terminal, then the arguments that take the screen, in tmux, each
# showing the tree it names. Usage: arguments_test.sh path/to/kelvorit VERSION
set -u
kelvorit=$(realpath "$1")
version=$2
[ -x "$kelvorit" ] || { echo "FAIL: no program $1" >&2; exit 1; }
export LC_ALL=C.UTF-8

work=$(mktemp -d)
socket="kelvorit-cli-$$-$RANDOM"
tm() { TERM=xterm-256color tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

. "$(dirname "$0")/../check.sh"

# The fixture, on a file system of its own where /dev/shm is one, so that
# the summary shows whose drive it is:
#   fixture/alpha/f 5000, alpha/deep/f 100
#   fixture/beta/f 2000
#   fixture/src/main.c 700, src/lib/f 300
#   fixture/plain-file, locked/ (root's alone), listable/ (readable, not
#   enterable by others)
base=$work
if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(stat -f -c %i /dev/shm)" != "$(stat -f -c %i "$work")" ]; then
  base=$(mktemp -d /dev/shm/kelvorit-cli.XXXXXX)
  chmod 755 "$base"
  trap 'cleanup; rm -rf "$base"' EXIT
fi
fixture=$base/fixture
mkdir -p "$fixture/alpha/deep" "$fixture/beta" "$fixture/src/lib" "$fixture/locked/inside" \
  "$fixture/listable" "$work/elsewhere"
head -c 5000 /dev/zero >"$fixture/alpha/f"
head -c 100 /dev/zero >"$fixture/alpha/deep/f"
head -c 2000 /dev/zero >"$fixture/beta/f"
head -c 700 /dev/zero >"$fixture/src/main.c"
head -c 300 /dev/zero >"$fixture/src/lib/f"
head -c 10 /dev/zero >"$fixture/plain-file"
chmod 700 "$fixture/locked"
chmod 744 "$fixture/listable"
ln -s "$fixture" "$work/link-to-fixture"
# Directories named as no drive is, whatever they begin with, beside ones
# named as drive N is (N a letter with no /mnt/n here, so no drive at all):
#   names/src/lib/f 300, names/1dir/one/, names/-dash/two/, names/plain-file
#   names/n/, names/n:/, names/n:\temp/
names=$work/names
mkdir -p "$names/src/lib" "$names/1dir/one" "$names/-dash/two"
head -c 300 /dev/zero >"$names/src/lib/f"
head -c 10 /dev/zero >"$names/plain-file"
none=
for letter in n o p q r s t u v w x y z; do
  [ -e "/mnt/$letter" ] || { none=$letter; break; }
done
[ -n "$none" ] && mkdir "$names/$none" "$names/$none:" "$names/$none:\\temp"

# --- Without a terminal: what each argument writes and its status. None of
# them may reach the screen, which without a terminal would end in status 2.
out=$work/out
err=$work/err
status=0
# Runs kelvorit in directory from with the arguments after it.
run_in() {
  local from=$1
  shift
  (cd "$from" && exec "$kelvorit" "$@") </dev/null >"$out" 2>"$err"
  status=$?
}

# no_screen FROM STATUS STDOUT STDERR ARGUMENTS...: one case of the table.
no_screen() {
  local from=$1 want_status=$2 want_out=$3 want_err=$4
  shift 4
  run_in "$from" "$@"
  local got_out got_err
  got_out=$(cat "$out")
  got_err=$(cat "$err")
  if [ "$status" = "$want_status" ] && [ "$got_out" = "$want_out" ] && [ "$got_err" = "$want_err" ]; then
    return 0
  fi
  echo "  kelvorit $* gave status $status, standard output:" >&2
  sed 's/^/    /' "$out" >&2
  echo "  and standard error:" >&2
  sed 's/^/    /' "$err" >&2
  return 1
}

run_in "$fixture" --help
usage=$(cat "$out")
check "--help: status 0, nothing on standard error" test "$status" = 0 -a ! -s "$err"
check "--help: the first line names the program and its version" \
  eval '[[ "$(head -n 1 "$out")" == "kelvorit $version: "* ]]'
check "--help: at most 24 lines of at most 79 columns" \
  eval '[[ $(wc -l <"$out") -le 24 && $(wc -L <"$out") -le 79 ]]'
usage_has_all() {
  local w
  for w in "/dir, ./dir" "-V --version" "/? -h --help" "A to Z" Enter Esc "Exit status"; do
    grep -qF -- "$w" "$out" || { echo "  no $w" >&2; return 1; }
  done
}
check "--help: argument forms, keys and exit statuses" usage_has_all
check "--help written to a pipe is whole" \
  eval '[ "$(cd "$fixture" && "$kelvorit" --help </dev/null 2>&1 | cat)" = "$usage" ]'

invalid="Specified drive letter is invalid."
table() {
  local what=$1
  shift
  check "$what" no_screen "$@"
}
table "-h is --help" "$fixture" 0 "$usage" "" -h
table "/? is --help" "$fixture" 0 "$usage" "" "/?"
table "only the first argument counts" "$fixture" 0 "$usage" "" --help c
table "--version" "$fixture" 0 "kelvorit $version" "" --version
table "-V" "$work/elsewhere" 0 "kelvorit $version" "" -V
table "a missing absolute path" "$work/elsewhere" 1 "" \
  "kelvorit: $fixture/missing: No such file or directory" "$fixture/missing"
table "a missing relative path" "$fixture" 1 "" "kelvorit: ./missing: No such file or directory" ./missing
table "a missing name beginning with a dot" "$fixture" 1 "" \
  "kelvorit: .missing: No such file or directory" .missing
table "a file given as the directory" "$fixture" 1 "" "kelvorit: ./plain-file: Not a directory" ./plain-file
table "a path through a file" "$fixture" 1 "" "kelvorit: ./plain-file/x: Not a directory" ./plain-file/x
table "/?x is a path" "$fixture" 1 "" "kelvorit: /?x: No such file or directory" "/?x"
table "1 as before" "$fixture" 1 "$invalid" "" 1
table "* as before" "$fixture" 1 "$invalid" "" "*"
table "an empty argument as before" "$fixture" 1 "$invalid" "" ""
table "--bogus as before" "$fixture" 1 "$invalid" "" --bogus
table "-x as before" "$fixture" 1 "$invalid" "" -x
table "--HELP as before" "$fixture" 1 "$invalid" "" --HELP
table "-? as before" "$fixture" 1 "$invalid" "" "-?"
table "~ as before" "$fixture" 1 "$invalid" "" "~"
table "a byte above 127 as before" "$fixture" 1 "$invalid" "" $'\xe9t\xe9'
# A letter or a directory that is taken reaches the terminal check.
table "a letter reaches the screen" "$fixture" 2 "" "kelvorit: standard input and output must be a terminal" c
table "a directory reaches the screen" "$work/elsewhere" 2 "" \
  "kelvorit: standard input and output must be a terminal" "$fixture"

# A name that is no drive's form and no directory says why; one that
# begins with a letter is never taken for that drive.
table "a missing name beginning with a letter" "$names" 1 "" "kelvorit: srcx: No such file or directory" srcx
table "a missing name below a directory" "$names" 1 "" \
  "kelvorit: src/missing: No such file or directory" src/missing
table "a file named without ./" "$names" 1 "" "kelvorit: plain-file: Not a directory" plain-file
table "a letter and a colon before a slash is a path" "$names" 1 "" \
  "kelvorit: c:/temp: No such file or directory" c:/temp

# The drive --print lists for the argument: its first row's name.
printed_drive() {
  run_in "$names" --print "$1"
  [ "$status" = 0 ] && [ ! -s "$err" ] || { echo "  status $status: $(cat "$err")" >&2; return 1; }
  sed -n 2p "$out" | awk '{ print $1 }'
}
# drive_is ARGUMENT NAME: --print of ARGUMENT lists the drive NAME.
drive_is() {
  local got
  got=$(printed_drive "$1") || return 1
  [ "$got" = "$2" ] || { echo "  listed $got" >&2; return 1; }
}
if [ -n "$none" ]; then
  upper=${none^^}
  check "$none is drive $upper: beside a directory $none" drive_is "$none" "$upper:"
  check "$none: too, beside a directory $none:" drive_is "$none:" "$upper:"
  check "$none:\\temp too, beside a directory of that name" drive_is "$none:\\temp" "$upper:"
  check "./$none is that directory" drive_is "./$none" "C:"
else
  echo "skipped: every letter from n on is a directory in /mnt"
fi

# As root every directory can be opened: these run as the user nobody.
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
if command -v setpriv >/dev/null && as_nobody true 2>/dev/null; then
  nobody_kelvorit=$work/kelvorit
  cp "$kelvorit" "$nobody_kelvorit"
  chmod 755 "$nobody_kelvorit"
  nobody_case() {
    local path=$1
    (cd "$fixture" && as_nobody "$nobody_kelvorit" "$path") </dev/null >"$out" 2>"$err"
    status=$?
    [ "$status" = 1 ] && [ ! -s "$out" ] && [ "$(cat "$err")" = "kelvorit: $path: Permission denied" ] || {
      echo "  status $status, standard error: $(cat "$err")" >&2
      return 1
    }
  }
  check "a directory that can't be read: Permission denied, status 1" nobody_case ./locked
  check "a directory below one that can't be entered" nobody_case ./locked/inside
  check "a directory that can be listed but not entered" nobody_case ./listable
  check "a directory that can't be read, named without ./" nobody_case locked
else
  echo "skipped: the user nobody can't be taken on here (setpriv)"
fi

# --- In a terminal: the arguments that take the screen show the tree they
# name as drive C:, and Esc gives the shell back with status 0.
# on_screen NAME FROM ROWS ARGUMENTS...: ROWS is the text of the list rows
# that are not blank, separated by '|', each row's text from column 3 up to
# its first blank.
status_line=
on_screen() {
  local name=$1 from=$2 want_rows=$3
  shift 3
  local quoted
  printf -v quoted '%q ' "$kelvorit" "$@"
  tm new-session -d -s "$name" -x 80 -y 25 -c "$from" \
    "export TERM=xterm-256color; $quoted 2>'$work/$name.err'; echo \"EXIT=\$?\"; sleep 600"
  local deadline=$((SECONDS + 10)) screen=
  while ((SECONDS < deadline)); do
    screen=$(tm capture-pane -p -t "$name")
    [[ $screen == *"Drive C is"* ]] && break
    sleep 0.05
  done
  local got_rows
  got_rows=$(printf '%s\n' "$screen" | sed -n '5,22p' | sed -E 's/^.{2}(.{0,48}).*/\1/; s/^ *//; s/ .*//' |
    grep -v '^$' | paste -sd '|')
  status_line=$(printf '%s\n' "$screen" | sed -n 25p)
  tm send-keys -t "$name" Escape
  deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    screen=$(tm capture-pane -p -t "$name")
    [[ $screen == *"EXIT="* ]] && break
    sleep 0.05
  done
  if [ "$got_rows" = "$want_rows" ] && [[ $screen == *"EXIT=0"* ]] && [ ! -s "$work/$name.err" ]; then
    return 0
  fi
  echo "  rows: $got_rows" >&2
  echo "  wanted: $want_rows" >&2
  printf '%s\n' "$screen" | sed 's/^/    /' >&2
  cat "$work/$name.err" >&2
  return 1
}

fixture_rows="C:|+├─alpha|├─beta|├─listable|+├─locked|+└─src"
check "kelvorit in the fixture shows it as C:" on_screen here "$fixture" "$fixture_rows"
summary=$status_line
check "and its summary" eval '[[ "$summary" == " Drive C is "*"% full ("*" used from "*")"* ]]'
check "kelvorit FIXTURE from another directory shows the fixture's tree" \
  on_screen absolute "$work/elsewhere" "$fixture_rows" "$fixture"
# Other programs write to that file system meanwhile, so only its size is
# compared, not how much of it is used.
check "with the summary of the fixture's file system" \
  test -n "$summary" -a "${status_line##* used from }" = "${summary##* used from }"
check "kelvorit FIXTURE/ with a trailing slash" on_screen slash "$work/elsewhere" "$fixture_rows" "$fixture/"
check "kelvorit ." on_screen dot "$fixture" "$fixture_rows" .
check "kelvorit .." on_screen dotdot "$fixture/src" "$fixture_rows" ..
check "kelvorit ./src" on_screen sub "$fixture" "C:|└─lib" ./src
check "kelvorit through a symbolic link to the fixture" \
  on_screen link "$work/elsewhere" "$fixture_rows" "$work/link-to-fixture"
check "the letter c keeps its meaning" on_screen letter "$fixture" "$fixture_rows" c
check "and C:" on_screen letter_colon "$fixture" "$fixture_rows" C:
check "kelvorit src: a directory named without ./" on_screen bare "$names" "C:|└─lib" src
check "kelvorit src/lib" on_screen bare_below "$names" "C:" src/lib
check "kelvorit 1dir: a directory beginning with a digit" on_screen digit "$names" "C:|└─one" 1dir
check "kelvorit -dash: a directory beginning with -" on_screen dash "$names" "C:|└─two" -dash

checks_done
