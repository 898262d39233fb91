#!/usr/bin/env bash
# One FreeDOS test: boots FreeDOS in QEMU from a disk holding KELVORIT.EXE,
# with a data disk as D:, sends keys and reads the text screen.
#
#   freedos_test.sh CASE RUN_ROOT KELVORIT.EXE FREEDOS_DIR
#
# Every case runs in RUN_ROOT/CASE, so that cases can run in parallel.
set -euo pipefail

case_name=$1
run_root=$2
exe=$3
shared=$4

if [ ! -x "$shared/mkboot.sh" ]; then
  echo "SKIP ($case_name): no FreeDOS files in $shared"
  exit 77
fi

dir=$run_root/$case_name
folder=$dir/tree
rm -rf "$dir"
mkdir -p "$folder"

. "$(dirname "$0")/freedos_run.sh"
. "$(dirname "$0")/../fixture_trees.sh"

config=
himemx='DEVICE=C:\BIN\HIMEMX.EXE'
jemm386='DEVICE=C:\BIN\JEMM386.EXE'

# 2,000 directories: 40 with 50 below each.
two_thousand_tree() {
  grid_tree 40
  file_of D40/S50/LAST.DAT 4096
}

# The list of 2,000 directories, whole: the last one is there at the end.
expect_two_thousand_listed() {
  make_data_disk "$dir/d.img" 64 16 "$folder"
  make_boot_disk D:
  start_qemu "$dir/d.img"
  wait_for LIST "Files  Dir Size" 120
  keys end ret end
  wait_for END "S50" 20
  keys esc
  wait_for AFTER 'C:\>' 20
  stop_qemu
  grep -q "Drive D is" "$dir/LIST.TXT" || fail "no drive summary"
  ! grep -q "ncomplete" "$dir/LIST.TXT" || fail "the list is said to be incomplete"
  [[ "$(row END 22)" == *"└─S50"*"1     4096b"* ]] || fail "the last line is not D40\\S50"
  expect_status 0
}

# The bytes the host counts below a directory of the tree, as the
# program's size text gives them.
host_total() {
  local bytes
  bytes=$(find "$folder/$1" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  awk -v n="$bytes" 'BEGIN {
    if (n < 10240) printf "%db", n; else if (n < 1048576) printf "%.0fkb", n / 1024;
    else printf "%.0fMB", n / 1048576 }'
}

# A chain of 20 directories, their names made by the function given of the
# level, with a file of level bytes at each: the first k levels read hold k
# files of k (k + 1) / 2 bytes.
chain_tree() {
  local name_of=$1 path= i
  for i in $(seq 1 20); do
    path=$path/$($name_of "$i")
    file_of "${path#/}/F.DAT" "$i"
  done
}
eight_three_name() { printf 'LEVEL%03d.D%02d' "$1" "$1"; }
one_letter_name() { printf "\\x$(printf '%x' $((64 + $1)))"; }

finished=0
case $case_name in
  small_tree)
    # Every line agrees with the tree on the host; the keys act; Esc gives
    # the screen back and status 0.
    small_tree
    make_data_disk "$dir/d.img" 32 16 "$folder"
    make_boot_disk D:
    start_qemu "$dir/d.img"
    # The list's rows are drawn after its header: the last of them.
    wait_for LIST "└─WORK" 60
    keys down down kp_add
    wait_for GAMES "DOOM" 10
    keys down ret
    wait_for SAVES "SAVES" 10
    keys end pgup home down kp_subtract
    keys esc
    expect_screen_back_and_next_command AFTER
    stop_qemu
    cat "$dir/LIST.TXT" "$dir/SAVES.TXT"
    [[ "$(row LIST 5)" == *" D:   "*"2      120b"* ]] || fail "the root line is '$(row LIST 5)'"
    for d in DOS GAMES WORK; do
      grep -q "─$d .* $(host_total $d) " "$dir/LIST.TXT" || fail "$d is not the host's $(host_total $d)"
    done
    grep -q "─SAVES .* 295kb " "$dir/SAVES.TXT" || fail "no SAVES line of 295kb"
    grep -q "Drive D is" "$dir/LIST.TXT" || fail "no drive summary"
    expect_status 0
    finished=1
    ;;
  fat32)
    # A FAT32 drive of 6 GiB: its size and use come from function 7303h.
    mkdir -p "$folder/BIG"
    truncate -s 300M "$folder/BIG/ZERO.DAT"
    make_data_disk "$dir/d.img" 6144 32 "$folder"
    rm -f "$folder/BIG/ZERO.DAT"
    make_boot_disk D:
    start_qemu "$dir/d.img"
    wait_for LIST "Files  Dir Size" 60
    keys esc
    wait_for AFTER 'C:\>' 20
    stop_qemu
    cat "$dir/LIST.TXT"
    [[ "$(row LIST 25)" == *"Drive D is 5% full (300MB used from 6GB)"* ]] ||
      fail "the summary is '$(row LIST 25)'"
    expect_status 0
    finished=1
    ;;
  ctrl_break_scan | ctrl_c_scan)
    # Ctrl-Break or Ctrl-C during the scan stop it as Esc does.
    many_tree
    make_data_disk "$dir/d.img" 64 16 "$folder"
    make_boot_disk D:
    start_qemu "$dir/d.img"
    wait_for SCAN "Scanning directories..." 60
    if [ "$case_name" = ctrl_break_scan ]; then keys ctrl-pause; else keys ctrl-c; fi
    expect_screen_back_and_next_command AFTER
    stop_qemu
    cat "$dir/SCAN.TXT" "$dir/AFTER.TXT"
    expect_status 0
    finished=1
    ;;
  key_then_esc_scan)
    # A key typed during the scan, then Esc: the Esc behind it stops the
    # scan at once, and the key stays in the buffer, for DOS's prompt now.
    many_tree
    make_data_disk "$dir/d.img" 64 16 "$folder"
    make_boot_disk D:
    start_qemu "$dir/d.img"
    wait_for SCAN "Scanning directories..." 60
    keys x esc
    wait_for AFTER 'C:\>x' 20
    stop_qemu
    expect_status 0
    finished=1
    ;;
  mono)
    # Text mode 7, as on an MDA or a Hercules card: only the attributes a
    # monochrome adapter shows plainly, the selection in reverse video.
    small_tree
    make_data_disk "$dir/d.img" 32 16 "$folder"
    mkdir -p "$dir/boot_extra"
    # MONO.COM: INT 10h function 00h, mode 7; a near return ends it.
    printf '\xb8\x07\x00\xcd\x10\xc3' > "$dir/boot_extra/MONO.COM"
    first='C:\MONO.COM'
    make_boot_disk D:
    start_qemu "$dir/d.img"
    video_memory=0xb0000
    wait_for LIST "└─WORK" 60
    keys down
    wait_for MOVED "└─WORK" 10
    keys esc
    wait_for AFTER 'C:\>' 20
    stop_qemu
    cat "$dir/LIST.TXT"
    attributes() {
      od -An -v -tx1 -w160 "$dir/$1.BIN" | sed -n "${2}p" |
        awk '{ for (i = 2; i <= NF; i += 2) print $i }' | sort -u | tr '\n' ' '
    }
    all=$(od -An -v -tx1 -w2 "$dir/LIST.BIN" "$dir/MOVED.BIN" | awk '{ print $2 }' | sort -u | tr '\n' ' ')
    echo "attributes: $all"
    for a in $all; do
      case $a in 00 | 07 | 0f | 70) ;; *) fail "attribute $a on the screen" ;; esac
    done
    [[ "$(attributes LIST 5)" == *70* ]] || fail "the selected root line is not in reverse video"
    [[ "$(attributes MOVED 5)" != *70* ]] || fail "the root line kept the reverse video"
    [[ "$(attributes MOVED 6)" == *70* ]] || fail "the line below the root is not selected"
    [[ "$(attributes LIST 6)" == *0f* ]] || fail "the list's lines are not bright"
    expect_status 0
    finished=1
    ;;
  ctrl_break_list)
    # In the list both are ignored, and nothing of them reaches DOS.
    small_tree
    make_data_disk "$dir/d.img" 32 16 "$folder"
    make_boot_disk D:
    start_qemu "$dir/d.img"
    wait_still LIST "Files  Dir Size" 60
    keys ctrl-pause ctrl-c down
    wait_still MOVED "Files  Dir Size" 10
    ! cmp -s "$dir/LIST.BIN" "$dir/MOVED.BIN" || fail "Down did not move the selection"
    cmp -s "$dir/LIST.TXT" "$dir/MOVED.TXT" || fail "the list changed"
    keys esc
    expect_screen_back_and_next_command AFTER
    stop_qemu
    expect_status 0
    finished=1
    ;;
  critical_abort)
    # A drive that isn't ready gets DOS's own question; "Abort" ends the
    # program through DOS, and the Ctrl-Break vector is DOS's again.
    make_data_disk "$dir/d.img" 32 16 "$folder"
    first=pause
    make_boot_disk A:
    start_qemu "$dir/d.img"
    wait_for PAUSE "Press any key" 60
    before=$(vector 1B)
    [ -n "$before" ] || fail "the monitor gave no vector"
    keys spc
    wait_for QUESTION "(A)bort" 60
    keys a
    wait_for AFTER 'C:\>' 20
    after=$(vector 1B)
    # DOS's own Ctrl-Break at its prompt: "^C", and the key after it is DOS's.
    keys ctrl-pause
    wait_for BREAK '^C' 20
    keys ret
    type_line "echo next command"
    wait_for NEXT 'next command' 20
    stop_qemu
    cat "$dir/QUESTION.TXT"
    echo "INT 1Bh before: $before, after: $after"
    [ "$after" = "$before" ] || fail "INT 1Bh is $after after the program, $before before it"
    grep -qx 'next command *' "$dir/NEXT.TXT" || fail "the command typed did not run"
    finished=1
    ;;
  critical_fail | critical_ignore)
    # An empty floppy drive: DOS asks once, and one answer of Fail, or of
    # Ignore, which the program takes as Fail, brings the list of the root
    # alone, without DOS's text, and the status line says why.
    make_data_disk "$dir/d.img" 32 16 "$folder"
    make_boot_disk A:
    start_qemu "$dir/d.img"
    wait_for QUESTION "(F)ail?" 60
    if [ "$case_name" = critical_fail ]; then keys f; else keys i; fi
    wait_for LIST "Files  Dir Size" 20
    sleep 2
    grab LIST
    keys esc
    wait_for AFTER 'C:\>' 20
    stop_qemu
    cat "$dir/QUESTION.TXT" "$dir/LIST.TXT"
    ! grep -q "ail?\|Error reading" "$dir/LIST.TXT" || fail "DOS's text is on the list's screen"
    [[ "$(row LIST 5)" == *" A: "* ]] || fail "the root line is '$(row LIST 5)'"
    [[ "$(row LIST 25)" == " Drive A could not be read "* ]] || fail "the status line is '$(row LIST 25)'"
    expect_status 0
    finished=1
    ;;
  deep_one_letter | deep_eight_three)
    # 20 levels: of one-letter names all are read; of 8.3 names as many as
    # FreeDOS takes, 8 (a path of 106 characters; the ninth's, of 119, it
    # refuses), and the status line names the first it refused.
    if [ "$case_name" = deep_one_letter ]; then chain_tree one_letter_name; else chain_tree eight_three_name; fi
    make_data_disk "$dir/d.img" 32 16 "$folder"
    make_boot_disk D:
    start_qemu "$dir/d.img"
    wait_for LIST "Files  Dir Size" 60
    wait_for LIST "─" 20
    keys esc
    wait_for AFTER 'C:\>' 20
    stop_qemu
    cat "$dir/LIST.TXT"
    if [ "$case_name" = deep_one_letter ]; then
      [[ "$(row LIST 6)" == *"└─A "*" 20      210b "* ]] || fail "not all 20 levels were read: '$(row LIST 6)'"
      ! grep -q "could not be read\|unreadable" "$dir/LIST.TXT" || fail "a directory could not be read"
    else
      [[ "$(row LIST 6)" == *"└─LEVEL001.D01 "*" 8       36b "* ]] || fail "not 8 levels were read: '$(row LIST 6)'"
      [[ "$(row LIST 25)" == *" - ...\LEVEL009.D09 could not be read"* ]] ||
        fail "the status line is '$(row LIST 25)'"
    fi
    expect_status 0
    finished=1
    ;;
  two_thousand)
    two_thousand_tree
    expect_two_thousand_listed
    finished=1
    ;;
  two_thousand_himemx)
    two_thousand_tree
    config=$himemx
    expect_two_thousand_listed
    finished=1
    ;;
  jemm386)
    # Past what the data segment holds under a virtual-8086 monitor: the
    # first directories, with the note that the list is incomplete.
    many_tree
    config=$(printf '%s\n%s' "$himemx" "$jemm386")
    make_data_disk "$dir/d.img" 64 16 "$folder"
    make_boot_disk D:
    start_qemu "$dir/d.img"
    wait_for LIST "Files  Dir Size" 120
    # The list's rows are drawn after its header.
    wait_for LIST "D01" 20
    keys esc
    wait_for AFTER 'C:\>' 20
    stop_qemu
    cat "$dir/LIST.TXT"
    grep -q "Jemm386 loaded" "$dir/AFTER.TXT" || fail "JEMM386 did not load"
    [[ "$(row LIST 25)" == *" - list incomplete, out of memory"* ]] ||
      fail "the status line is '$(row LIST 25)'"
    [[ "$(row LIST 6)" == *"D01"* ]] || fail "the first directory is not listed"
    expect_status 0
    finished=1
    ;;
  *)
    fail "no such case"
    ;;
esac
[ "$finished" = 1 ] || fail "the case did not finish"
echo "ok $case_name"
