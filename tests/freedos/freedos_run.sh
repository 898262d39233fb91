# Running FreeDOS in QEMU for the FreeDOS tests, sourced by freedos_test.sh:
# boot and data disks, QEMU's monitor for keys and pictures of the text
# screen, and what the runs leave behind. Expects $dir, $case_name and
# $shared (the FreeDOS files) to be set.

fail() {
  echo "FAIL ($case_name): $*" >&2
  exit 1
}

# A data disk of size MB with one partition from 1 MB on, formatted with FAT
# bits (16 or 32), holding the files of the folder given.
make_data_disk() {
  local image=$1 size=$2 bits=$3 from=$4
  rm -f "$image"
  truncate -s "${size}M" "$image"
  printf 'start=2048, type=%s\n' "$([ "$bits" = 32 ] && echo c || echo 6)" | sfdisk -q "$image"
  mkfs.vfat -F "$bits" --offset=2048 -h 2048 "$image" > /dev/null
  if [ -n "$(ls -A "$from")" ]; then mcopy -s -i "$image@@1M" "$from"/* ::; fi
}

# The boot disk: FreeDOS with the program, FDCONFIG.SYS of the lines given
# by $config (one a line, none by default) and an AUTOEXEC.BAT that starts
# the program with the arguments given, after the command in $first if one
# is given, and writes its exit status to C:\RESULT.TXT. The files in
# $dir/boot_extra, when there is one, go to its root too.
make_boot_disk() {
  local extra=$dir/boot_files
  rm -rf "$extra"
  mkdir -p "$extra"
  cp "$exe" "$extra/KELVORIT.EXE"
  if [ -d "$dir/boot_extra" ]; then cp -r "$dir/boot_extra"/. "$extra"/; fi
  printf 'FILES=40\r\nBUFFERS=20\r\n' > "$extra/FDCONFIG.SYS"
  local line
  while IFS= read -r line; do
    [ -n "$line" ] && printf '%s\r\n' "$line" >> "$extra/FDCONFIG.SYS"
  done <<< "${config:-}"
  {
    printf '@echo off\r\n'
    printf 'echo The line before the program.\r\n'
    [ -z "${first:-}" ] || printf '%s\r\n' "$first"
    printf 'C:\\KELVORIT.EXE %s\r\n' "$*"
    # A redirection takes effect whether the line's condition holds or not,
    # so the ladder sets a variable and one line writes it.
    local n
    for n in 0 1 2 3; do
      printf 'if errorlevel %d if not errorlevel %d set rc=%d\r\n' $n $((n + 1)) $n
    done
    printf 'echo rc=%%rc%% >C:\\RESULT.TXT\r\n'
  } > "$extra/AUTOEXEC.BAT"
  "$shared/mkboot.sh" "$dir/boot.img" 64 "$extra" > /dev/null
}

# Starts QEMU on the boot disk and the data disk (left unchanged), its
# monitor on a pipe.
start_qemu() {
  local data=$1
  rm -f "$dir/monitor"
  mkfifo "$dir/monitor"
  qemu-system-i386 -display none -m 16 -no-reboot \
    -drive file="$dir/boot.img",format=raw,if=ide,index=0 \
    -drive file="$data",format=raw,if=ide,index=1,snapshot=on \
    -monitor stdio < "$dir/monitor" > "$dir/qemu.log" 2>&1 &
  qemu_pid=$!
  exec 3> "$dir/monitor"
  trap 'kill $qemu_pid 2>/dev/null || true' EXIT
}

stop_qemu() {
  echo quit >&3
  exec 3>&-
  wait "$qemu_pid" || true
  trap - EXIT
}

# The text screen, 80 x 25, as a picture of characters and attributes in
# NAME.BIN and as text in NAME.TXT; from the colour modes' video memory, or
# from $video_memory (0xb0000 for mode 7).
grab() {
  local bin=$dir/$1.BIN i
  rm -f "$bin"
  echo "pmemsave ${video_memory:-0xb8000} 4000 \"$bin\"" >&3
  for i in $(seq 1 100); do
    [ -f "$bin" ] && [ "$(stat -c %s "$bin")" = 4000 ] && break
    sleep 0.05
  done
  [ -f "$bin" ] || fail "no picture of the screen"
  od -An -v -tu1 -w160 "$bin" |
    awk '{ for (i = 1; i <= NF; i += 2) printf "%c", $i < 32 ? 32 : $i; printf "\n" }' |
    LC_ALL=C iconv -f CP437 -t UTF-8 > "$dir/$1.TXT"
}

# Waits up to seconds (default 60) for text to show on the screen, and keeps
# that screen as NAME.
wait_for() {
  local name=$1 text=$2 seconds=${3:-60} i
  for i in $(seq 1 $((seconds * 4))); do
    grab "$name"
    grep -qF -- "$text" "$dir/$name.TXT" && return 0
    sleep 0.25
  done
  cat "$dir/$name.TXT" >&2
  fail "'$text' did not show within $seconds seconds"
}

# As wait_for, and then until the screen stays as it is for a quarter of a
# second: the program draws a screen a piece at a time, which a slow machine
# shows.
wait_still() {
  local name=$1 i
  wait_for "$@"
  for i in $(seq 1 40); do
    cp "$dir/$name.BIN" "$dir/$name.WAS"
    sleep 0.25
    grab "$name"
    cmp -s "$dir/$name.BIN" "$dir/$name.WAS" && return 0
  done
  fail "the screen of $name did not come to rest"
}

# The interrupt vector number (hexadecimal) as it lies in memory, offset and
# segment, read through QEMU's monitor.
vector() {
  local at=$((0x$1 * 4)) mark="vector-$RANDOM" i
  echo "xp /2hx $at" >&3
  echo "info $mark" >&3
  for i in $(seq 1 100); do
    grep -q "$mark" "$dir/qemu.log" 2>/dev/null && break
    sleep 0.05
  done
  tr -d '\r' < "$dir/qemu.log" | grep -a "^0*$(printf '%x' $at): " | tail -n 1 | cut -d' ' -f2-
}

# Keys by QEMU's names, a short pause after each.
keys() {
  local k
  for k in "$@"; do
    echo "sendkey $k" >&3
    sleep 0.2
  done
}

# Types text and Enter, a key a character.
type_line() {
  local text=$1 i c k
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case $c in
      [a-z0-9]) k=$c ;;
      ' ') k=spc ;;   '.') k=dot ;;   '\') k=backslash ;;   ':') k=shift-semicolon ;;
      '>') k=shift-dot ;;   '-') k=minus ;;
      *) fail "no key for '$c'" ;;
    esac
    keys "$k"
  done
  keys ret
}

# A row of the screen kept as NAME (1-based).
row() {
  sed -n "${2}p" "$dir/$1.TXT"
}

# The program's exit status, from the boot disk once QEMU has ended.
exit_status() {
  local start
  start=$(sfdisk -d "$dir/boot.img" | sed -n 's/.*start= *\([0-9]*\),.*/\1/p' | head -n 1)
  mtype -i "$dir/boot.img@@$((start * 512))" ::RESULT.TXT 2>/dev/null | tr -d '\r\n ' | sed 's/^rc=//'
}

expect_status() {
  [ "$(exit_status)" = "$1" ] || fail "exit status '$(exit_status)', expected $1"
}

# After the program: its frame is gone, the line the batch wrote before it
# is back, and a command typed at the prompt works, its first key included.
expect_screen_back_and_next_command() {
  wait_for "$1" 'C:\>'
  ! grep -q "Kelvorith\|Scanning directories" "$dir/$1.TXT" || fail "the program's screen is still there"
  ! grep -qF '^C' "$dir/$1.TXT" || fail "DOS wrote ^C"
  grep -qx "The line before the program. *" "$dir/$1.TXT" || fail "the screen before the program is not back"
  type_line "echo next command"
  wait_for NEXT 'next command' 20
  grep -qx 'C:\\>echo next command *' "$dir/NEXT.TXT" || fail "the command typed did not come whole"
  grep -qx 'next command *' "$dir/NEXT.TXT" || fail "the command typed did not run"
}
