#!/usr/bin/env bash
# The README's recipe for a tree too big for one scan at a time: GNU
# parallel scans the top directories of a tree at once, one kelvorit -o
# each, and kelvorit -f of their directory shows them as one tree, equal
# line for line to a scan of the whole (a file linked across two of them
# included), but for the status line, which names the scans instead of the
# drive. Skipped where GNU parallel is missing.
#
#   parallel_recipe_test.sh PATH/TO/kelvorit
set -u
kelvorit=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../check.sh"
source "$here/../fixture_trees.sh"

if ! parallel --version 2>/dev/null | grep -q 'GNU parallel'; then
  echo "skipped: GNU parallel is not installed (apt-get install parallel)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$work/srv
# Directories only at the top: each scan takes one of them whole.
long_tree
rm "$folder/ROOT.DAT"
ln "$folder/DIR07/FILE.DAT" "$folder/DIR21/SUB1/LINK.DAT"
mkdir "$work/scans"

# The recipe, as the README gives it.
find "$folder" -mindepth 1 -maxdepth 1 -type d |
  parallel -j 4 "$kelvorit" -o "$work/scans/{/}.json" {}

listed() { (cd "$work" && env -u COLUMNS LC_ALL=C.UTF-8 "$kelvorit" "$@" --print </dev/null | sed '$d'); }
same_lists() {
  local got want
  got=$(listed -f scans "$@")
  want=$(listed ./srv "$@")
  [ "$(printf '%s\n' "$want" | wc -l)" -gt 2 ] && [ "$got" = "$want" ] ||
    { diff <(printf '%s\n' "$got") <(printf '%s\n' "$want") >&2; return 1; }
}
check "one export for each of the 30 top directories" \
  eval '[ "$(ls "$work/scans" | wc -l)" = 30 ]'
check "the first screen's list equals a scan of the whole tree" same_lists
check "every directory's line equals a scan of the whole tree" same_lists --depth 9
checks_done
