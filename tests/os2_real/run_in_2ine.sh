#!/usr/bin/env bash
# Runs an OS/2 program in 2ine with some arguments, and compares what it
# prints, followed by "status N" for its exit status, with what is expected:
# what a host program prints for the same arguments, or a file. The OS/2
# program must end its lines with CR LF.
#
#   run_in_2ine.sh 2INE_BUILD_DIR WORK_DIR PROGRAM.EXE --host HOST_PROGRAM [ARGUMENT...]
#   run_in_2ine.sh 2INE_BUILD_DIR WORK_DIR PROGRAM.EXE --expect FILE [ARGUMENT...]
#
# Exits 77 (skipped) where 2ine is not built.
set -uo pipefail
loader_dir=$1 work=$2 program=$3 mode=$4 reference=$5
shift 5
[ -x "$loader_dir/lx_loader" ] ||
  { echo "skipped: 2ine is not built in $loader_dir (tools/install-deps builds it from ../shared/2ine)"; exit 77; }
rm -rf "$work"
mkdir -p "$work/config/2ine" "$work/c"
printf 'mountpoint.C = %s\n' "$work/c" >"$work/config/2ine/2ine.cfg"

if [ "$mode" = --host ]; then
  status=0
  "$reference" "$@" >"$work/expected.txt" || status=$?
  echo "status $status" >>"$work/expected.txt"
else
  cp "$reference" "$work/expected.txt"
fi

status=0
(cd "$loader_dir" && XDG_CONFIG_HOME="$work/config" LD_LIBRARY_PATH=. timeout 60 \
  ./lx_loader "$program" "$@" >"$work/os2.raw" 2>"$work/os2.err" </dev/null) || status=$?
if grep -qv $'\r$' "$work/os2.raw"; then
  echo "a line of the OS/2 program's output does not end with CR LF"
  cat -v "$work/os2.raw"
  exit 1
fi
tr -d '\r' <"$work/os2.raw" >"$work/os2.txt"
echo "status $status" >>"$work/os2.txt"
diff -u "$work/expected.txt" "$work/os2.txt" || { cat "$work/os2.err"; exit 1; }
