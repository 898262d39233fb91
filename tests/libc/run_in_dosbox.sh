#!/usr/bin/env bash
# Runs a DOS program in DOSBox with the arguments "one two  three<tab>C:"
# and compares what it prints, followed by "status N" for its exit status,
# with what is expected: the output of a host program run with the same
# words, or a file. The DOS program must end its lines with CR LF.
# usage: run_in_dosbox.sh DOSBOX WORK_DIR PROGRAM.EXE --host HOST_PROGRAM
#        run_in_dosbox.sh DOSBOX WORK_DIR PROGRAM.EXE --expect FILE
set -euo pipefail
dosbox=$1 work=$2 program=$3 mode=$4 reference=$5
rm -rf "$work"
mkdir -p "$work/c"
if [ "$mode" = --host ]; then
  status=0
  "$reference" one two three C: > "$work/expected.raw" || status=$?
  echo "status $status" >> "$work/expected.raw"
else
  cp "$reference" "$work/expected.raw"
fi
sed 's/ *$//' "$work/expected.raw" > "$work/expected.txt"
status=$(tail -n 1 "$work/expected.txt" | sed 's/^status //')
name=$(basename "$program")
cp "$program" "$work/c/$name"
printf '@echo off\r\n%s one two  three\tC: > OUT.TXT\r\nif errorlevel %d if not errorlevel %d echo status %d >> OUT.TXT\r\n' \
  "$name" "$status" $((status + 1)) "$status" > "$work/c/RUN.BAT"
cat > "$work/dosbox.conf" <<CONF
[dosbox]
memsize=4
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$work/c"
c:
call RUN.BAT
exit
CONF
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 "$dosbox" -conf "$work/dosbox.conf" \
  >"$work/dosbox.log" 2>&1 || true
[ -f "$work/c/OUT.TXT" ] || { echo "DOSBox wrote no output"; cat "$work/dosbox.log"; exit 1; }
if grep -qv $'\r$' "$work/c/OUT.TXT"; then
  echo "a line of the DOS output does not end with CR LF"
  exit 1
fi
tr -d '\r' < "$work/c/OUT.TXT" | sed 's/ *$//' > "$work/dos.txt"
diff -u "$work/expected.txt" "$work/dos.txt"
