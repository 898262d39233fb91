#!/usr/bin/env bash
# kelvorit --compare on two fixture scans of one tree a week apart: a
# directory that grew, one that shrank, one that stayed, one that is new,
# one that is gone with a directory below it, and one renamed (gone under
# its old name, new under its new one); line by line, with --print. And
# the refusals of options that don't go with it.
#
#   compare_test.sh PATH/TO/kelvorit
set -u
kelvorit=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../check.sh"

compared() {
  (cd "$here/compare" && env -u COLUMNS LC_ALL=C.UTF-8 TZ=UTC "$kelvorit" --compare old.json "$@" </dev/null 2>&1)
}
same_as() {
  local got
  got=$(compared "$@")
  [ "$got" = "$want" ] || { diff <(printf '%s\n' "$got") <(printf '%s\n' "$want") >&2; return 1; }
}

want=$(cat <<'LIST'
                                            Files  Dir Size  %Total      Change
 C:                                             1      100b    0.00        -1MB
 ├─added                                        1       64b    0.00         new
+├─gone                                         0        0b    0.00  gone 7000b
 ├─grown       ███████████████████████████      2       4MB   75.66        +3MB
 ├─photos      █▌                               1     293kb    5.41         new
 ├─photos-2025                                  0        0b    0.00  gone 293kb
 ├─same                                         1      777b    0.01          0b
+└─shrunk      ██████▌                          1       1MB   18.91        -4MB
-1MB since 2025-12-25 00:00 (scan of 2026-01-01 00:00)
LIST
)
check "the first screen's list" same_as -f new.json --print

want=$(cat <<'LIST'
                                            Files  Dir Size  %Total      Change
 C:                                             1      100b    0.00        -1MB
 ├─added                                        1       64b    0.00         new
-├─gone                                         0        0b    0.00  gone 7000b
 │ └─inner                                      0        0b    0.00  gone 4000b
 ├─grown       ███████████████████████████      2       4MB   75.66        +3MB
 ├─photos      █▌                               1     293kb    5.41         new
 ├─photos-2025                                  0        0b    0.00  gone 293kb
 ├─same                                         1      777b    0.01          0b
-└─shrunk      ██████▌                          1       1MB   18.91        -4MB
   └─tmp                                        0        0b    0.00      -2048b
-1MB since 2025-12-25 00:00 (scan of 2026-01-01 00:00)
LIST
)
check "every directory" same_as -f new.json --print --depth 9

check "a scan compared with itself: each of its 8 directories 0b" eval \
  '[ "$(compared -f old.json --print --depth 9 | sed "1d;\$d" | grep -c " 0b\$")" = 8 ]'
check "--compare with -o is refused" eval \
  '[ "$(compared -f new.json -o x.json; echo $?)" = "$(printf "kelvorit: --compare shows what changed; -o writes a scan: one at a time\n1")" ]'
check "a broken earlier scan is refused before the screen" eval \
  '[ "$(cd "$here/compare" && "$kelvorit" --compare new.json/x -f new.json </dev/null 2>&1; echo $?)" = \
     "$(printf "kelvorit: new.json/x: Not a directory\n1")" ]'

# Directories below the root that have lost every subdirectory since the
# export (emptied, of many files with long names), or all but one (thinned,
# whose gone ones have names long enough to outgrow any listing before
# them): the gone ones are added to the listing, whose records then move.
# The comparison must have nothing left that points into where they were,
# neither a record nor the name of the subdirectory that stays, against the
# disk and against a later export.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/emptied" "$work/tree/thinned/stays"
long=$(printf 'x%.0s' $(seq 1 150))
for i in $(seq 1 300); do : >"$work/tree/emptied/file-$i-$long"; done
for i in $(seq 1 30); do mkdir "$work/tree/emptied/sub$i"; done
longer=$(printf 'x%.0s' $(seq 1 200))
for i in $(seq 1 400); do mkdir "$work/tree/thinned/sub$i-$longer"; done
for d in "$work/tree/"*/sub*; do head -c 100 /dev/zero >"$d/f"; done
(cd "$work" && "$kelvorit" -o old.json ./tree </dev/null)
rm -r "$work/tree/emptied/"sub* "$work/tree/thinned/"sub*
(cd "$work" && "$kelvorit" -o new.json ./tree </dev/null)
# lost_all ARGS...: --compare old.json --print ARGS shows the 430 gone
# directories and ends with status 0.
lost_all() {
  local got status
  got=$(cd "$work" && env -u COLUMNS LC_ALL=C.UTF-8 "$kelvorit" --compare old.json --print --depth 9 "$@" \
    </dev/null 2>&1)
  status=$?
  local rows
  rows=$(printf '%s\n' "$got" | grep -cE '─sub[0-9]+.* gone 100b$')
  [ "$status" = 0 ] && [ "$rows" = 430 ] || {
    echo "  status $status, $rows gone rows:" >&2
    printf '%s\n' "$got" | head -40 >&2
    return 1
  }
}
check "directories that lost every subdirectory or all but one, against the disk" lost_all ./tree
check "and against a later export" lost_all -f new.json

# In the list, s orders each directory's subdirectories by their change,
# the largest growth first, and the arrow stands before Change.
by_change() {
  local server="kel-compare-$$"
  tmux -L "$server" -f /dev/null new-session -d -x 90 -y 20 \
    "cd '$here/compare' && LC_ALL=C.UTF-8 TZ=UTC TERM=xterm-256color '$kelvorit' --compare old.json -f new.json"
  local rows="" tries
  for tries in $(seq 1 100); do
    tmux -L "$server" capture-pane -p | grep -q 'since 2025' && break
    sleep 0.1
  done
  tmux -L "$server" send-keys s
  for tries in $(seq 1 100); do
    rows=$(tmux -L "$server" capture-pane -p | sed -n 4,12p)
    [[ "$rows" == *"↓Change"* ]] && break
    sleep 0.1
  done
  tmux -L "$server" kill-server
  rows=$(printf '%s\n' "$rows" | sed -n 2,9p |
    sed -E 's/^ +//; s/ +[0-9]+ +[0-9]+(b|kb|MB) +[0-9.]+ +/ /')
  local want
  want=$(printf '%s\n' 'C: -1MB' '├─grown +3MB' '├─photos new' '├─added new' '├─same 0b' \
    '+├─gone gone 7000b' '├─photos-2025 gone 293kb' '+└─shrunk -4MB')
  [ "$rows" = "$want" ] || { diff <(printf '%s\n' "$rows") <(printf '%s\n' "$want") >&2; return 1; }
}
check "s orders the list by the change, the largest growth first" by_change

checks_done
