#!/usr/bin/env bash
# Deep and branching trees read back from a file: every directory of a chain
# 65,535 directories deep is found and counted and written again, and a tree whose names begin
# alike ("a", "a b", "ab", "a/b", "a/bc", and "*.*" as the search pattern
# ends) lists on the disk and read back exactly as it is, whichever
# directory the scan asked for before.
#
#   deep_test.sh PATH/TO/kelvorit
set -u
kelvorit=$1
source "$(dirname "$0")/../check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A chain of 65,535 directories, each with a file of 1 byte; the deepest,
# "bottom", holds three.
awk 'BEGIN {
  printf "[1,2,{\"progname\":\"test\",\"timestamp\":1700000000},\n[{\"name\":\"/deep\"},{\"name\":\"f\",\"asize\":1}"
  for (i = 1; i < 65534; i++) printf ",\n[{\"name\":\"d\"},{\"name\":\"f\",\"asize\":1}"
  printf ",\n[{\"name\":\"bottom\"},{\"name\":\"f\",\"asize\":1},{\"name\":\"g\",\"asize\":1},{\"name\":\"h\",\"asize\":1}"
  for (i = 0; i < 65535; i++) printf "]"
  printf "]\n"
}' >"$work/chain.json"
chain=$(LC_ALL=C TZ=UTC COLUMNS=80 "$kelvorit" -f "$work/chain.json" --print 2>&1 </dev/null)
check "the chain's top holds its own file" eval \
  '[ "$(sed -n 2p <<<"$chain" | tr -s " ")" = " C: 1 1b 0.00" ]'
check "every directory below is found: 65,536 files" eval \
  '[ "$(sed -n 3p <<<"$chain" | tr -s " " | cut -d" " -f3-)" = "65536 64kb 100.00" ]'
check "no directory of the chain is unread" eval \
  '[ "$(sed -n 4p <<<"$chain")" = "$work/chain.json, scanned 2023-11-14 22:13" ]'

check "the chain is written again" "$kelvorit" -f "$work/chain.json" -o "$work/again.json"
check "and reads back as it was" eval \
  '[ "$(LC_ALL=C TZ=UTC COLUMNS=80 "$kelvorit" -f "$work/again.json" --print 2>&1 </dev/null | sed \$d)" = "$(sed \$d <<<"$chain")" ]'

# The tree on the disk, its export, and both lists of every directory.
t=$work/tree
mkdir -p "$t/a/b/c/d" "$t/a/b/cd" "$t/a/bc" "$t/a/b c" "$t/ab/x" "$t/a b/a" "$t/b/a/b" \
  "$t/*.*/x/*.*" "$t/a/*.*/b"
size=1
for d in a a/b a/b/c a/b/c/d a/b/cd a/bc "a/b c" ab ab/x "a b" "a b/a" b b/a b/a/b \
  "*.*" "*.*/x" "*.*/x/*.*" "a/*.*" "a/*.*/b"; do
  truncate -s $size "$t/$d/file"
  size=$((size * 2))
done
list_of() {
  LC_ALL=C COLUMNS=80 "$kelvorit" --print --depth 9 "$@" </dev/null 2>&1 | sed '$d'
}
check "the tree is exported" "$kelvorit" -o "$work/tree.json" "$t"
disk=$(list_of "$t")
check "the disk's list shows every directory" eval '[ "$(wc -l <<<"$disk")" = 21 ]'
check "the list read back is the disk's" eval '[ "$(list_of -f "$work/tree.json")" = "$disk" ]'

checks_done
