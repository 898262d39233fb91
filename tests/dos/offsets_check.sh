#!/usr/bin/env bash
# Checks that a linked DOS program addresses memory with 32-bit offsets only,
# so that nothing wraps at 64 KB of a segment: no memory operand through BX,
# SI, DI or BP and no string instruction through SI and DI, but in the
# interrupt gate, which reaches its register record below 64 KB that way, and
# in the vectors and the byte the critical-error handler keeps in the code
# segment and the start-up's message to processors older than the 386, which
# are data.
#
#   offsets_check.sh OBJDUMP PROGRAM.ELF...
set -euo pipefail
objdump=$1
shift
status=0
for elf in "$@"; do
  listing=$("$objdump" -d -M i8086 "$elf")
  grep -q '<main>:' <<< "$listing" || { echo "FAIL: no main in $elf"; status=1; continue; }
  found=$(awk '
    /^[0-9a-f]+ </ { fn = $2; next }
    fn ~ /issue_interrupt/ { next }
    fn ~ /^<kel_(system_critical|system_break|critical_answers|cpu_message)>:$/ { next }
    /lea +0x0\(%si(,%eiz,1)?\),%si/ { next }
    /\((%bx|%si|%di|%bp)[,)]/ { print fn, $0; next }
    /\t(rep[nz]* )?(movs|stos|lods|cmps|scas|ins|outs)[bwl]? / && !/%e(si|di)/ { print fn, $0 }
  ' <<< "$listing")
  if [ -n "$found" ]; then
    echo "FAIL: $elf addresses memory through 16-bit registers:"
    echo "$found"
    status=1
  else
    echo "ok $elf"
  fi
done
exit $status
