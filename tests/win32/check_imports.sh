#!/usr/bin/env bash
# torvalen.exe needs no DLL of ours: every DLL it imports is one that every Windows has.
# Usage: check_imports.sh OBJDUMP PROGRAM.exe
set -uo pipefail
objdump=$1
program=$2
system_dlls=" kernel32.dll user32.dll gdi32.dll comctl32.dll ole32.dll oleaut32.dll oleacc.dll msvcrt.dll "
imports=$("$objdump" -p "$program" | awk '/DLL Name:/ {print $3}')
[ -n "$imports" ] || { echo "FAIL: no import table read from $program"; exit 1; }
status=0
for dll in $imports; do
  lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
  if [[ "$system_dlls" == *" $lower "* ]]; then
    echo "system: $dll"
  else
    echo "FAIL: imports $dll, which Windows does not have"
    status=1
  fi
done
exit $status
