#!/usr/bin/env bash
# kelvorit -f IN -o OUT writes what it read: every directory's and file's
# object in OUT is the one in IN, member for member, wherever this program
# has a use for the member: the devices (two files of one inode on two
# devices stay two files), every word ncdu gives for an entry left out of
# its scan, a file that could not be read, a directory read in part. And
# OUT read back lists as IN does.
#
#   re_export_test.sh PATH/TO/kelvorit
set -u
kelvorit=$1
source "$(dirname "$0")/../check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/in.json" <<'EOF'
[1,2,{"progname":"test","progver":"1","timestamp":1700000000},
[{"name":"/top","dev":10},
{"name":"plain","asize":5,"dsize":8},
{"name":"unreadable","asize":0,"dsize":0,"read_error":true},
{"name":"own-device","asize":1,"dsize":4,"dev":14},
{"name":"by-pattern","excluded":"pattern"},
{"name":"by-pattern-unstatted","dev":0,"excluded":"pattern"},
[{"name":"disk-a","dev":11},
{"name":"link","asize":100,"dsize":104,"ino":77,"hlnkc":true,"nlink":2}],
[{"name":"disk-b","dev":12},
{"name":"link","asize":100,"dsize":104,"ino":77,"hlnkc":true,"nlink":2}],
[{"name":"mnt","dev":13,"excluded":"otherfs"}],
[{"name":"old-mnt","excluded":"othfs"}],
[{"name":"proc","excluded":"kernfs"}],
[{"name":"firm","excluded":"frmlnk"}],
[{"name":"pattern-dir","excluded":"pattern"}],
[{"name":"unread","read_error":true}],
[{"name":"in-part","read_error":true},
{"name":"got","asize":3,"dsize":4,"read_error":true}]]]
EOF

"$kelvorit" -f "$work/in.json" -o "$work/out.json" </dev/null
check "-f IN -o OUT writes OUT" test -s "$work/out.json"

# Each directory as its object and its entries in name order, directories
# and files apart; the metadata, which names the program, left out.
cat >"$work/tree.py" <<'EOF'
import json, sys

def tree(d):
    entries = [tree(e) if isinstance(e, list) else e for e in d[1:]]
    return [d[0]] + sorted(entries, key=lambda e: json.dumps(e, sort_keys=True))

def show(node, depth=0):
    if isinstance(node, list):
        print("  " * depth + json.dumps(node[0], sort_keys=True))
        for e in node[1:]:
            show(e, depth + 1)
    else:
        print("  " * depth + json.dumps(node, sort_keys=True))

show(tree(json.load(open(sys.argv[1]))[3]))
EOF
same_objects() {
  local want got
  want=$(python3 "$work/tree.py" "$work/in.json")
  got=$(python3 "$work/tree.py" "$work/out.json") || return 1
  [ "$want" = "$got" ] || { diff <(echo "$want") <(echo "$got") >&2; false; }
}
check "every object of OUT is the one of IN" same_objects

list_of() { "$kelvorit" -f "$1" --print --depth 5 </dev/null | sed '$d'; }
check "OUT lists as IN: the links on two devices count twice" eval \
  '[ "$(list_of "$work/out.json")" = "$(list_of "$work/in.json")" ] &&
   list_of "$work/in.json" | grep -q "disk-b"'

checks_done
