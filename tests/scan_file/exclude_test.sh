#!/usr/bin/env bash
# --exclude and --exclude-from: what the patterns name (a name, a name's
# pattern, a path from the drive's top, the end of a path) is left out of
# the export, the printed list and a scan read back, against du --exclude
# and find on the same tree; an excluded directory is marked in the export
# as ncdu marks it.
#
#   exclude_test.sh PATH/TO/kelvorit
set -u
kelvorit=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../check.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
top=$work/top
mkdir -p "$top"/{node_modules/x,src/obj,src/node_modules,docs,var/cache/big,var/log,tmp}
fill() { head -c "$2" /dev/zero >"$top/$1"; }
fill src/a.o 5000
fill src/b.c 3000
fill src/obj/c.o 7000
fill src/obj/keep.h 700
fill src/node_modules/m.js 1234
fill node_modules/x/c.js 9000
fill docs/r.md 11000
fill docs/r.md.o 13
fill var/cache/big/d.bin 20000
fill var/log/v.log 100
fill var/log/old.tmp 300
fill tmp/t 50

export_of() { "$kelvorit" -o - "$@" "$top" | sed 's/"timestamp":[0-9]*/"timestamp":0/'; }

# The bytes of the files of an export, as python counts them.
export_bytes() {
  python3 -c '
import json, sys
def walk(n):
    if isinstance(n, list):
        return sum(walk(c) for c in n[1:])
    return 0 if "excluded" in n else n.get("asize", 0)
print(walk(json.load(sys.stdin)[3]))'
}

# du's bytes with the same patterns, less those of the directories it counts.
du_file_bytes() {
  local all dirs
  all=$(cd "$top" && du -sb --exclude node_modules --exclude '*.o' --exclude ./var/cache \
    --exclude 'log/*.tmp' . | cut -f1)
  dirs=$(cd "$top" && find . \( -name node_modules -o -path ./var/cache \) -prune -o -type d \
    -printf '%s\n' | awk '{s += $1} END {print s + 0}')
  echo $((all - dirs))
}

find_file_bytes() {
  (cd "$top" && find . \( -name node_modules -o -path ./var/cache \) -prune -o -type f \
    ! -name '*.o' ! -path '*/log/*.tmp' -printf '%s\n') | awk '{s += $1} END {print s + 0}'
}

patterns=(--exclude node_modules --exclude '*.o' --exclude /var/cache --exclude 'log/*.tmp')
exported=$(export_of "${patterns[@]}")
bytes=$(export_bytes <<<"$exported")
check "the export's bytes are find's ($(find_file_bytes))" [ "$bytes" = "$(find_file_bytes)" ]
check "the export's bytes are du --exclude's less its directories ($(du_file_bytes))" \
  [ "$bytes" = "$(du_file_bytes)" ]
check "an excluded directory is marked as ncdu marks it" \
  grep -q '{"name":"node_modules","excluded":"pattern"}' <<<"$exported"
check "a directory below the top, by its path" \
  grep -q '{"name":"cache","excluded":"pattern"}' <<<"$exported"
check "a name deeper down too" grep -q '\[{"name":"src"}.*{"name":"node_modules","excluded"' \
  <<<"$exported"
check "excluded files show nowhere" bash -c '! grep -qE "\"(a\.o|c\.o|r\.md\.o|old\.tmp|d\.bin|c\.js)\"" <<<"$1"' _ "$exported"
check "what no pattern names stays" grep -q '{"name":"keep.h","asize":700' <<<"$exported"

list="$work/patterns"
printf '%s\n' '# build output' '*.o' '' '  # indented comment' 'node_modules' '/var/cache' \
  'log/*.tmp' >"$list"
check "--exclude-from reads a pattern a line, comments and blank lines passed over" \
  [ "$(export_of --exclude-from "$list")" = "$exported" ]
check "--exclude-from with a file that isn't there fails, naming it" \
  bash -c '! "$1" --exclude-from "$2/none" --print "$3" 2>"$2/err" && grep -q "none" "$2/err"' \
  _ "$kelvorit" "$work" "$top"

printed=$(COLUMNS=100 "$kelvorit" --print --depth 9 "${patterns[@]}" "$top")
export_of "${patterns[@]}" >"$work/scan.json"
# The status lines differ: one names the drive, the other the file.
check "--print shows the same list as the scan read back from the export" \
  [ "$(head -n -1 <<<"$printed")" = \
    "$(COLUMNS=100 "$kelvorit" -f "$work/scan.json" --print --depth 9 | head -n -1)" ]
check "--print lists no excluded directory" bash -c '! grep -qE "node_modules|cache" <<<"$1"' _ \
  "$printed"
check "no pattern leaves the scan as it was" \
  [ "$(export_bytes <<<"$(export_of)")" = $((5000 + 3000 + 7000 + 700 + 1234 + 9000 + 11000 + 13 + 20000 + 100 + 300 + 50)) ]

checks_done
