# What the DOSBox tests and the capacity measure share: a fixture folder
# mounted as C:, a work folder as D:, a DOS program run there under
# RUNNER.COM with a key script, and what the runner left behind. Sourced; the
# caller sets case_name (for messages), dir (the run's own folder), folder
# (C:), work (D:), runner (RUNNER.COM) and, for video_state, video
# (VIDEO.COM).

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
    left) echo 4B00 ;;   right) echo 4D00 ;; question) echo 353F ;;
    slash) echo 352F ;;  star) echo 092A ;;  dot) echo 342E ;;   backspace) echo 0E08 ;;
    [a-z]) printf '%02X%02X' 0 "'$1" ;;
    *) fail "unknown key $1" ;;
  esac
}

write_key_file() {
  local file=$1 k w
  shift
  : > "$work/$file"
  for k in "$@"; do
    w=$(key_word "$k")
    printf "\\x${w:2:2}\\x${w:0:2}" >> "$work/$file"
  done
}
write_keys() { write_key_file KEYS.BIN "$@"; }
# Keys typed before the program starts, waiting in the keyboard buffer.
type_ahead() { write_key_file AHEAD.BIN "$@"; }

# The batch line that runs program (a file in D:) under the runner with its
# arguments, its standard output to D:\OUT.TXT.
runner_line() {
  local program=$1
  shift
  echo "d:\\runner.com d:\\$(basename "$program") $*> d:\\out.txt"
}

# Runs the batch lines given in DOSBox, C: being the fixture folder and the
# current drive, the runner and KEYS.BIN in D:. With video_state set to one of
# VIDEO.COM's letters, the screen is put into that state first.
run_batch() {
  cp "$runner" "$work/RUNNER.COM"
  [ -f "$work/KEYS.BIN" ] || : > "$work/KEYS.BIN"
  {
    echo '@echo off'
    if [ -n "${video_state:-}" ]; then
      cp "$video" "$work/VIDEO.COM"
      echo "d:\\video.com $video_state"
      # A redirection belongs to the whole line, if or not: jump instead.
      echo 'if errorlevel 1 goto no_video'
    fi
    echo 'echo Before the program started.'
    printf '%s\n' "$@"
    echo 'goto end'
    echo ':no_video'
    echo 'echo VIDEO.COM could not set the screen> d:\video.txt'
    echo ':end'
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
  [ ! -f "$work/VIDEO.TXT" ] || fail "VIDEO.COM could not set the screen to state $video_state"
  [ -f "$work/RESULT.BIN" ] || fail "the runner left no RESULT.BIN (see $dir/dosbox.log)"
}

# Runs program (a file copied into D:) with its arguments under the runner.
run_dos() {
  cp "$1" "$work/$(basename "$1")"
  run_batch "$(runner_line "$@")"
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

# Characters of row r (1-based) of a screen file of cols columns (80 unless
# given); a zero byte shows as a blank.
screen_row() {
  local cols=${3:-80}
  od -An -v -tu1 -w2 -j $((($2 - 1) * cols * 2)) -N$((cols * 2)) "$1" |
    awk '{ printf "%c", $1 == 0 ? 32 : $1 }'
}
