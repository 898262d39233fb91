#!/usr/bin/env bash
# Boots a floppy image in Bochs and compares the lines it writes to port E9
# with those expected.
#
#   bochs_test.sh IMAGE EXPECTED RUN_DIR
#
# Bochs' only display here is its terminal one, so it runs in a tmux session
# of its own; it stops at its debugger's prompt before the first instruction
# unless told to go on, and ignores SIGTERM, so every run is bounded with
# SIGKILL.
set -euo pipefail
image=$1
expected=$2
run=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

command -v bochs > /dev/null || fail "bochs is not installed (tools/install-deps)"
command -v tmux > /dev/null || fail "tmux is not installed (tools/install-deps)"
rm -rf "$run"
mkdir -p "$run"
share=/usr/share/bochs
cat > "$run/bochsrc" <<CONF
megs: 16
romimage: file=$share/BIOS-bochs-latest
vgaromimage: file=$share/VGABIOS-lgpl-latest
floppya: 1_44=$image, status=inserted
boot: floppy
log: $run/bochs.log
port_e9_hack: enabled=1
display_library: term
clock: sync=none
speaker: enabled=0
sound: waveoutdrv=dummy, waveindrv=dummy, midioutdrv=dummy
CONF
echo c > "$run/commands"
session=kelvorit-bochs-$$
tmux new-session -d -x 80 -y 25 -s "$session" \
  "timeout -s KILL 60 bochs -q -f '$run/bochsrc' -rc '$run/commands' > '$run/out.txt' 2> '$run/err.txt'; echo \$? > '$run/status'"
for _ in $(seq 1 700); do
  [ -f "$run/status" ] && break
  sleep 0.1
done
tmux kill-session -t "$session" 2> /dev/null || true
[ -f "$run/status" ] || fail "Bochs did not end (see $run)"
grep -a -E '^(ok|FAILED|done)( |$)' "$run/out.txt" > "$run/checks.txt" || true
cat "$run/checks.txt"
diff -u "$expected" "$run/checks.txt" || fail "the checks differ from $expected (Bochs log: $run/bochs.log)"
