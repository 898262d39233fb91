#!/usr/bin/env bash
# One DOSBox test: makes a fixture folder, runs a DOS program in DOSBox under
# RUNNER.COM with a key script, and checks what it left behind.
#
#   dosbox_test.sh CASE RUN_ROOT RUNNER.COM KEYTEST.COM KELVORIT.EXE HOST_SCREENS VIDEO.COM
#                  KELV86.EXE HEAPCHK.EXE HEAPV86.EXE
#
# KELV86.EXE and HEAPV86.EXE are KELVORIT.EXE and HEAPCHK.EXE built to take
# the path they take under a virtual-8086 monitor: their heap stays in the
# 64 KB data segment.
#
# Every case runs in RUN_ROOT/CASE, so that cases can run in parallel.
set -euo pipefail

case_name=$1
run_root=$2
runner=$3
keytest=$4
exe=$5
host_screens=$6
video=$7
v86_exe=$8
heap_check=$9
heap_check_v86=${10}

dir=$run_root/$case_name
folder=$dir/drive_c
work=$dir/drive_d
rm -rf "$dir"
mkdir -p "$folder" "$work"

source "$(dirname "$0")/dosbox_run.sh"

# The fixture trees, made in $folder.
. "$(dirname "$0")/../fixture_trees.sh"

compare_with_host() {
  "$host_screens" "$folder" "$work" "$@" || fail "the DOS screens differ from the host build's"
}

# Rows 4 to 23 of screen $1 (the list box) are those of $2 in
# tests/screens/finding.txt, which the Linux program shows too; code page
# 437's arrow down is no control character on screen.
same_rows() {
  local got want row
  got=$(for row in $(seq 4 23); do LC_ALL=C screen_row "$work/$1.BIN" "$row" | iconv -f CP437 -t UTF-8 | sed "s/\x19/↓/g; s/ *$//"; echo; done)
  want=$(sed -n "/^== $2\$/,/^==\$/p" "$(dirname "$0")/../screens/finding.txt" | sed '1d;$d')
  [ "$got" = "$want" ] || {
    diff <(echo "$want") <(echo "$got") >&2
    fail "$1 differs from the screen $2"
  }
}

# As many directories as the table has slots (2,519, the root included), and
# one more when asked: A with many subdirectories, then Z with LAST, which the
# depth-first scan reaches last and leaves out when the table is full.
slot_limit_tree() {
  local i
  for i in $(seq -w 1 $((2515 + $1))); do mkdir -p "$folder/A/S$i"; done
  file_of A/S0001/F.DAT 4096
  file_of Z/LAST/F.DAT 100
}

# About a thousand directories: the tables reach past the data segment.
thousand_tree() {
  local i j
  for i in $(seq -w 1 20); do
    for j in $(seq -w 1 50); do mkdir -p "$folder/D$i/S$j"; done
  done
}

# The lines of the heap check's output that must be there.
expect_heap_checks() {
  local check
  tr -d '\r' < "$work/OUT.TXT" > "$dir/heap.txt"
  cat "$dir/heap.txt"
  for check in "$@" "the heap is taken whole" "every block reads back what was written" \
    "the top of the heap is memory at its linear address" \
    "memset, memcpy and memmove reach the top of the heap"; do
    grep -qx "ok $check" "$dir/heap.txt" || fail "no 'ok $check'"
  done
  ! grep -q FAILED "$dir/heap.txt" || fail "a heap check failed"
  grep -qx "a long line formatted in the heap is written whole: $(printf '%0100d' 0)" "$dir/heap.txt" ||
    fail "a line formatted in the heap did not come out whole"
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
  near_full_v86)
    near_full_tree
    write_keys end pgup pgup up enter home down down enter pgdn esc
    run_dos "$v86_exe"
    expect_status 0
    expect_restored
    compare_with_host
    finished=1
    ;;
  esc_while_scanning)
    # Esc typed while the scan box shows ends the run before the list, with
    # the user's screen back and status 0. Taking the Esc out is the one key
    # read, and the screen then still shows the scan box.
    near_full_tree
    type_ahead esc
    write_keys end esc
    run_dos "$exe"
    expect_status 0
    expect_restored
    [ "$(key_reads)" = 1 ] || fail "the program read $(key_reads) keys, expected the Esc alone"
    [[ "$(screen_row "$work/S001.BIN" 13)" == *"Scanning directories..."* ]] ||
      fail "the Esc was not taken while the scan box showed"
    [[ "$(screen_row "$work/S001.BIN" 4)" != *"Dir Size"* ]] || fail "the list was shown"
    finished=1
    ;;
  key_ahead_of_the_list)
    # A key other than Esc typed during the scan is left for the list.
    small_tree
    type_ahead end
    write_keys home esc
    run_dos "$exe"
    expect_status 0
    expect_restored
    [ "$(key_reads)" = 3 ] || fail "$(key_reads) key reads, expected 3"
    compare_with_host
    finished=1
    ;;
  many_dirs)
    # As under a virtual-8086 monitor: the data segment holds the first
    # directories, listed with the note that the list is incomplete.
    many_tree
    write_keys end pgup esc
    run_dos "$v86_exe"
    expect_status 0
    expect_restored
    [ "$(key_reads)" = 3 ] || fail "$(key_reads) key reads, expected 3"
    [[ "$(screen_row "$work/S001.BIN" 25)" == *" - list incomplete, out of memory"* ]] ||
      fail "the status line does not say that the list is incomplete"
    [[ "$(screen_row "$work/S001.BIN" 6)" == *"D01"* ]] || fail "the first directory is not listed"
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
  many_dirs_real_mode)
    many_tree
    write_keys end pgup esc
    run_dos "$exe"
    expect_status 0
    expect_restored
    compare_with_host
    [[ "$(screen_row "$work/S001.BIN" 25)" == *" - list incomplete, out of memory"* ]] ||
      fail "the status line does not say that the list is incomplete"
    finished=1
    ;;
  slot_limit)
    slot_limit_tree 0
    # A unfolded, Z at the end unfolded: LAST is the last line, line 2,519.
    write_keys down enter end enter end pgup up home down enter end esc
    run_dos "$exe"
    expect_status 0
    expect_restored
    compare_with_host
    [[ "$(screen_row "$work/S006.BIN" 25)" != *"ncomplete"* ]] || fail "the list is said to be incomplete"
    [[ "$(screen_row "$work/S006.BIN" 22)" == *"LAST"* ]] || fail "the end of the list is not LAST"
    finished=1
    ;;
  slot_limit_plus_one)
    slot_limit_tree 1
    # Z at the end has nothing to unfold: LAST was left out.
    write_keys down enter end enter end esc
    run_dos "$exe"
    expect_status 0
    expect_restored
    compare_with_host
    [[ "$(screen_row "$work/S006.BIN" 25)" == *" - list incomplete, out of memory"* ]] ||
      fail "the status line does not say that the list is incomplete"
    [[ "$(screen_row "$work/S006.BIN" 22)" == *"Z"* ]] || fail "the end of the list is not Z"
    finished=1
    ;;
  heap)
    run_dos "$heap_check" past
    expect_status 0
    expect_heap_checks "the heap reaches past the data segment"
    finished=1
    ;;
  heap_v86)
    run_dos "$heap_check_v86" within
    expect_status 0
    expect_heap_checks "the heap stays in the data segment"
    finished=1
    ;;
  five_runs)
    thousand_tree
    cp "$exe" "$work/KELVORIT.EXE"
    cp "$heap_check" "$work/HEAPCHK.EXE"
    lines=('mem > d:\mem1.txt' 'd:\heapchk.exe past > d:\heap1.txt')
    for i in 1 2 3 4 5; do lines+=("$(runner_line "$exe")"); done
    lines+=('mem > d:\mem2.txt' 'd:\heapchk.exe past > d:\heap2.txt')
    run_batch "${lines[@]}"
    expect_status 0
    expect_restored
    free=$(grep -i "conventional" "$work/MEM1.TXT") || fail "MEM said nothing of conventional memory"
    echo "before: $free; $(head -n 1 "$work/HEAP1.TXT")"
    echo "after:  $(grep -i "conventional" "$work/MEM2.TXT"); $(head -n 1 "$work/HEAP2.TXT")"
    cmp -s "$work/MEM1.TXT" "$work/MEM2.TXT" || fail "DOS's free memory changed"
    grep -q "past it; memory block" "$work/HEAP1.TXT" || fail "the heap check gave no figures"
    cmp -s "$work/HEAP1.TXT" "$work/HEAP2.TXT" || fail "the memory block DOS gives changed"
    finished=1
    ;;
  display_page)
    small_tree
    video_state=p
    write_keys down enter end pgup home plus minus down down plus enter up esc
    run_dos "$exe"
    expect_status 0
    expect_restored
    [[ "$(screen_row "$work/S000.BIN" 1)" == "Before the program started."* ]] ||
      fail "page 1 does not show what was written before the start"
    compare_with_host
    finished=1
    ;;
  finding)
    # Size order, the files box, Right and Left and the help, screen for
    # screen as the Linux program shows them.
    small_tree
    write_keys down f end esc s right right left left home f esc question x esc
    run_dos "$exe"
    expect_status 0
    expect_restored
    compare_with_host
    same_rows S003 files_of_dos
    same_rows S004 files_of_dos_end
    same_rows S006 size_order
    same_rows S014 help
    finished=1
    ;;
  figures)
    # Disk use, in name and size order and in the files box, where each
    # file takes whole clusters of the DOSBox drive, and a filter typed in
    # lower case: every screen as the host program draws it from the
    # cluster function 36h gave.
    small_tree
    write_keys a s down f esc a n slash star dot e x e enter down f esc slash backspace esc esc
    run_dos "$exe"
    expect_status 0
    expect_restored
    compare_with_host
    finished=1
    ;;
  delete)
    # d on DOS, with a read-only file in it, and y: the directory is gone
    # from the drive and the list, screen for screen as the shared code
    # draws it for the tree as it was; then r on GAMES, which took its place.
    # As root the read-only file is no obstacle to DOSBox, which deletes host
    # files itself: FreeDOS meets the attribute.
    small_tree
    chmod a-w "$folder/DOS/EDIT.COM"
    cp -a "$folder" "$dir/as_scanned"
    write_keys down d y r esc
    run_dos "$exe"
    expect_status 0
    expect_restored
    "$host_screens" "$dir/as_scanned" "$work" || fail "the DOS screens differ from the host build's"
    [ ! -e "$folder/DOS" ] || fail "DOS is still on the drive"
    [ -f "$folder/GAMES/DOOM/DOOM.WAD" ] || fail "more than DOS went"
    [[ "$(screen_row "$work/S003.BIN" 7)" == *"Delete C:\\DOS:"* ]] ||
      fail "the question does not name C:\\DOS"
    [[ "$(screen_row "$work/S003.BIN" 8)" == *"3 files in 2 directories, 71kb?"* ]] ||
      fail "the question does not give DOS's figures"
    [[ "$(screen_row "$work/S004.BIN" 6)" == *"GAMES"* ]] || fail "GAMES did not take DOS's line"
    finished=1
    ;;
  read_only)
    # /R: d says that nothing is deleted, and nothing is.
    small_tree
    write_keys down d x esc
    run_dos "$exe" /R
    expect_status 0
    compare_with_host /R
    [ -f "$folder/DOS/EDIT.COM" ] || fail "/R deleted"
    [[ "$(screen_row "$work/S003.BIN" 7)" == *"Started read-only: nothing is deleted."* ]] ||
      fail "d under /R does not say why nothing is deleted"
    finished=1
    ;;
  files_budget)
    # More files than the box keeps: the largest 256, and a note that says so.
    for i in $(seq 1 300); do file_of "MANY/F$i.DAT" "$i"; done
    write_keys down f end esc esc
    run_dos "$exe"
    expect_status 0
    compare_with_host
    [[ "$(screen_row "$work/S003.BIN" 21)" == *" The largest 256 of 300 files, 44kb "* ]] ||
      fail "the box does not say that it shows fewer files"
    [[ "$(screen_row "$work/S004.BIN" 20)" == *" F45.DAT "*"45b"* ]] ||
      fail "End does not select the 256th largest file"
    finished=1
    ;;
  quoted_arguments)
    # Double quotes group and are removed, as DOS C run-times do it.
    small_tree
    write_keys down enter esc
    run_dos "$exe" '"c:\"'
    expect_status 0
    expect_restored
    compare_with_host 'c:\'
    rm -f "$work"/S*.BIN "$work/RESULT.BIN"
    run_dos "$exe" '"q"'
    expect_status 0
    compare_with_host q
    rm -f "$work"/S*.BIN "$work/RESULT.BIN" "$work/OUT.TXT"
    run_dos "$exe" '"1"'
    expect_status 1
    expect_output "Specified drive letter is invalid."
    finished=1
    ;;
  *)
    fail "no such case"
    ;;
esac
[ "$finished" = 1 ] || fail "the case stopped before its end"
echo "ok ($case_name)"
