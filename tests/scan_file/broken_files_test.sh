#!/usr/bin/env bash
# kelvorit -f on files that are no whole export: each gives one message on
# standard error naming the file, the byte where reading stopped and what is
# wrong, and status 1, before any screen is taken (standard input and output
# are no terminal here, so a screen would fail with status 2).
#
#   broken_files_test.sh PATH/TO/kelvorit
set -u
kelvorit=$1
source "$(dirname "$0")/../check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

head='[1,2,{"progname":"test","timestamp":1700000000},'
good="$head"'[{"name":"/t"},{"name":"f","asize":10},[{"name":"d"},{"name":"g","asize":5}]]]'

# refused NAME WANT CONTENT: the file $work/NAME holds CONTENT (printf
# escapes); kelvorit -f gives status 1 and the message WANT.
refused() {
  local name=$1 want=$2 content=$3
  printf "$content" >"$work/$name"
  local err status
  err=$("$kelvorit" -f "$work/$name" </dev/null 2>&1 >/dev/null)
  status=$?
  if [ "$status" = 1 ] && [ "$err" = "kelvorit: $work/$name: $want" ]; then
    return 0
  fi
  echo "  status $status, message: $err" >&2
  echo "  wanted: kelvorit: $work/$name: $want" >&2
  return 1
}

# The whole export is read: with --print it gives the list.
check "a whole export is read" eval \
  'printf "%s" "$good" >"$work/good" && "$kelvorit" -f "$work/good" --print | grep -q "^ C:"'

table() {
  local what=$1
  shift
  check "$what" refused "$@"
}
table "an empty file" empty "byte 0: The document is empty." ''
table "not JSON" text "byte 0: Invalid value." 'Filesystem Size Used\n'
table "JSON but no array" object "byte 0: not an export: it is no array" '{"a":1}'
table "major version 2" v2 "byte 1: major version 2, only 1 is read" '[2,0,{},[{"name":"/"}]]'
table "a version that is no number" vs 'byte 4: the version is no number' '["1",2,{},[{"name":"/"}]]'
table "no tree" notree "byte 7: the export holds no directory tree" '[1,2,{}]'
table "metadata that is no object" nometa "byte 5: the metadata is no object" '[1,2,[{"name":"/"}]]'
table "cut short in the metadata" cut1 "byte 20: the file ends before the export does" '[1,2,{"progname":"te'
table "cut short after a directory's object" cut2 "byte 63: the file ends before the export does" \
  "$head"'[{"name":"/t"},'
table "cut short in a name" cut3 "byte 74: the file ends before the export does" \
  "$head"'[{"name":"/t"},{"name":"fi'
table "cut short before the last bracket" cut4 "byte 87: the file ends before the export does" \
  "$head"'[{"name":"/t"},{"name":"f","asize":10}]'
table "a negative size" negative 'byte 83: "asize" is negative' \
  "$head"'[{"name":"/t"},{"name":"f","asize":-10}]]'
table "a size that is a string" string 'byte 87: "dsize" is a string' \
  "$head"'[{"name":"/t"},{"name":"f","dsize":"10"}]]'
table "a size with a fraction" fraction 'byte 83: "asize" is not a whole number of at most 2^64 - 1' \
  "$head"'[{"name":"/t"},{"name":"f","asize":1.5}]]'
table "a size beyond 64 bits" huge 'byte 83: "asize" is not a whole number of at most 2^64 - 1' \
  "$head"'[{"name":"/t"},{"name":"f","asize":18446744073709551616}]]'
table "a file without a name" noname 'byte 73: an entry without a name' \
  "$head"'[{"name":"/t"},{"asize":1}]]'
table "a name with a slash" slash "byte 76: a name with a '/' or a 0 byte" \
  "$head"'[{"name":"/t"},{"name":"a/b"}]]'
table "a name with a 0 byte" zero "byte 81: a name with a '/' or a 0 byte" \
  "$head"'[{"name":"/t"},{"name":"a\\u0000b"}]]'
table "the name .." dotdot 'byte 76: the name ".."' "$head"'[{"name":"/t"},[{"name":".."}]]]'
table "two directories of one name" twice 'byte 92: two directories named "d" in one' \
  "$head"'[{"name":"/t"},[{"name":"d"}],[{"name":"d"}]]]'
table "a directory without its object" noobj "byte 64: a directory's array begins with no object" \
  "$head"'[{"name":"/t"},[[{"name":"d"}]]]]'
table "an empty directory array" emptydir "byte 64: a directory's array is empty" \
  "$head"'[{"name":"/t"},[]]]'
table "a number among the entries" number "byte 63: a directory holds a number" \
  "$head"'[{"name":"/t"},7]]'
table "more after the end" more "byte 64: more follows the directory tree" \
  "$head"'[{"name":"/t"}],5]'
table "a lone surrogate escape" surrogate "byte 72: The surrogate pair in string is invalid." \
  "$head"'[{"name":"/t"},{"name":"\\ud800x"}]]'
table "a 0 byte first" nul_first "byte 0: a 0 byte where the export begins" '\0[1,2,{},[]]'
table "a 0 byte after blanks" nul_blank "byte 2: a 0 byte where the export begins" ' \n\0[1,2]'
table "a 0 byte in a string" nul_string "byte 20: a 0 byte where the export goes on" \
  '[1,2,{"progname":"te\0st"},[{"name":"/t"}]]'
table "a 0 byte between values" nul_between "byte 5: a 0 byte where the export goes on" \
  '[1,2,\0{},[{"name":"/t"}]]'
table "a 0 byte in a number" nul_number "byte 84: a 0 byte where the export goes on" \
  "$head"'[{"name":"/t"},{"name":"f","asize":1\0}]]'
table "a 0 byte before the last bracket" nul_end "byte 87: a 0 byte where the export goes on" \
  "$head"'[{"name":"/t"},{"name":"f","asize":10}]\0]'

# Nesting deeper than the limit, built without a name per level.
deep() {
  local n=$1 f=$work/deep$1
  {
    printf '%s[{"name":"/t"}' "$head"
    for ((i = 0; i < n; i++)); do printf ',[{"name":"d"}'; done
    for ((i = 0; i <= n; i++)); do printf ']'; done
    printf ']'
  } >"$f"
  "$kelvorit" -f "$f" --print 2>&1 >/dev/null </dev/null
}
check "2,000 directories deep are read" eval '[ -z "$(deep 2000)" ]'
check "65,537 directories deep is refused" eval \
  '[[ "$(deep 65536)" == "kelvorit: $work/deep65536: byte "*": directories nested more than 65536 deep" ]]'

# 10 MB of one name, and of one string the reader passes over.
long_string() {
  {
    printf '%s[{"name":"/t"},{"%s":"' "$head" "$1"
    head -c 10485760 /dev/zero | tr '\0' 'x'
    printf '"}]]'
  } >"$work/long_$1"
  "$kelvorit" -f "$work/long_$1" --print 2>&1 >/dev/null </dev/null
  echo "status $?"
}
check "10 MB of one name" eval \
  '[ "$(long_string name)" = "$(printf "kelvorit: %s: byte 10485833: a name of 10485760 bytes, more than 255\nstatus 1" "$work/long_name")" ]'
check "10 MB of a member passed over" eval \
  '[ "$(long_string note)" = "$(printf "kelvorit: %s: byte 10485833: an entry without a name\nstatus 1" "$work/long_note")" ]'

check "a missing file" eval \
  '[ "$("$kelvorit" -f "$work/missing" 2>&1 </dev/null; echo $?)" = "$(printf "kelvorit: %s: No such file or directory\n1" "$work/missing")" ]'
mkdir "$work/no-exports"
check "a directory as the file, with no export in it" eval \
  '[ "$("$kelvorit" -f "$work/no-exports" 2>&1 </dev/null; echo $?)" = "$(printf "kelvorit: %s: a directory that holds no export\n1" "$work/no-exports")" ]'
check "/dev/zero" eval \
  '[ "$("$kelvorit" -f /dev/zero 2>&1 </dev/null; echo $?)" = "$(printf "kelvorit: /dev/zero: byte 0: a 0 byte where the export begins\n1")" ]'
check "a 0 byte on standard input past the first 64 KiB" eval \
  '[ "$({ printf "[1,2,{}"; head -c 70000 /dev/zero | tr "\0" " "; printf "\0"; } | "$kelvorit" -f - 2>&1; echo $?)" \
     = "$(printf "kelvorit: standard input: byte 70007: a 0 byte where the export goes on\n1")" ]'
check "a broken export on standard input" eval \
  '[ "$(printf "[1,2" | "$kelvorit" -f - 2>&1; echo $?)" = "$(printf "kelvorit: standard input: byte 4: the file ends before the export does\n1")" ]'

checks_done
