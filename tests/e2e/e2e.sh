#!/usr/bin/env bash
# Drives the real program on a virtual display as a person would: clicks and types with
# xdotool, reads the result box back through the clipboard, and checks a screenshot.
# Usage: e2e.sh PROGRAM OUTDIR
set -uo pipefail
program=$1
outdir=${2:-.}
mkdir -p "$outdir"

. "$(dirname "$0")/checks.sh"
start_virtual_display || exit 1

. "$(dirname "$0")/window.sh"

start_program() {
  "$program" >"$outdir/program.log" 2>&1 &
  app=$!
  wait_for_window
  sleep 0.3
  find_window
}

pixel() { # x y in client coordinates → #RRGGBB from a screenshot
  convert "$shot" -crop "1x1+$((cx + $1))+$((cy + $2))" -depth 8 txt:- | awk 'NR==2 {print $3}'
}

closing=" en base a las medidas indicadas en sus respectivos recuadros"

start_program
check "window placed with its client area at 178,164" "178,164" "$cx,$cy"
# What the window asks of a window manager: one size only, and no maximise button or action.
hints=$(xprop -name "TORVALEN BASICOS" WM_NORMAL_HINTS _MOTIF_WM_HINTS)
min=$(awk '/minimum size/ {print $5, $7}' <<<"$hints")
max=$(awk '/maximum size/ {print $5, $7}' <<<"$hints")
check "fixed size: minimum is maximum" "$min" "$max"
check "fixed size: the client area under the menu bar" "461" "${min%% *}"
motif=$(sed -n 's/.*_MOTIF_WM_HINTS) = //p' <<<"$hints")
functions=$(cut -d, -f2 <<<"$motif"); decorations=$(cut -d, -f3 <<<"$motif")
check "no maximise action" "0" "$((functions & 0x10))"
check "no maximise button" "0" "$((decorations & 0x40))"
check "minimise stays" "8" "$((functions & 0x8))"

shot=$outdir/window.png
import -window root "$shot"
check "result box is light yellow" "#FFFF80" "$(pixel 230 140)"
check "a measure box is pale yellow" "#FFFFC0" "$(pixel 200 210)"
# The picture sits inside the box's border; its teal rectangle starts 14,8 inside.
picture_pixel() { pixel $((344 + border + $1)) $((8 + border + $2)); }
border=2
check "picture: teal rectangle" "#008080" "$(picture_pixel 14 16)"
check "picture: red ellipse" "#FF0000" "$(picture_pixel 30 33)"
check "picture: orange fill" "#FF8040" "$(picture_pixel 40 30)"
check "picture: blue stroke" "#0000FF" "$(picture_pixel 53 34)"
check "picture: yellow stroke" "#FFFF00" "$(picture_pixel 20 45)"
check "picture: white ground" "#FFFFFF" "$(picture_pixel 3 3)"

type_into DIAMETRO 10
click CIRCULO
check "circle of 10" "Para el CIRCULO la superficie es: 79 m2, y el perímetro es: 31 ml,$closing" "$(read_box RESULTADO)"

type_into LARGO 5
check "LARGO copied into ANCHO" "5" "$(read_box ANCHO)"
type_into ANCHO 3
xdotool key alt+d; sleep 0.2
check "quadrilateral typed, Alt+D" "Para el CUADRILATERO la superficie es: 15 m2, y el perímetro es: 16 ml,$closing" "$(read_box RESULTADO)"

type_into BASE 4
type_into ALTURA ""
click TRIANGULO
check "triangle with an empty box" "Para el TRIANGULO la superficie es: 0 m2,$closing" "$(read_box RESULTADO)"

xdotool key alt+y; sleep 0.2; xdotool key m; sleep 0.2
check "Manual by Alt+Y, M" "El uso de esta programa es muy simple: llenar los recuadros con las respectivas medidas de la figura que se desea calcular, y luego pulsar el respectivo boton" "$(read_box RESULTADO)"

type_into DIAMETRO 2E+154
click CIRCULO
dialog=no
for _ in $(seq 40); do xwininfo -name TORVALEN >/dev/null 2>&1 && { dialog=yes; break; }; sleep 0.05; done
check "overflow shows the error dialog" yes "$dialog"
import -window root "$outdir/overflow.png"
xdotool key Return; sleep 0.3
check "result box keeps its text after the overflow" "El uso de esta programa es muy simple: llenar los recuadros con las respectivas medidas de la figura que se desea calcular, y luego pulsar el respectivo boton" "$(read_box RESULTADO)"
check "the measure box keeps its text" "2E+154" "$(read_box DIAMETRO)"

# E&xit: open Archivos with the mouse, pick the item by its letter.
xdotool mousemove $((cx + 25)) "$menu_y" click 1; sleep 0.3
xdotool key x
ended=no
for _ in $(seq 40); do kill -0 "$app" 2>/dev/null || { ended=yes; break; }; sleep 0.05; done
check "E&xit ends the program" yes "$ended"
wait "$app" 2>/dev/null; check "exit status" 0 "$?"
app=

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
