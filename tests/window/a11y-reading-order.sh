#!/usr/bin/env bash
# The real program on a live accessibility bus, walked as a screen reader's flat review walks
# it: the controls must come in reading order.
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
# The system's python, which has the AT-SPI bindings.
met=$("$here/a11y-session.sh" bash -c '
  "$1" & app=$!
  /usr/bin/python3 "$2" "TORVALEN BASICOS"; status=$?
  kill "$app"; wait "$app" 2>/dev/null
  exit "$status"' _ "$program" "$here/a11y-walk.py" 2>/dev/null)
status=$?
met=$(sed -n 's/^control: //p' <<<"$met")
if [ "$status" -eq 0 ] && [ "$met" == "$expected" ]; then
  echo "PASS: reading order on the accessibility bus"
  echo "1 passed, 0 failed"
  exit 0
fi
echo "FAIL: reading order on the accessibility bus (status $status)"
diff <(echo "$expected") <(echo "$met")
echo "0 passed, 1 failed"
exit 1
