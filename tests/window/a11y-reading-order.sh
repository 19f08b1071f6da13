#!/usr/bin/env bash
# The real program on a live accessibility bus, walked as a screen reader's flat review walks
# it: the controls must come in reading order, and the shown buttons must be the only buttons
# there, hidden or not, so that no client on the bus can press a hidden one.
# Usage: a11y-reading-order.sh PROGRAM
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
expected="Cálculo de Superficies y Perímetros
Medición de Sitios en metros
Dibujo de figuras planas
Resultado
CUADRILATERO
LARGO
LARGO
ANCHO
ANCHO
TRIANGULO
BASE
BASE
ALTURA
ALTURA
CIRCULO
DIAMETRO
DIAMETRO
SALIR"
buttons="CUADRILATERO
TRIANGULO
CIRCULO
SALIR"
# The system's python, which has the AT-SPI bindings.
met=$("$here/a11y-session.sh" bash -c '
  "$1" & app=$!
  /usr/bin/python3 "$2" "TORVALEN BASICOS"; status=$?
  kill "$app"; wait "$app" 2>/dev/null
  exit "$status"' _ "$program" "$here/a11y-walk.py" 2>/dev/null)
status=$?
pressable=$(sed -n 's/^button: //p' <<<"$met" | sort)
met=$(sed -n 's/^control: //p' <<<"$met")
failed=0
if [ "$status" -eq 0 ] && [ "$met" == "$expected" ]; then
  echo "PASS: reading order on the accessibility bus"
else
  echo "FAIL: reading order on the accessibility bus (status $status)"
  diff <(echo "$expected") <(echo "$met")
  failed=$((failed + 1))
fi
if [ "$status" -eq 0 ] && [ "$pressable" == "$(sort <<<"$buttons")" ]; then
  echo "PASS: only the shown buttons on the accessibility bus"
else
  echo "FAIL: the buttons on the accessibility bus are not the shown ones"
  diff <(sort <<<"$buttons") <(echo "$pressable")
  failed=$((failed + 1))
fi
echo "$((2 - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
