#!/usr/bin/env bash
# What kelvorit says of a scan's file: when it was made, in the status text
# --print ends with (a time no date can say is an unknown time), and the
# file's name, there and in every message on standard error, shown as the
# screen shows names: a control character is "?", so that no byte of a name
# reaches the terminal as a command. The bytes written are checked.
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

# A file name that sets a terminal's title: ESC ] 0 ; ... BEL.
odd=$work/$'\e]0;owned\a.json'
shown=$work/'?]0;owned?.json'
export_of ',"timestamp":1700000000' >"$odd"
check "--print names the file as the screen shows names" eval \
  '[ "$("$kelvorit" -f "$odd" --print </dev/null 2>&1 | tail -n 1)" = "$shown, scanned 2023-11-14 22:13" ]'
check "a file that can't be opened is named so" eval \
  '[ "$("$kelvorit" -f "$odd.gone" </dev/null 2>&1)" = "kelvorit: $shown.gone: No such file or directory" ]'
check "an earlier scan that can't be opened is named so" eval \
  '[ "$("$kelvorit" --compare "$odd.gone" -f "$odd" </dev/null 2>&1)" = "kelvorit: $shown.gone: No such file or directory" ]'
printf '[1,2' >"$odd.cut"
check "a broken file is named so" eval \
  '[ "$("$kelvorit" -f "$odd.cut" </dev/null 2>&1)" = "kelvorit: $shown.cut: byte 4: the file ends before the export does" ]'
printf '[1,2,{},[{"name":"/t"},[{"name":"\\u001b[2J"}],[{"name":"\\u001b[2J"}]]]' >"$work/twice.json"
check "a name in the file is shown so in the message" eval \
  '[ "$("$kelvorit" -f "$work/twice.json" </dev/null 2>&1)" = "kelvorit: $work/twice.json: byte 68: two directories named \"?[2J\" in one" ]'
check "a depth that is no number is shown so" eval \
  '[ "$("$kelvorit" --print --depth $'"'"'\e[2J'"'"' </dev/null 2>&1)" = "kelvorit: --depth ?[2J: not a depth (0, 1, 2 ...)" ]'
check "an export that can't be written is named so" eval \
  '[ "$("$kelvorit" -o "$odd.gone/x.json" "$work" </dev/null 2>&1 | head -n 1)" = "kelvorit: $shown.gone/x.json: No such file or directory" ]'
check "a directory that can't be opened is named so" eval \
  '[ "$("$kelvorit" --print "$odd.gone" </dev/null 2>&1)" = "kelvorit: $shown.gone: No such file or directory" ]'
check "a name that is UTF-8 stays as it is" eval \
  'export_of "" >"$work/grüße.json" &&
   [ "$("$kelvorit" -f "$work/grüße.json" --print </dev/null | tail -n 1)" = "$work/grüße.json, scanned an unknown time" ]'

checks_done
