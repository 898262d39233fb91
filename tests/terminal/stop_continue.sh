#!/usr/bin/env bash
# Ctrl+Z and fg, end to end: kelvorit runs in an interactive shell in tmux
# and is stopped in the list and during a scan. While it is stopped, the
# terminal is the shell's (its modes as before, the main screen, the cursor
# shown, the keypad normal); after fg the screen is kelvorit's again, and
# Esc ends it with status 0. The read-ahead's threads block every signal
# that could come from outside, so that the program's thread handles them.
# Usage: stop_continue.sh path/to/kelvorit
set -u
[ -x "${1:-}" ] || {
  echo "usage: stop_continue.sh path/to/kelvorit (built)" >&2
  exit 2
}
kelvorit=$(realpath "$1")
export LC_ALL=C.UTF-8

work=$(mktemp -d)
socket="kelvorit-stop-$$-$RANDOM"
tm() { TERM=xterm-256color tmux -L "$socket" -f /dev/null "$@"; }
hogs=()
cleanup() {
  ((${#hogs[@]})) && kill "${hogs[@]}" 2>/dev/null
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../check.sh"

small=$work/small
mkdir -p "$small/alpha/one" "$small/beta"
head -c 5000 /dev/zero >"$small/alpha/f"
head -c 3000 /dev/zero >"$small/beta/f"
# 60,000 directories, scanned on two CPUs (so with workers) that busy loops
# share, so that the scan still runs when the stop comes.
big=$work/big
mkdir -p "$big"
(cd "$big" && mkdir -p d{0..99}/e{0..599})
allowed_cpus() {
  local part
  for part in $(taskset -pc $$ | sed 's/.*: //' | tr ',' ' '); do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}
cpu_list=($(allowed_cpus))
two_cpus=${cpu_list[0]}${cpu_list[1]:+,${cpu_list[1]}}
for cpu in ${cpu_list[0]} ${cpu_list[1]:-}; do
  taskset -c "$cpu" sh -c 'while :; do :; done' &
  hogs+=($!)
done

# An interactive shell with job control in a pane of 80 x 25, in dir.
shell() {
  local name=$1 dir=$2
  tm new-session -d -s "$name" -x 80 -y 25 -c "$dir" \
    "env -i PATH='$PATH' HOME='$work' HISTFILE= TERM=xterm-256color LC_ALL=C.UTF-8 PS1='$ ' bash --norc --noprofile -i"
}
screen() { tm capture-pane -p -t "$1"; }
keys() { tm send-keys -t "$1" "${@:2}"; }
flags() { tm display -p -t "$1" '#{alternate_on} #{cursor_flag} #{keypad_flag}'; }

# Waits up to 30 s until the pane shows text.
wait_for() {
  local name=$1 text=$2 deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
    screen "$name" | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  echo "  pane $name never showed: $text" >&2
  screen "$name" | cat -v >&2
  return 1
}
wait_file() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# kelvorit's process: the shell's child.
program_pid() {
  local shell_pid
  shell_pid=$(tm display -p -t "$1" '#{pane_pid}')
  tr ' ' '\n' </proc/"$shell_pid"/task/"$shell_pid"/children | grep -m1 .
}

# Starts kelvorit (through launch) in the pane's shell, the shell's modes
# kept first.
run() {
  local name=$1 launch=$2
  wait_for "$name" '$' >/dev/null
  keys "$name" "stty -a >'$work/$name.before'; $launch '$kelvorit'; echo EXIT=\$?" Enter
}

# The terminal while the program is stopped (how: C-z or a signal to the
# process), then fg; stopped names the round.
stop_and_continue() {
  local name=$1 how=$2 round=$3
  rm -f "$work/$name.stopped"
  if [ "$how" = C-z ]; then
    keys "$name" C-z
  else
    kill -TSTP "$(program_pid "$name")"
  fi
  check "$round: the shell says the program stopped" wait_for "$name" "Stopped"
  check "$round: stopped, the main screen, the cursor shown, the keypad normal" \
    eval '[ "$(flags "$name")" = "0 1 0" ]'
  keys "$name" "stty -a >'$work/$name.stopped'" Enter
  check "$round: stopped, the terminal's modes are the shell's" \
    eval 'wait_file "$work/$name.stopped" && cmp -s "$work/$name.before" "$work/$name.stopped"'
  keys "$name" "clear; fg; echo EXIT=\$?" Enter
}

# Whether every thread of the process but its first blocks the signals that
# come from outside (HUP INT QUIT TERM TSTP CONT WINCH USR1); 1 with no
# other thread.
threads_block_signals() {
  local pid=$1 want=0 sig task mask others=0
  for sig in 1 2 3 15 20 18 28 10; do want=$((want | (1 << (sig - 1)))); done
  for task in /proc/"$pid"/task/*; do
    [ "${task##*/}" = "$pid" ] && continue
    others=$((others + 1))
    mask=$((16#$(sed -n 's/^SigBlk:\s*//p' "$task/status")))
    ((mask & want)) || return 1
    (((mask & want) == want)) || return 1
  done
  echo "  $others threads besides the program's" >&2
  return 0
}

# --- In the list, by Ctrl+Z, twice.
shell list "$small"
run list ""
check "list: the list shows" wait_for list "Drive C is"
for round in 1 2; do
  stop_and_continue list C-z "list, stop $round"
  check "list, after fg $round: the list is back" \
    eval 'wait_for list "Drive C is" && screen list | grep -qF "Kelvorith" && screen list | grep -qF "alpha"'
  check "list, after fg $round: the alternate screen, the cursor hidden, the keypad on" \
    eval '[ "$(flags list)" = "1 0 1" ]'
done
keys list Escape
check "list: Esc then ends it with status 0" wait_for list "EXIT=0"

# --- During the scan, by the signal to the process, whose workers read.
shell scan "$big"
run scan "taskset -c $two_cpus nice -n 10"
check "scan: the scan shows its box" wait_for scan "Scanning directories..."
pid=$(program_pid scan)
check "scan: the read-ahead's threads block the signals from outside" threads_block_signals "$pid"
stop_and_continue scan TSTP "scan, stopped during the scan"
check "scan: after fg the scan or the list is back" \
  eval 'wait_for scan "Kelvorith" && [ "$(flags scan)" = "1 0 1" ]'
stop_and_continue scan C-z "scan, stopped again"
check "scan: the list shows once the scan is done" wait_for scan "Drive C is"
keys scan Escape
check "scan: Esc then ends it with status 0" wait_for scan "EXIT=0"
check "no ThreadSanitizer report" eval '! screen scan | grep -q ThreadSanitizer && ! screen list | grep -q ThreadSanitizer'

checks_done
