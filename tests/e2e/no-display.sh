#!/usr/bin/env bash
# Started where no display can be opened, the program says in one Spanish line on standard
# error what failed (the platform asked for, or the display), and ends with status 1, without
# Qt's advice and without dumping core.
# Usage: no-display.sh PROGRAM
set -uo pipefail
program=$1
failures=0 passed=0
try() { # name, expected line, then the environment changes and arguments for env
  local name=$1 expected=$2; shift 2
  local err status
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -eq 1 ] && [ "$err" == "$expected" ]; then
    echo "PASS: $name"; passed=$((passed + 1))
  else
    failures=$((failures + 1))
    printf 'FAIL: %s\n  status:   %s\n  expected: %s\n  stderr:   %s\n' "$name" "$status" "$expected" "$err"
  fi
}
# :6001 is a display number nobody serves: the connection is refused.
try "no display at all" \
  "torvalen: no se pudo abrir ninguna pantalla gráfica (revise DISPLAY o WAYLAND_DISPLAY)" "$program"
try "a display that refuses" \
  "torvalen: no se pudo abrir la pantalla gráfica «:6001» (revise DISPLAY)" DISPLAY=:6001 "$program"
try "-display names one that refuses" \
  "torvalen: no se pudo abrir la pantalla gráfica «:6002» (revise -display)" DISPLAY=:6001 "$program" -display :6002
try "X11 asked for by QT_QPA_PLATFORM" \
  "torvalen: la plataforma gráfica «xcb» no pudo abrir la pantalla «:6001» (DISPLAY), pedida con QT_QPA_PLATFORM" \
  QT_QPA_PLATFORM=xcb DISPLAY=:6001 "$program"
try "X11 asked for by -platform, with no display" \
  "torvalen: no se pudo iniciar la plataforma gráfica «xcb», pedida con -platform" "$program" -platform xcb
try "a platform that does not exist" \
  "torvalen: no existe la plataforma gráfica «nada», pedida con QT_QPA_PLATFORM" QT_QPA_PLATFORM=nada "$program"
try "-platform wins over QT_QPA_PLATFORM" \
  "torvalen: no existe la plataforma gráfica «nada», pedida con -platform" \
  QT_QPA_PLATFORM=offscreen "$program" -platform nada
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
