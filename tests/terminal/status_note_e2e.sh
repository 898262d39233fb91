#!/usr/bin/env bash
# The status line of a scan read back from a file, in tmux: the note naming
# the file shows whole where the screen is wide enough for it, and is cut to
# the screen's width with the cut mark in its last column where it is not
# (and then leaves no room for the scan's top directory after it);
# a chain of 65,535 directories shows its first screen with every level
# counted.
# Usage: status_note_e2e.sh path/to/kelvorit
set -u
[ -x "${1:-}" ] || {
  echo "usage: status_note_e2e.sh path/to/kelvorit (built)" >&2
  exit 2
}
kelvorit=$(realpath "$1")
export LC_ALL=C.UTF-8 TZ=UTC

. "$(dirname "$0")/tmux_session.sh" note

start() {
  local name=$1 cols=$2 rows=$3 command=$4
  tm new-session -d -s "$name" -x "$cols" -y "$rows" -c "$work" \
    "export TERM=xterm-256color TZ=UTC; $command; sleep 600"
}
row() { tm capture-pane -p -t "$1" | sed -n "${2}p"; }
# Waits up to 10 s (or SECONDS) until row ROW of pane NAME is TEXT.
wait_row_is() {
  local name=$1 at=$2 want=$3 tenths=$((${4:-10} * 10)) i
  for ((i = 0; i < tenths; i++)); do
    [ "$(row "$name" "$at")" = "$want" ] && return 0
    sleep 0.1
  done
  echo "  row $at: $(row "$name" "$at")" >&2
  echo "  wanted: $want" >&2
  return 1
}

# A file whose whole path is some 170 bytes.
long=$work/a-directory-whose-name-makes-the-path-of-the-scan-file-longer-than-an-old-screen-is-wide
mkdir "$long"
file=$long/scan.json
printf '%s' '[1,2,{"progname":"test","timestamp":1700000000},[{"name":"/srv"},{"name":"a","asize":4096}]]' >"$file"
note=" $file, scanned 2023-11-14 22:13"

start wide 200 25 "'$kelvorit' -f '$file'"
check "on 200 columns the note shows whole, then the scan's top directory" \
  wait_row_is wide 25 "$note  /srv"
start narrow 120 25 "'$kelvorit' -f '$file'"
check "on 120 columns it is cut with the mark in the last column" \
  wait_row_is narrow 25 "${note:0:119}»"

awk 'BEGIN {
  printf "[1,2,{\"progname\":\"test\",\"timestamp\":1700000000},\n[{\"name\":\"/deep\"},{\"name\":\"f\",\"asize\":1}"
  for (i = 1; i < 65535; i++) printf ",\n[{\"name\":\"d\"},{\"name\":\"f\",\"asize\":1}"
  for (i = 0; i < 65535; i++) printf "]"
  printf "]\n"
}' >"$work/chain.json"
start deep 80 25 "'$kelvorit' -f chain.json"
check "a chain 65,535 deep shows its first screen, every level counted" \
  wait_row_is deep 25 " chain.json, scanned 2023-11-14 22:13  /deep" 60
check "the levels below the top are one folded line of 65,534 files" \
  eval '[[ "$(row deep 6 | tr -s " ")" == *"+└─d 65534 64kb 100.00"* ]]'

checks_done
