#!/usr/bin/env bash
# One comparison of the real OS/2 program with kelvorit: KELVORIT.EXE runs in
# 2ine and kelvorit over its stand-in, each in a tmux pane of its own, on the
# same fixture tree at the same size. The first screen, the screen after
# every key and the shell's screen after the end must be the same in both,
# cell by cell and colour by colour, and so must the exit status.
#
#   lx_screens.sh CASE RUN_ROOT KELVORIT KELVORIT.EXE 2INE_BUILD_DIR SAME_CELLS
#
# Exits 77 (skipped) where 2ine or a tmpfs for the trees is missing.
set -uo pipefail

case_name=$1
run_root=$2
kelvorit=$3
program=$4
loader_dir=$5
same_cells=$6

skip() {
  echo "skipped ($case_name): $*"
  exit 77
}
fail() {
  echo "FAIL ($case_name): $*" >&2
  exit 1
}

[ -x "$loader_dir/lx_loader" ] ||
  skip "2ine is not built in $loader_dir (tools/install-deps builds it from ../shared/2ine)"
command -v tmux >/dev/null || skip "tmux is not installed"
# Both programs must read the same drive summary: kelvorit counts the free
# blocks as df does, 2ine's DosQueryFSInfo the blocks a user may take. On a
# tmpfs the two are the same. Where the system lets the test have a mount
# namespace of its own, the trees are on a tmpfs of their own that nothing
# else writes to while the two programs ask; elsewhere on /dev/shm.
if [ -z "${KEL_LX_OWN_MOUNTS:-}" ] && unshare -m true 2>/dev/null; then
  exec unshare -m --propagation private env KEL_LX_OWN_MOUNTS=1 bash "$0" "$@"
fi
drives=/dev/shm
if [ -n "${KEL_LX_OWN_MOUNTS:-}" ]; then
  drives=$run_root/$case_name.drives
  mkdir -p "$drives"
  mount -t tmpfs -o size=16m kelvorit-lx "$drives" || fail "no tmpfs could be mounted"
fi
[ "$(stat -f -c %T "$drives" 2>/dev/null)" = tmpfs ] && [ -w "$drives" ] ||
  skip "the trees need a tmpfs at $drives"

run=$run_root/$case_name
socket="kelvorit-lx-$$-$RANDOM"
tm() { TERM=xterm-256color tmux -L "$socket" -f /dev/null "$@"; }

# The tree on the tmpfs, with nothing on it that takes a block: its files
# are sparse, and the configuration is kept with the run. The tree is C:,
# the one drive mapped.
set_up() {
  rm -rf "$run"
  mkdir -p "$run/config/2ine"
  dir=$(mktemp -d "$drives/kelvorit-lx-$case_name.XXXXXX")
  folder=$dir/tree
  mkdir -p "$folder"
  printf 'mountpoint.C = %s\n' "$folder" >"$run/config/2ine/2ine.cfg"
  trap 'tm kill-server 2>/dev/null; rm -rf "$dir"' EXIT
}

. "$(dirname "$0")/../fixture_trees.sh"

# The pane named name, cols × rows, runs command in directory from after a
# line of its own, and says how it ended.
start() {
  local name=$1 cols=$2 rows=$3 from=$4 command=$5
  tm new-session -d -s "$name" -x "$cols" -y "$rows" -c "$from" \
    "export TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8; printf 'BEFORE-MARK\n'; $command; echo \"EXIT=\$?\"; sleep 600"
}
# kelvorit runs in host_folder where it is set, a copy of the tree for a
# case that changes it, with host_args where they are set, for an option
# the two programs spell differently.
# kelvorit's status line names the directory it shows as C: after its
# text, where the OS/2 program's has the letter alone: shown_place is that
# directory, status_row and status_cols where the comparison expects it.
start_both() {
  local cols=$1 rows=$2 args=$3
  shown_place=${host_folder:-$folder}
  status_row=$rows
  status_cols=$cols
  start host "$cols" "$rows" "${host_folder:-$folder}" "'$kelvorit' ${host_args:-$args}"
  start lx "$cols" "$rows" "$loader_dir" "XDG_CONFIG_HOME='$run/config' LD_LIBRARY_PATH=. \
TRACE_NATIVE=1 timeout --foreground 120 ./lx_loader '$program' $args 2>'$run/lx_stderr.txt'"
}

# The capture keeps the blanks at the ends of rows (-N), where a blank on a
# colour may show a block.
screen() { tm capture-pane -e -N -p -t "$1"; }

# Waits until two captures of the pane 100 ms apart are the same.
settle() {
  local previous now tries=0
  previous=$(screen "$1")
  while ((tries++ < 100)); do
    sleep 0.1
    now=$(screen "$1")
    [ "$now" = "$previous" ] && return 0
    previous=$now
  done
}

# Waits up to 20 s until the pane's text holds text.
wait_for() {
  local deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    tm capture-pane -p -t "$1" | grep -qF -- "$2" && return 0
    sleep 0.05
  done
  return 1
}

# Waits up to 20 s until the 2ine pane shows what kelvorit's shows, cell by
# cell (but for the path on the status line while the list shows), else
# fails with the rows that differ.
expect_same() {
  local what=$1 deadline=$((SECONDS + 20)) place=()
  [ "${2:-}" = shell ] || place=("$status_row" "$status_cols" "$shown_place")
  screen host >"$run/host.screen"
  while ((SECONDS < deadline)); do
    screen lx >"$run/lx.screen"
    "$same_cells" "$run/host.screen" "$run/lx.screen" "${place[@]}" >"$run/differences.txt" &&
      return 0
    sleep 0.05
  done
  cat "$run/differences.txt" >&2
  fail "$what: the screens differ (kelvorit's first; captures in $run)"
}

# Sends each key to kelvorit, waits for its screen to change (or 2 s, for a
# key that changes nothing) and to stay, then sends it to KELVORIT.EXE and
# expects the same screen there.
press() {
  local key before deadline n=0
  for key in "$@"; do
    n=$((n + 1))
    before=$(screen host)
    tm send-keys -t host "$key"
    deadline=$((SECONDS + 2))
    while ((SECONDS < deadline)) && [ "$(screen host)" = "$before" ]; do sleep 0.05; done
    settle host
    tm send-keys -t lx "$key"
    expect_same "after key $n ($key)"
  done
}

# The first screen once the list is up: its header is drawn after the scan.
first_screen() {
  wait_for host "Files  Dir Size  %Total" || fail "kelvorit showed no list"
  wait_for lx "Files  Dir Size  %Total" || fail "KELVORIT.EXE showed no list (see $run/lx_stderr.txt)"
  settle host
  expect_same "the first screen"
}

# After the end both panes show the shell's screen again and the status.
expect_end() {
  local status=$1
  wait_for host "EXIT=" || fail "kelvorit did not end"
  wait_for lx "EXIT=" || fail "KELVORIT.EXE did not end"
  expect_same "the screen after the end" shell
  local text
  text=$(tm capture-pane -p -t lx)
  [[ $text == *BEFORE-MARK* && $text != *Kelvorith* ]] || fail "the shell's screen is not back"
  [[ $text == *"EXIT=$status"* ]] || fail "KELVORIT.EXE did not end with status $status: $text"
}

# 2ine answers the directory search in level 11 (64-bit sizes), so every
# search the program starts there asks for it and none falls back to
# level 1 (the fallback is tested over the stand-in, tests/scanner).
expect_level_11_searches() {
  local searches
  searches=$(grep -c 'DosFindFirst(' "$run/lx_stderr.txt")
  [ "$searches" -gt 0 ] || fail "KELVORIT.EXE started no directory search (see $run/lx_stderr.txt)"
  [ "$(grep -c 'DosFindFirst(.*, 11);$' "$run/lx_stderr.txt")" = "$searches" ] ||
    fail "a directory search did not ask for level 11: $(grep 'DosFindFirst(' "$run/lx_stderr.txt" | grep -v ', 11);$' | head -n 1)"
}

# Names of 40, 90 and 200 characters beside short ones, the longest a
# level down too: the names' column stops where the bars keep a third of
# the list, and the longer names are cut there.
long_names_tree() {
  local n40 n90 n200
  n40=$(printf '%40s' "" | tr ' ' A)
  n90=$(printf '%90s' "" | tr ' ' B)
  n200=$(printf '%200s' "" | tr ' ' C)
  file_of "$n40/F.DAT" 400000
  file_of "$n90/F.DAT" 100000
  file_of "$n90/$n200/F.DAT" 50000
  file_of "SHORT/F.DAT" 20000
}

# One run of the case: each ends by setting finished, since an expansion
# error abandons a case statement without failing it.
run_case() {
  set_up
  local finished=0
  browse_keys=(Down Enter End PPage Home + - Down Down + Enter Up)
  case $case_name in
  browse)
    small_tree
    start_both 80 25 ""
    first_screen
    # The comparison notices a single cell's colour.
    sed '5s/\[41m/[42m/' "$run/host.screen" >"$run/changed.screen"
    ! "$same_cells" "$run/host.screen" "$run/changed.screen" >"$run/changed.txt" &&
      grep -q "row 5 differs" "$run/changed.txt" || fail "a changed colour went unnoticed"
    # So does a status line without the path.
    sed '$s/  [^ ]*$//' "$run/host.screen" >"$run/changed.screen"
    ! "$same_cells" "$run/changed.screen" "$run/lx.screen" 25 80 "$shown_place" \
      >"$run/changed.txt" && grep -q "row 25 differs" "$run/changed.txt" ||
      fail "a status line without the path went unnoticed"
    press "${browse_keys[@]}" Escape
    expect_end 0
    expect_level_11_searches
    finished=1
    ;;
  browse_large)
    small_tree
    start_both 132 43 ""
    first_screen
    press "${browse_keys[@]}" Escape
    expect_end 0
    expect_level_11_searches
    finished=1
    ;;
  browse_pages)
    long_tree
    start_both 80 25 "c:"
    first_screen
    press NPage NPage End Up Enter PPage Home Down + F1 - Escape
    expect_end 0
    expect_level_11_searches
    finished=1
    ;;
  delete)
    # d on DOS and y, r on GAMES, which took its place, and /R: each
    # program on a copy of the tree of its own, so that each deletes.
    small_tree
    host_folder=$dir/host_tree
    cp -a "$folder" "$host_folder"
    start_both 80 25 ""
    first_screen
    press Down
    # The question of kelvorit offers the trash and says what the delete
    # frees, which the OS/2 program has not: it is not compared.
    tm send-keys -t host d
    wait_for host "Delete C:\\DOS:" || fail "kelvorit did not ask"
    tm send-keys -t lx d
    wait_for lx "Delete C:\\DOS:" || fail "KELVORIT.EXE did not ask"
    press y r Escape
    expect_end 0
    [ ! -e "$folder/DOS" ] && [ ! -e "$host_folder/DOS" ] || fail "DOS is still there"
    [ -f "$folder/GAMES/DOOM/DOOM.WAD" ] || fail "KELVORIT.EXE deleted more than DOS"
    grep -q "DosDeleteDir('C:\\\\DOS')" "$run/lx_stderr.txt" ||
      fail "KELVORIT.EXE did not remove C:\\DOS with DosDeleteDir"
    tm kill-session -t host
    tm kill-session -t lx
    while tm has-session 2>/dev/null; do sleep 0.1; done
    host_args=-r start_both 80 25 "/R"
    first_screen
    press Down d x Escape
    expect_end 0
    [ -f "$folder/GAMES/DOOM/DOOM.WAD" ] || fail "/R deleted"
    finished=1
    ;;
  finding)
    # Size order, the files box, Right and Left and the help.
    small_tree
    start_both 80 25 ""
    first_screen
    press Down f End Escape s Right Right Left Left Home f Escape '?' x n Escape
    expect_end 0
    finished=1
    ;;
  figures)
    # Disk use and back, in size order too, the files box in disk use, and
    # a filter, then the filter box once more. The tree's files are sparse but for
    # two, which take blocks.
    small_tree
    head -c 5000 /dev/urandom >"$folder/WORK/REAL.EXE"
    head -c 70000 /dev/urandom >"$folder/DOS/REAL.DAT"
    start_both 80 25 ""
    first_screen
    press a s Down f Escape a n / '*' . e x e Enter Down f Escape / BSpace Escape Escape
    expect_end 0
    finished=1
    ;;
  near_full)
    near_full_tree
    start_both 80 25 ""
    first_screen
    press End PPage PPage Up Enter Home Down Down Enter NPage Escape
    expect_end 0
    expect_level_11_searches
    finished=1
    ;;
  many_dirs)
    many_tree
    start_both 100 40 ""
    first_screen
    press End PPage Enter NPage End Home Escape
    expect_end 0
    expect_level_11_searches
    finished=1
    ;;
  deep_tree)
    deep_tree
    start_both 80 25 ""
    first_screen
    keys=()
    for i in $(seq 1 11); do keys+=(Down Enter); done
    press "${keys[@]}" End Home Escape
    expect_end 0
    expect_level_11_searches
    finished=1
    ;;
  narrow_deep_tree)
    narrow_deep_tree
    start_both 80 25 ""
    first_screen
    keys=()
    for i in $(seq 1 18); do keys+=(Down +); done
    press "${keys[@]}" PPage End PPage Home Escape
    expect_end 0
    expect_level_11_searches
    finished=1
    ;;
  long_names)
    long_names_tree
    start_both 100 30 ""
    first_screen
    [[ "$(tm capture-pane -p -t host)" == *"BBBBBBBB»"* ]] || fail "the long name was not cut"
    press Down Down Enter Down End Home Escape
    expect_end 0
    finished=1
    ;;
  long_names_narrow)
    long_names_tree
    start_both 64 20 ""
    first_screen
    [[ "$(tm capture-pane -p -t host)" == *"BBBBBBBB»"* ]] || fail "the long name was not cut"
    press Down Down Enter Down f Escape Escape
    expect_end 0
    finished=1
    ;;
  missing_drive)
    small_tree
    start_both 80 25 "q"
    # Q: names no directory, so neither program shows more than the letter.
    shown_place=
    first_screen
    press Down Enter End Escape
    expect_end 0
    expect_level_11_searches
    finished=1
    ;;
  bad_drive)
    small_tree
    start_both 80 25 "1"
    expect_end 1
    [[ "$(tm capture-pane -p -t lx)" == *"Specified drive letter is invalid."* ]] ||
      fail "KELVORIT.EXE did not say the letter is invalid"
    finished=1
    ;;
  *)
    fail "no such case"
    ;;
  esac
  [ "$finished" = 1 ] || fail "the case stopped before its end"
}

run_case
echo "ok ($case_name)"
