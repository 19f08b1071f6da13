# Sourced by the real-window scripts once the program's window is up (e2e.sh, e2e-wine.sh): the
# scenarios every window of the program must pass, whichever host shows it. Needs window.sh's
# helpers and checks.sh's `check`, and cx, cy (the client area on the screen), menu_y (the middle
# of the menu bar), app (the program's process), shot and outdir.

pixel() { # x y in client coordinates → #RRGGBB from a screenshot
  convert "$shot" -crop "1x1+$((cx + $1))+$((cy + $2))" -depth 8 txt:- | awk 'NR==2 {print $3}'
}

closing=" en base a las medidas indicadas en sus respectivos recuadros"

# Whether the run-time error's dialog is up: a window named after the program, unless the
# driver, whose dialog is no window of its own, says otherwise.
if ! declare -F error_dialog_up >/dev/null; then
  error_dialog_up() { xwininfo -name TORVALEN >/dev/null 2>&1; }
fi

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
check_box "circle of 10" "Para el CIRCULO la superficie es: 79 m2, y el perímetro es: 31 ml,$closing" RESULTADO

type_into LARGO 5
check_box "LARGO copied into ANCHO" "5" ANCHO
type_into ANCHO 3
xdotool key alt+d
check_box "quadrilateral typed, Alt+D" "Para el CUADRILATERO la superficie es: 15 m2, y el perímetro es: 16 ml,$closing" RESULTADO

type_into BASE 4
type_into ALTURA ""
click TRIANGULO
check_box "triangle with an empty box" "Para el TRIANGULO la superficie es: 0 m2,$closing" RESULTADO

opened=no; open_menu key alt+y && opened=yes
check "Alt+Y opens Ayudas" yes "$opened"
xdotool key m
check_box "Manual by Alt+Y, M" "El uso de esta programa es muy simple: llenar los recuadros con las respectivas medidas de la figura que se desea calcular, y luego pulsar el respectivo boton" RESULTADO

type_into DIAMETRO 2E+154
click CIRCULO
dialog=no
for _ in $(seq 40); do error_dialog_up && { dialog=yes; break; }; sleep 0.05; done
check "overflow shows the error dialog" yes "$dialog"
import -window root "$outdir/overflow.png"
xdotool key Return
for _ in $(seq 40); do error_dialog_up || break; sleep 0.05; done
check_box "result box keeps its text after the overflow" "El uso de esta programa es muy simple: llenar los recuadros con las respectivas medidas de la figura que se desea calcular, y luego pulsar el respectivo boton" RESULTADO
check_box "the measure box keeps its text" "2E+154" DIAMETRO

# E&xit: open Archivos with the mouse, pick the item by its letter.
opened=no; open_menu mousemove $((cx + 25)) "$menu_y" click 1 && opened=yes
check "a click on Archivos opens it" yes "$opened"
xdotool key x
# A browser takes longer to end than the desktop program: Firefox about half a second.
ended=no
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || { ended=yes; break; }; sleep 0.05; done
check "E&xit ends the program" yes "$ended"
wait "$app" 2>/dev/null; check "exit status" 0 "$?"
app=

