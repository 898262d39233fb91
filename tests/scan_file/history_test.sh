#!/usr/bin/env bash
# kelvorit --history over five hand-made exports of one tree a day apart: a
# directory that grows, one that shrinks, one that vanishes and comes back,
# one that is new, one that is gone, one that stays empty; every cell of
# the Trend and every change, in UTF-8 and in ASCII, from the files and from
# their directory (in the order of their times, not their names), with a
# scan of the drive as the newest; s orders by the growth since the first;
# broken, foreign and misordered exports are refused, naming the file.
#
#   history_test.sh PATH/TO/kelvorit
set -u
kelvorit=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../check.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/days"
# Each directory's size on each day; - where the day's scan has none.
sizes=$(cat <<'TABLE'
grows      1000 2000 3000 4000 8000
shrinks    8000 6000 4000 2000 1000
comes-back 4000 2000 -    -    3000
late       -    -    500  1000 1000
vanished   100  100  200  -    -
steady     0    0    0    0    0
TABLE
)
# The files' names run against their times, so that a directory of them is
# taken in the order of the times.
for day in 1 2 3 4 5; do
  entries=""
  while read -r name s1 s2 s3 s4 s5; do
    size=$(eval echo "\$s$day")
    [ "$size" = - ] && continue
    file=""
    [ "$size" != 0 ] && file=",{\"name\":\"f\",\"asize\":$size}"
    entries="$entries,[{\"name\":\"$name\"}$file]"
  done <<<"$sizes"
  printf '[1,2,{"progname":"test","timestamp":%d},[{"name":"/srv"}%s]]' \
    $((1767225600 + (day - 1) * 86400)) "$entries" >"$work/days/scan-$((6 - day)).json"
done
days=(days/scan-5.json days/scan-4.json days/scan-3.json days/scan-2.json days/scan-1.json)
run() { (cd "$work" && env -u COLUMNS TZ=UTC "$@" </dev/null 2>&1); }
same_as() {
  local got
  got=$(run "$@")
  [ "$got" = "$want" ] || { diff <(printf '%s\n' "$got") <(printf '%s\n' "$want") >&2; return 1; }
}

want=$(cat <<'LIST'
                                          Files  Dir Size  %Total Trend  Change
 C:                                           0        0b    0.00 █▇▅▅█   -100b
 ├─comes-back █████████▌                      1     3000b   23.08 █▅__▇  -1000b
 ├─grows      ██████████████████████████      1     8000b   61.54 ▂▃▄▅█  +7000b
 ├─late       ███                             1     1000b    7.69 __▅██     new
 ├─shrinks    ███                             1     1000b    7.69 █▇▅▃▂  -7000b
 ├─steady                                     0        0b    0.00 ▁▁▁▁▁      0b
 └─vanished                                   0        0b    0.00 ▅▅█__    gone
5 scans, 2026-01-01 00:00 to 2026-01-05 00:00: -100b since the first
LIST
)
check "five exports: every cell of the Trend and every change" \
  same_as env LC_ALL=C.UTF-8 "$kelvorit" --history "${days[@]}" --print
check "their directory: the same, in the order of their times" \
  same_as env LC_ALL=C.UTF-8 "$kelvorit" --history days --print
want=$(printf '%s\n' "$want" | sed 's/├─/|-/; s/└─/`-/; y/█▇▆▅▄▃▂▁/#*+=~-,./; s/#▌/##/')
check "outside UTF-8 the heights are ASCII" \
  same_as env LC_ALL=C "$kelvorit" --history days --print

mkdir -p "$work/tree/grows" "$work/tree/steady"
truncate -s 9000 "$work/tree/grows/f"
want=$(cat <<'LIST'
                                         Files  Dir Size  %Total Trend   Change
 C:                                          0        0b    0.00 █▇▅▅█▆  -4100b
 ├─comes-ba»                                 0        0b    0.00 █▅__▇_    gone
 ├─grows     ██████████████████████████      1     9000b  100.00 ▁▂▃▄██  +8000b
 ├─late                                      0        0b    0.00 __▅██_    gone
 ├─shrinks                                   0        0b    0.00 █▇▅▃▂_    gone
 ├─steady                                    0        0b    0.00 ▁▁▁▁▁▁      0b
 └─vanished                                  0        0b    0.00 ▅▅█___    gone
6 scans, 2026-01-01 00:00 to now: -4100b since the first
LIST
)
check "a scan of the drive as the newest: a sixth cell" \
  same_as env LC_ALL=C.UTF-8 "$kelvorit" --history days ./tree --print

# In the list, s orders each directory's subdirectories by their growth
# since the first scan, the largest first.
by_growth() {
  local server="kel-history-$$"
  tmux -L "$server" -f /dev/null new-session -d -x 90 -y 20 \
    "cd '$work' && LC_ALL=C.UTF-8 TZ=UTC TERM=xterm-256color '$kelvorit' --history days"
  local rows="" tries
  for tries in $(seq 1 100); do
    tmux -L "$server" capture-pane -p | grep -q 'since the first' && break
    sleep 0.1
  done
  tmux -L "$server" send-keys s
  for tries in $(seq 1 100); do
    rows=$(tmux -L "$server" capture-pane -p | sed -n 4,12p)
    [[ "$rows" == *"↓Change"* ]] && break
    sleep 0.1
  done
  tmux -L "$server" kill-server
  rows=$(printf '%s\n' "$rows" | sed -n 2,8p | sed -E 's/^ +//; s/ +[0-9]+ +[0-9]+b +[0-9.]+ +/ /; s/ +/ /g; s/ $//')
  local want
  want=$(printf '%s\n' 'C: █▇▅▅█ -100b' '├─grows ▂▃▄▅█ +7000b' '├─late __▅██ new' '├─steady ▁▁▁▁▁ 0b' \
    '├─vanished ▅▅█__ gone' '├─comes-back █▅__▇ -1000b' '└─shrinks █▇▅▃▂ -7000b')
  [ "$rows" = "$want" ] || { diff <(printf '%s\n' "$rows") <(printf '%s\n' "$want") >&2; return 1; }
}
check "s orders by the growth since the first scan" by_growth

refused() {
  local got
  got=$(run "$kelvorit" "${@:2}" --print; echo "status $?")
  [ "$got" = "$(printf '%s\nstatus 1' "$1")" ] || { printf 'got: %s\n' "$got" >&2; return 1; }
}
printf '[1,2,{"timestamp":1767225600},[{"name":"/srv"},[{"name":"a"}' >"$work/cut.json"
printf '[1,2,{"timestamp":1767225600},[{"name":"/home"}]]' >"$work/home.json"
check "a broken export, named" refused \
  "kelvorit: cut.json: byte 60: the file ends before the export does" --history days/scan-5.json cut.json
check "an export of another tree, named" refused \
  "kelvorit: home.json: a scan of /home, not of /srv as days/scan-5.json is" \
  --history days/scan-5.json home.json
check "exports given out of order, named" refused \
  "kelvorit: days/scan-5.json: made before days/scan-4.json, which is given before it (oldest first)" \
  --history days/scan-4.json days/scan-5.json
check "one scan is no history" refused \
  "kelvorit: --history of one scan: it needs two at least" --history days/scan-5.json
check "--history with --compare is refused" refused \
  "kelvorit: --history shows the newest of its scans: no -f, -o or --compare goes with it" \
  --history days --compare days/scan-5.json
check "--history with -f is refused" refused \
  "kelvorit: --history shows the newest of its scans: no -f, -o or --compare goes with it" \
  -f days/scan-5.json --history days
checks_done
