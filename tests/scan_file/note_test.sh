#!/usr/bin/env bash
# What kelvorit says of a scan's file: when it was made, in the status text
# --print ends with (a time no date can say is an unknown time).
#
#   note_test.sh PATH/TO/kelvorit
set -u
kelvorit=$1
source "$(dirname "$0")/../check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export TZ=UTC LC_ALL=C.UTF-8
export_of() {
  printf '[1,2,{"progname":"test"%s},[{"name":"/t"},{"name":"f","asize":10}]]' "$1"
}

# scanned WHAT TIMESTAMP: an export made at TIMESTAMP (a JSON number, or
# nothing for none) reads back with the status text "FILE, scanned WHAT".
scanned() {
  local want=$1 stamp=$2 f=$work/time.json
  export_of "${stamp:+,\"timestamp\":$stamp}" >"$f"
  local got
  got=$("$kelvorit" -f "$f" --print 2>&1 </dev/null | tail -n 1)
  [ "$got" = "$f, scanned $want" ] && return 0
  echo "  got: $got" >&2
  return 1
}
table() {
  local what=$1
  shift
  check "$what" scanned "$@"
}
table "a time" "2023-11-14 22:13" 1700000000
table "the last minute of 9999" "9999-12-31 23:59" 253402300799
table "no time" "an unknown time" ""
table "time 0" "an unknown time" 0
table "a time before 1970" "an unknown time" -1
table "a time of 2^64 - 1 seconds" "an unknown time" 18446744073709551615
table "a time after the year 9999" "an unknown time" 253402300800
table "a time 3 million years on" "an unknown time" 100000000000000
check "a comparison with an export of no date" eval \
  'export_of ",\"timestamp\":-5" >"$work/old.json" &&
   [ "$("$kelvorit" --compare "$work/old.json" -f "$work/old.json" --print </dev/null | tail -n 1)" \
     = "0b since an unknown time (scan of an unknown time)" ]'

checks_done
