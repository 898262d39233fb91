#!/usr/bin/env bash
# Runs the check program in DOSBox and on the host and compares what they
# print and their exit status; the DOS program must end its lines with CR LF.
# usage: run_dos_check.sh DOSBOX DOSCHECK.EXE HOST_PROGRAM WORK_DIR
set -euo pipefail
dosbox=$1 dos_program=$2 host_program=$3 work=$4
rm -rf "$work"
mkdir -p "$work/c"
cp "$dos_program" "$work/c/DOSCHECK.EXE"
printf '@echo off\r\nDOSCHECK.EXE one two  three\tC: > OUT.TXT\r\nif errorlevel 3 if not errorlevel 4 echo status 3 >> OUT.TXT\r\n' > "$work/c/RUN.BAT"
cat > "$work/dosbox.conf" <<CONF
[sdl]
usescancodes=false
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
status=0
"$host_program" one two three C: > "$work/host.raw" || status=$?
sed 's/ *$//' "$work/host.raw" > "$work/host.txt"
echo "status $status" >> "$work/host.txt"
diff -u "$work/host.txt" "$work/dos.txt"
