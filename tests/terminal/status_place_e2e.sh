#!/usr/bin/env bash
# The directory shown as C: on the status line, in tmux: two blanks after
# the summary, whole where it fits with a column to spare, else its end after
# the cut mark; with -f the top directory of the scan read, and with several
# the directory above all their tops.
# Usage: status_place_e2e.sh path/to/kelvorit
set -u
[ -x "${1:-}" ] || {
  echo "usage: status_place_e2e.sh path/to/kelvorit (built)" >&2
  exit 2
}
kelvorit=$(realpath "$1")
export LC_ALL=C.UTF-8 TZ=UTC

. "$(dirname "$0")/tmux_session.sh" place

start() {
  local name=$1 cols=$2 rows=$3 from=$4 command=$5
  tm new-session -d -s "$name" -x "$cols" -y "$rows" -c "$from" \
    "export TERM=xterm-256color TZ=UTC; $command; sleep 600"
}
row() { tm capture-pane -p -t "$1" | sed -n "${2}p" | sed 's/ *$//'; }
# Waits up to 10 s until the last row of pane NAME begins with START.
wait_status() {
  local name=$1 rows=$2 start=$3 i
  for ((i = 0; i < 100; i++)); do
    [[ "$(row "$name" "$rows")" == "$start"* ]] && return 0
    sleep 0.1
  done
  return 1
}
# The status row of pane NAME, ROWS high and COLS wide, is the drive's
# summary followed by what the screen has room for of PATH.
shows_place() {
  local name=$1 cols=$2 rows=$3 path=$4 status summary room want
  wait_status "$name" "$rows" " Drive C is " || return 1
  status=$(row "$name" "$rows")
  summary="${status%%')'*})"
  room=$((cols - ${#summary} - 3))
  if ((${#path} <= room)); then
    want="$summary  $path"
  else
    want="$summary  »${path: -$((room - 1))}"
  fi
  [ "$status" = "$want" ] && return 0
  printf '  status: %s\n  wanted: %s\n' "$status" "$want" >&2
  return 1
}

short=$work/short
mkdir "$short"
start short 80 25 "$short" "'$kelvorit'"
check "a short path shows whole" shows_place short 80 25 "$short"

# A path of some 190 bytes: more than the row has room for at 200 columns.
long=$work/$(printf '%080d' 0 | tr 0 a)/$(printf '%080d' 0 | tr 0 b)
mkdir -p "$long"
for cols in 64 200; do
  start "long$cols" "$cols" 25 "$long" "'$kelvorit'"
  check "on $cols columns a long path is cut from the left after the mark" \
    shows_place "long$cols" "$cols" 25 "$long"
done
check "the cut path ends with the directory's own name" \
  eval '[[ "$(row long64 25)" == *"»"*bbbbbbbb ]]'

scan() { printf '[1,2,{"progname":"test","timestamp":1700000000},[{"name":"%s"},{"name":"f","asize":4096}]]' "$1"; }
scan /srv/data >"$work/one.json"
start file 100 25 "$work" "'$kelvorit' -f one.json"
check "with -f the scan's top directory shows" \
  eval 'wait_status file 25 " one.json" && [ "$(row file 25)" = " one.json, scanned 2023-11-14 22:13  /srv/data" ]'
scan /srv/data/x >"$work/x.json"
scan /srv/data/y >"$work/y.json"
start files 100 25 "$work" "'$kelvorit' -f x.json -f y.json"
check "with two, the directory above both" \
  eval 'wait_status files 25 " 2 scans" && [[ "$(row files 25)" == " 2 scans, "*"  /srv/data" ]]'
check "the printed list's status text stays as it was, without the path" \
  eval '[ "$("$kelvorit" -f "$work/one.json" --print </dev/null | tail -n 1)" = "$work/one.json, scanned 2023-11-14 22:13" ]'

checks_done
