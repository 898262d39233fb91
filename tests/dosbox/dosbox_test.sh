#!/usr/bin/env bash
# One DOSBox test: makes a fixture folder, runs a DOS program in DOSBox under
# RUNNER.COM with a key script, and checks what it left behind.
#
#   dosbox_test.sh CASE RUN_ROOT RUNNER.COM KEYTEST.COM KELVORIT.EXE HOST_SCREENS
#
# Every case runs in RUN_ROOT/CASE, so that cases can run in parallel.
set -euo pipefail

case_name=$1
run_root=$2
runner=$3
keytest=$4
exe=$5
host_screens=$6

dir=$run_root/$case_name
folder=$dir/drive_c
work=$dir/drive_d
rm -rf "$dir"
mkdir -p "$folder" "$work"

fail() {
  echo "FAIL ($case_name): $*" >&2
  exit 1
}

# Key codes as INT 16h function 05h takes them: scan code high, character low.
key_word() {
  case $1 in
    enter) echo 1C0D ;;  esc) echo 011B ;;   plus) echo 4E2B ;;  minus) echo 4A2D ;;
    home) echo 4700 ;;   end) echo 4F00 ;;   up) echo 4800 ;;    down) echo 5000 ;;
    pgup) echo 4900 ;;   pgdn) echo 5100 ;;  f1) echo 3B00 ;;
    [a-z]) printf '%02X%02X' 0 "'$1" ;;
    *) fail "unknown key $1" ;;
  esac
}

write_keys() {
  : > "$work/KEYS.BIN"
  local k w
  for k in "$@"; do
    w=$(key_word "$k")
    printf "\\x${w:2:2}\\x${w:0:2}" >> "$work/KEYS.BIN"
  done
}

# The fixture trees, made in $folder.
. "$(dirname "$0")/../fixture_trees.sh"


# Runs program (a file copied into D:) with its arguments in DOSBox, C: being
# the fixture folder and the current drive.
run_dos() {
  local program=$1
  shift
  cp "$runner" "$work/RUNNER.COM"
  cp "$program" "$work/$(basename "$program")"
  [ -f "$work/KEYS.BIN" ] || : > "$work/KEYS.BIN"
  {
    echo '@echo off'
    echo 'echo Before the program started.'
    echo "d:\\runner.com d:\\$(basename "$program") $*> d:\\out.txt"
  } | sed 's/$/\r/' > "$work/RUN.BAT"
  cat > "$dir/dosbox.conf" <<CONF
[sdl]
output=surface
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=auto
cycles=max
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[serial]
serial1=disabled
serial2=disabled
[autoexec]
mount c "$folder"
mount d "$work"
c:
call d:\\run.bat
exit
CONF
  command -v dosbox > /dev/null || fail "dosbox is not installed (tools/install-deps)"
  HOME=$dir SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 120 dosbox -conf "$dir/dosbox.conf" > "$dir/dosbox.log" 2>&1 ||
    fail "DOSBox did not end in time (see $dir/dosbox.log)"
  [ -f "$work/RESULT.BIN" ] || fail "the runner left no RESULT.BIN (see $dir/dosbox.log)"
}

# Word n (from 0) of RESULT.BIN.
result_word() {
  od -An -tu2 -j $(($1 * 2)) -N2 "$work/RESULT.BIN" | tr -d ' '
}
exit_status() { echo $(($(result_word 0) & 255)); }
key_reads() { result_word 9; }

expect_status() {
  [ "$(result_word 10)" = 0 ] || fail "the program did not start (DOS error $(result_word 10))"
  [ "$(exit_status)" = "$1" ] || fail "exit status $(exit_status), expected $1"
}

# The user's screen and cursor are back after the end.
expect_restored() {
  cmp -s "$work/S000.BIN" "$work/AFTER.BIN" || fail "the screen before the start is not back"
  [ "$(result_word 1)" = "$(result_word 3)" ] || fail "the cursor position is not back"
  [ "$(result_word 2)" = "$(result_word 4)" ] || fail "the cursor shape is not back"
}

expect_output() {
  local got
  got=$(tr -d '\r' < "$work/OUT.TXT")
  [ "$got" = "$1" ] || fail "standard output was '$got', expected '$1'"
}

# Characters of row r (1-based) of a screen file.
screen_row() {
  od -An -v -tu1 -w2 -j $((($2 - 1) * 160)) -N160 "$1" |
    awk '{ printf "%c", $1 }'
}

compare_with_host() {
  "$host_screens" "$folder" "$work" "$@" || fail "the DOS screens differ from the host build's"
}

# Each case sets finished as its last step: an expansion error abandons the
# whole case statement without failing it, and must not pass for success.
finished=0
case $case_name in
  runner)
    write_keys a b esc
    run_dos "$keytest" hello there
    expect_status 2
    [ "$(key_reads)" = 3 ] || fail "$(key_reads) key reads, expected 3"
    [ "$(screen_row "$work/S001.BIN" 1 | cut -c1-12)" = " hello there" ] ||
      fail "the program did not get its arguments"
    [ "$(screen_row "$work/S002.BIN" 2 | cut -c1-1)" = a ] || fail "the first key is not on screen 2"
    [ "$(screen_row "$work/S003.BIN" 2 | cut -c1-2)" = ab ] || fail "the keys are not on screen 3"
    [ "$(screen_row "$work/S000.BIN" 1)" != "$(screen_row "$work/S001.BIN" 1)" ] ||
      fail "screen 0 is not the one before the start"
    finished=1
    ;;
  browse)
    small_tree
    write_keys down enter end pgup home plus minus down down plus enter up esc
    run_dos "$exe"
    expect_status 0
    expect_restored
    compare_with_host
    # The comparison notices a single cell's colour.
    printf '\x4f' | dd of="$work/S005.BIN" bs=1 seek=1001 conv=notrunc status=none
    ! "$host_screens" "$folder" "$work" > "$dir/changed.txt" || fail "a changed cell went unnoticed"
    grep -q "screen 5, row 7 differs" "$dir/changed.txt" || fail "the changed cell was not reported"
    finished=1
    ;;
  browse_pages)
    long_tree
    write_keys pgdn pgdn end up enter pgup home down plus f1 minus esc
    run_dos "$exe" c:
    expect_status 0
    expect_restored
    compare_with_host c:
    finished=1
    ;;
  bad_drive)
    small_tree
    run_dos "$exe" 1
    expect_status 1
    expect_output "Specified drive letter is invalid."
    [ "$(key_reads)" = 0 ] || fail "the program read keys"
    expect_restored
    finished=1
    ;;
  missing_drive)
    small_tree
    write_keys down enter end esc
    run_dos "$exe" q
    expect_status 0
    expect_restored
    compare_with_host q
    [ -z "$(screen_row "$work/S001.BIN" 25 | tr -d ' ')" ] || fail "the status line is not blank"
    finished=1
    ;;
  near_full)
    near_full_tree
    write_keys end pgup pgup up enter home down down enter pgdn esc
    run_dos "$exe"
    expect_status 0
    expect_restored
    compare_with_host
    finished=1
    ;;
  many_dirs)
    many_tree
    write_keys end pgup esc
    run_dos "$exe"
    # The line table is what the data segment runs short of first.
    expect_status 2
    expect_output "Not enough memory to list the directories."
    [ "$(key_reads)" = 0 ] || fail "the program read keys"
    expect_restored
    finished=1
    ;;
  deep_tree)
    deep_tree
    write_keys down enter down enter down enter down enter down enter down enter \
      down enter down enter down enter down enter end home esc
    run_dos "$exe"
    expect_status 0
    expect_restored
    compare_with_host
    finished=1
    ;;
  narrow_deep_tree)
    narrow_deep_tree
    keys=()
    for i in $(seq 1 36); do keys+=(down plus); done
    write_keys "${keys[@]}" pgup end pgup home esc
    run_dos "$exe"
    expect_status 0
    expect_restored
    compare_with_host
    finished=1
    ;;
  usage)
    small_tree
    run_dos "$exe" "/?"
    expect_status 0
    [ "$(key_reads)" = 0 ] || fail "the program read keys"
    expect_restored
    tr -d '\r' < "$work/OUT.TXT" > "$dir/usage.txt"
    [ "$(wc -l < "$dir/usage.txt")" -le 24 ] || fail "the usage has more than 24 lines"
    [ "$(wc -L < "$dir/usage.txt")" -le 79 ] || fail "the usage has lines wider than 79 columns"
    [[ "$(head -n 1 "$dir/usage.txt")" == "KELVORIT "[0-9]*": how the space of a drive is spread"* ]] ||
      fail "the usage's first line is '$(head -n 1 "$dir/usage.txt")'"
    grep -qx '  /?            this text' "$dir/usage.txt" || fail "the usage does not name /?"
    ! grep -qe '--help\|--version\|/dir' "$dir/usage.txt" || fail "the usage names arguments DOS does not take"
    # DOS has drives alone: a directory stays an invalid drive letter.
    rm -f "$work/RESULT.BIN" "$work/OUT.TXT"
    run_dos "$exe" .
    expect_status 1
    expect_output "Specified drive letter is invalid."
    expect_restored
    finished=1
    ;;
  *)
    fail "no such case"
    ;;
esac
[ "$finished" = 1 ] || fail "the case stopped before its end"
echo "ok ($case_name)"
