#!/usr/bin/env bash
# Checks that the linked DOS programs run on any 386, with or without a maths
# coprocessor, and that KELVORIT.EXE tells an older processor so before it
# runs a 386 instruction:
# - no x87 instruction anywhere in the programs' code;
# - the start-up, from _start to kel_cpu_386 (its message aside, which is
#   data), disassembled as 8086 code, holds only 8086 instructions: no
#   32-bit register, prefix or FS and GS, no push of an immediate, no shift
#   by a count other than 1 (80186 forms); only smsw, the 286's, once the
#   flags have shown a 286 or later (after the first conditional jump);
# - the message is in the program.
#
#   cpu_check.sh OBJDUMP KELVORIT.ELF KELVORIT.EXE OTHER.ELF...
set -euo pipefail
objdump=$1
program_elf=$2
program_exe=$3
shift 3
status=0

for elf in "$program_elf" "$@"; do
  x87=$("$objdump" -d -M i8086 "$elf" | awk -F'\t' '
    /^[0-9a-f]+ </ { fn = $0; next }
    NF >= 3 { split($3, word, " "); m = word[1]
      if (m ~ /^f/ && m !~ /^fs:?$/ || m == "wait") print fn, $3 }')
  if [ -n "$x87" ]; then
    echo "FAIL: $elf has x87 instructions:"
    echo "$x87"
    status=1
  else
    echo "ok no x87 instruction in $elf"
  fi
done

listing=$("$objdump" -d -M i8086 "$program_elf" | sed -n '/^[0-9a-f]* <_start>:$/,/^[0-9a-f]* <kel_cpu_386>:$/p')
grep -q '<kel_cpu_386>:' <<< "$listing" || { echo "FAIL: no kel_cpu_386 after _start"; exit 1; }
not_8086=$(awk -F'\t' '
  BEGIN {
    split("aaa aad aam aas adc add and call cbw clc cld cli cmc cmp cmpsb cmpsw cwd daa das dec " \
          "div hlt idiv imul in inc int into iret ja jae jb jbe jcxz je jg jge jl jle jmp jne jno " \
          "jnp jns jo jp js lahf lds lea les lock lodsb lodsw loop loope loopne mov movsb movsw " \
          "mul neg nop not or out pop popf push pushf rcl rcr rep repz repnz ret lret sahf sal sar " \
          "sbb scasb scasw shl shr stc std sti stosb stosw sub test xchg xlat xor", names, " ")
    for (i in names) allowed[names[i]] = 1
  }
  /^[0-9a-f]+ </ { data = ($0 ~ /<kel_cpu_message>:$/); next }
  data || NF < 3 { next }
  {
    split($3, word, " "); m = word[1]; operands = substr($3, length(m) + 1)
    bad = !(m in allowed)
    if (m == "smsw" && past_8086_test) bad = 0
    if (operands ~ /%e[a-ds][xipl]|%[fg]s|addr32|data32/) bad = 1
    if (m == "push" && operands ~ /\$/) bad = 1
    if (m ~ /^(shl|shr|sal|sar|rol|ror|rcl|rcr)$/ && operands ~ /\$/ && operands !~ /\$0x1,/) bad = 1
    if (bad) print $0
    if (m ~ /^j/ && m != "jmp") past_8086_test = 1
  }' <<< "$listing")
if [ -n "$not_8086" ]; then
  echo "FAIL: the start-up runs instructions an 8086 lacks before its check:"
  echo "$not_8086"
  status=1
else
  echo "ok the start-up's check runs on an 8086"
fi

if grep -qaF 'KELVORIT needs a 386 or later.' "$program_exe"; then
  echo "ok the message is in $program_exe"
else
  echo "FAIL: no message to older processors in $program_exe"
  status=1
fi
exit $status
