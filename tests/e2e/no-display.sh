#!/usr/bin/env bash
# Started where no display can be opened, the program says so in one Spanish line on standard
# error and ends with status 1, without Qt's advice and without dumping core.
# Usage: no-display.sh PROGRAM
set -uo pipefail
program=$1
expected="torvalen: no se pudo abrir ninguna pantalla gráfica (revise DISPLAY o WAYLAND_DISPLAY)"
failures=0
try() { # name, then the environment changes for env
  local name=$1; shift
  local err status
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -eq 1 ] && [ "$err" == "$expected" ]; then
    echo "PASS: $name"
  else
    failures=$((failures + 1))
    printf 'FAIL: %s\n  status: %s\n  stderr: %s\n' "$name" "$status" "$err"
  fi
}
try "no display at all"
# A display number nobody serves: the connection is refused.
try "a display that refuses" DISPLAY=:6001
try "X11 asked for by name" QT_QPA_PLATFORM=xcb DISPLAY=:6001
echo "$((3 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
